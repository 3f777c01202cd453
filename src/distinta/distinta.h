#pragma once

#include "comunicazione/registrocom.h"
#include "comunicazione/verifica.h"
#include "stampa/prospetto.h"

#include <QList>
#include <QString>

class Connessione;

// La distinta di una comunicazione registrata: il soggetto come lo dice il record di testa,
// i dati del registro, i record per tipo, gli importi per valuta e un rigo per record di
// beneficiario.
struct RigaDistinta {
    QString identificativo, nome, codiceFiscale, stato, data, valuta, importo, tipo;
};

struct Distinta {
    VoceRegistro voce;
    QString codiceFiscale, denominazione, indirizzo;
    QString fonte;       // da dove vengono i record: il file o lo storico
    EsitoVerifica esito; // record, record per tipo e importi per valuta
    QList<RigaDistinta> righe;
};

// Legge i record dal file della comunicazione se ha ancora l'impronta registrata, altrimenti
// dal file conservato nel registro o, per le comunicazioni di prima, li rifà dallo storico.
// ErroreVelta se la voce non c'è, non è stata creata o non si legge.
Distinta LeggiDistinta(Connessione& c, int registro);

// Il prospetto da stampare o da scrivere in PDF; la distinta deve restare viva finché serve.
Prospetto ProspettoDistinta(const Distinta& distinta);
