/*
 * Records the sending of a registry communication and its outcome in table DCOMI, and moves the
 * DCOM state from completata to inviata and then to accolta or scartata. SegnaInviata and
 * SegnaEsito each open a transaction, read the state with the row locked through LeggiStato, and
 * check the transition and then the data. Only after those checks do they write DCOMI and the new
 * state through RegistroComunicazioni::ImpostaStato before confirming. LeggiInvio and LeggiInvii
 * turn DCOMI rows into InvioRegistrato through DaRiga, and DescriviInvio and PromemoriaInvio build
 * the texts shown to the user.
 */
#include "comunicazione/invio.h"

#include "base/errore.h"
#include "base/formati.h"
#include "comunicazione/registrocom.h"
#include "dati/connessione.h"
#include "dati/recordset.h"

#include <QDateTime>

namespace RC = RegistroComunicazioni;

namespace {

// Limits in characters for the protocol and for both notes, enforced by ControllaTesto: longer
// text is refused with ErroreDatoInvio, never cut.
constexpr int LunghezzaProtocollo = 64;
constexpr int LunghezzaNota = 1000;

// Dates in messages: 10 March 2015 becomes "10/03/2015".
QString Giorno(const QDate& data) {
    return data.toString("dd/MM/yyyy");
}

QString Voce(int id) {
    return "La comunicazione " + QString::number(id);
}

// Lo stato letto con la riga bloccata fino alla fine della transazione; la data di creazione
// registrata è un dato da controllare come ogni altro.
struct StatoVoce {
    QString stato;
    QDate creata;
};

// CREATA is cut to its first 19 characters (aaaa-mm-ggThh:mm:ss) before the ISO parse, so anything
// stored after the seconds is ignored. A missing row and an unparseable date both throw, so
// callers always get a valid creation date to use as a minimum.
StatoVoce LeggiStato(Connessione& c, int id) {
    // The dialect's row lock is appended to the query: inside the caller's transaction, the state
    // checked here cannot change before the update that follows.
    RecordSet r =
        c.Apri("SELECT STATO, CREATA FROM DCOM WHERE IDREG=?" + c.dialetto().BloccoRighe(), {id});
    if (r.Fine())
        throw ErroreVelta("Il registro non ha la comunicazione " + QString::number(id) + ".");
    const QDate creata =
        QDateTime::fromString(r.Campo("CREATA").toString().left(19), Qt::ISODate).date();
    if (!creata.isValid())
        throw ErroreVelta(Voce(id) + " ha nel registro una data di creazione non valida.");
    return {r.Campo("STATO").toString(), creata};
}

// Length is checked before the characters, so an overlong text reports only its length.
// ProblemaCaratteri gives empty text when the characters are acceptable, otherwise its text goes
// into the message.
void ControllaTesto(const QString& testo, DatoInvio dato, const QString& cosa, int massimo) {
    if (testo.size() > massimo)
        throw ErroreDatoInvio(dato, QString("%1: al più %2 caratteri.").arg(cosa).arg(massimo));
    if (const QString p = ProblemaCaratteri(testo); !p.isEmpty())
        throw ErroreDatoInvio(dato, cosa + ": " + p + ".");
}

// Checks run as missing, then future, then too early; a date equal to oggi or to minima passes.
// Example: creation 05/03/2015, send date 01/03/2015, oggi 10/03/2015 gives "La data dell'invio
// (01/03/2015) viene prima della creazione (05/03/2015)."
void ControllaData(const QDate& data, const QString& cosa, const QDate& minima,
                   const QString& quale, const QDate& oggi) {
    if (!data.isValid())
        throw ErroreDatoInvio(DatoInvio::Data, "Indicare la data " + cosa + ".");
    if (data > oggi)
        throw ErroreDatoInvio(DatoInvio::Data,
                              "La data " + cosa + " (" + Giorno(data) + ") è nel futuro.");
    if (data < minima)
        throw ErroreDatoInvio(DatoInvio::Data, "La data " + cosa + " (" + Giorno(data) +
                                                   ") viene prima " + quale + " (" +
                                                   Giorno(minima) + ").");
}

// The protocol is tested for emptiness after trimming but for length as typed. The channel must
// equal one entry of CanaliInvio exactly, case included; the note may be empty.
void ControllaInvio(const DatiInvio& invio) {
    if (invio.protocollo.trimmed().isEmpty())
        throw ErroreDatoInvio(DatoInvio::Protocollo,
                              "Indicare il protocollo della ricevuta dell'invio.");
    ControllaTesto(invio.protocollo, DatoInvio::Protocollo, "Protocollo", LunghezzaProtocollo);
    if (!CanaliInvio().contains(invio.canale))
        throw ErroreDatoInvio(DatoInvio::Canale, "Il canale dell'invio è " +
                                                     CanaliInvio().join(" o ") + ", non \"" +
                                                     invio.canale + "\".");
    ControllaTesto(invio.nota, DatoInvio::Nota, "Nota dell'invio", LunghezzaNota);
}

// completata and inviata both pass, so a sent voce without outcome can have its send rewritten.
// accolta and scartata get their own message, and every other state (in preparazione, in corso,
// interrotta or anything else) is refused.
void ControllaPassaggioAInviata(int id, const QString& stato) {
    if (stato == RC::Completata || stato == RC::Inviata)
        return;
    if (stato == RC::Accolta || stato == RC::Scartata)
        throw ErroreVelta(Voce(id) + " è già \"" + stato +
                          "\": l'invio non si cambia dopo l'esito.");
    throw ErroreVelta(Voce(id) + " è \"" + stato +
                      "\": si segna inviata solo una comunicazione completata.");
}

// accolta and scartata pass as well as inviata, so an outcome already written can be replaced;
// completata gets a message asking for the send first.
void ControllaPassaggioAdEsito(int id, const QString& stato) {
    if (stato == RC::Inviata || stato == RC::Accolta || stato == RC::Scartata)
        return;
    if (stato == RC::Completata)
        throw ErroreVelta(Voce(id) + " non è stata segnata inviata: l'esito viene dopo l'invio.");
    throw ErroreVelta(Voce(id) + " è \"" + stato +
                      "\": l'esito si registra solo per una comunicazione inviata.");
}

// Both dates go through the dialect's ValoreLetto as TipoColonna::Data, so the stored form of each
// engine becomes a QDate; InvioRegistrato::Inviata rests on this conversion of INVIATA.
InvioRegistrato DaRiga(Connessione& c, const RecordSet& r) {
    const Dialetto& d = c.dialetto();
    auto data = [&](const char* nome) {
        return d.ValoreLetto(r.Campo(nome), TipoColonna::Data).toDate();
    };
    InvioRegistrato i;
    i.id = r.Campo("IDREG").toInt();
    i.invio = {data("INVIATA"), r.Campo("PROTOCOLLO").toString(), r.Campo("CANALE").toString(),
               r.Campo("NOTAINVIO").toString()};
    i.esito = {r.Campo("ESITO").toString(), data("DATAESITO"), r.Campo("NOTAESITO").toString()};
    return i;
}

// One column list for LeggiInvio and LeggiInvii, so DaRiga always finds the same names.
const QString ColonneInvio =
    "IDREG, INVIATA, PROTOCOLLO, CANALE, NOTAINVIO, ESITO, DATAESITO, NOTAESITO";

} // namespace

