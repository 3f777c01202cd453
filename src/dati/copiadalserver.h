#pragma once

#include "dati/copiatabella.h"

// Le righe di una tabella dal server a un file SQLite che ha la tabella vuota e una transazione
// aperta; sul server la transazione è aperta. Un filo legge dal server un blocco di righe e lo
// converte mentre l'altro scrive nel file il blocco prima, con i valori legati senza QVariant.
// Valori, controlli e messaggi sono quelli della via comune (LetturaTabella, InserimentoRighe).
// Falso, senza aver scritto nulla, se la via non si presta: la connessione non dà la libreria
// ODBC, o sul server una colonna non è del tipo che il programma le dà.
bool CopiaDalServer(Connessione& server, Connessione& file, const Tabella& tabella,
                    const AvanzamentoCopia& avanzamento);
