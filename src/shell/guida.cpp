#include "shell/guida.h"

#include "common/dialoghi.h"

#include <QFileInfo>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

FinestraGuida::FinestraGuida(const QString& indice, QWidget* padre)
    : QDialog(padre), pagine(new QTextBrowser(this)) {
    setObjectName("FinestraGuida");
    setWindowTitle("VELTA - Guida In Linea");
    setAttribute(Qt::WA_DeleteOnClose);
    resize(760, 560);
    (new QVBoxLayout(this))->addWidget(pagine);
    pagine->setOpenExternalLinks(true);
    pagine->setSource(QUrl::fromLocalFile(indice));
}

FinestraGuida* FinestraGuida::Mostra(const QString& indice, QWidget* padre) {
    static QPointer<FinestraGuida> aperta;
    if (!QFileInfo(indice).isFile()) {
        Messaggi().Informa(padre, "VELTA", "Guida in linea non trovata: " + indice, Icona::Avviso);
        return nullptr;
    }
    if (!aperta)
        aperta = new FinestraGuida(indice, padre);
    aperta->pagine->setSource(QUrl::fromLocalFile(indice));
    aperta->show();
    aperta->raise();
    return aperta;
}
