#pragma once

#include <QString>
#include <QVariant>

class Connessione;
class RecordSet;

// Una riga di DOPE: un soggetto obbligato.
struct Soggetto {
    QString OCOD;
    QString OSTP; // "1" non persona fisica, "0" persona fisica
    QString ORAG, ODES, OCOG, ONOME;
    QVariant ONDT; // Null o QDate
    QString ONCOM, ONPRO, ONSTA;
    QString OSIND, OSCOM, OSPRO, OScap, OSsta;
    int OOPZ = 0;
    QString TCOG, Tnome, TEMAIL;

    static Soggetto DaRecordSet(const RecordSet& rs);
    // Scrive ogni colonna nella riga corrente del record set.
    void ScriviIn(RecordSet& rs) const;
};

// Dentro una transazione: la riga del soggetto bloccata fino alla fine. Chi lavora sullo
// stesso soggetto (importazione, selezione, ripristino, creazione), anche da un'altra
// postazione, si mette in fila qui. SQLite blocca già tutto il database all'inizio.
void BloccaSoggetto(Connessione& c, const QString& ocod);
