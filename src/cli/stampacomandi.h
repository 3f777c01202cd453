#pragma once

#include <QStringList>
#include <QTextStream>

class CartellaProgramma;

// velta-cli distinta: la distinta di una comunicazione del registro in PDF.
void DistintaComando(const CartellaProgramma& cartella, const QStringList& argomenti,
                     QTextStream& uscita);
// velta-cli esporta: un archivio dei beneficiari in CSV (da reimportare) o in PDF.
void EsportaComando(const CartellaProgramma& cartella, const QStringList& argomenti,
                    QTextStream& uscita);
