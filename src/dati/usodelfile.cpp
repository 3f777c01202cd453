/*
 * Takes flock locks on the database file itself. Condiviso marks the file as in use by this
 * process, and Esclusivo claims it for replacing the whole file. The UsoDelFile object owns the
 * descriptor, and destroying it closes the descriptor and releases the lock.
 */
#include "dati/usodelfile.h"

#include "base/errore.h"
#include "base/spiegaerrore.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int ApriPerBloccare(const QString& percorso) {
    // Read-only access is enough for flock. O_NOFOLLOW refuses a symbolic link, and O_CLOEXEC
    // keeps the descriptor out of child processes.
    return ::open(QFile::encodeName(percorso).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
}

// Il file bloccato è ancora quello che il percorso nomina (una sostituzione appena finita
// gli ha dato un file nuovo).
bool AncoraAlSuoPosto(int fd, const QString& percorso) {
    struct stat aperto {
    }, alNome{};
    // The same device and inode mean the path still names the locked file.
    return ::fstat(fd, &aperto) == 0 &&
           ::stat(QFile::encodeName(percorso).constData(), &alNome) == 0 &&
           aperto.st_dev == alNome.st_dev && aperto.st_ino == alNome.st_ino;
}

} // namespace

std::unique_ptr<UsoDelFile> UsoDelFile::Condiviso(const QString& percorso, int attesaMs) {
    QElapsedTimer attesa;
    attesa.start();
    for (;;) {
        const int fd = ApriPerBloccare(percorso);
        if (fd < 0)
            return nullptr; // il file si crea adesso, o non si apre: lo dirà SQLite
        if (::flock(fd, LOCK_SH | LOCK_NB) == 0) {
            // A lock on a file that has already been replaced means nothing, so the descriptor is
            // closed and the loop reopens the path.
            if (AncoraAlSuoPosto(fd, percorso))
                return std::unique_ptr<UsoDelFile>(new UsoDelFile(fd));
            ::close(fd);
            continue;
        }
        ::close(fd);
        // The non-blocking lock failed because another process holds it exclusively. The loop
        // retries every 100 ms until attesaMs has passed.
        if (attesa.elapsed() > attesaMs)
            throw ErroreVelta("Il database " + percorso +
                              " è in sostituzione (un ripristino di tutto l'archivio): riprovare "
                              "quando è finito.");
        QThread::msleep(100);
    }
}

std::unique_ptr<UsoDelFile> UsoDelFile::Esclusivo(const QString& percorso) {
    const int fd = ApriPerBloccare(percorso);
    if (fd < 0)
        throw ErroreVelta(SpiegaErroreFile("Impossibile aprire", percorso,
                                           QString::fromLocal8Bit(std::strerror(errno))));
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        throw ErroreVelta("Il database " + percorso +
                          " è aperto da un altro programma VELTA (o da un comando velta-cli): "
                          "chiuderlo e ripetere. Nulla è stato cambiato.");
    }
    return std::unique_ptr<UsoDelFile>(new UsoDelFile(fd));
}

UsoDelFile::~UsoDelFile() {
    ::close(fd);
}
