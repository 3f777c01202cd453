#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <functional>

// Misure dei banchi di prova: tempi (il migliore di alcune prove) e memoria di picco.
namespace Misure {

// Millisecondi della prova più veloce.
double Migliore(int prove, const std::function<void()>& lavoro);
// Millisecondi del comando esterno più veloce, con l'uscita su /dev/null.
double ComandoMigliore(int prove, const QString& programma, const QStringList& argomenti,
                       const QString& ingresso = QString());
// Memoria residente di picco del processo, in MB.
double PiccoMemoriaMB();

} // namespace Misure
