/*
 * Validates a beneficiary's scheda against an ordered list of rules and reports the first one that
 * fails. Each rule has either a predicate with a fixed message or a problema function that builds
 * the message. A rule may also have a correzione that edits the scheda before the check.
 * RegoleBeneficiario lists the window rules first, then the file rules built by RegoleDelFile.
 * Controlla applies corrections and skips quiet-only rules; PrimaRegolaSbagliata and
 * ControllaZitto leave the scheda untouched and skip complete-only rules.
 */
#include "regole/controllo.h"

#include "base/formati.h"
#include "base/valori.h"
#include "regole/colonnebeneficiario.h"
#include "regole/regolefile.h"
#include "regole/schedabeneficiario.h"

#include <QByteArray>
#include <deque>

namespace {

using R = RegolaBeneficiario;

// Il testo gg/mm/aaaa di una data valida; nullopt se manca o non è una data.
std::optional<QString> DataPresente(const QString& testo) {
    // An empty result from AnalizzaData counts as missing, so blank text and unreadable text both
    // give nullopt.
    const std::optional<QString> data = AnalizzaData(testo);
    return data && !data->isEmpty() ? data : std::nullopt;
}

// I nomi dei campi dei testi della scheda ("vACOG" per ACOG), fatti una volta: le regole
// ne tengono il puntatore.
const std::deque<QByteArray>& CampiDeiTesti() {
    // A deque is used because push_back does not move existing elements, so the constData pointers
    // handed to the rules stay valid. Being static, the storage lives as long as the rules do.
    // There is one entry per scheda text, in TestiDellaScheda order.
    static const std::deque<QByteArray> campi = [] {
        std::deque<QByteArray> nomi;
        for (const TestoDellaScheda& t : TestiDellaScheda())
            nomi.push_back(ColonneBeneficiario::Trova(t.colonna)->casella.toLatin1());
        return nomi;
    }();
    return campi;
}

bool Correzione(const SchedaBeneficiario& s) {
    // True when ADACO is set and ADACOD does not begin with "Pri", so "Prima Comunicazione" is not
    // a correction.
    return s.ADACO && s.ADACOD.left(3) != "Pri";
}

// Il messaggio di una regola comune, con l'iniziale maiuscola.
QString Frase(const QString& problema) {
    // Empty stays empty, because an empty message means the rule passed. For example, "valuta
    // assente" becomes "Valuta assente".
    return problema.isEmpty() ? problema : problema.left(1).toUpper() + problema.mid(1);
}

R RegolaCodice(const char* campo, const char* nome, QString SchedaBeneficiario::*valore,
               TabellaCodice tabella) {
    // The rule has no predicate and an empty message; Messaggio calls problema whenever it is set.
    R r{{}, campo, ""};
    r.problema = [=](const SchedaBeneficiario& s, const ContestoRegole& c) {
        return Frase(Regola::Codice(nome, s.*valore, tabella, c.tabelle));
    };
    return r;
}

R RegolaScelta(const char* messaggio, QString SchedaBeneficiario::*valore,
               const QStringList& ammessi) {
    R r{{}, "", ""};
    r.problema = [=](const SchedaBeneficiario& s, const ContestoRegole&) {
        // Every allowed list includes "", so an empty choice passes. A value such as "4" yields
        // the label followed by «4» non valido. With an empty campo, no field is pointed to.
        return ammessi.contains(s.*valore) ? QString()
                                           : QString(messaggio) + " «" + s.*valore + "» non valido";
    };
    return r;
}

R RegolaProblema(const char* campo,
                 const std::function<QString(const SchedaBeneficiario&, const ContestoRegole&)>& p,
                 R::Vista vista = R::Entrambi) {
    R r{{}, campo, ""};
    r.problema = [=](const SchedaBeneficiario& s, const ContestoRegole& c) {
        return Frase(p(s, c));
    };
    r.vista = vista;
    return r;
}

// Le regole di quello che il file può portare, dopo quelle della finestra.
QList<R> RegoleDelFile() {
    QList<R> regole;
    // Ogni testo sul campo che lo mostra.
    auto campo = CampiDeiTesti().cbegin();
    // Walks the texts and CampiDeiTesti together. Both come from TestiDellaScheda in the same
    // order, so each character check lands on the field that shows that text.
    for (const TestoDellaScheda& t : TestiDellaScheda()) {
        regole << RegolaProblema(
            (campo++)->constData(),
            [membro = t.membro](const SchedaBeneficiario& s, const ContestoRegole&) {
                return ProblemaCaratteri(s.*membro);
            });
    }
    regole << RegolaCodice("vASTATO", "stato di residenza", &SchedaBeneficiario::ASTATO,
                           TabellaCodice::StatiUe)
           << RegolaCodice("vANASSTA", "stato di nascita", &SchedaBeneficiario::ANASSTA,
                           TabellaCodice::Stati)
           << RegolaCodice("vA1STATO", "stato del primo indirizzo", &SchedaBeneficiario::A1STATO,
                           TabellaCodice::Stati)
           << RegolaCodice("vA2STATO", "stato del secondo indirizzo", &SchedaBeneficiario::A2STATO,
                           TabellaCodice::StatiUe)
           << RegolaCodice("vDCVAL", "valuta", &SchedaBeneficiario::DCVAL, TabellaCodice::Valute);
    regole << RegolaScelta("Tipo di pagamento", &SchedaBeneficiario::DCTIPO, {"", "1", "2", "3"})
           << RegolaScelta("Tipo del primo indirizzo", &SchedaBeneficiario::ATP1,
                           {"", "0", "1", "2"})
           << RegolaScelta("Tipo del secondo indirizzo", &SchedaBeneficiario::ATP2,
                           {"", "0", "1", "2"});
    regole << RegolaProblema("vDCGIO", [](const SchedaBeneficiario& s, const ContestoRegole&) {
        return Regola::GiornoPagamento(s.DCANNO, s.DCMESE, s.DCGIO);
    });
    regole << RegolaProblema("vDCIMPO", [](const SchedaBeneficiario& s, const ContestoRegole&) {
        return Regola::ImportoNelCampo(ImportoDaTesto(s.DCIMPO));
    });
    // Una correzione porta l'identificativo del record corretto, di questo soggetto. Senza
    // identificativo il controllo completo sceglie la prima comunicazione (sotto).
    regole << RegolaProblema("TCD", [](const SchedaBeneficiario& s, const ContestoRegole& c) {
        // Applies only when an identifier is given; Regola::Correzione then checks it against
        // c.ocod.
        return Correzione(s) && !s.IDREC.trimmed().isEmpty() ? Regola::Correzione(s.IDREC, c.ocod)
                                                             : QString();
    });
    // With no identifier, the quiet check reports this problem. Controlla skips the rule and
    // handles that case itself after all rules pass.
    regole << RegolaProblema(
        "TCD",
        [](const SchedaBeneficiario& s, const ContestoRegole&) {
            return Correzione(s) && s.IDREC.trimmed().isEmpty()
                       ? Regola::Correzione(s.IDREC, QString())
                       : QString();
        },
        R::SoloZitto);
    return regole;
}

QString Messaggio(const RegolaBeneficiario& r, const SchedaBeneficiario& s,
                  const ContestoRegole& c) {
    // problema takes precedence. A rule without it is judged by sbagliata and shows its fixed
    // message.
    if (r.problema)
        return r.problema(s, c);
    return r.sbagliata(s) ? QString(r.messaggio) : QString();
}

// Lo stato del primo indirizzo; vuoto vale quello di residenza.
QString PrimoStato(const SchedaBeneficiario& s) {
    // Controlla fills an empty A1STATO with ASTATO in a correction. This fallback gives the quiet
    // check, which runs no corrections, the same outcome for the rule that compares the first
    // address state.
    return s.A1STATO.isEmpty() ? s.ASTATO : s.A1STATO;
}

} // namespace

