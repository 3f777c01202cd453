/*
 * Holds the ordered list of checks for a beneficiary row and two ways of running it. Controlla
 * strips leading spaces from every text field, then walks the rules in order, letting each rule's
 * correction rewrite the row before its own test, and stops at the first rule that fails, so a
 * later rule sees the corrections made by earlier ones. ControllaZitto runs only the rules marked
 * Entrambi on the row as given, with no corrections, and answers only whether it passes. Both read
 * the same static list returned by RegoleBeneficiario.
 */
#include "beneficiaries/controllo.h"

#include "beneficiaries/beneficiari.h"
#include "common/codicefiscale.h"
#include "common/valori.h"

namespace {

using R = RegolaBeneficiario;

// True only when the whole text parses as an integer inside [da, a], bounds included: with 1 and
// 12, "12" passes, while "13", "" and "1a" fail.
bool Numero(const QString& testo, int da, int a) {
    bool ok = false;
    const int n = testo.toInt(&ok);
    return ok && n >= da && n <= a;
}

// Lo stato del primo indirizzo; vuoto vale quello di residenza.
QString PrimoStato(const SchedaBeneficiario& s) {
    // Lets the silent check, which applies no corrections, still compare the first address: with
    // A1STATO empty and ASTATO "X" the result is "X", so the vA1STATO rule passes.
    return s.A1STATO.isEmpty() ? s.ASTATO : s.A1STATO;
}

} // namespace

const QList<RegolaBeneficiario>& RegoleBeneficiario() {
    // Built on the first call and reused. Order matters because Controlla runs corrections in
    // sequence and stops at the first failure; each entry gives the failing test, the field to
    // point at (empty for some), the message, and optionally a title, the view it applies to and a
    // correction.
    static const QList<RegolaBeneficiario> regole{
        {[](const SchedaBeneficiario& s) { return !s.ACF.isEmpty() && ControllaCF(s.ACF) == 0; },
         "vACF",
         "Il Codice fiscale è riconosciuto come codice fiscale italiano corretto. Indicare il "
         "codice fiscale ESTERO"},
        {[](const SchedaBeneficiario& s) {
             // With TRC set and no tax code, birth date and birth city are both needed; either one
             // empty fails.
             return s.ACF.isEmpty() && s.TRC && (s.ANASD.isEmpty() || s.ANASCOM.isEmpty());
         },
         "vACF",
         "Beneficiario con contratto/transazioni a partire dal 01 Gennaio 2004: Codice fiscale "
         "estero oppure Data E Città di nascita obbligatori "},
        {[](const SchedaBeneficiario& s) { return s.ASTATO.isEmpty(); }, "vASTATO",
         "Stato di residenza obbligatorio"},
        {[](const SchedaBeneficiario& s) { return s.ACOG.isEmpty(); }, "vACOG",
         "Cognome non valido."},
        {[](const SchedaBeneficiario& s) { return s.ANOME.isEmpty(); }, "vANOME",
         "Nome non valido."},
        {[](const SchedaBeneficiario& s) {
             // This birth-date check applies only when TRC is set and there is no tax code, and
             // unlike the next one it also runs in the silent check.
             return s.TRC && s.ACF.isEmpty() && AnalizzaData(s.ANASD) != 2;
         },
         "vANASD", "Data di nascita non valida", "", R::Entrambi,
         [](SchedaBeneficiario& s) {
             // The correction runs before the test: a date that AnalizzaData accepts is rewritten
             // to DataNormalizzata, and that form stays in the row.
             if (s.TRC && s.ACF.isEmpty() && AnalizzaData(s.ANASD) == 2)
                 s.ANASD = DataNormalizzata;
         }},
        // Una data che non è una data non si può scrivere, anche quando non è obbligatoria.
        {[](const SchedaBeneficiario& s) {
             return !s.ANASD.isEmpty() && AnalizzaData(s.ANASD) != 2;
         },
         "vANASD", "Data di nascita non valida", "", R::SoloCompleto,
         [](SchedaBeneficiario& s) {
             if (!s.ANASD.isEmpty() && AnalizzaData(s.ANASD) == 2)
                 s.ANASD = DataNormalizzata;
         }},
        {[](const SchedaBeneficiario& s) { return s.ANASSTA.isEmpty(); }, "vANASSTA",
         "Stato di Nascita obbligatorio"},
        {[](const SchedaBeneficiario& s) { return s.ATP1.isEmpty(); }, "",
         " Indicare il TIPO del PRIMO indirizzo (obbligatorio)"},
        {[](const SchedaBeneficiario& s) { return s.A1VIA.isEmpty(); }, "vA1VIA",
         "Indirizzo (Via/Piazza) del PRIMO indirizzo obbligatorio"},
        {[](const SchedaBeneficiario& s) { return s.A1CITTA.isEmpty(); }, "vA1CITTA",
         "Città  del PRIMO indirizzo obbligatorio"},
        {[](const SchedaBeneficiario& s) { return !s.A2STATO.isEmpty() && s.A2STATO != s.ASTATO; },
         "vA2STATO",
         "Lo stato del secondo indirizzo deve essere uguale allo stato di residenza (Unione "
         "Europea)",
         "", R::Entrambi,
         [](SchedaBeneficiario& s) {
             // The correction fills an empty first-address state from the residence state before
             // the vA1STATO rule below reads it.
             if (s.A1STATO.isEmpty())
                 s.A1STATO = s.ASTATO;
         }},
        {[](const SchedaBeneficiario& s) {
             return s.A2STATO.isEmpty() && PrimoStato(s) != s.ASTATO;
         },
         "vA1STATO",
         "Lo stato dell'indirizzo principale deve essere uguale allo stato di residenza "
         "(Unione Europea)"},
        {[](const SchedaBeneficiario& s) {
             // A second address with a city or street but no type fails; this is the only entry
             // whose title is "Errore".
             return (!s.A2CITTA.isEmpty() || !s.A2VIA.isEmpty()) && s.ATP2.isEmpty();
         },
         "", "Indicare il tipo del SECONDO indirizzo", "Errore", R::Entrambi,
         [](SchedaBeneficiario& s) {
             // The correction fills the second-address state from residence when A2LIBERO or A2VIA
             // is set, not A2CITTA as in the test.
             if (s.A2STATO.isEmpty() && (!s.A2LIBERO.isEmpty() || !s.A2VIA.isEmpty()))
                 s.A2STATO = s.ASTATO;
         }},
        {[](const SchedaBeneficiario& s) { return s.TIPOSOG.isEmpty(); }, "",
         "Indicare il Tipo Beneficiario"},
        {[](const SchedaBeneficiario& s) { return s.DCANNO.isEmpty(); }, "vDCANNO",
         "Indicare almeno l'anno del pagamento"},
        // Il file della comunicazione porta l'anno in quattro cifre.
        {[](const SchedaBeneficiario& s) { return !Numero(s.DCANNO, 1000, 9999); }, "vDCANNO",
         "Anno del pagamento errato"},
        {[](const SchedaBeneficiario& s) {
             // The month is optional but must be 1 to 12 when given; the correction clears the day
             // when the month is empty, so a day without a month never reaches the day rule.
             return !s.DCMESE.isEmpty() && !Numero(s.DCMESE, 1, 12);
         },
         "vDCMESE", "Mese del pagamento errato", "", R::SoloCompleto,
         [](SchedaBeneficiario& s) {
             if (s.DCMESE.isEmpty())
                 s.DCGIO.clear();
         }},
        {[](const SchedaBeneficiario& s) { return !s.DCGIO.isEmpty() && !Numero(s.DCGIO, 1, 31); },
         "vDCGIO", "Giorno del pagamento errato", "", R::SoloCompleto},
        {[](const SchedaBeneficiario& s) { return s.DCVAL.isEmpty(); }, "vDCVAL",
         "Codice Valuta obbligatorio"},
        // Un importo che non si legge come numero non si può scrivere.
        {[](const SchedaBeneficiario& s) { return !ImportoDaTesto(s.DCIMPO).has_value(); },
         "vDCIMPO", "Indicare l'importo pagato"},
        {[](const SchedaBeneficiario& s) { return s.TIPOSOG == "1" && s.DCTIPO.isEmpty(); }, "",
         "Indicare il Tipo di pagamento (obbligatorio per Beneficiario effettivo)"},
        {[](const SchedaBeneficiario& s) { return s.TIPOSOG == "1" && s.IDCREDITO.isEmpty(); },
         "vIDCREDITO",
         "Indicare l'identificazione del credito (obbligatorio per Beneficiario effettivo)"},
    };
    return regole;
}

