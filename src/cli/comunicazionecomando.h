#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>

// velta-cli comunicazione --soggetto OCOD --anno AAAA --file PERCORSO [--sovrascrivi]
void ComunicazioneComando(const QString& cartella, const QStringList& argomenti,
                          QTextStream& uscita);
