/*
 * Turns the user's SchedaSoggetto into a DOPE row and manages that row in the database.
 * ControllaSoggetto must pass before SoggettoDaScheda is called, because SoggettoDaScheda throws
 * on a birth date that does not parse. SalvaSoggetto runs ControllaCodiceLibero before writing
 * anything. EliminaSoggetto removes the DOPE, DANA and DSTO rows and the documents inside one
 * transaction.
 */
#include "soggetti/soggetti.h"

#include "base/errore.h"
#include "base/valori.h"
#include "dati/connessione.h"
#include "dati/recordset.h"
#include "soggetti/documenti.h"

namespace {

// Text made only of spaces counts as missing, so "  " fails a required field just as "" does.
bool Vuoto(const QString& testo) {
    return testo.trimmed().isEmpty();
}

// One required-field check. When manca is true the check fails, and campo names the field that the
// message is shown on.
struct Regola {
    bool manca;
    const char* campo;
    const char* messaggio;
};

// La data di nascita come data; non valida se il testo non lo è.
QDate DataNascita(const QString& testo) {
    // An empty parsed value is treated like text that does not parse: both throw.
    const std::optional<QString> data = AnalizzaData(testo);
    if (!data || data->isEmpty())
        throw ErroreVelta("Data non valida");
    return DataDaTesto(*data);
}

} // namespace

EsitoControllo ControllaSoggetto(const SchedaSoggetto& s) {
    QList<Regola> regole{{s.codice.isEmpty(), "topiva", "Codice Fiscale non indicato."}};
    if (s.pnf) {
        regole += {{s.ragioneSociale.isEmpty(), "torag",
                    "Ragione Sociale Intermediario - campo non valido."},
                   {Vuoto(s.comune), "vOSCOM", "Indicare il comune della sede legale"},
                   {Vuoto(s.provincia), "vOSPRO", "Indicare la provincia della sede legale"},
                   {Vuoto(s.stato), "vOSSTA", "Indicare lo stato della sede legale"}};
    } else {
        // The date is parsed in advance only to learn whether it is valid. The error is swallowed
        // here and reported later through a rule.
        bool dataValida = true;
        try {
            DataNascita(s.dataNascita);
        } catch (const ErroreVelta&) {
            dataValida = false;
        }
        // Order matters. An empty date stops at "Indicare la data di nascita" before "Data non
        // valida", even though dataValida is also false for it.
        regole += {{Vuoto(s.cognome), "vOCOG", "Indicare il cognome"},
                   {Vuoto(s.nome), "vONOME", "Indicare il nome"},
                   {Vuoto(s.dataNascita), "vONDT", "Indicare la data di nascita"},
                   // Un testo che non è una data non si può scrivere: si ferma qui.
                   {!dataValida, "vONDT", "Data non valida"},
                   {Vuoto(s.comuneNascita), "vONCOM", "Indicare il comune di nascita"},
                   {Vuoto(s.provinciaNascita), "vONPRO", "Indicare la provincia di nascita"},
                   {Vuoto(s.statoNascita), "vONSTA", "Indicare lo stato di nascita"}};
    }
    // The first rule with manca true decides the outcome, so the fiscal code is always reported
    // first. An empty EsitoControllo means every rule passed.
    for (const Regola& r : regole)
        if (r.manca)
            return {false, r.campo, r.messaggio};
    return {};
}

Soggetto SoggettoDaScheda(const SchedaSoggetto& s) {
    Soggetto d;
    d.OCOD = s.codice;
    // OSTP stores the kind of subject as text: "1" for a pnf, "0" for a natural person.
    d.OSTP = s.pnf ? "1" : "0";
    d.OSIND = s.indirizzo;
    d.OSCOM = s.comune;
    d.OSPRO = s.provincia;
    d.OScap = s.cap;
    d.OSsta = s.stato;
    d.OOPZ = s.opzione ? 1 : 0;
    d.TCOG = s.contattoCognome;
    d.Tnome = s.contattoNome;
    d.TEMAIL = s.email;
    // For a pnf the description is the ragione sociale, and the birth fields keep their defaults.
    if (s.pnf) {
        d.ORAG = s.ragioneSociale;
        d.ODES = s.ragioneSociale;
        return d;
    }
    // The description is cut at 70 characters. A 60-character cognome plus a space and a
    // 15-character nome gives 76, stored as 70.
    d.ODES = (s.cognome + " " + s.nome).left(70);
    d.OCOG = s.cognome;
    d.ONOME = s.nome;
    // Throws ErroreVelta on a date that does not parse, so the scheda must already have passed
    // ControllaSoggetto.
    d.ONDT = DataNascita(s.dataNascita);
    d.ONCOM = s.comuneNascita;
    d.ONPRO = s.provinciaNascita;
    d.ONSTA = s.statoNascita;
    return d;
}

QString NomeDelSoggetto(const Soggetto& s) {
    // When both names are empty, the result is a single space.
    return !s.ORAG.isEmpty() ? s.ORAG : s.OCOG.trimmed() + " " + s.ONOME.trimmed();
}

std::optional<Soggetto> LeggiSoggetto(Connessione& c, const QString& ocod) {
    RecordSet rs = c.Apri("SELECT * From DOPE WHERE OCOD=?", {ocod});
    if (rs.Fine())
        return std::nullopt;
    return Soggetto::DaRecordSet(rs);
}

EsitoControllo ControllaCodiceLibero(Connessione& c, const QString& codice,
                                     const std::optional<QString>& codiceLetto) {
    // Keeping the code the subject was read with needs no query.
    if (codiceLetto && *codiceLetto == codice)
        return {};
    const std::optional<Soggetto> altro = LeggiSoggetto(c, codice);
    if (!altro)
        return {};
    return {false, "topiva",
            QString("Esiste già un soggetto obbligato con codice fiscale %1 (%2): sceglierlo "
                    "nell'elenco per modificarlo")
                .arg(codice, altro->ODES.trimmed())};
}

EsitoControllo SalvaSoggetto(Connessione& c, const Soggetto& s,
                             const std::optional<QString>& codiceLetto) {
    const EsitoControllo libero = ControllaCodiceLibero(c, s.OCOD, codiceLetto);
    if (!libero.valido)
        return libero;
    // The row is looked up by the code being written, not by codiceLetto.
    RecordSet rs = c.Apri("SELECT * From DOPE WHERE OCOD=?", {s.OCOD});
    // Il soggetto letto che un'altra postazione ha eliminato si scrive di nuovo.
    if (rs.Fine())
        rs.Nuovo();
    s.ScriviIn(rs);
    rs.Aggiorna();
    return {};
}

void EliminaSoggetto(Connessione& c, const QString& ocod) {
    // Conferma comes only after every delete, documents included, so an exception in any step
    // leaves the transaction unconfirmed.
    Transazione t(c);
    for (const char* tabella : {"DOPE", "DANA", "DSTO"})
        c.Esegui(QString("DELETE FROM ") + tabella + " WHERE OCOD=?", {ocod});
    EliminaDocumentiDelSoggetto(c, ocod);
    t.Conferma();
}
