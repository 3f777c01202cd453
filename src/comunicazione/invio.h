#pragma once

#include "base/errore.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class Connessione;

// Un dato dell'invio o dell'esito rifiutato: quale, perché la finestra vi riporti il fuoco.
enum class DatoInvio { Data, Protocollo, Canale, Nota, Esito };
class ErroreDatoInvio : public ErroreVelta {
public:
    ErroreDatoInvio(DatoInvio dato, const QString& messaggio)
        : ErroreVelta(messaggio), quale(dato) {}
    DatoInvio quale;
};

// L'invio di una comunicazione del registro e il suo esito (tabella DCOMI). Gli stati
// vanno "completata" → "inviata" → "accolta" o "scartata".

// ENTRATEL, FILEINTERNET
const QStringList& CanaliInvio();

struct DatiInvio {
    QDate data;
    QString protocollo; // il protocollo della ricevuta dell'Agenzia
    QString canale = QStringLiteral("ENTRATEL");
    QString nota;
};

struct DatiEsito {
    QString esito; // "accolta" o "scartata"
    QDate data;
    QString nota;
};

// Quanto il registro ricorda dell'invio di una voce; data non valida = non ancora.
struct InvioRegistrato {
    int id = 0;
    DatiInvio invio;
    DatiEsito esito;
    bool Inviata() const { return invio.data.isValid(); }
    bool ConEsito() const { return !esito.esito.isEmpty(); }
};

// In una transazione: l'invio nella tabella e la voce "inviata". Si segna una voce
// completata; una voce già inviata, senza esito, si corregge scrivendolo di nuovo.
// ErroreVelta con il motivo per ogni passaggio impossibile, ErroreDatoInvio per un dato
// sbagliato (i dati nell'ordine dei campi: la data, poi il protocollo, il canale, la nota).
void SegnaInviata(Connessione& c, int id, const DatiInvio& invio,
                  const QDate& oggi = QDate::currentDate());
// In una transazione: l'esito e la voce "accolta" o "scartata". Solo dopo l'invio; un
// esito già scritto si corregge scrivendolo di nuovo.
void SegnaEsito(Connessione& c, int id, const DatiEsito& esito,
                const QDate& oggi = QDate::currentDate());
std::optional<InvioRegistrato> LeggiInvio(Connessione& c, int id);
// Tutti gli invii registrati, per numero della voce.
QHash<int, InvioRegistrato> LeggiInvii(Connessione& c);

// "inviata il 10/03/2015, protocollo X (ENTRATEL); accolta il 12/03/2015"; vuoto senza invio.
QString DescriviInvio(const InvioRegistrato& invio);

// Il promemoria della barra di stato: le comunicazioni "completata" create più di 30 giorni
// prima di oggi e mai segnate inviate; vuoto se non ce ne sono.
QString PromemoriaInvio(Connessione& c, const QDate& oggi = QDate::currentDate());
