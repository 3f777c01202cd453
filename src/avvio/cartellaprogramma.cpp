#include "avvio/cartellaprogramma.h"

#include "base/errore.h"
#include "base/spiegaerrore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

const QString NomeGuida = QStringLiteral("/help/VELTA - Guida In Linea.html");

// La configurazione di un'installazione nuova: monoutente, senza il riquadro del distributore.
const QByteArray ConfigurazioneIniziale = "[opzioni]\r\nTipoDb=M\r\nPC=\r\ndebug=0\r\n"
                                          "Server_Utente=\r\nServer_Password=\r\n";

CartellaProgramma PreparaCartellaUtente() {
    const CartellaProgramma cartella(CartellaProgramma::CartellaUtente());
    if (QFile::exists(cartella.Configurazione()))
        return cartella;
    QSaveFile ini(cartella.Configurazione());
    if (!QDir().mkpath(cartella.Radice()) || !ini.open(QIODevice::WriteOnly) ||
        ini.write(ConfigurazioneIniziale) != ConfigurazioneIniziale.size() || !ini.commit())
        throw ErroreVelta(SpiegaErroreFile("Impossibile preparare la cartella del programma",
                                           cartella.Radice(), ini.errorString()));
    return cartella;
}

} // namespace

CartellaProgramma CartellaProgramma::Trova(const QString& indicata) {
    if (!indicata.isEmpty())
        return CartellaProgramma(indicata);
    const QString casa = qEnvironmentVariable("VELTA_HOME");
    if (!casa.isEmpty())
        return CartellaProgramma(casa);
    const CartellaProgramma eseguibile(QCoreApplication::applicationDirPath());
    if (QFile::exists(eseguibile.Configurazione()))
        return eseguibile;
    return PreparaCartellaUtente();
}

QString CartellaProgramma::CartellaUtente() {
    // Lo stesso percorso di AppDataLocation con il nome "VELTA" (~/.local/share/VELTA), per
    // tutti e due i programmi qualunque sia il nome dell'applicazione.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/VELTA";
}

CartellaProgramma::CartellaProgramma(const QString& cartella)
    : radice(QDir::cleanPath(QDir(cartella).absolutePath())) {}

QString CartellaProgramma::Guida() const {
    const QString propria = radice + NomeGuida;
    if (QFile::exists(propria))
        return propria;
    // Installato: la guida sta nei dati del programma, accanto alla cartella dell'eseguibile.
    const QString installata = QDir::cleanPath(QCoreApplication::applicationDirPath() +
                                               "/../" VELTA_DATI_INSTALLATI + NomeGuida);
    return QFile::exists(installata) ? installata : propria;
}
