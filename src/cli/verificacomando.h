#pragma once

#include "base/errore.h"

#include <QStringList>
#include <QTextStream>

class CartellaProgramma;

// Il file da controllare non si legge: stato di uscita 2.
class FileIlleggibile : public ErroreVelta {
public:
    using ErroreVelta::ErroreVelta;
};

// velta-cli verifica --file PERCORSO [--soggetto OCOD]: stampa gli errori del file (o
// "Nessun errore") e il riepilogo; ErroreVelta se ne ha trovati.
void VerificaComando(const CartellaProgramma& cartella, const QStringList& argomenti,
                     QTextStream& uscita);
