#include "beneficiaries/controllo.h"

#include "beneficiaries/beneficiari.h"
#include "common/codicefiscale.h"
#include "common/valori.h"

#include <functional>

namespace {

// Una regola: quando manca vale, il suo messaggio sul campo o nel riquadro.
struct Regola {
    std::function<bool(SchedaBeneficiario&)> sbagliata;
    const char* campo;
    const char* messaggio;
    const char* titolo = "";
};

bool Vuoto(const QString& testo) {
    return testo.isEmpty();
}

bool Numero(const QString& testo, int da, int a) {
    bool ok = false;
    const int n = testo.toInt(&ok);
    return ok && n >= da && n <= a;
}

// Le regole, nell'ordine in cui si provano.
const QList<Regola>& Regole() {
    static const QList<Regola> regole{
        {[](SchedaBeneficiario& s) { return !Vuoto(s.ACF) && ControllaCF(s.ACF) == 0; }, "vACF",
         "Il Codice fiscale è riconosciuto come codice fiscale italiano corretto. Indicare il "
         "codice fiscale ESTERO"},
        {[](SchedaBeneficiario& s) {
             return Vuoto(s.ACF) && s.TRC && (Vuoto(s.ANASD) || Vuoto(s.ANASCOM));
         },
         "vACF",
         "Beneficiario con contratto/transazioni a partire dal 01 Gennaio 2004: Codice fiscale "
         "estero oppure Data E Città di nascita obbligatori "},
        {[](SchedaBeneficiario& s) { return Vuoto(s.ASTATO); }, "vASTATO",
         "Stato di residenza obbligatorio"},
        {[](SchedaBeneficiario& s) { return Vuoto(s.ACOG); }, "vACOG", "Cognome non valido."},
        {[](SchedaBeneficiario& s) { return Vuoto(s.ANOME); }, "vANOME", "Nome non valido."},
        {[](SchedaBeneficiario& s) {
             if (!s.TRC || !Vuoto(s.ACF))
                 return false;
             if (AnalizzaData(s.ANASD) != 2)
                 return true;
             s.ANASD = DataNormalizzata;
             return false;
         },
         "vANASD", "Data di nascita non valida"},
        // Una data che non è una data non si può scrivere, anche quando non è obbligatoria.
        {[](SchedaBeneficiario& s) {
             if (Vuoto(s.ANASD))
                 return false;
             if (AnalizzaData(s.ANASD) != 2)
                 return true;
             s.ANASD = DataNormalizzata;
             return false;
         },
         "vANASD", "Data di nascita non valida"},
        {[](SchedaBeneficiario& s) { return Vuoto(s.ANASSTA); }, "vANASSTA",
         "Stato di Nascita obbligatorio"},
        {[](SchedaBeneficiario& s) { return Vuoto(s.ATP1); }, "",
         " Indicare il TIPO del PRIMO indirizzo (obbligatorio)"},
        {[](SchedaBeneficiario& s) { return Vuoto(s.A1VIA); }, "vA1VIA",
         "Indirizzo (Via/Piazza) del PRIMO indirizzo obbligatorio"},
        {[](SchedaBeneficiario& s) { return Vuoto(s.A1CITTA); }, "vA1CITTA",
         "Città  del PRIMO indirizzo obbligatorio"},
        {[](SchedaBeneficiario& s) {
             if (Vuoto(s.A1STATO))
                 s.A1STATO = s.ASTATO;
             return !Vuoto(s.A2STATO) && s.A2STATO != s.ASTATO;
         },
         "vA2STATO",
         "Lo stato del secondo indirizzo deve essere uguale allo stato di residenza (Unione "
         "Europea)"},
        {[](SchedaBeneficiario& s) { return Vuoto(s.A2STATO) && s.A1STATO != s.ASTATO; },
         "vA1STATO",
         "Lo stato dell'indirizzo principale deve essere uguale allo stato di residenza "
         "(Unione Europea)"},
        {[](SchedaBeneficiario& s) {
             if (Vuoto(s.A2STATO) && (!Vuoto(s.A2LIBERO) || !Vuoto(s.A2VIA)))
                 s.A2STATO = s.ASTATO;
             return (!Vuoto(s.A2CITTA) || !Vuoto(s.A2VIA)) && Vuoto(s.ATP2);
         },
         "", "Indicare il tipo del SECONDO indirizzo", "Errore"},
        {[](SchedaBeneficiario& s) { return Vuoto(s.TIPOSOG); }, "",
         "Indicare il Tipo Beneficiario"},
        {[](SchedaBeneficiario& s) { return Vuoto(s.DCANNO); }, "vDCANNO",
         "Indicare almeno l'anno del pagamento"},
        // Il file della comunicazione porta l'anno in quattro cifre.
        {[](SchedaBeneficiario& s) { return !Numero(s.DCANNO, 1000, 9999); }, "vDCANNO",
         "Anno del pagamento errato"},
        {[](SchedaBeneficiario& s) {
             if (Vuoto(s.DCMESE))
                 s.DCGIO.clear();
             return !Vuoto(s.DCMESE) && !Numero(s.DCMESE, 1, 12);
         },
         "vDCMESE", "Mese del pagamento errato"},
        {[](SchedaBeneficiario& s) { return !Vuoto(s.DCGIO) && !Numero(s.DCGIO, 1, 31); }, "vDCGIO",
         "Giorno del pagamento errato"},
        {[](SchedaBeneficiario& s) { return Vuoto(s.DCVAL); }, "vDCVAL",
         "Codice Valuta obbligatorio"},
        // Un importo che non si legge come numero non si può scrivere.
        {[](SchedaBeneficiario& s) { return !ImportoDaTesto(s.DCIMPO).has_value(); }, "vDCIMPO",
         "Indicare l'importo pagato"},
        {[](SchedaBeneficiario& s) { return s.TIPOSOG == "1" && Vuoto(s.DCTIPO); }, "",
         "Indicare il Tipo di pagamento (obbligatorio per Beneficiario effettivo)"},
        {[](SchedaBeneficiario& s) { return s.TIPOSOG == "1" && Vuoto(s.IDCREDITO); }, "vIDCREDITO",
         "Indicare l'identificazione del credito (obbligatorio per Beneficiario effettivo)"},
    };
    return regole;
}

} // namespace

EsitoBeneficiario Controlla(SchedaBeneficiario& s) {
    PerOgniTesto(s, [](QString& testo) { testo = SenzaSpaziIniziali(testo); });
    s.ADACOD = SenzaSpaziIniziali(s.ADACOD);
    for (const Regola& r : Regole())
        if (r.sbagliata(s))
            return {false, r.campo, r.messaggio, r.titolo};
    // Chi non è mai stato comunicato parte con una prima comunicazione.
    if (s.ADACO && s.IDREC.trimmed().isEmpty() && s.ADACOD.left(3) != "Pri") {
        s.ADACOD = "Prima Comunicazione";
        return {true, "TCD",
                "Se si sta comunicando il Beneficiario per la PRIMA VOLTA il tipo comunicazione "
                "deve essere comunque PRIMA COMUNICAZIONE",
                ""};
    }
    return {};
}
