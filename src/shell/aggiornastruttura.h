#pragma once

class Connessione;

// Aggiunge a DANA e DSTO le colonne DCANNO, DCMESE e DCGIO e le riempie dalla vecchia
// data di pagamento DCDATA. Tutto in una transazione; le colonne che esistono già
// vengono saltate, così una nuova esecuzione dopo un errore completa il lavoro.
void AggiornaStruttura(Connessione& connessione);
