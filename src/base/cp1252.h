#pragma once

#include <QByteArray>
#include <QString>

// Windows-1252 con la tabella del programma: Latin-1 più i caratteri di 0x80-0x9F.
// I byte 0x81, 0x8D, 0x8F, 0x90 e 0x9D non sono definiti.
namespace Cp1252 {

bool Rappresentabile(QChar carattere);
bool Rappresentabile(const QString& testo);

// Ogni carattere non rappresentabile diventa '?'; nonValidi, se dato, dice se ce n'erano.
QByteArray Codifica(const QString& testo, bool* nonValidi = nullptr);

// I byte non definiti diventano U+FFFD.
QString Decodifica(const QByteArray& byte);

} // namespace Cp1252
