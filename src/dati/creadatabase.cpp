/*
 * Creates every schema table, with its index and optional reference data, in one transaction, and
 * refuses when any of them already exists. For an existing database it creates only the listed
 * newer tables that are absent, adding the missing reference data when T_STATICF is among them.
 */
#include "dati/creadatabase.h"

#include "dati/connessione.h"
#include "base/errore.h"
#include "dati/riferimenti.h"
#include "dati/schema.h"

#include <QStringList>

void CreaTabella(Connessione& c, const Tabella& t, bool strutturaPrecedente) {
    c.Esegui(c.dialetto().CreaTabella(t, strutturaPrecedente));
    // An empty statement means the dialect gives this table no index.
    if (const QString indice = c.dialetto().CreaIndice(t); !indice.isEmpty())
        c.Esegui(indice);
}

void CreaDatabase(Connessione& c, const OpzioniCreazione& opzioni) {
    // Every existing table is collected first, so the error names all of them, for example
    // "tabelle DCOM, DDOC".
    QStringList esistenti;
    for (const Tabella& t : Schema::Tabelle())
        if (c.EsisteTabella(t.nome))
            esistenti << t.nome;
    if (!esistenti.isEmpty())
        throw ErroreVelta("Il database esiste già (tabelle " + esistenti.join(", ") +
                          "): non è stato modificato.");

    // Tables and reference data are confirmed together, only after all of them have been created.
    Transazione transazione(c);
    for (const Tabella& t : Schema::Tabelle())
        CreaTabella(c, t, opzioni.strutturaPrecedente);
    if (opzioni.riferimenti)
        CaricaRiferimenti(c);
    transazione.Conferma();
}

const QStringList& TabelleNuove() {
    static const QStringList nuove{"DCOM", "DCOMC", "T_STATICF", "DCOMI", "DCOMB", "DDOC", "DDOCB"};
    return nuove;
}

QStringList AggiungiTabelleNuove(Connessione& c) {
    QStringList mancanti;
    for (const QString& nome : TabelleNuove())
        if (!c.EsisteTabella(nome))
            mancanti << nome;
    // When nothing is missing no transaction is opened, and the empty list tells the caller
    // nothing was added.
    if (mancanti.isEmpty())
        return mancanti;
    Transazione transazione(c);
    for (const QString& nome : mancanti)
        c.Esegui(c.dialetto().CreaTabella(*Schema::TrovaTabella(nome), false));
    // Gli stati per codice catastale arrivano con gli stati membri e le valute degli anni
    // della direttiva: la tabella nuova dice che l'aggiunta è fatta, una volta sola.
    if (mancanti.contains("T_STATICF"))
        AggiungiRiferimentiMancanti(c);
    transazione.Conferma();
    return mancanti;
}
