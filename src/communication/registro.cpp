#include "communication/registro.h"

#include "common/cp1252.h"
#include "data/errore.h"

QString Registro::Percorso(const QString& cartella) {
    return cartella + "/VELTALOG.txt";
}

void Registro::Prepara(const QString& cartella) {
    QFile file(Percorso(cartella));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write("log VELTA\r\n") != 11)
        throw ErroreVelta("Impossibile scrivere " + file.fileName() + ": " + file.errorString());
}

Registro::Registro(const QString& cartella, bool attivo)
    : attivo(attivo), file(Percorso(cartella)) {
    if (attivo && !file.open(QIODevice::WriteOnly | QIODevice::Append))
        throw ErroreVelta("Impossibile scrivere " + file.fileName() + ": " + file.errorString());
}

void Registro::Scrivi(const QString& riga) {
    if (attivo)
        file.write(Cp1252::Codifica(riga) + "\r\n");
}
