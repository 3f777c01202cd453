#pragma once

#include <QString>
#include <optional>

class Connessione;

// Il numero più alto che il registro delle comunicazioni ha dato agli identificativi di un
// soggetto e la comunicazione che lo porta (0 e 0 se il registro non ne ha).
struct UltimoRegistrato {
    int numero = 0;
    int comunicazione = 0;
};
UltimoRegistrato UltimoDelRegistro(Connessione& c, const QString& ocod);

// Il valore del contatore degli identificativi del soggetto (DTAB, IDFUNI): le prime cinque
// cifre di DES, 0 senza riga; nessun valore se DES non è un numero.
std::optional<int> ValoreContatore(Connessione& c, const QString& ocod);

// Un identificativo già dato non si dà di nuovo: il contatore del soggetto non resta sotto il
// numero più alto del registro né sotto minimo (lo storico appena ripristinato, per esempio).
// Se era più basso lo porta lì e dice perché; altrimenti il testo è vuoto. Un contatore che
// non è un numero resta com'è: la creazione lo segnala.
QString ContatoreMaiIndietro(Connessione& c, const QString& ocod, int minimo = 0);
