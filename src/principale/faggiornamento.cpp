#include "principale/faggiornamento.h"

#include <QProgressDialog>

FAggiornamento::FAggiornamento() = default;
FAggiornamento::~FAggiornamento() = default;

void FAggiornamento::Avanza(int fatti, int totale, const QString& archivio) {
    if (!finestra) {
        finestra = std::make_unique<QProgressDialog>();
        finestra->setObjectName("FAggiornamento");
        finestra->setWindowTitle("VELTA");
        finestra->setCancelButton(nullptr);
        finestra->setMinimumDuration(0);
        finestra->setAutoClose(false);
        finestra->setAutoReset(false);
    }
    finestra->setLabelText(archivio.isEmpty()
                               ? QString("Aggiornamento degli archivi in corso…")
                               : "Aggiornamento degli archivi in corso… (" + archivio + ")");
    finestra->setRange(0, totale);
    finestra->setValue(fatti);
    finestra->show();
    // Il passo seguente tiene occupato il programma: la finestra si disegna ora, senza
    // passare dal ciclo degli eventi (prima della finestra principale non c'è altro da fare).
    finestra->repaint();
}
