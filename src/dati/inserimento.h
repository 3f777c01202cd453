#pragma once

#include "dati/righecompatte.h"
#include "dati/schema.h"

#include <QList>
#include <QStringList>
#include <QVariantList>
#include <memory>
#include <vector>

class CaricamentoServer;
class Connessione;
class IstruzioneSqlite;

// Righe aggiunte a una tabella in gran numero: su SQLite un'istruzione preparata una volta
// per tutte le righe, con i valori legati dalla libreria di SQLite direttamente; sul server un
// blocco di righe per istruzione (CaricamentoServer). I valori
// arrivano nella forma comune ai due motori (testo, numero, QDate, QByteArray, Null). Le tabelle
// con byte (i contenuti dei file, a pezzi di un mega) si scrivono una riga per istruzione, con i
// valori legati: un blocco di pezzi sarebbe tutto in memoria, e sul server come testo.
class InserimentoRighe {
public:
    InserimentoRighe(Connessione& connessione, const QString& tabella,
                     const QList<Colonna>& colonne);
    ~InserimentoRighe();
    void Aggiungi(const QVariantList& riga);
    // Una riga già convertita, con i valori nell'ordine delle colonne.
    void Aggiungi(const RigheCompatte& righe, qsizetype riga);
    // Scrive le righe ancora in attesa.
    void Completa();
    int Inserite() const { return inserite; }
    // Su SQLite il rowid dell'ultima riga scritta.
    qint64 UltimaRiga() const;

private:
    void LegaSuSqlite(int colonna, const QVariant& valore);
    void PassoSuSqlite();

    Connessione& c;
    QList<TipoColonna> tipi;
    QString inserimento;
    bool unaPerVolta = false;
    // Su SQLite l'istruzione e i testi UTF-8 della riga legata; sul server il carico a blocchi.
    std::unique_ptr<IstruzioneSqlite> sqlite;
    std::vector<QByteArray> testiLegati;
    std::unique_ptr<CaricamentoServer> server;
    int inserite = 0;
};

// Sul file SQLite, PRAGMA quick_check: ErroreVelta se il database è danneggiato.
// Prima dei lavori che riscrivono molte righe, perché non peggiorino un file già rovinato.
void ControllaIntegrita(Connessione& c);
