#pragma once

#include "dati/querylista.h"

#include <QString>

class ContestoFinestre;
class QLineEdit;

struct RicercaInTabella {
    QString titolo; // della finestra di ricerca; vuoto per un tipo sconosciuto
    QueryLista query;
};
// Tipi di ricerca nelle tabelle: "STA", "SEU", "VAL".
RicercaInTabella PreparaRicerca(const QString& tipo);
// Apre la ricerca: la scelta va nel campo (il codice) e nel suo suggerimento (la descrizione).
// Senza scelta il campo resta com'era; un errore del database si mostra e il campo resta.
void Ricerca(ContestoFinestre& contesto, QLineEdit* campo, const QString& tipo);
// Apre il calendario sulla data del campo (oggi se il campo non ne ha una valida): la data
// scelta va nel campo.
void ApriCalendario(QLineEdit* campo);
