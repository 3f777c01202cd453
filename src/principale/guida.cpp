/*
 * A help window that shows local HTML pages in a QTextBrowser, starting from the given index file.
 */
#include "principale/guida.h"

#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

FinestraGuida::FinestraGuida(const QString& indice, QWidget* padre)
    : QDialog(padre), pagine(new QTextBrowser(this)) {
    setObjectName("FinestraGuida");
    pagine->setObjectName("pagine");
    setWindowTitle("VELTA - Guida In Linea");
    // The window deletes itself when closed, so any pointer kept to it is left dangling
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(760, 560);
    (new QVBoxLayout(this))->addWidget(pagine);
    pagine->setOpenExternalLinks(true);
    pagine->setSource(QUrl::fromLocalFile(indice));
}

// Reloads the index, shows the window and raises it above the others.
void FinestraGuida::Mostra(const QString& indice) {
    pagine->setSource(QUrl::fromLocalFile(indice));
    show();
    raise();
}
