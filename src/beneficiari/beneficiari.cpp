/*
 * Reads, saves, restores and deletes a subject's beneficiary rows in DANA and in its history table
 * DSTO. Reading returns the scheda together with the raw row; SalvaBeneficiario compares that row
 * with the locked current one inside a transaction before writing, and returns the row as re-read
 * for the next save. NuovoProgressivo picks a number above those of both tables, so a new
 * beneficiary does not take a number kept in history. Each function that writes runs in a
 * Transazione and confirms it only after all its statements have run.
 */
#include "beneficiari/beneficiari.h"

#include "base/formati.h"
#include "base/valori.h"
#include "dati/connessione.h"
#include "base/errore.h"
#include "dati/recordset.h"
#include "dati/schema.h"

namespace {

// Each scheda field is read by column name from the recordset's current row.
SchedaBeneficiario DaRiga(const RecordSet& rs) {
    return SchedaDaColonne([&rs](const char* colonna) { return rs.Campo(colonna); });
}

std::optional<BeneficiarioLetto> Letto(const RecordSet& rs) {
    // No current row gives nullopt, so a missing beneficiary is not an error.
    if (rs.Fine())
        return std::nullopt;
    // The raw row is kept next to the scheda so that SalvaBeneficiario can detect changes made
    // elsewhere.
    return BeneficiarioLetto{DaRiga(rs), rs.Riga()};
}

QString MessaggioConcorrenza() {
    return "Il beneficiario è stato modificato da un'altra postazione dopo che è stato aperto "
           "(o un'altra postazione ha già usato il suo numero). Non è stato scritto nulla: "
           "ricaricarlo con \"Annulla\" e ripetere la modifica.";
}

// Sets every column a save writes on the current row; the throws below happen before the caller
// reaches Aggiorna.
void Scrivi(RecordSet& rs, const QString& ocod, const SchedaBeneficiario& s) {
    rs.Imposta("OCOD", ocod);
    rs.Imposta("APROG", s.APROG);
    for (const TestoDellaScheda& t : TestiDellaScheda())
        rs.Imposta(t.colonna, s.*t.membro);
    // An empty birth date is stored as Null; any other text must be gg/mm/aaaa or DataDaTesto
    // throws.
    rs.Imposta("ANASD", s.ANASD.isEmpty() ? QVariant() : QVariant(DataDaTesto(s.ANASD)));
    rs.Imposta("COI", s.COI ? 1 : 0);
    rs.Imposta("TRC", s.TRC ? 1 : 0);
    // Any value other than "1" is stored as "0".
    rs.Imposta("TIPOSOG", s.TIPOSOG == "1" ? "1" : "0");
    const std::optional<double> importo = DoppioDaTesto(s.DCIMPO);
    if (!importo)
        throw ErroreVelta("Indicare l'importo pagato");
    rs.Imposta("DCIMPO", *importo);
    // DCTIPO and ATP1 are set only when non-empty, so an empty field leaves the column's current
    // value.
    if (!s.DCTIPO.isEmpty())
        rs.Imposta("DCTIPO", s.DCTIPO);
    if (!s.ATP1.isEmpty())
        rs.Imposta("ATP1", s.ATP1);
    rs.Imposta("ATP2", s.ATP2);
    rs.Imposta("ADACO", s.ADACO ? "1" : "0");
    rs.Imposta("ADACOD", s.ADACOD);
    // Type code "1" when ADACOD begins with "Pri", otherwise "2".
    rs.Imposta("ADACOT", s.ADACOD.left(3) == "Pri" ? "1" : "2");
    // Saving always clears the error mark.
    rs.Imposta("AERR", "0");
    // CONOME is rebuilt from surname and name joined by one space, cut to 70 characters.
    rs.Imposta("CONOME", (s.ACOG.trimmed() + " " + s.ANOME.trimmed()).left(70));
}

} // namespace

std::optional<BeneficiarioLetto> LeggiBeneficiario(Connessione& c, const QString& ocod, int aprog) {
    return Letto(c.Apri("SELECT * From DANA WHERE OCOD=? and APROG=?", {ocod, aprog}));
}

std::optional<BeneficiarioLetto> LeggiStorico(Connessione& c, const QString& ocod, int aprog,
                                              const QString& anno) {
    return Letto(
        c.Apri("SELECT * From DSTO WHERE OCOD=? and APROG=? AND UCanno=?", {ocod, aprog, anno}));
}

std::optional<int> NuovoProgressivo(Connessione& c, const QString& ocod) {
    // MAX over both tables for the subject; with no rows it is Null, read as 0, so the first
    // number is 1.
    const QVariant massimo = c.Apri("SELECT MAX(APROG) FROM (SELECT APROG FROM DANA WHERE OCOD=? "
                                    "UNION ALL SELECT APROG FROM DSTO WHERE OCOD=?) numeri",
                                    {ocod, ocod})
                                 .Campo(0);
    const int piuAlto = massimo.isNull() ? 0 : massimo.toInt();
    // At 32767 no higher number fits, so nullopt is returned.
    if (piuAlto >= ProgressivoMassimo)
        return std::nullopt;
    return piuAlto + 1;
}

