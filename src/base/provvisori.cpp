/*
 * Creates and later sweeps the program's temporary files. NuovoProvvisorio opens a new file named
 * after the target, the process id and a random suffix, and leaves its removal to the caller.
 * TogliProvvisoriAbbandonati matches that name pattern in a folder, extracts the pid, and deletes
 * only regular files whose process no longer exists.
 */
#include "base/provvisori.h"

#include "base/errore.h"
#include "base/spiegaerrore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <csignal>

bool ProcessoVivo(qint64 pid) {
    // Signal 0 only checks whether the process exists; EPERM means it exists but belongs to
    // another user.
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

bool TogliFileNormale(const QString& percorso) {
    const QFileInfo info(percorso);
    return info.isFile() && !info.isSymLink() && QFile::remove(percorso);
}

std::unique_ptr<QTemporaryFile> NuovoProvvisorio(const QString& percorso, const QString& azione) {
    auto file = std::make_unique<QTemporaryFile>(
        percorso + ".provvisorio-" + QString::number(QCoreApplication::applicationPid()) +
        "-XXXXXX");
    // Auto-removal is off so the file outlives the QTemporaryFile object and the caller can rename
    // it.
    file->setAutoRemove(false);
    if (!file->open())
        throw ErroreVelta(SpiegaErroreFile(azione, percorso, file->errorString()));
    return file;
}

QStringList TogliProvvisoriAbbandonati(const QString& cartella) {
    // The optional suffix also catches the SQLite journal, WAL and shared-memory files kept beside
    // a temporary database copy.
    static const QRegularExpression forma(
        QStringLiteral("\\.provvisorio-(\\d+)-[A-Za-z0-9]{6}(-journal|-wal|-shm)?$"));
    QStringList tolti;
    const QFileInfoList voci = QDir(cartella).entryInfoList(
        {"*.provvisorio-*"}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& voce : voci) {
        const QRegularExpressionMatch m = forma.match(voce.fileName());
        if (m.hasMatch() && !ProcessoVivo(m.captured(1).toLongLong()) &&
            TogliFileNormale(voce.filePath()))
            tolti << voce.filePath();
    }
    return tolti;
}
