/*
 * ChiaviDellElenco reads each model row's Prog and Anno cells into keys. CaricaElenco stores the
 * archive query in the context, clears the search text and reloads the model.
 */
#include "fanap/elenco.h"

#include "dati/contesto.h"
#include "interfaccia/lista.h"
#include "interfaccia/listavista.h"

QList<ChiaveBeneficiario> ChiaviDellElenco(const ModelloLista& modello) {
    const int prog = modello.IndiceColonna("Prog"), anno = modello.IndiceColonna("Anno");
    QList<ChiaveBeneficiario> chiavi;
    // Without a Prog column no keys are returned; without Anno each year is empty.
    if (prog < 0)
        return chiavi;
    chiavi.reserve(modello.rowCount());
    for (int r = 0; r < modello.rowCount(); ++r)
        chiavi.append(
            {modello.Testo(r, prog).toInt(), anno < 0 ? QString() : modello.Testo(r, anno)});
    return chiavi;
}

void CaricaElenco(Contesto& ctx, Archivio archivio, const QString& ocod, ModelloLista* modello) {
    const QueryLista q = QueryArchivio(archivio, ocod);
    ctx.liste.SqlLista = q.sql;
    ctx.liste.ParametriLista = q.parametri;
    ctx.liste.TestoRicerca.clear();
    CaricaModello(ctx, modello);
}
