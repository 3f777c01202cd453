#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QTextStream>

class CartellaProgramma;

// I progressivi di --prog: numeri e intervalli separati da virgole ("1,5,7-9"), da 1 a
// 32767, con spazi ammessi attorno a numeri, trattini e virgole. Restituisce i numeri in
// ordine, senza doppioni; ErroreVelta per una lista vuota o scritta male.
QList<int> LeggiProgressivi(const QString& lista);

// velta-cli seleziona --soggetto OCOD (--tutti | --prog LISTA)
//                     [--alterna | --tipo prima|correzione]
void SelezionaComando(const CartellaProgramma& cartella, const QStringList& argomenti,
                      QTextStream& uscita);
// velta-cli deseleziona --soggetto OCOD (--tutti | --prog LISTA)
void DeselezionaComando(const CartellaProgramma& cartella, const QStringList& argomenti,
                        QTextStream& uscita);
