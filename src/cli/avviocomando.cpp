#include "cli/avviocomando.h"

#include "avvio/dichiarazioni.h"
#include "dati/contesto.h"

void AvviaComando(Contesto& contesto, const CartellaProgramma& cartella, QTextStream& uscita) {
    Avvia(contesto, cartella);
    for (const QString& avviso : contesto.programma.AvvisiAvvio)
        uscita << avviso << "\n";
}
