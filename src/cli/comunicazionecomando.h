#pragma once

#include <QString>

#include <QStringList>
#include <QTextStream>

class CartellaProgramma;

// velta-cli comunicazione --soggetto OCOD --anno AAAA --file PERCORSO [--sovrascrivi]
void ComunicazioneComando(const CartellaProgramma& cartella, const QStringList& argomenti,
                          QTextStream& uscita);
