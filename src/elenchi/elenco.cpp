/*
 * Reads beneficiary keys from the rows of a loaded list in the order they are shown, and loads an
 * archive list with no search text.
 */
#include "elenchi/elenco.h"

#include "elenchi/caricamento.h"
#include "elenchi/modellolista.h"

QList<ChiaveBeneficiario> ChiaviDellElenco(const ModelloLista& modello) {
    const int prog = modello.IndiceColonna("Prog"), anno = modello.IndiceColonna("Anno");
    QList<ChiaveBeneficiario> chiavi;
    // Without a Prog column no key is returned; a missing Anno column gives an empty year.
    if (prog < 0)
        return chiavi;
    chiavi.reserve(modello.rowCount());
    for (int r = 0; r < modello.rowCount(); ++r)
        chiavi.append(
            {modello.Testo(r, prog).toInt(), anno < 0 ? QString() : modello.Testo(r, anno)});
    return chiavi;
}

void CaricaElenco(Connessione& c, Archivio archivio, const QString& ocod, ModelloLista* modello) {
    CaricaModello(c, QueryArchivio(archivio, ocod), {}, modello);
}
