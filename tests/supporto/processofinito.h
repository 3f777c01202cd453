#pragma once

#include <QProcess>

// Il numero di un processo che non c'è più: quello di un programma appena finito.
inline qint64 ProcessoFinito() {
    QProcess p;
    p.start("true", QStringList());
    p.waitForFinished();
    return p.processId() > 0 ? p.processId() : 4194301;
}
