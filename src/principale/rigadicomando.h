#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>
#include <optional>

// La riga di comando di velta: --help e --version stampano ed escono (stato 0), un errore
// stampa il motivo e l'uso sullo standard error (stato 2). Senza stato il programma parte,
// con la cartella indicata da --cartella (vuota se non c'è).
std::optional<int> AnalizzaRigaDiComando(const QStringList& argomenti, QString& cartella,
                                         QTextStream& uscita, QTextStream& errori);
