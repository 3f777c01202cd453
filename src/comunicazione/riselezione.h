#pragma once

#include "beneficiari/selezione.h"

#include <QString>

class Connessione;
struct VoceRegistro;

// Una comunicazione scartata non è arrivata: le sue righe vanno inviate di nuovo, come prima
// comunicazione (le correzioni di nuovo come correzioni di quel che correggevano).

// Il testo che lo dice, con il modo di farlo dalla finestra o da velta-cli.
QString IstruzioniScartata(const VoceRegistro& voce);
// Le righe del soggetto che portano uno degli identificativi della comunicazione tornano
// nella prossima comunicazione, con le regole della selezione; in una transazione.
// ErroreVelta se la voce non c'è, non è "scartata" o ha valori impossibili.
EsitoSelezione RiselezionaScartata(Connessione& c, int id);
// "3 righe incluse di nuovo; 1 segnalata per errori ….", da scrivere dopo "Comunicazione N: ".
QString RiepilogoRiselezione(const EsitoSelezione& esito);
