/*
 * Loads reference rows from tab-separated resource files into DTAB, T_COMUNI, T_COMUNICF and
 * T_STATICF. CaricaRiferimenti inserts every row of each file without looking at what the tables
 * hold. AggiungiRiferimentiMancanti reads the keys already stored and inserts, for three of the
 * files, only rows whose normalised key is absent. Rows are sent in multi-row INSERT statements of
 * up to RighePerIstruzione rows each.
 */
#include "dati/riferimenti.h"

#include "dati/connessione.h"
#include "base/errore.h"
#include "dati/recordset.h"

#include <QFile>
#include <QSet>
#include <QStringList>

namespace {

// Righe per istruzione di inserimento: poche andate e ritorni anche via ODBC.
constexpr int RighePerIstruzione = 200;

// The DTAB files hold only COD and DES; ConTipo prepends TIPO.
const QStringList ColonneDtab{"TIPO", "COD", "DES"};
const QStringList ColonneStatiCf{"key_tab", "CD_STATO"};

// Blank lines, including the one after a final newline, are skipped; each other line becomes its
// tab-separated fields.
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

// Every row must have as many fields as colonne, since parameters are flattened row by row. With
// 450 rows and 3 columns the statements carry 200, 200 and 50 rows, the first with 600 parameters;
// no rows means no statement.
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

// Le chiavi (le prime colonne) senza spazi e in maiuscolo: una riga scritta in un altro
// modo è la stessa riga.
QString Chiave(const QStringList& valori, int colonne) {
    QStringList parti;
    for (int i = 0; i < colonne; ++i)
        parti << valori.at(i).trimmed().toUpper();
    return parti.join('\t');
}

// Null values read as empty strings, so they normalise to an empty key part.
QSet<QString> ChiaviPresenti(Connessione& c, const QString& sql, int colonne) {
    QSet<QString> chiavi;
    for (RecordSet rs = c.Apri(sql); !rs.Fine(); rs.Successivo()) {
        QStringList valori;
        for (int i = 0; i < colonne; ++i)
            valori << rs.Campo(i).toString();
        chiavi.insert(Chiave(valori, colonne));
    }
    return chiavi;
}

// presenti is fixed, so two file rows with the same key are both kept when neither is stored.
QList<QStringList> SoloNuove(const QList<QStringList>& righe, const QSet<QString>& presenti,
                             int colonne) {
    QList<QStringList> nuove;
    for (const QStringList& riga : righe)
        if (!presenti.contains(Chiave(riga, colonne)))
            nuove << riga;
    return nuove;
}

} // namespace

// No existing rows are checked, so repeated calls insert the same rows again.
void CaricaRiferimenti(Connessione& c) {
    Inserisci(c, "DTAB", ColonneDtab, ConTipo("STA", LeggiRiferimento("stati.tsv")));
    Inserisci(c, "DTAB", ColonneDtab, ConTipo("SEU", LeggiRiferimento("stati-ue.tsv")));
    Inserisci(c, "DTAB", ColonneDtab, ConTipo("VAL", LeggiRiferimento("valute.tsv")));
    Inserisci(c, "T_COMUNI", {"COMUNE", "PRO", "CAP"}, LeggiRiferimento("comuni.tsv"));
    Inserisci(c, "T_COMUNICF", {"key_tab", "DESCRIZION", "CD_PROV"},
              LeggiRiferimento("comuni-catastali.tsv"));
    Inserisci(c, "T_STATICF", ColonneStatiCf, LeggiRiferimento("stati-catastali.tsv"));
}

void AggiungiRiferimentiMancanti(Connessione& c) {
    // The DTAB keys are read once and serve both filters; the TIPO prefix keeps SEU and VAL keys
    // apart.
    const QSet<QString> dtab = ChiaviPresenti(c, "SELECT TIPO, COD FROM DTAB", 2);
    const auto nuove = [&](const QString& tipo, const QString& file) {
        return SoloNuove(ConTipo(tipo, LeggiRiferimento(file)), dtab, 2);
    };
    Inserisci(c, "DTAB", ColonneDtab, nuove("SEU", "stati-ue.tsv"));
    Inserisci(c, "DTAB", ColonneDtab, nuove("VAL", "valute.tsv"));
    // T_STATICF rows are matched on key_tab alone.
    Inserisci(c, "T_STATICF", ColonneStatiCf,
              SoloNuove(LeggiRiferimento("stati-catastali.tsv"),
                        ChiaviPresenti(c, "SELECT key_tab FROM T_STATICF", 1), 1));
}
