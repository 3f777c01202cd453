#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

class Contesto;
class ListaVista;
struct StatoLista;

// Riempie la lista dalla query SqlLista del contesto, sulla sua connessione.
// Gli errori del database arrivano al chiamante.
void RiempiLista(Contesto& contesto, ListaVista* lista);
void LarghezzaColonne(ListaVista* lista);
// Clic sull'intestazione della colonna numero colonna (da 1).
void OrdinaColonna(ListaVista* lista, int colonna);
void LeggiSelezione(StatoLista& stato, ListaVista* lista);
void SelezionaRiga(ListaVista* lista, const QString& valore, const QString& titolo);
