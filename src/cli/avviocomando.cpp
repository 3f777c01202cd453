/*
 * Runs the program's start-up steps for a command and prints each warning they return on its own
 * line.
 */
#include "cli/avviocomando.h"

#include "avvio/dichiarazioni.h"
#include "dati/contesto.h"

void AvviaComando(Contesto& contesto, const CartellaProgramma& cartella, QTextStream& uscita) {
    for (const QString& avviso : Avvia(contesto, cartella))
        uscita << avviso << "\n";
}
