#pragma once

#include <QStringList>
#include <QTextStream>

class CartellaProgramma;

// velta-cli documenti --soggetto OCOD [--aggiungi FILE [--registro N] [--nota T] |
// --estrai ID --file P [--sovrascrivi] | --elimina ID]: i documenti del soggetto.
void DocumentiComando(const CartellaProgramma& cartella, const QStringList& argomenti,
                      QTextStream& uscita);
