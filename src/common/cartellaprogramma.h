#pragma once

#include <QString>

// La cartella del programma: configurazione, database, file di controllo, log e guida.
// Vale la cartella indicata esplicitamente, altrimenti la variabile VELTA_HOME,
// altrimenti la cartella dell'eseguibile.
QString CartellaProgramma(const QString& indicata = QString());
