#pragma once

#include "dati/improntatabella.h"
#include "dati/schema.h"

#include <functional>

class Connessione;

// Le righe copiate fin qui, dette di tanto in tanto durante la copia.
using AvanzamentoCopia = std::function<void(qint64 copiate)>;

// Le impronte di una tabella copiata: delle righe lette dall'origine e di quelle che la
// destinazione ha alla fine.
struct ImpronteCopia {
    ImprontaTabella origine;
    ImprontaTabella destinazione;
};

// Copia tutte le righe della tabella dall'origine alla destinazione, che ha già la tabella
// (vuota) e una transazione aperta, senza tenere le righe in memoria: lette in avanti e
// scritte a blocchi. I valori passano con il loro tipo: testi con accenti e apostrofi, testi
// vuoti e Null, doppi con tutte le cifre, date (anche la data zero), interi.
// Un testo più lungo della sua colonna ferma la copia con un ErroreVelta che dice tabella,
// riga e colonna. Dell'origine vale l'impronta delle righe lette (dal server, quella che il
// server calcola sulla stessa tabella nella stessa transazione); della destinazione quella
// delle righe rilette dopo la copia.
ImpronteCopia CopiaTabella(Connessione& origine, Connessione& destinazione, const Tabella& tabella,
                           const AvanzamentoCopia& avanzamento = {});
