#include "scelte/ftab.h"

#include "interfaccia/campi.h"
#include "interfaccia/confine.h"
#include "interfaccia/contestofinestre.h"
#include "interfaccia/lista.h"
#include "interfaccia/listavista.h"
#include "interfaccia/twips.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

FTAB::FTAB(ContestoFinestre& contesto, QWidget* padre)
    : QDialog(padre), vtabella(new QLineEdit(this)), ListV(new ListaVista(this)),
      Label2(new QLabel("Ricerca all'interno della tabella", this)), ricerca(new QLineEdit(this)),
      BCerca(new QPushButton("Cerca", this)), BAnnullaCerca(new QPushButton("Reset", this)),
      BAnnulla(new QPushButton("Chiudi", this)), ctx(contesto) {
    setObjectName("FTAB");
    setWindowTitle("Ricerca Tabelle");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(PixelDaTwips(11025, this), PixelDaTwips(5025, this));
    setAutoFillBackground(true);
    QPalette grigio = palette();
    grigio.setColor(QPalette::Window, QColor(212, 208, 200));
    setPalette(grigio);

    QFont grassetto = vtabella->font();
    grassetto.setBold(true);
    vtabella->setFont(grassetto);
    vtabella->setAlignment(Qt::AlignCenter);
    vtabella->setReadOnly(true);
    vtabella->setFocusPolicy(Qt::NoFocus);
    QPalette giallo = vtabella->palette();
    giallo.setColor(QPalette::Base, QColor(255, 255, 128));
    vtabella->setPalette(giallo);
    ColoriFuoco(ricerca);

    auto* basso = new QHBoxLayout;
    basso->addWidget(Label2);
    basso->addWidget(ricerca, 1);
    basso->addWidget(BCerca);
    basso->addWidget(BAnnullaCerca);
    basso->addWidget(BAnnulla);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(vtabella);
    layout->addWidget(ListV, 1);
    layout->addLayout(basso);

    for (QPushButton* b : {BCerca, BAnnullaCerca, BAnnulla}) {
        b->setAutoDefault(false);
        b->installEventFilter(this);
    }
    ListV->installEventFilter(this);
    ricerca->installEventFilter(this);
    connect(BCerca, &QPushButton::clicked, this, &FTAB::Cerca);
    connect(BAnnullaCerca, &QPushButton::clicked, this, &FTAB::Reset);
    connect(BAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    connect(ListV, &QAbstractItemView::doubleClicked, this, &FTAB::Scegli);
}

void FTAB::showEvent(QShowEvent* evento) {
    CentraSulloSchermo(this);
    QDialog::showEvent(evento);
}

void FTAB::Lista() {
    ctx.liste.TitoliDaLeggere.clear();
    RiempiLista(ctx, ListV);
}

void FTAB::Cerca() {
    if (ricerca->text().isEmpty())
        return;
    ctx.liste.TestoRicerca = ricerca->text();
    AzioneProtetta(ctx, this, "Ricerca nella tabella non riuscita.", [this] { Lista(); });
}

void FTAB::Reset() {
    ricerca->clear();
    AzioneProtetta(ctx, this, "Ricerca nella tabella non riuscita.", [this] { Lista(); });
}

void FTAB::Scegli() {
    ctx.liste.TitoliDaLeggere = {"Codice", "Descrizione"};
    LeggiSelezione(ctx.liste, ListV);
    accept();
}

bool FTAB::GestisciTasto(int tasto) {
    switch (tasto) {
    case Qt::Key_Escape:
        reject();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        Scegli();
        return true;
    default:
        return false;
    }
}

bool FTAB::eventFilter(QObject* oggetto, QEvent* evento) {
    if (evento->type() != QEvent::KeyPress)
        return false;
    const int tasto = static_cast<QKeyEvent*>(evento)->key();
    if (oggetto == ricerca) {
        // Invio nella casella di ricerca cerca; gli altri tasti scrivono.
        if (tasto == Qt::Key_Return || tasto == Qt::Key_Enter) {
            Cerca();
            return true;
        }
        return false;
    }
    return GestisciTasto(tasto);
}

void FTAB::keyPressEvent(QKeyEvent* evento) {
    if (!GestisciTasto(evento->key()))
        QDialog::keyPressEvent(evento);
}

void FTAB::mousePressEvent(QMouseEvent* evento) {
    // Un clic sullo sfondo chiude senza scelta; sulle etichette (che lasciano passare il
    // clic alla finestra) no.
    QDialog::mousePressEvent(evento);
    if (!childAt(evento->position().toPoint()))
        reject();
}
