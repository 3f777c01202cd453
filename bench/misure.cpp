#include "misure.h"

#include <QProcess>
#include <limits>
#include <sys/resource.h>

namespace Misure {

QString Confronto(const QString& cosa, double ms, double shell, int decimali) {
    return QString("  %1 %2 ms   (shell %3 ms, %4×)\n")
        .arg(cosa.leftJustified(40, '.'))
        .arg(ms, 7, 'f', decimali)
        .arg(shell, 7, 'f', decimali)
        .arg(ms / shell, 0, 'f', decimali + 1);
}

double Migliore(int prove, const std::function<void()>& lavoro) {
    double migliore = std::numeric_limits<double>::max();
    for (int i = 0; i < prove; ++i) {
        QElapsedTimer t;
        t.start();
        lavoro();
        migliore = qMin(migliore, t.nsecsElapsed() / 1e6);
    }
    return migliore;
}

double ComandoMigliore(int prove, const QString& programma, const QStringList& argomenti,
                       const QString& ingresso) {
    return Migliore(prove, [&] {
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        if (!ingresso.isEmpty())
            p.setStandardInputFile(ingresso);
        p.start(programma, argomenti);
        if (!p.waitForFinished(-1) || p.exitCode() != 0)
            qFatal("%s non riuscito: %s", qPrintable(programma),
                   p.readAllStandardError().constData());
    });
}

double PiccoMemoriaMB() {
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return uso.ru_maxrss / 1024.0;
}

} // namespace Misure
