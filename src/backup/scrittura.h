#pragma once

#include "backup/lettura.h"

#include <QMap>
#include <QString>

class Connessione;

// Le righe scritte per tabella.
using RighePerTabella = QMap<QString, int>;

// Scrive nel file il backup del soggetto: la sua riga di DOPE, i beneficiari, lo storico e il
// contatore di DTAB. Il file si scrive con un nome provvisorio nella stessa cartella, va sul
// disco e prende il suo nome solo quando è completo: un file esistente con quel nome resta
// intatto fino all'ultimo e, dopo un errore (ErroreVelta), non c'è nulla di nuovo.
// Un valore che il file non può portare (il separatore, un a capo, un carattere fuori da
// Windows-1252) o che il ripristino rifiuterebbe (un testo troppo lungo, un carattere di
// controllo, un numero o una data illeggibile, una riga di storico ripetuta) ferma il lavoro
// prima di toccare il file, con un messaggio che dice riga e colonna: quello che si scrive si
// può sempre ripristinare.
RighePerTabella CreaBackup(Connessione& c, const QString& ocod, const QString& percorso,
                           const AvanzamentoBackup& avanzamento = {});

// Le righe del soggetto nelle tabelle del backup.
RighePerTabella ContaRighe(Connessione& c, const QString& ocod);
