#include "common/cartellaprogramma.h"

#include <QCoreApplication>
#include <QDir>

QString CartellaProgramma(const QString& indicata) {
    QString cartella = indicata;
    if (cartella.isEmpty())
        cartella = qEnvironmentVariable("VELTA_HOME");
    if (cartella.isEmpty())
        cartella = QCoreApplication::applicationDirPath();
    return QDir::cleanPath(QDir(cartella).absolutePath());
}
