/*
 * Writes the trace file: Prepara truncates it to its header line, and a Registro built with attivo
 * appends CP1252 lines ending in CRLF. An inactive one never opens the file and ignores Scrivi.
 */
#include "comunicazione/registro.h"

#include "base/cp1252.h"
#include "base/errore.h"
#include "base/spiegaerrore.h"

void Registro::Prepara(const QString& percorso) {
    QFile file(percorso);
    // 11 is the byte length of "log VELTA\r\n"; a shorter write counts as a failure.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write("log VELTA\r\n") != 11)
        throw ErroreVelta(
            SpiegaErroreFile("Impossibile scrivere", file.fileName(), file.errorString()));
}

Registro::Registro(const QString& percorso, bool attivo) : attivo(attivo), file(percorso) {
    if (attivo && !file.open(QIODevice::WriteOnly | QIODevice::Append))
        throw ErroreVelta(
            SpiegaErroreFile("Impossibile scrivere", file.fileName(), file.errorString()));
}

void Registro::Scrivi(const QString& riga) {
    if (attivo)
        file.write(Cp1252::Codifica(riga) + "\r\n");
}
