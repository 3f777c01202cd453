#include "common/filecompleto.h"

#include "data/errore.h"
#include "data/spiegaerrore.h"

#include <QFileInfo>
#include <fcntl.h>
#include <unistd.h>

void SincronizzaCartella(const QString& percorso) {
    const int fd = ::open(QFile::encodeName(QFileInfo(percorso).absolutePath()).constData(),
                          O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

FileCompleto::FileCompleto(const QString& percorso, const QString& azione)
    : file(percorso), azione(azione) {
    if (!file.open(QIODevice::WriteOnly))
        Errore();
}

FileCompleto::~FileCompleto() {
    if (file.isOpen())
        file.cancelWriting();
}

void FileCompleto::Scrivi(const QByteArray& byte) {
    // Con il disco pieno write() può restituire meno byte senza dare errore.
    if (file.write(byte) != byte.size())
        Errore();
}

void FileCompleto::SulDisco() {
    if (!file.flush() || ::fsync(file.handle()) != 0)
        Errore();
}

void FileCompleto::Completa() {
    if (!file.commit())
        Errore();
    SincronizzaCartella(file.fileName());
}

void FileCompleto::Errore() {
    const QString motivo = file.errorString();
    file.cancelWriting();
    throw ErroreVelta(SpiegaErroreFile(azione, file.fileName(), motivo));
}
