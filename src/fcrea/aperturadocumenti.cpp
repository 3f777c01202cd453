/*
 * Opens stored documents with the desktop's default program by first writing a temporary copy.
 * Apertura returns the service set with ImpostaApertura, or else a static desktop one that hands
 * the path to QDesktopServices as a local file URL. CopiaProvvisoria reads the document and writes
 * it into a subfolder named after its id, inside one temporary folder created on first use. When
 * that folder is created, its removal is registered to run at application teardown.
 */
#include "fcrea/aperturadocumenti.h"

#include "base/errore.h"
#include "soggetti/documenti.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QTemporaryDir>
#include <QUrl>
#include <memory>

namespace {

class AperturaDelDesktop : public ServizioApertura {
public:
    bool Apri(const QString& percorso) override {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(percorso));
    }
};

// Null means Apertura uses the desktop service.
ServizioApertura* servizioImpostato = nullptr;

// La cartella delle copie (0700, con un nome a caso), creata alla prima apertura.
std::unique_ptr<QTemporaryDir>& Cartella() {
    static std::unique_ptr<QTemporaryDir> cartella;
    return cartella;
}

QTemporaryDir& CartellaDelleCopie() {
    std::unique_ptr<QTemporaryDir>& cartella = Cartella();
    if (!cartella) {
        auto nuova =
            std::make_unique<QTemporaryDir>(QDir::temp().filePath("velta-documenti-XXXXXX"));
        if (!nuova->isValid())
            throw ErroreVelta("Impossibile creare la cartella provvisoria dei documenti: " +
                              nuova->errorString());
        cartella = std::move(nuova);
        qAddPostRoutine(TogliCopieProvvisorie);
    }
    return *cartella;
}

} // namespace

ServizioApertura& Apertura() {
    static AperturaDelDesktop desktop;
    return servizioImpostato ? *servizioImpostato : desktop;
}

void ImpostaApertura(ServizioApertura* servizio) {
    servizioImpostato = servizio;
}

QString CopiaProvvisoria(Connessione& c, int id) {
    const std::optional<Documento> d = LeggiDocumento(c, id);
    if (!d)
        throw ErroreVelta(QString("Il documento n. %1 non c'è più.").arg(id));
    // Ogni copia in una sottocartella sua: due documenti con lo stesso nome non si
    // sovrascrivono, e il nome resta quello che il programma del desktop mostra.
    QDir cartella(CartellaDelleCopie().path());
    const QString sotto = QString::number(id);
    // An existing subfolder from an earlier copy of the same id is reused.
    if (!cartella.exists(sotto) && !cartella.mkdir(sotto))
        throw ErroreVelta("Impossibile creare la cartella provvisoria " + cartella.filePath(sotto));
    const QString percorso = QDir(cartella.filePath(sotto)).filePath(NomeFileSicuro(d->nome));
    EstraiDocumento(c, id, percorso, true);
    return percorso;
}

void TogliCopieProvvisorie() {
    // Resetting deletes the QTemporaryDir, which removes the folder with its contents; a later
    // copy creates a new one.
    Cartella().reset();
}
