/*
 * Implements the shared value rules of the communication file. Each Regola function returns an
 * empty string when the value passes, otherwise a sentence that quotes the offending value between
 * «». LeggiTabelleCodici loads the state, EU-state and currency codes from DTAB, and
 * Regola::Codice checks against them only when a non-empty table is given. GiornoPagamento calls
 * AnnoPagamento and MesePagamento so that the day's existence is checked only once year and month
 * are both valid. The nelFile flag switches between stored values (empty, or one or two digits)
 * and the fixed-width file form (two spaces, or exactly two digits).
 */
#include "regole/regolefile.h"

#include "base/codiciesteri.h"
#include "dati/connessione.h"
#include "dati/recordset.h"
#include "regole/codicefiscale.h"

namespace {

QString Citato(QStringView testo) {
    return QString::fromUtf8("«") + testo.toString() + QString::fromUtf8("»");
}

// Only ASCII A to Z count, so lowercase or accented letters fail, as does any length other than
// the exact one.
bool Maiuscole(const QString& valore, int lunghezza) {
    if (valore.size() != lunghezza)
        return false;
    for (QChar c : valore)
        if (c < u'A' || c > u'Z')
            return false;
    return true;
}

// Un numero di due cifre nel file, da una o due cifre conservato; -1 se non lo è.
int NumeroBreve(QStringView testo, bool nelFile) {
    // Stored values may have one or two digits, file values exactly two: for example, stored "6"
    // gives 6, but "6" in the file gives -1.
    return SoloCifre(testo, nelFile ? 2 : 1, 2) ? testo.toInt() : -1;
}

bool Vuoto(QStringView testo, bool nelFile) {
    // Stored, an empty month or day has no text; in the file it is written as two spaces.
    return nelFile ? testo == u"  " : testo.isEmpty();
}

// Undici caratteri sono italiani solo se sono una partita IVA ben formata che non è anche un
// codice valido dello stato di residenza; le altre lunghezze come le giudica ControllaCF.
bool CodiceItaliano(const QString& codice, const QString& statoResidenza) {
    if (codice.size() != 11)
        return ControllaCF(codice) == 0;
    // For example, an 11-digit code that is a well-formed Italian VAT number but also has the
    // residence state's own code form counts as foreign.
    return PartitaIvaItaliana(codice) && !FormaDelCodiceDelloStato(statoResidenza, codice);
}

} // namespace

TabelleCodici LeggiTabelleCodici(Connessione& c) {
    TabelleCodici t;
    RecordSet rs = c.Apri("SELECT TIPO, COD FROM DTAB WHERE TIPO IN ('STA', 'SEU', 'VAL')");
    for (; !rs.Fine(); rs.Successivo()) {
        // TIPO is trimmed but COD is kept exactly as read.
        const QString tipo = rs.Campo(0).toString().trimmed(), cod = rs.Campo(1).toString();
        (tipo == "STA" ? t.stati : tipo == "SEU" ? t.statiUe : t.valute).insert(cod);
    }
    return t;
}

