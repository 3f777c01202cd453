#pragma once

#include "comunicazione/registrocom.h"

#include <QByteArray>
#include <QString>

class Connessione;
class ScritturaContenuto;

// Il file di ogni comunicazione resta nel database, compresso, con la sua voce del registro:
// la creazione lo conserva nella stessa transazione delle righe, e da lì si riscrive byte per
// byte qualunque cosa sia cambiata dopo nello storico.

// Il contenuto che la creazione riempie mentre scrive il file.
ScritturaContenuto NuovoFileConservato(Connessione& c, int registro);

// Le comunicazioni registrate prima che il file si conservasse non l'hanno.
bool HaFileConservato(Connessione& c, const VoceRegistro& voce);

// I byte conservati, controllati: la dimensione e l'impronta devono essere quelle registrate
// (ErroreVelta altrimenti, o per una voce impossibile).
QByteArray LeggiFileConservato(Connessione& c, const VoceRegistro& voce);

// Gli stessi byte scritti per intero in percorso (FileCompleto), che prende il suo nome solo
// dopo il controllo; senza sovrascrivi un file che c'è resta.
void ScriviFileConservato(Connessione& c, const VoceRegistro& voce, const QString& percorso,
                          bool sovrascrivi);
