#pragma once

#include <QStringList>
#include <QTextStream>

class CartellaProgramma;

// velta-cli importa --soggetto OCOD --file PERCORSO.csv [--includi] [--anche-doppi]
void ImportaComando(const CartellaProgramma& cartella, const QStringList& argomenti,
                    QTextStream& uscita);