namespace Regola {

QString Codice(const QString& campo, const QString& valore, TabellaCodice tabella,
               const TabelleCodici* tabelle) {
    if (valore.isEmpty())
        return {};
    const bool valuta = tabella == TabellaCodice::Valute;
    // Currency codes need three letters and state codes two; the form is checked before any table,
    // so a malformed code reports its form rather than its absence.
    if (!Maiuscole(valore, valuta ? 3 : 2))
        return campo + " " + Citato(valore) +
               " non valido: " + (valuta ? "tre lettere maiuscole" : "due lettere maiuscole");
    if (!tabelle)
        return {};
    const QSet<QString>& codici = tabella == TabellaCodice::Stati     ? tabelle->stati
                                  : tabella == TabellaCodice::StatiUe ? tabelle->statiUe
                                                                      : tabelle->valute;
    // An empty table skips the membership check, the same as passing no tables at all.
    if (codici.isEmpty() || codici.contains(valore))
        return {};
    const QString nome = tabella == TabellaCodice::Stati     ? "degli stati"
                         : tabella == TabellaCodice::StatiUe ? "degli stati dell'Unione Europea"
                                                             : "delle valute";
    return campo + " " + Citato(valore) + " non presente nella tabella " + nome;
}

QString AnnoPagamento(QStringView anno) {
    // Exactly four digits and at least 1000, so "0999" fails.
    if (SoloCifre(anno, 4, 4) && anno.toInt() >= 1000)
        return {};
    return "anno del pagamento " + Citato(anno) + " non valido: servono quattro cifre";
}

QString MesePagamento(QStringView mese, bool nelFile) {
    if (Vuoto(mese, nelFile))
        return {};
    const int m = NumeroBreve(mese, nelFile);
    if (m >= 1 && m <= 12)
        return {};
    return "mese del pagamento " + Citato(mese) + " non valido: da 01 a 12";
}

QString GiornoPagamento(QStringView anno, QStringView mese, QStringView giorno, bool nelFile) {
    if (Vuoto(giorno, nelFile))
        return {};
    const int g = NumeroBreve(giorno, nelFile);
    if (g < 1 || g > 31)
        return "giorno del pagamento " + Citato(giorno) + " non valido: da 01 a 31";
    if (Vuoto(mese, nelFile))
        return "giorno del pagamento " + Citato(giorno) + " senza il mese";
    // If the year or the month is wrong, that field's own rule reports it, and the day is not
    // checked further here.
    if (!AnnoPagamento(anno).isEmpty() || !MesePagamento(mese, nelFile).isEmpty())
        return {};
    // toInt on the month works in both forms, because stored one-digit months and two-digit file
    // months both parse to 1–12.
    if (DataEsiste(anno.toInt(), mese.toInt(), g))
        return {};
    // Day and month are padded with DueCifre, so day "31" with month "9" prints as 31/09.
    return QString("giorno del pagamento non valido: il %1/%2/%3 non esiste")
        .arg(DueCifre(giorno.toString()), DueCifre(mese.toString()), anno.toString());
}

QString CodiceFiscaleEstero(const QString& tin, const QString& statoResidenza) {
    const QString codice = tin.trimmed();
    // An empty code, or one that is not Italian, passes.
    if (codice.isEmpty() || !CodiceItaliano(codice, statoResidenza))
        return {};
    return "codice fiscale estero " + Citato(codice) +
           " riconosciuto come codice fiscale italiano: va indicato quello estero";
}

QString Correzione(const QString& idrec, const QString& ocod) {
    // Gli spazi in coda sono quelli del campo di 32 caratteri; davanti non ce ne sono.
    qsizetype fine = idrec.size();
    while (fine > 0 && idrec.at(fine - 1) == u' ')
        --fine;
    const QString id = idrec.left(fine);
    if (id.isEmpty())
        return "correzione senza l'identificativo del record da correggere";
    const QRegularExpressionMatch m = FormaIdentificativo().match(id);
    // Group 1 is everything before the trailing "-dddd-ddddd" and must equal the subject's code
    // exactly.
    if (!m.hasMatch() || m.captured(1) != ocod)
        return "la correzione indica " + Citato(id) +
               ", che non è un identificativo di questo soggetto (codice-anno-numero)";
    return {};
}

QString ImportoNelCampo(const std::optional<Importo>& importo) {
    if (!importo)
        return "importo non numerico";
    if (importo->negativo)
        return "importo negativo (" + importo->Testo() + ")";
    if (importo->LunghezzaNelFile() > LarghezzaImporto)
        return "importo " + importo->Testo() + " più lungo dei 18 caratteri del campo";
    // Il numero conservato deve ridare gli stessi centesimi: sempre vero fino a 15 cifre.
    constexpr qint64 SempreEsatto = 10'000'000'000'000; // 13 cifre intere e 2 decimali
    // Below this threshold the double round trip is skipped; from it upward, the value converted
    // to double and back must compare equal.
    if (importo->unita >= SempreEsatto && ImportoDaDoppio(importo->Doppio()) != importo)
        return "importo " + importo->Testo() +
               " con troppe cifre per essere conservato al centesimo";
    return {};
}

} // namespace Regola

QString DueCifre(const QString& valore) {
    // Empty values, two-digit values and anything that is not a single digit are returned
    // unchanged.
    return SoloCifre(valore, 1, 1) ? "0" + valore : valore;
}

const QRegularExpression& FormaIdentificativo() {
    // Built once on first use and shared by every caller.
    static const QRegularExpression forma(QStringLiteral("^(.+)-(\\d{4})-(\\d{5})$"));
    return forma;
}
