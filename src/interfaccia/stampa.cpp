/*
 * Preview, print and PDF output of a Prospetto, plus choosing a file to write with an overwrite
 * question. The preview prepares an A4 landscape printer and sizes and zooms the dialog. It draws
 * through DisegnaProspetto and catches ErroreVelta, so the message appears only after the dialog
 * closes. PDF writing runs inside DialogoLavoro with progress reports, and its outcome becomes
 * true, false or an exception.
 */
#include "interfaccia/stampa.h"

#include "base/errore.h"
#include "interfaccia/dialoghi.h"
#include "interfaccia/dialogolavoro.h"
#include "interfaccia/lista.h"
#include "interfaccia/listavista.h"
#include "stampa/prospetto.h"

#include "base/formati.h"
#include <QAction>
#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>

#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>

namespace {

// L'anteprima grande quanto la finestra che la apre (o quasi lo schermo), con la pagina
// larga quanto l'anteprima, e Ctrl+P che stampa come il pulsante.
void RegolaAnteprima(QPrintPreviewDialog& anteprima, QWidget* padre) {
    // Uses the opener's top-level window, or the screen's free area when there is no parent, and
    // takes 90% of it.
    const QRect spazio =
        (padre ? padre->window()->geometry() : anteprima.screen()->availableGeometry());
    anteprima.resize(spazio.size() * 0.9);
    if (auto* pagine = anteprima.findChild<QPrintPreviewWidget*>())
        pagine->setZoomMode(QPrintPreviewWidget::FitToWidth);
    // The print action is found by its text translated in Qt's own context, so it matches in
    // whatever language the dialog shows.
    const QString stampa = QCoreApplication::translate("QPrintPreviewDialog", "Print");
    for (QAction* azione : anteprima.findChildren<QAction*>())
        if (azione->text() == stampa) {
            azione->setShortcut(QKeySequence::Print);
            azione->setToolTip(
                stampa + " (" +
                QKeySequence(QKeySequence::Print).toString(QKeySequence::NativeText) + ")");
        }
}

} // namespace

void PreparaStampante(QPrinter& stampante, const QString& titolo) {
    // 12 mm margins on every side.
    stampante.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                        QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter));
    stampante.setDocName(titolo);
}

void AnteprimaDiStampa(ContestoFinestre& ctx, QWidget* padre, const Prospetto& prospetto) {
    QPrinter stampante(QPrinter::HighResolution);
    PreparaStampante(stampante, prospetto.titolo);
    QPrintPreviewDialog anteprima(&stampante, padre);
    anteprima.setObjectName("AnteprimaDiStampa");
    anteprima.setWindowTitle("Anteprima di stampa - " + prospetto.titolo);
    RegolaAnteprima(anteprima, padre);
    QString errore;
    // The preview can repaint more than once, so errore keeps the message from the last failed
    // drawing.
    QObject::connect(&anteprima, &QPrintPreviewDialog::paintRequested, &anteprima,
                     [&](QPrinter* p) {
                         try {
                             DisegnaProspetto(prospetto, *p);
                         } catch (const ErroreVelta& e) {
                             errore = e.messaggio();
                         }
                     });
    // The preview is modal; any error is reported after it closes.
    anteprima.exec();
    if (!errore.isEmpty())
        Messaggi(ctx).Informa(padre, "Stampa", errore, Icona::Errore);
}

bool ScriviPdfConAvanzamento(QWidget* padre, const Prospetto& prospetto, const QString& percorso) {
    RichiestaLavoro richiesta;
    richiesta.titolo = "VELTA";
    richiesta.testo = "Scrittura del PDF in corso…";
    richiesta.conConnessione = false;
    // The job needs no database connection.
    DialogoLavoro dialogo(richiesta, padre);
    // Il PDF si scrive sotto un nome provvisorio: annullato, non resta nulla.
    dialogo.Esegui(
        [&](Lavoro& lavoro, Connessione*) {
            ScriviProspettoPdf(prospetto, percorso, [&lavoro](qint64 fatte, qint64 totale) {
                lavoro.Avanza(fatte, totale);
            });
        },
        std::nullopt);
    // Errore rethrows the job's message and Riuscito returns true; any other result, such as a
    // cancellation, returns false.
    if (dialogo.lavoro().Risultato() == Lavoro::Esito::Errore)
        throw ErroreVelta(dialogo.lavoro().Errore());
    return dialogo.lavoro().Risultato() == Lavoro::Esito::Riuscito;
}

QString FileDaScrivere(ContestoFinestre& ctx, QWidget* padre, const QString& titolo,
                       const QString& proposto, const QString& filtro) {
    // An empty path means the dialog was cancelled. For an existing file, any answer other than Si
    // (the default is No) returns "".
    const QString percorso = File(ctx).FileDaSalvare(padre, titolo, proposto, filtro);
    if (!percorso.isEmpty() && QFileInfo::exists(percorso) &&
        Messaggi(ctx).Chiedi(padre, " File già esistente",
                             " Il file " + percorso + " esiste già. Vuoi sovrascriverlo?",
                             Icona::Nessuna, Risposta::No) != Risposta::Si)
        return {};
    return percorso;
}
