#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include "dati/querylista.h"

class Connessione;
class ListaVista;

// Riempie la lista con le righe della query che contengono il testo cercato (tutte se è
// vuoto) e seleziona la prima. Gli errori del database arrivano al chiamante.
void RiempiLista(Connessione& c, const QueryLista& query, ListaVista* lista,
                 const QString& testoRicerca = {});
void LarghezzaColonne(ListaVista* lista);
// Clic sull'intestazione della colonna numero colonna (da 1).
void OrdinaColonna(ListaVista* lista, int colonna);
// I testi della riga selezionata nelle colonne con quei titoli ("" dove la colonna non c'è o
// nessuna riga è selezionata).
QStringList LeggiSelezione(const ListaVista* lista, const QStringList& titoli);
void SelezionaRiga(ListaVista* lista, const QString& valore, const QString& titolo);
