#pragma once

#include <functional>

// Un lavoro fermato da chi l'ha chiesto prima del punto di conferma: la procedura esce con
// questo come con un errore, annullando la transazione e togliendo i provvisori, ma non è un
// errore da mostrare. Non deriva da std::exception, così nessuna cattura degli errori lo ferma.
struct LavoroAnnullato {};

// Le procedure lunghe lo chiamano subito prima di confermare la transazione (il punto dopo il
// quale il lavoro arriva in fondo): chi le esegue su un altro filo lo osserva e da lì non
// offre più di annullare. Se l'annullamento era già chiesto esce con LavoroAnnullato, e nulla
// è cambiato. Senza nessuno che osservi non fa nulla.
void PuntoDiConferma();

// Per la sua durata, le chiamate di PuntoDiConferma di questo filo vanno a osserva.
class OsservaPuntoDiConferma {
public:
    explicit OsservaPuntoDiConferma(std::function<void()> osserva);
    ~OsservaPuntoDiConferma();
    OsservaPuntoDiConferma(const OsservaPuntoDiConferma&) = delete;
    OsservaPuntoDiConferma& operator=(const OsservaPuntoDiConferma&) = delete;

private:
    std::function<void()> precedente;
};
