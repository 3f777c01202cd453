#pragma once

#include <QStringList>
#include <QTextStream>

// velta-cli [--cartella DIR] COMANDO [opzioni]: esegue il comando e restituisce lo stato
// di uscita (0 riuscito). I messaggi d'errore vanno su errori, in italiano.
int EseguiRigaDiComando(const QStringList& argomenti, QTextStream& uscita, QTextStream& errori);
// Se il comando scrive un PDF: allora velta-cli prepara la parte grafica di Qt.
bool ComandoCheDisegna(const QStringList& argomenti);
