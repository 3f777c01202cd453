#include "data/creadatabase.h"

#include "data/connessione.h"
#include "data/errore.h"
#include "data/schema.h"

#include <QFile>
#include <QStringList>

namespace {

// Righe per istruzione di inserimento: poche andate e ritorni anche via ODBC.
constexpr int RighePerIstruzione = 200;

QList<QStringList> LeggiRiferimento(const QString& nome) {
    QFile file(":/riferimenti/" + nome);
    if (!file.open(QIODevice::ReadOnly))
        throw ErroreVelta("Dati di riferimento mancanti: " + nome);
    QList<QStringList> righe;
    for (const QByteArray& riga : file.readAll().split('\n'))
        if (!riga.isEmpty())
            righe << QString::fromUtf8(riga).split('\t');
    return righe;
}

void Inserisci(Connessione& c, const QString& tabella, const QStringList& colonne,
               const QList<QStringList>& righe) {
    const QString segnaposto = "(" + QStringList(colonne.size(), "?").join(", ") + ")";
    for (qsizetype inizio = 0; inizio < righe.size(); inizio += RighePerIstruzione) {
        const auto blocco = righe.mid(inizio, RighePerIstruzione);
        QVariantList parametri;
        for (const QStringList& riga : blocco)
            for (const QString& valore : riga)
                parametri << valore;
        c.Esegui("INSERT INTO " + tabella + " (" + colonne.join(", ") + ") VALUES " +
                     QStringList(blocco.size(), segnaposto).join(", "),
                 parametri);
    }
}

QList<QStringList> ConTipo(const QString& tipo, QList<QStringList> righe) {
    for (QStringList& r : righe)
        r.prepend(tipo);
    return righe;
}

void CaricaRiferimenti(Connessione& c) {
    const QStringList dtab{"TIPO", "COD", "DES"};
    Inserisci(c, "DTAB", dtab, ConTipo("STA", LeggiRiferimento("stati.tsv")));
    Inserisci(c, "DTAB", dtab, ConTipo("SEU", LeggiRiferimento("stati-ue.tsv")));
    Inserisci(c, "DTAB", dtab, ConTipo("VAL", LeggiRiferimento("valute.tsv")));
    Inserisci(c, "T_COMUNI", {"COMUNE", "PRO", "CAP"}, LeggiRiferimento("comuni.tsv"));
    Inserisci(c, "T_COMUNICF", {"key_tab", "DESCRIZION", "CD_PROV"},
              LeggiRiferimento("comuni-catastali.tsv"));
}

} // namespace

void CreaDatabase(Connessione& c, const OpzioniCreazione& opzioni) {
    QStringList esistenti;
    for (const Tabella& t : Schema::Tabelle())
        if (c.EsisteTabella(t.nome))
            esistenti << t.nome;
    if (!esistenti.isEmpty())
        throw ErroreVelta("Il database esiste già (tabelle " + esistenti.join(", ") +
                          "): non è stato modificato.");

    Transazione transazione(c);
    for (const Tabella& t : Schema::Tabelle()) {
        c.Esegui(c.dialetto().CreaTabella(t, opzioni.strutturaPrecedente));
        if (const QString indice = c.dialetto().CreaIndice(t); !indice.isEmpty())
            c.Esegui(indice);
    }
    if (opzioni.riferimenti)
        CaricaRiferimenti(c);
    transazione.Conferma();
}

const QStringList& TabelleNuove() {
    static const QStringList nuove{"DCOM", "DCOMC"};
    return nuove;
}

QStringList AggiungiTabelleNuove(Connessione& c) {
    QStringList mancanti;
    for (const QString& nome : TabelleNuove())
        if (!c.EsisteTabella(nome))
            mancanti << nome;
    if (mancanti.isEmpty())
        return mancanti;
    Transazione transazione(c);
    for (const QString& nome : mancanti)
        c.Esegui(c.dialetto().CreaTabella(*Schema::TrovaTabella(nome), false));
    transazione.Conferma();
    return mancanti;
}
