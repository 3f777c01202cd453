#include "base/puntoconferma.h"

#include <utility>

namespace {

// Uno per filo: il lavoro di una finestra non vede le conferme di un altro.
thread_local std::function<void()> osservatore;

} // namespace

void PuntoDiConferma() {
    if (osservatore)
        osservatore();
}

OsservaPuntoDiConferma::OsservaPuntoDiConferma(std::function<void()> osserva)
    : precedente(std::exchange(osservatore, std::move(osserva))) {}

OsservaPuntoDiConferma::~OsservaPuntoDiConferma() {
    osservatore = std::move(precedente);
}
