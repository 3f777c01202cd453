#include "avvio/cartellaprogramma.h"

#include <QCoreApplication>
#include <QDir>

CartellaProgramma CartellaProgramma::Trova(const QString& indicata) {
    QString cartella = indicata;
    if (cartella.isEmpty())
        cartella = qEnvironmentVariable("VELTA_HOME");
    if (cartella.isEmpty())
        cartella = QCoreApplication::applicationDirPath();
    return CartellaProgramma(cartella);
}

CartellaProgramma::CartellaProgramma(const QString& cartella)
    : radice(QDir::cleanPath(QDir(cartella).absolutePath())) {}