// Built once on first call; its order gives the message text "ENTRATEL o FILEINTERNET".
const QStringList& CanaliInvio() {
    static const QStringList canali{"ENTRATEL", "FILEINTERNET"};
    return canali;
}

// Nothing is written until the state, the date and the other fields have all passed, so a refused
// datum leaves DCOMI and DCOM as they were.
void SegnaInviata(Connessione& c, int id, const DatiInvio& invio, const QDate& oggi) {
    Transazione transazione(c);
    const StatoVoce voce = LeggiStato(c, id);
    ControllaPassaggioAInviata(id, voce.stato);
    // Nell'ordine dei campi: la data, poi il resto.
    ControllaData(invio.data, "dell'invio", voce.creata, "della creazione", oggi);
    ControllaInvio(invio);
    // The protocol is stored trimmed. One value list serves both statements because the INSERT
    // lists its columns in the order of the UPDATE's placeholders, with IDREG last.
    const QVariantList valori{invio.data, invio.protocollo.trimmed(), invio.canale, invio.nota, id};
    // Zero updated rows means the voce has no DCOMI row yet, so it is inserted. The UPDATE also
    // clears any outcome fields, keeping the row consistent with the state inviata set below.
    if (c.Esegui("UPDATE DCOMI SET INVIATA=?, PROTOCOLLO=?, CANALE=?, NOTAINVIO=?, ESITO='', "
                 "DATAESITO=NULL, NOTAESITO='' WHERE IDREG=?",
                 valori) == 0)
        c.Esegui("INSERT INTO DCOMI (INVIATA, PROTOCOLLO, CANALE, NOTAINVIO, ESITO, NOTAESITO, "
                 "IDREG) VALUES (?, ?, ?, ?, '', '', ?)",
                 valori);
    RC::ImpostaStato(c, id, RC::Inviata);
    transazione.Conferma();
}

