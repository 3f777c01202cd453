#pragma once

#include <QList>
#include <QString>

class ModelloLista;
struct Prospetto;

// Le colonne di una lista che l'utente vede, senza quella delle icone e le nascoste.
QList<int> ColonneDaStampare(const ModelloLista& modello);
// La lista come la vede l'utente (righe nell'ordine mostrato); il modello deve restare vivo
// finché il prospetto serve.
Prospetto ProspettoLista(const ModelloLista& modello, const QString& titolo);
