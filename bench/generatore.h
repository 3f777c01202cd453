#pragma once

#include <QString>

class Connessione;

// Riempie il database con un soggetto obbligato e n beneficiari realistici.
// marcati: tutte le righe segnate per la prossima comunicazione, senza errori.
void GeneraBeneficiari(Connessione& c, const QString& ocod, int n, bool marcati);
