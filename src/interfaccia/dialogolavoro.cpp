/*
 * Shows a modal progress dialog around a Lavoro. The dialog owns the Lavoro as a Qt child. It
 * sends progress signals to the bar and the detail label, disables Annulla once the confirmation
 * point is passed, and accepts itself when the work finishes. EseguiLavoro copies the connection
 * parameters if asked, blocks in Esegui until the end, then shows any error through MostraErrore.
 * It returns true only for a successful result.
 */
#include "interfaccia/dialogolavoro.h"

#include "interfaccia/contestofinestre.h"
#include "interfaccia/confine.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

DialogoLavoro::DialogoLavoro(const RichiestaLavoro& richiesta, QWidget* padre)
    : QDialog(padre), esecutore(new Lavoro(this)), Testo(new QLabel(richiesta.testo, this)),
      Dettaglio(new QLabel(this)), Barra(new QProgressBar(this)),
      Bannulla(new QPushButton("Annulla", this)) {
    setObjectName("DialogoLavoro");
    setWindowTitle(richiesta.titolo.isEmpty() ? QString("VELTA") : richiesta.titolo);
    setModal(true);
    Testo->setWordWrap(true);
    // A range of 0 to 1000 gives steps of a tenth of a percent; Avanza sets it again after an
    // indeterminate phase.
    Barra->setRange(0, 1000);
    Barra->setValue(0);
    Barra->setTextVisible(false);
    Bannulla->setObjectName("Annulla");
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(Bannulla);
    auto* v = new QVBoxLayout(this);
    v->addWidget(Testo);
    v->addWidget(Dettaglio);
    v->addWidget(Barra);
    v->addLayout(pulsanti);
    setMinimumWidth(420);
    Dettaglio->hide();
    connect(Bannulla, &QPushButton::clicked, this, &DialogoLavoro::Annulla);
    connect(esecutore, &Lavoro::avanzamento, this, &DialogoLavoro::Avanza);
    connect(esecutore, &Lavoro::confermaPassata, this, [this] { Bannulla->setEnabled(false); });
    // Only finito closes the dialog, because reject is overridden and never closes it.
    connect(esecutore, &Lavoro::finito, this, &QDialog::accept);
    if (richiesta.avanzamento)
        connect(esecutore, &Lavoro::avanzamento, this, richiesta.avanzamento);
}

DialogoLavoro::~DialogoLavoro() = default;

void DialogoLavoro::Esegui(Lavoro::Procedura procedura,
                           const std::optional<ParametriConnessione>& modello) {
    // Il lavoro parte dal ciclo della finestra aperta: chi ha messo in coda qualcosa prima
    // (le prove) lo trova già lì.
    QTimer::singleShot(0, this, [this, procedura = std::move(procedura), modello] {
        esecutore->Avvia(procedura, modello);
    });
    // QPointer becomes null if the earlier window is destroyed while the work runs, and the
    // reactivation below is then skipped.
    const QPointer<QWidget> attiva = QApplication::activeWindow();
    exec();
    // La finestra di prima torna attiva subito, con il suo fuoco: non si aspetta il gestore
    // delle finestre (che, fuori schermo, non la riattiva affatto).
    if (attiva && attiva->isVisible()) {
        attiva->activateWindow();
        QApplication::setActiveWindow(attiva);
    }
}

void DialogoLavoro::Avanza(qint64 fatti, qint64 totale, const QString& testo) {
    if (totale > 0) {
        Barra->setRange(0, 1000);
        // For example, 250 done of 1000 gives 250 (a quarter of the bar); 1 of 3 gives 333.
        Barra->setValue(int(1000 * fatti / totale));
    } else {
        Barra->setRange(0, 0); // senza totale: in movimento
    }
    Dettaglio->setVisible(!testo.isEmpty());
    Dettaglio->setText(testo);
}

void DialogoLavoro::Annulla() {
    // If the Lavoro refuses the cancellation, the button and text stay as they are.
    if (!esecutore->Annulla())
        return;
    Bannulla->setEnabled(false);
    Testo->setText("Annullamento in corso…");
}

void DialogoLavoro::reject() {
    // Once Annulla is disabled after the confirmation, or when nothing is running, Esc and the
    // close button do nothing.
    if (esecutore->InCorso() && Bannulla->isEnabled())
        Annulla();
}

bool EseguiLavoro(ContestoFinestre& contesto, QWidget* finestra, const RichiestaLavoro& richiesta,
                  const Lavoro::Procedura& procedura) {
    std::optional<ParametriConnessione> modello;
    if (richiesta.conConnessione)
        modello = contesto.Db().Parametri();
    DialogoLavoro dialogo(richiesta, finestra);
    dialogo.Esegui(procedura, modello);
    const Lavoro& lavoro = dialogo.lavoro();
    // A cancelled work shows nothing and returns false.
    if (lavoro.Risultato() == Lavoro::Esito::Errore)
        MostraErrore(contesto, finestra, richiesta.cosa, lavoro.Errore(), richiesta.titoloErrore);
    return lavoro.Risultato() == Lavoro::Esito::Riuscito;
}
