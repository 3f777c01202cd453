#include "scelte/ftab.h"
#include "interfaccia/moduli.h"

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
#include <utility>

FTAB::FTAB(ContestoFinestre& contesto, QWidget* padre)
    : QDialog(padre), casellaTabella(new QLineEdit(this)), elencoCodici(new ListaVista(this)),
      etichettaRicerca(new QLabel("Ricerca all'interno della tabella", this)),
      casellaRicerca(new QLineEdit(this)), bottoneCerca(new QPushButton("Cerca", this)),
      bottoneReset(new QPushButton("Reset", this)), bottoneChiudi(new QPushButton("Chiudi", this)),
      ctx(contesto) {
    setObjectName("FTAB");
    // I nomi dei controlli di una volta, con cui li cercano le prove.
    Nomina({{casellaTabella, "vtabella"},
            {elencoCodici, "ListV"},
            {etichettaRicerca, "Label2"},
            {casellaRicerca, "ricerca"},
            {bottoneCerca, "BCerca"},
            {bottoneReset, "BAnnullaCerca"},
            {bottoneChiudi, "BAnnulla"}});
    setWindowTitle("Ricerca Tabelle");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(PixelDaTwips(11025, this), PixelDaTwips(5025, this));
    setAutoFillBackground(true);
    QPalette grigio = palette();
    grigio.setColor(QPalette::Window, QColor(212, 208, 200));
    setPalette(grigio);

    QFont grassetto = casellaTabella->font();
    grassetto.setBold(true);
    casellaTabella->setFont(grassetto);
    casellaTabella->setAlignment(Qt::AlignCenter);
    casellaTabella->setReadOnly(true);
    casellaTabella->setFocusPolicy(Qt::NoFocus);
    QPalette giallo = casellaTabella->palette();
    giallo.setColor(QPalette::Base, QColor(255, 255, 128));
    casellaTabella->setPalette(giallo);
    ColoriFuoco(casellaRicerca);

    auto* basso = new QHBoxLayout;
    basso->addWidget(etichettaRicerca);
    basso->addWidget(casellaRicerca, 1);
    basso->addWidget(bottoneCerca);
    basso->addWidget(bottoneReset);
    basso->addWidget(bottoneChiudi);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(casellaTabella);
    layout->addWidget(elencoCodici, 1);
    layout->addLayout(basso);

    for (QPushButton* b : {bottoneCerca, bottoneReset, bottoneChiudi}) {
        b->setAutoDefault(false);
        b->installEventFilter(this);
    }
    elencoCodici->installEventFilter(this);
    casellaRicerca->installEventFilter(this);
    connect(bottoneCerca, &QPushButton::clicked, this, &FTAB::Cerca);
    connect(bottoneReset, &QPushButton::clicked, this, &FTAB::Reset);
    connect(bottoneChiudi, &QPushButton::clicked, this, &QDialog::reject);
    connect(elencoCodici, &QAbstractItemView::doubleClicked, this, &FTAB::Scegli);
}

void FTAB::showEvent(QShowEvent* evento) {
    CentraSulloSchermo(this);
    QDialog::showEvent(evento);
}

void FTAB::MostraTabella(const QString& tabella) {
    casellaTabella->setText(tabella);
}

void FTAB::Lista() {
    const QString cercato = std::exchange(testoRicerca, QString());
    RiempiLista(ctx.Db(), query, elencoCodici, cercato);
}

void FTAB::Cerca() {
    if (casellaRicerca->text().isEmpty())
        return;
    testoRicerca = casellaRicerca->text();
    AzioneProtetta(ctx, this, "Ricerca nella tabella non riuscita.", [this] { Lista(); });
}

void FTAB::Reset() {
    casellaRicerca->clear();
    AzioneProtetta(ctx, this, "Ricerca nella tabella non riuscita.", [this] { Lista(); });
}

void FTAB::Scegli() {
    const QStringList letti = LeggiSelezione(elencoCodici, {"Codice", "Descrizione"});
    scelta = {letti.at(0), letti.at(1)};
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
    if (oggetto == casellaRicerca) {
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
