/*
 * Builds the window context. It owns the Qt message and file services, while messaggi points to
 * the active message service and ultimaCartella wraps whichever file service is active, so
 * swapping in test services never destroys the Qt ones. The municipalities record set opens on
 * request and is closed before the connection changes or the context is destroyed.
 */
#include "interfaccia/contestofinestre.h"

#include "dati/connessione.h"
#include "interfaccia/dialoghi.h"
#include "interfaccia/ultimacartella.h"

ContestoFinestre::ContestoFinestre()
    : messaggiQt(MessaggiDiQt()), fileQt(FileDiQt()), messaggi(messaggiQt.get()),
      ultimaCartella(std::make_unique<FileNellUltimaCartella>()) {
    ultimaCartella->Usa(fileQt.get());
}

ContestoFinestre::ContestoFinestre(std::unique_ptr<Connessione> connessione)
    : ContestoFinestre() {
    ImpostaConnessione(std::move(connessione));
}

// The member setup is repeated rather than delegated because this constructor must hand the
// connection to the Contesto base.
ContestoFinestre::ContestoFinestre(Connessione& connessione)
    : Contesto(connessione), messaggiQt(MessaggiDiQt()), fileQt(FileDiQt()),
      messaggi(messaggiQt.get()), ultimaCartella(std::make_unique<FileNellUltimaCartella>()) {
    ultimaCartella->Usa(fileQt.get());
}

// I comuni si chiudono prima della connessione su cui sono stati letti.
ContestoFinestre::~ContestoFinestre() {
    comuni.Chiudi();
}

void ContestoFinestre::PrimaDiCambiareConnessione() {
    comuni.Chiudi();
    // Clearing the flag makes the next caller reload the list on the new connection.
    comuniCaricati = false;
}

void ContestoFinestre::CaricaComuni() {
    // Sorted by name, as the name completion expects.
    comuni = Db().Apri("SELECT * From T_COMUNI ORDER BY T_COMUNI.COMUNE");
    comuniCaricati = true;
}

ServizioMessaggi& ContestoFinestre::Messaggi() const {
    return *messaggi;
}

ServizioFile& ContestoFinestre::File() const {
    return *ultimaCartella;
}

// Nulli: di nuovo quelli di Qt.
void ContestoFinestre::ImpostaDialoghi(ServizioMessaggi* m, ServizioFile* f) {
    messaggi = m ? m : messaggiQt.get();
    ultimaCartella->Usa(f ? f : fileQt.get());
}
