#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

class Contesto;
class ListaVista;
class ModelloLista;
struct StatoLista;

// Legge nel modello le righe della query SqlLista del contesto (con TestoRicerca), senza
// ordinarle; dice se la query non ha dato record. Gli errori arrivano al chiamante.
bool CaricaModello(Contesto& contesto, ModelloLista* modello);
// Le colonne che la lista non mostra: le chiavi e i segni delle icone.
bool ColonnaNascosta(const QString& titolo);
// Riempie la lista dalla query SqlLista del contesto, sulla sua connessione.
// Gli errori del database arrivano al chiamante.
void RiempiLista(Contesto& contesto, ListaVista* lista);
// Se la riga (valori grezzi dei campi) contiene TestoRicerca in un suo campo.
bool FiltraRiga(const StatoLista& stato, const QVariantList& valori);
Qt::Alignment AllineaColonna(int codiceTipo);
QString FormattaValore(const QVariant& valore, int codiceTipo);
void LarghezzaColonne(const StatoLista& stato, ListaVista* lista);
// Clic sull'intestazione della colonna numero colonna (da 1).
void OrdinaColonna(ListaVista* lista, int colonna);
void LeggiSelezione(StatoLista& stato, ListaVista* lista);
void SelezionaRiga(ListaVista* lista, const QString& valore, const QString& titolo);
