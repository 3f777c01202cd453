#pragma once

class Connessione;

// I dati di riferimento forniti con il database (cartella riferimenti/, inclusa nel
// programma): stati, stati dell'Unione europea, valute, comuni, codici catastali.

// Database nuovo: carica tutte le righe.
void CaricaRiferimenti(Connessione& connessione);

// Database esistente: aggiunge le righe di SEU e VAL che gli mancano (gli stati membri e
// le valute degli anni della direttiva) e riempie gli stati per codice catastale. Solo
// aggiunte: le righe che ci sono restano come sono.
void AggiungiRiferimentiMancanti(Connessione& connessione);
