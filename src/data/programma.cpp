#include "data/programma.h"

#include "data/errore.h"

namespace {
Connessione* connessioneProgramma = nullptr;
}

Connessione& Db() {
    if (!connessioneProgramma)
        throw ErroreVelta("Nessuna connessione al database");
    return *connessioneProgramma;
}

bool DbAperto() {
    return connessioneProgramma != nullptr;
}

void ImpostaDb(Connessione* connessione) {
    connessioneProgramma = connessione;
}
