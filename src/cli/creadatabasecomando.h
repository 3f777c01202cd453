#pragma once

#include <QString>
#include <QTextStream>

// Crea il database che la configurazione della cartella indica, con i dati di riferimento.
void CreaDatabaseComando(const QString& cartella, QTextStream& uscita);