void SegnaEsito(Connessione& c, int id, const DatiEsito& esito, const QDate& oggi) {
    // The outcome value is checked before any access to the registry, so a wrong value never opens
    // a transaction.
    if (esito.esito != RC::Accolta && esito.esito != RC::Scartata)
        throw ErroreDatoInvio(DatoInvio::Esito, "L'esito è \"" + RC::Accolta + "\" o \"" +
                                                    RC::Scartata + "\", non \"" + esito.esito +
                                                    "\".");
    Transazione transazione(c);
    const StatoVoce voce = LeggiStato(c, id);
    ControllaPassaggioAdEsito(id, voce.stato);
    // The outcome date's minimum is the registered send date, so a DCOMI row with a valid INVIATA
    // is required even when the state already allows an outcome.
    const std::optional<InvioRegistrato> registrato = LeggiInvio(c, id);
    if (!registrato || !registrato->Inviata())
        throw ErroreVelta(Voce(id) + " non ha la data dell'invio nel registro: segnarla di "
                                     "nuovo come inviata.");
    ControllaData(esito.data, "dell'esito", registrato->invio.data, "dell'invio", oggi);
    ControllaTesto(esito.nota, DatoInvio::Nota, "Nota dell'esito", LunghezzaNota);
    // Only an UPDATE: the row was found by LeggiInvio just above.
    c.Esegui("UPDATE DCOMI SET ESITO=?, DATAESITO=?, NOTAESITO=? WHERE IDREG=?",
             {esito.esito, esito.data, esito.nota, id});
    // esito.esito is Accolta or Scartata by the first check, which are exactly the state names.
    RC::ImpostaStato(c, id, esito.esito);
    transazione.Conferma();
}

// nullopt when the voce was never marked sent and has no DCOMI row.
std::optional<InvioRegistrato> LeggiInvio(Connessione& c, int id) {
    RecordSet r = c.Apri("SELECT " + ColonneInvio + " FROM DCOMI WHERE IDREG=?", {id});
    if (r.Fine())
        return std::nullopt;
    return DaRiga(c, r);
}

// Keyed by IDREG; if two rows had the same IDREG, QHash::insert would keep the one read last.
QHash<int, InvioRegistrato> LeggiInvii(Connessione& c) {
    QHash<int, InvioRegistrato> invii;
    for (RecordSet r = c.Apri("SELECT " + ColonneInvio + " FROM DCOMI"); !r.Fine();
         r.Successivo()) {
        const InvioRegistrato i = DaRiga(c, r);
        invii.insert(i.id, i);
    }
    return invii;
}

// An outcome without a valid date is written as just "; accolta" or "; scartata", with no " il
// ..." part.
QString DescriviInvio(const InvioRegistrato& i) {
    if (!i.Inviata())
        return {};
    QString testo = "inviata il " + Giorno(i.invio.data) + ", protocollo " + i.invio.protocollo +
                    " (" + i.invio.canale + ")";
    if (i.ConEsito())
        testo += "; " + i.esito.esito +
                 (i.esito.data.isValid() ? " il " + Giorno(i.esito.data) : QString());
    return testo;
}

// Text comparison on CREATA: with oggi 2015-04-10 the limit is "2015-03-11", so
// "2015-03-10T18:00:00" is taken while "2015-03-11T08:00:00" sorts after the limit and is not.
// Only the row with the lowest IDREG is described, and the others are only counted.
QString PromemoriaInvio(Connessione& c, const QDate& oggi) {
    // CREATA è aaaa-mm-ggThh:mm:ss: in ordine di testo, prima del giorno di 30 giorni fa.
    RecordSet r = c.Apri("SELECT IDREG, OCOD, ANNO, CREATA FROM DCOM WHERE STATO=? AND CREATA<? "
                         "ORDER BY IDREG",
                         {RC::Completata, oggi.addDays(-30).toString(Qt::ISODate)});
    if (r.Fine())
        return {};
    // An unparseable CREATA is shown as its raw text instead of a formatted day.
    const QDate creata =
        QDateTime::fromString(r.Campo("CREATA").toString().left(19), Qt::ISODate).date();
    QString testo = QString("La comunicazione %1 (soggetto %2, anno %3) è stata creata il %4 e "
                            "non risulta inviata")
                        .arg(r.Campo("IDREG").toInt())
                        .arg(r.Campo("OCOD").toString(), r.Campo("ANNO").toString(),
                             creata.isValid() ? Giorno(creata) : r.Campo("CREATA").toString());
    // Every row beyond the first described one: one extra row gives "(e un'altra come lei)", three
    // give "(e altre 3 come lei)".
    const int altre = r.Conteggio() - 1;
    if (altre == 1)
        testo += " (e un'altra come lei)";
    else if (altre > 1)
        testo += QString(" (e altre %1 come lei)").arg(altre);
    return testo + ": segnarla come inviata nel Registro comunicazioni.";
}
