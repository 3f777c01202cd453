#pragma once

#include "dati/schema.h"

#include <QString>
#include <QVariantList>
#include <memory>

class Connessione;
class IstruzioneSqlite;
class Lettore;
class QSqlQuery;

// Tutte le righe di una tabella, colonne nell'ordine dello schema, lette in avanti senza
// tenerle in memoria, con i valori nella forma comune ai due motori (QString, int, double,
// QDate, QByteArray; Null = QVariant non valido). Su SQLite con il Lettore; sul server con un
// cursore letto a blocchi (il driver ODBC terrebbe in memoria tutto il risultato di una query), che
// vuole una transazione aperta.
// Un valore che non si lascia leggere nel tipo della sua colonna così com'è (un testo in una
// colonna di numeri o di date, un numero che non sta in un intero) è un ErroreVelta che dice
// tabella, riga e colonna: chi copia un archivio non deve perdere nulla in silenzio.
class LetturaTabella {
public:
    // Con una condizione, solo le righe che la soddisfano (i valori in parametri).
    LetturaTabella(Connessione& connessione, const Tabella& tabella, const QString& condizione = {},
                   const QVariantList& parametri = {});
    ~LetturaTabella();
    LetturaTabella(const LetturaTabella&) = delete;
    LetturaTabella& operator=(const LetturaTabella&) = delete;

    bool Avanti();
    const QVariantList& Riga() const;
    // Su SQLite (tabelle senza byte) l'istruzione che legge, per chi prende i valori della riga
    // corrente senza QVariant; altrimenti null.
    const IstruzioneSqlite* Istruzione() const;
    // La riga corrente detta per un messaggio: la chiave, o il numero se la tabella non ne ha.
    QString DescriviRiga() const;

private:
    bool AvantiConQuery();
    QVariant Valore(int colonna) const;
    QVariant Converti(const QVariant& letto, int colonna) const;
    [[noreturn]] void Illeggibile(const QVariant& letto, int colonna, const QString& cosa) const;

    Connessione& c;
    const Tabella& t;
    QString sql;
    QString cursore; // sul server
    std::unique_ptr<Lettore> lettore;
    // Le tabelle con byte (i contenuti dei file, a pezzi di un mega) passano per il driver di
    // Qt, poche righe per volta: il Lettore legge solo testi, numeri e date.
    std::unique_ptr<QSqlQuery> query;
    bool conByte = false;
    int righePerBlocco;
    int righeDelBlocco = 0;
    // Dal Lettore la riga si converte solo quando qualcuno la chiede.
    mutable QVariantList riga;
    mutable bool daConvertire = false;
    qint64 numero = 0;
};
