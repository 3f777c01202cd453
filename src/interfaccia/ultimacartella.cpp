/*
 * Wraps another file-dialog service, vero. Each dialog starts in the last folder remembered under
 * its title, and the folder of the choice is remembered again. Dialogs that share a title
 * therefore share one remembered folder.
 */
#include "interfaccia/ultimacartella.h"

#include "interfaccia/disposizione.h"

#include <QDir>
#include <QFileInfo>

QString FileNellUltimaCartella::FileDaSalvare(QWidget* padre, const QString& titolo,
                                              const QString& proposto, const QString& filtro) {
    const QString ultima = UltimaCartella(titolo);
    // Only the file name of proposto is kept and joined to the remembered folder; for example
    // "elenco.pdf" proposed elsewhere with "D:/doc" remembered opens as "D:/doc/elenco.pdf".
    const QString scelto = vero->FileDaSalvare(
        padre, titolo,
        ultima.isEmpty() ? proposto : QDir(ultima).filePath(QFileInfo(proposto).fileName()),
        filtro);
    RicordaCartella(titolo, scelto);
    return scelto;
}

QString FileNellUltimaCartella::FileDaAprire(QWidget* padre, const QString& titolo,
                                             const QString& cartella, const QString& filtro) {
    const QString ultima = UltimaCartella(titolo);
    const QString scelto =
        vero->FileDaAprire(padre, titolo, ultima.isEmpty() ? cartella : ultima, filtro);
    RicordaCartella(titolo, scelto);
    return scelto;
}

QStringList FileNellUltimaCartella::FileDaAprireMolti(QWidget* padre, const QString& titolo,
                                                      const QString& cartella,
                                                      const QString& filtro) {
    const QString ultima = UltimaCartella(titolo);
    const QStringList scelti =
        vero->FileDaAprireMolti(padre, titolo, ultima.isEmpty() ? cartella : ultima, filtro);
    // With several files only the first one is passed on to be remembered; nothing is passed when
    // the dialog is cancelled.
    if (!scelti.isEmpty())
        RicordaCartella(titolo, scelti.constFirst());
    return scelti;
}
