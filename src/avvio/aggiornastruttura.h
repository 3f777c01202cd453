#pragma once

class Connessione;

// Aggiunge a DANA e DSTO le colonne DCANNO, DCMESE e DCGIO e le riempie dalla vecchia
// data di pagamento DCDATA. Tutto in una transazione; le colonne che esistono già
// vengono saltate. Le date si copiano solo nella tabella a cui questa esecuzione ha
// aggiunto almeno una colonna: dove le colonne c'erano già, le date di pagamento sono
// quelle scritte dagli utenti e restano come sono.
void AggiornaStruttura(Connessione& connessione);
