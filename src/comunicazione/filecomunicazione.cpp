#include "comunicazione/filecomunicazione.h"

#include "base/errore.h"
#include "base/filecompleto.h"
#include "base/spiegaerrore.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSysInfo>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Il nome del file dentro la sua cartella, come lo vede il sistema (in byte).
constexpr int NomeMassimo = 255;

} // namespace

QString QuestaPostazione() {
    QString nome = QSysInfo::machineHostName();
    for (QChar& c : nome)
        if (!c.isLetterOrNumber() && c != '-' && c != '.')
            c = '_';
    return nome.isEmpty() ? QStringLiteral("postazione") : nome;
}

QString NomeProvvisorio(const QString& percorso, const QString& postazione, qint64 processo) {
    // Una parte a caso: nessuno può preparare prima un file o un collegamento con quel nome.
    const QString caso =
        QString("%1").arg(QRandomGenerator::system()->generate64(), 16, 16, QChar('0'));
    return percorso + ".in-corso-" + postazione + "-" + QString::number(processo) + "-" + caso;
}

void ControllaDestinazione(const QString& percorso, bool sovrascrivi) {
    if (percorso.trimmed().isEmpty())
        throw ErroreVelta("Manca il nome del file della comunicazione.");
    const QFileInfo info(percorso);
    const QString nome = info.fileName();
    // Il provvisorio è più lungo del nome: anche lui deve stare nella cartella.
    const QByteArray provvisorio = QFile::encodeName(
        QFileInfo(NomeProvvisorio(percorso, QuestaPostazione(), 4194304)).fileName());
    if (nome.isEmpty() || provvisorio.size() > NomeMassimo)
        throw ErroreVelta("Il nome del file " + percorso +
                          " è troppo lungo (o vuoto): scegliere "
                          "un nome più corto.");
    const QFileInfo cartella(info.absolutePath());
    if (!cartella.isDir())
        throw ErroreVelta("La cartella " + cartella.filePath() + " non esiste.");
    if (!cartella.isWritable())
        throw ErroreVelta(SpiegaErroreFile("Impossibile scrivere nella cartella",
                                           cartella.filePath(), "Permission denied"));
    if (info.isDir())
        throw ErroreVelta(percorso + " è una cartella, non un file.");
    if (info.exists() && !sovrascrivi)
        throw ErroreVelta("Il file " + percorso + " esiste già e non è stato toccato.");
}

void SpostaAlSuoPosto(const QString& provvisorio, const QString& percorso, bool sovrascrivi) {
    const QByteArray da = QFile::encodeName(provvisorio), a = QFile::encodeName(percorso);
    int esito;
    if (sovrascrivi) {
        esito = ::rename(da.constData(), a.constData());
    } else {
        esito = ::renameat2(AT_FDCWD, da.constData(), AT_FDCWD, a.constData(), RENAME_NOREPLACE);
        // Un file system che non conosce lo spostamento senza sostituzione: un collegamento,
        // che non sostituisce nulla, poi via il provvisorio.
        if (esito != 0 && (errno == EINVAL || errno == ENOSYS)) {
            esito = ::link(da.constData(), a.constData());
            if (esito == 0)
                ::unlink(da.constData());
        }
    }
    if (esito != 0) {
        const int errore = errno;
        if (errore == EEXIST)
            throw ErroreVelta("Il file " + percorso +
                              " è comparso durante la creazione e non è stato sostituito.");
        throw ErroreVelta(SpiegaErroreFile("Impossibile portare al suo posto il file", percorso,
                                           QString::fromLocal8Bit(strerror(errore))));
    }
    SincronizzaCartella(percorso);
}

FileInAttesa::FileInAttesa(const QString& provvisorio) : file(provvisorio) {
    // Solo un file nuovo, creato qui: un file o un collegamento che c'è già non si tocca.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                   QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        Errore();
}

FileInAttesa::~FileInAttesa() {
    file.close();
    if (!tenuto)
        QFile::remove(file.fileName());
}

void FileInAttesa::Scrivi(const QByteArray& byte) {
    // Con il disco pieno write() può restituire meno byte senza dare errore.
    if (file.write(byte) != byte.size())
        Errore();
    impronta.Aggiungi(byte);
}

qint64 FileInAttesa::Passa() {
    if (!file.flush())
        Errore();
    return file.pos();
}

void FileInAttesa::SulDisco() {
    if (!file.flush() || ::fsync(file.handle()) != 0)
        Errore();
    SincronizzaCartella(file.fileName());
}

void FileInAttesa::Errore() {
    throw ErroreVelta(
        SpiegaErroreFile("Impossibile scrivere il file", file.fileName(), file.errorString()));
}
