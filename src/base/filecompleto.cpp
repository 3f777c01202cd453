/*
 * Writes a file under a temporary name beside its target, then renames it into place once flushed
 * and synced to disk. On any failure the temporary is removed and an ErroreVelta carrying the
 * explained reason is thrown. The finito flag tells the destructor whether a temporary is still
 * left to remove.
 */
#include "base/filecompleto.h"

#include "base/provvisori.h"
#include "base/errore.h"
#include "base/spiegaerrore.h"

#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

// Syncs the containing folder so that the rename itself is on disk; if the folder cannot be
// opened, nothing happens.
void SincronizzaCartella(const QString& percorso) {
    const int fd = ::open(QFile::encodeName(QFileInfo(percorso).absolutePath()).constData(),
                          O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

FileCompleto::FileCompleto(const QString& percorso, const QString& azione)
    : percorso(percorso), azione(azione), file(NuovoProvvisorio(percorso, azione)) {}

FileCompleto::~FileCompleto() {
    // An object dropped before Completa, for example while an exception unwinds, leaves no
    // temporary file behind.
    if (!finito) {
        file->close();
        file->remove();
    }
}

void FileCompleto::Scrivi(const QByteArray& byte) {
    // Con il disco pieno write() può restituire meno byte senza dare errore.
    if (file->write(byte) != byte.size())
        Errore();
}

void FileCompleto::SulDisco() {
    if (!file->flush() || ::fsync(file->handle()) != 0)
        Errore();
}

void FileCompleto::Completa() {
    SulDisco();
    file->close();
    // rename() sostituisce il nome: un collegamento che vi si trova non si segue.
    if (::rename(QFile::encodeName(file->fileName()).constData(),
                 QFile::encodeName(percorso).constData()) != 0) {
        // The reason is read from errno before remove(), which may change it.
        const QString motivo = QString::fromLocal8Bit(strerror(errno));
        file->remove();
        throw ErroreVelta(SpiegaErroreFile(azione, percorso, motivo));
    }
    // Set before the folder sync so the destructor never removes the file that now carries the
    // final name.
    finito = true;
    SincronizzaCartella(percorso);
}

void FileCompleto::Errore() {
    const QString motivo = file->errorString();
    file->close();
    file->remove();
    // Set so the destructor, run during unwinding, does not close and remove the file a second
    // time.
    finito = true;
    throw ErroreVelta(SpiegaErroreFile(azione, percorso, motivo));
}
