#pragma once

#include <QStringList>
#include <QTextStream>

class CartellaProgramma;

// velta-cli salva --soggetto OCOD --file PERCORSO.DRS [--sovrascrivi]
void SalvaComando(const CartellaProgramma& cartella, const QStringList& argomenti,
                  QTextStream& uscita);
// velta-cli salva-archivio --file PERCORSO [--sovrascrivi]
void SalvaArchivioComando(const CartellaProgramma& cartella, const QStringList& argomenti,
                          QTextStream& uscita);
// velta-cli ripristina-archivio --file PERCORSO [--sostituisci]
void RipristinaArchivioComando(const CartellaProgramma& cartella, const QStringList& argomenti,
                               QTextStream& uscita);
// velta-cli ripristina --file PERCORSO.DRS
void RipristinaComando(const CartellaProgramma& cartella, const QStringList& argomenti,
                       QTextStream& uscita);