// Changes s in place: the trimmed texts and the corrections stay in the caller's row even when a
// rule fails.
EsitoBeneficiario Controlla(SchedaBeneficiario& s, const QList<RegolaBeneficiario>& regole) {
    PerOgniTesto(s, [](QString& testo) { testo = SenzaSpaziIniziali(testo); });
    s.ADACOD = SenzaSpaziIniziali(s.ADACOD);
    for (const RegolaBeneficiario& r : regole) {
        if (r.correzione)
            r.correzione(s);
        if (r.sbagliata(s))
            return {false, r.campo, r.messaggio, r.titolo};
    }
    // Chi non è mai stato comunicato parte con una prima comunicazione.
    if (s.ADACO && s.IDREC.trimmed().isEmpty() && s.ADACOD.left(3) != "Pri") {
        // A row being sent (ADACO) with a blank IDREC whose type does not begin with "Pri" is
        // forced to a first communication; the result still passes but carries the TCD field and a
        // notice.
        s.ADACOD = "Prima Comunicazione";
        return {true, "TCD",
                "Se si sta comunicando il Beneficiario per la PRIMA VOLTA il tipo comunicazione "
                "deve essere comunque PRIMA COMUNICAZIONE",
                ""};
    }
    return {};
}

// Reads the row exactly as given, with no trimming, no corrections and no type fix, and skips
// rules with any other view, so a month of "13" does not fail here.
bool ControllaZitto(const SchedaBeneficiario& s, const QList<RegolaBeneficiario>& regole) {
    for (const RegolaBeneficiario& r : regole)
        if (r.vista == RegolaBeneficiario::Entrambi && r.sbagliata(s))
            return false;
    return true;
}
