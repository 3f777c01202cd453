#pragma once

#include <QString>

#include <QTextStream>

class CartellaProgramma;

// Crea il database che la configurazione della cartella indica, con i dati di riferimento.
void CreaDatabaseComando(const CartellaProgramma& cartella, QTextStream& uscita);
