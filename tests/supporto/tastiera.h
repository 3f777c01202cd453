#pragma once

#include <QString>

class QLineEdit;

// Scrive nel campo come l'utente, un tasto alla volta (anche le lettere accentate), dopo
// aver tolto il testo di prima.
void Scrivi(QLineEdit* campo, const QString& testo);
