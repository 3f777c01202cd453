#pragma once

#include "dati/copiatabella.h"

#include <optional>

// Le righe di una tabella dal server a un file SQLite che ha la tabella vuota e una transazione
// aperta; sul server la transazione è aperta. Un filo legge dal server un blocco di righe e lo
// converte mentre l'altro scrive nel file il blocco prima, con i valori legati senza QVariant.
// Valori, controlli e messaggi sono quelli della via comune (LetturaTabella, InserimentoRighe).
// Restituisce l'impronta della tabella scritta nel file, con ogni blocco riletto appena scritto
// (ImprontaABlocchi). Niente, senza aver scritto nulla, se la via non si presta: la connessione
// non dà la libreria ODBC, o sul server una colonna non è del tipo che il programma le dà.
std::optional<ImprontaTabella> CopiaDalServer(Connessione& server, Connessione& file,
                                              const Tabella& tabella,
                                              const AvanzamentoCopia& avanzamento);
