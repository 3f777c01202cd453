#pragma once

#include <QStringList>
#include <QTextStream>

class CartellaProgramma;

// velta-cli trasferisci --verso server|file [--sostituisci] [--attiva]: l'archivio della
// cartella dal file monoutente al server o dal server a un file nuovo, con l'avanzamento
// per tabella e il riepilogo; --attiva (solo verso il server) imposta poi TipoDb=S.
void TrasferisciComando(const CartellaProgramma& cartella, const QStringList& argomenti,
                        QTextStream& uscita);
