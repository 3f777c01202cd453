#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

class ListaVista;

// Lo stato condiviso delle liste: chi riempie una lista ne imposta la query (e, nella
// ricerca nelle tabelle, il testo da cercare); chi legge la selezione indica i titoli.
struct StatoLista {
    QString SqlLista;
    QVariantList ParametriLista; // valori legati ai "?" di SqlLista
    QString TestoRicerca;        // vale per il riempimento successivo, poi si svuota
    QStringList TitoliDaLeggere;
    QStringList ValoriLetti{QString()};
    bool IconeMostrate = false;
};

StatoLista& Liste();

// Riempie la lista dalla query SqlLista sulla connessione del programma.
// Gli errori del database arrivano al chiamante.
void RiempiLista(ListaVista* lista);
// Se la riga (valori grezzi dei campi) contiene TestoRicerca in un suo campo.
bool FiltraRiga(const QVariantList& valori);
Qt::Alignment AllineaColonna(int codiceTipo);
QString FormattaValore(const QVariant& valore, int codiceTipo);
void LarghezzaColonne(ListaVista* lista);
// Clic sull'intestazione della colonna numero colonna (da 1).
void OrdinaColonna(ListaVista* lista, int colonna);
void LeggiSelezione(ListaVista* lista);
void SelezionaRiga(ListaVista* lista, const QString& valore, const QString& titolo);
