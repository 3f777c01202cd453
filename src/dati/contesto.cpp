#include "dati/contesto.h"

#include "dati/connessione.h"
#include "base/errore.h"

Contesto::Contesto() = default;

Contesto::Contesto(std::unique_ptr<Connessione> c) {
    ImpostaConnessione(std::move(c));
}

Contesto::Contesto(Connessione& c) : connessione(&c) {}

// I comuni si chiudono prima della connessione su cui sono stati letti.
Contesto::~Contesto() {
    comuni.Chiudi();
    connessione = nullptr;
    propria.reset();
}

Connessione& Contesto::Db() const {
    if (!connessione)
        throw ErroreVelta("Nessuna connessione al database");
    return *connessione;
}

void Contesto::ImpostaConnessione(std::unique_ptr<Connessione> nuova) {
    comuni.Chiudi();
    comuniCaricati = false;
    propria = std::move(nuova);
    connessione = propria.get();
}

void Contesto::CaricaComuni() {
    comuni = Db().Apri("SELECT * From T_COMUNI ORDER BY T_COMUNI.COMUNE");
    comuniCaricati = true;
}