QString MessaggioProgressivoMassimo() {
    return QString("Raggiunto il numero massimo di beneficiari per questo soggetto (%1)")
        .arg(ProgressivoMassimo);
}

QVariantList SalvaBeneficiario(Connessione& c, const QString& ocod, const SchedaBeneficiario& s,
                               const QVariantList& letta) {
    // Numbers outside 1 to 32767 are rejected before the transaction opens.
    if (s.APROG <= 0 || s.APROG > ProgressivoMassimo)
        throw ErroreVelta(MessaggioProgressivoMassimo());
    Transazione transazione(c);
    // BloccoRighe adds the dialect's row lock, so the row cannot change between the comparison and
    // the write.
    RecordSet rs =
        c.Apri("SELECT * From DANA WHERE OCOD=? and APROG=?" + c.dialetto().BloccoRighe(),
               {ocod, s.APROG});
    // For a new beneficiary (empty letta) any existing row is a conflict; for a loaded one a
    // missing row or any differing value is.
    const bool cambiata = letta.isEmpty() ? !rs.Fine() : rs.Fine() || rs.Riga() != letta;
    if (cambiata)
        throw ErroreVelta(MessaggioConcorrenza());
    // With no row at this point the beneficiary is new, so a row is added.
    if (rs.Fine())
        rs.Nuovo();
    Scrivi(rs, ocod, s);
    rs.Aggiorna();
    // Re-read after writing so the returned row holds the values as stored, which is what the next
    // comparison needs.
    const QVariantList scritta =
        c.Apri("SELECT * From DANA WHERE OCOD=? and APROG=?", {ocod, s.APROG}).Riga();
    transazione.Conferma();
    return scritta;
}

bool BeneficiarioPresente(Connessione& c, const QString& ocod, int aprog) {
    return !c.Apri("SELECT APROG FROM DANA WHERE OCOD=? AND APROG=?", {ocod, aprog}).Fine();
}

EsitoRipristinoStorico RipristinaBeneficiario(Connessione& c, const QString& ocod, int aprog,
                                              const QString& anno) {
    QStringList colonne, valori;
    // The column list comes from DANA's schema and values are copied from DSTO columns of the same
    // names, so every DANA column must exist in DSTO.
    for (const Colonna& colonna : Schema::TrovaTabella("DANA")->colonne) {
        colonne << colonna.nome;
        // Senza tipo la riga non è inclusa: ADACO "0" anche se lo storico dicesse altro.
        if (colonna.nome == "ADACOD")
            valori << "''";
        else if (colonna.nome == "ADACO")
            valori << "'0'";
        else
            valori << colonna.nome;
    }
    // Se un'altra postazione scrive lo stesso numero nel frattempo, la riga non entra e
    // non è un errore del database.
    const QString sql = "INSERT INTO DANA (" + colonne.join(", ") + ") SELECT " +
                        valori.join(", ") +
                        " FROM DSTO WHERE OCOD=? AND APROG=? AND UCANNO=? AND NOT EXISTS "
                        "(SELECT 1 FROM DANA WHERE OCOD=? AND APROG=?) LIMIT 1 "
                        "ON CONFLICT DO NOTHING";
    Transazione transazione(c);
    EsitoRipristinoStorico esito = EsitoRipristinoStorico::Ripristinato;
    // Parameters: ocod, aprog and anno for DSTO, then ocod and aprog for the NOT EXISTS check.
    // Zero inserted rows means DANA already has the number, checked again here, or the history row
    // is gone.
    if (c.Esegui(sql, {ocod, aprog, anno, ocod, aprog}) == 0)
        esito = BeneficiarioPresente(c, ocod, aprog) ? EsitoRipristinoStorico::GiaPresente
                                                     : EsitoRipristinoStorico::NonNelloStorico;
    transazione.Conferma();
    return esito;
}

int EliminaBeneficiari(Connessione& c, const QString& ocod, const QList<int>& progressivi) {
    QList<QVariantList> righe;
    for (int aprog : progressivi)
        righe << QVariantList{ocod, aprog};
    // An empty selection returns 0 without opening a transaction.
    if (righe.isEmpty())
        return 0;
    Transazione transazione(c);
    // Returns the total deleted; a number with no row adds nothing.
    const int eliminate = c.EseguiPerOgniRiga("DELETE FROM DANA WHERE OCOD=? AND APROG=?", righe);
    transazione.Conferma();
    return eliminate;
}

int EliminaStorico(Connessione& c, const QString& ocod, const QList<RigaStorico>& scelte) {
    QList<QVariantList> righe;
    // Parameter order ocod, anno, aprog must match the placeholders of the DELETE below.
    for (const RigaStorico& r : scelte)
        righe << QVariantList{ocod, r.anno, r.aprog};
    if (righe.isEmpty())
        return 0;
    Transazione transazione(c);
    // Un anno vuoto nella lista è anche un anno mancante (Null) nella tabella.
    const int eliminate = c.EseguiPerOgniRiga(
        "DELETE FROM DSTO WHERE OCOD=? AND COALESCE(UCANNO, '')=? AND APROG=?", righe);
    transazione.Conferma();
    return eliminate;
}
