#pragma once

#include <QStringList>

class Connessione;
struct Tabella;

struct OpzioniCreazione {
    bool riferimenti = true;          // stati, valute e comuni forniti con il database
    bool strutturaPrecedente = false; // DANA e DSTO senza DCANNO, DCMESE e DCGIO
};

// Una tabella con il suo indice, con i tipi del motore.
void CreaTabella(Connessione& connessione, const Tabella& tabella,
                 bool strutturaPrecedente = false);

// Crea le tabelle e carica i dati di riferimento, tutto o niente.
// Rifiuta un database che contiene già una delle tabelle, senza toccarlo.
void CreaDatabase(Connessione& connessione, const OpzioniCreazione& opzioni = {});

// Le tabelle venute dopo la prima versione (il registro delle comunicazioni, gli stati per
// codice catastale), create se mancano: un database esistente le riceve al primo avvio,
// con le righe di riferimento che gli mancano. Restituisce quelle create.
QStringList AggiungiTabelleNuove(Connessione& connessione);
const QStringList& TabelleNuove();
