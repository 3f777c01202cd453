/*
 * Keeps the connection a context hands out, either owned through the unique pointer or borrowed
 * from the caller, and runs the overridable hook before an owned one is set.
 */
#include "dati/contesto.h"

#include "base/errore.h"
#include "dati/connessione.h"

Contesto::Contesto() = default;

Contesto::Contesto(std::unique_ptr<Connessione> c) {
    // Called from a constructor, the virtual hook here resolves to Contesto's own empty version,
    // not an override.
    ImpostaConnessione(std::move(c));
}

Contesto::Contesto(Connessione& c) : connessione(&c) {}

Contesto::~Contesto() {
    connessione = nullptr;
    propria.reset();
}

Connessione& Contesto::Db() const {
    if (!connessione)
        throw ErroreVelta("Nessuna connessione al database");
    return *connessione;
}

void Contesto::ImpostaConnessione(std::unique_ptr<Connessione> nuova) {
    PrimaDiCambiareConnessione();
    propria = std::move(nuova);
    connessione = propria.get();
}