const QList<RegolaBeneficiario>& RegoleBeneficiario() {
    // Built once and returned by reference. The list order is the checking order, so the first
    // failing rule in this list is the one reported.
    static const QList<RegolaBeneficiario> regole{
        {[](const SchedaBeneficiario& s) {
             return !s.ACF.isEmpty() && !Regola::CodiceFiscaleEstero(s.ACF, s.ASTATO).isEmpty();
         },
         "vACF",
         "Il Codice fiscale è riconosciuto come codice fiscale italiano corretto. Indicare il "
         "codice fiscale ESTERO"},
        {[](const SchedaBeneficiario& s) {
             // When TRC is set and there is no tax code, both date and city of birth are required;
             // missing either one fails.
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
             return s.TRC && s.ACF.isEmpty() && !DataPresente(s.ANASD);
         },
         "vANASD", "Data di nascita non valida", "", R::Entrambi,
         [](SchedaBeneficiario& s) {
             // Replaces a readable date with the text DataPresente returns. An unreadable date is
             // left as typed, so the check that follows reports it.
             if (s.TRC && s.ACF.isEmpty())
                 s.ANASD = DataPresente(s.ANASD).value_or(s.ANASD);
         }},
        // Una data che non è una data non si può scrivere, anche quando non è obbligatoria.
        {[](const SchedaBeneficiario& s) {
             return !s.ANASD.isEmpty() && !DataPresente(s.ANASD);
         },
         "vANASD", "Data di nascita non valida", "", R::Entrambi,
         [](SchedaBeneficiario& s) {
             if (!s.ANASD.isEmpty())
                 s.ANASD = DataPresente(s.ANASD).value_or(s.ANASD);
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
             // Runs before this rule's check and before the next rule, which compares the first
             // address state with the residence state.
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
             return (!s.A2CITTA.isEmpty() || !s.A2VIA.isEmpty()) && s.ATP2.isEmpty();
         },
         "", "Indicare il tipo del SECONDO indirizzo", "Errore", R::Entrambi,
         [](SchedaBeneficiario& s) {
             // Gives a second address that has a street or free text but no state the residence
             // state. This only happens in Controlla.
             if (s.A2STATO.isEmpty() && (!s.A2LIBERO.isEmpty() || !s.A2VIA.isEmpty()))
                 s.A2STATO = s.ASTATO;
         }},
        {[](const SchedaBeneficiario& s) { return s.TIPOSOG.isEmpty(); }, "",
         "Indicare il Tipo Beneficiario"},
        {[](const SchedaBeneficiario& s) { return s.DCANNO.isEmpty(); }, "vDCANNO",
         "Indicare almeno l'anno del pagamento"},
        // Il file della comunicazione porta l'anno in quattro cifre.
        {[](const SchedaBeneficiario& s) { return !Regola::AnnoPagamento(s.DCANNO).isEmpty(); },
         "vDCANNO", "Anno del pagamento errato"},
        {[](const SchedaBeneficiario& s) { return !Regola::MesePagamento(s.DCMESE).isEmpty(); },
         "vDCMESE", "Mese del pagamento errato", "", R::Entrambi,
         [](SchedaBeneficiario& s) {
             // With no month, the day is cleared too, before the month is reformatted.
             if (s.DCMESE.isEmpty())
                 s.DCGIO.clear();
             s.DCMESE = DueCifre(s.DCMESE);
         }},
        {[](const SchedaBeneficiario& s) {
             // The day must be one or two digits between 1 and 31. For example, "32" and "0" fail,
             // while an empty day passes.
             return !s.DCGIO.isEmpty() &&
                    (!SoloCifre(s.DCGIO, 1, 2) || s.DCGIO.toInt() < 1 || s.DCGIO.toInt() > 31);
         },
         "vDCGIO", "Giorno del pagamento errato", "", R::Entrambi,
         [](SchedaBeneficiario& s) { s.DCGIO = DueCifre(s.DCGIO); }},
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
    // Window rules come first and file rules after, so a missing value is reported before any
    // problem with its characters or codes.
    static const QList<RegolaBeneficiario> tutte = regole + RegoleDelFile();
    return tutte;
}

EsitoBeneficiario Controlla(SchedaBeneficiario& s, const ContestoRegole& contesto,
                            const QList<RegolaBeneficiario>& regole) {
    // Leading spaces are removed from every text and from ADACOD before any rule runs, so all
    // rules see the trimmed values.
    PerOgniTesto(s, [](QString& testo) { testo = SenzaSpaziIniziali(testo); });
    s.ADACOD = SenzaSpaziIniziali(s.ADACOD);
    for (const RegolaBeneficiario& r : regole) {
        if (r.vista == RegolaBeneficiario::SoloZitto)
            continue;
        // The correction runs before the message, so the check judges the corrected value. Because
        // checking stops at the first failure, later corrections are not applied.
        if (r.correzione)
            r.correzione(s);
        if (const QString messaggio = Messaggio(r, s, contesto); !messaggio.isEmpty())
            return {false, r.campo, messaggio, r.titolo};
    }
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

EsitoBeneficiario PrimaRegolaSbagliata(const SchedaBeneficiario& s, const ContestoRegole& contesto,
                                       const QList<RegolaBeneficiario>& regole) {
    for (const RegolaBeneficiario& r : regole) {
        // Skips complete-only rules and runs no corrections, since the scheda is const.
        if (r.vista == RegolaBeneficiario::SoloCompleto)
            continue;
        if (const QString messaggio = Messaggio(r, s, contesto); !messaggio.isEmpty())
            return {false, r.campo, messaggio, r.titolo};
    }
    return {};
}

bool ControllaZitto(const SchedaBeneficiario& s, const ContestoRegole& contesto,
                    const QList<RegolaBeneficiario>& regole) {
    // Returns only the valid flag. For example, a correction without an identifier gives false
    // here, where Controlla would switch it to a first communication.
    return PrimaRegolaSbagliata(s, contesto, regole).valido;
}
