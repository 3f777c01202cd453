#pragma once

#include <QStringList>
#include <QTextStream>

class CartellaProgramma;

// velta-cli comunicazioni [--soggetto OCOD] [--stato STATO]: il registro delle comunicazioni.
void ComunicazioniComando(const CartellaProgramma& cartella, const QStringList& argomenti,
                          QTextStream& uscita);
// velta-cli ricrea --registro N --file PERCORSO [--sovrascrivi]
void RicreaComando(const CartellaProgramma& cartella, const QStringList& argomenti,
                   QTextStream& uscita);
// velta-cli registro --registro N [--inviata DATA --protocollo P [--canale C] [--nota T] |
// --esito accolta|scartata [--data DATA] [--nota T] | --riseleziona]: la voce con il suo invio
// e il suo esito, dopo averli scritti.
void RegistroComando(const CartellaProgramma& cartella, const QStringList& argomenti,
                     QTextStream& uscita);
