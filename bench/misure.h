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
// Una riga del rapporto: il tempo del programma accanto a quello della shell e il rapporto.
QString Confronto(const QString& cosa, double ms, double shell, int decimali = 1);
// Memoria residente di picco del processo, in MB.
double PiccoMemoriaMB();

} // namespace Misure
