#pragma once

#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <memory>

class Connessione;
class IstruzioneSqlite;

// Lettura in avanti di una query, una riga alla volta, per le liste grandi.
// Su SQLite legge con la libreria di SQLite direttamente: il driver di Qt conserva
// ogni valore in una cache e converte tutto il testo in UTF-16, e costa più della query.
// Sul server legge a blocchi con la libreria ODBC (LetturaOdbc), sulla stessa connessione.
// Non deve sopravvivere alla connessione, né a una sua riapertura.
class Lettore {
public:
    Lettore(Connessione& connessione, const QString& sql, const QVariantList& parametri = {});
    ~Lettore();
    Lettore(const Lettore&) = delete;
    Lettore& operator=(const Lettore&) = delete;

    const QSqlRecord& record() const;
    bool Avanti();
    // Il valore come lo dà il motore: Null, testo, numero (o data sul server).
    QVariant Valore(int indice) const;
    // Su SQLite l'istruzione che legge, per chi prende i valori senza QVariant; sul server null.
    const IstruzioneSqlite* Istruzione() const;

    class Sorgente;

private:
    std::unique_ptr<Sorgente> sorgente;
};
