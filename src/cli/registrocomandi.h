#pragma once

#include <QStringList>
#include <QTextStream>

class CartellaProgramma;

// velta-cli comunicazioni [--soggetto OCOD]: il registro delle comunicazioni.
void ComunicazioniComando(const CartellaProgramma& cartella, const QStringList& argomenti,
                          QTextStream& uscita);
// velta-cli ricrea --registro N --file PERCORSO [--sovrascrivi]
void RicreaComando(const CartellaProgramma& cartella, const QStringList& argomenti,
                   QTextStream& uscita);
