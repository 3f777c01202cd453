#pragma once

#include <QString>

class QLineEdit;

// Tipi di ricerca nelle tabelle: "STA", "SEU", "VAL". Mette la query in SqlLista e
// restituisce il titolo della finestra di ricerca.
QString PreparaRicerca(const QString& tipo);
// Apre la ricerca: la scelta va nel campo (il codice) e nel suo suggerimento (la descrizione).
// Senza scelta, o per qualunque errore, il campo resta com'era.
void Ricerca(QLineEdit* campo, const QString& tipo);
// Apre il calendario: la data scelta va nel campo.
void ApriCalendario(QLineEdit* campo);
