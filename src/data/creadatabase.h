#pragma once

class Connessione;

struct OpzioniCreazione {
    bool riferimenti = true;          // stati, valute e comuni forniti con il database
    bool strutturaPrecedente = false; // DANA e DSTO senza DCANNO, DCMESE e DCGIO
};

// Crea le sei tabelle e carica i dati di riferimento, tutto o niente.
// Rifiuta un database che contiene già una delle tabelle, senza toccarlo.
void CreaDatabase(Connessione& connessione, const OpzioniCreazione& opzioni = {});
