/*
 * A modal search over a code table: a read-only title, a list filled by RiempiLista from a
 * QueryLista on the context's database, and a search line with Cerca, Reset and Chiudi. The caller
 * sets title and query and calls Lista before exec; Scegli reads the Codice and Descrizione
 * columns of the selected row into scelta and accepts. Key presses on the list and buttons go
 * through GestisciTasto, which also does type-ahead: typed letters build the prefix digitato, and
 * a one-second pause clears it.
 */
#include "scelte/ftab.h"
#include "interfaccia/moduli.h"

#include "interfaccia/campi.h"
#include "interfaccia/confine.h"
#include "interfaccia/contestofinestre.h"
#include "interfaccia/lista.h"
#include "interfaccia/listavista.h"
#include "interfaccia/twips.h"
#include "scelte/ricercarapida.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

FTAB::FTAB(ContestoFinestre& contesto, QWidget* padre)
    : QDialog(padre), casellaTabella(new QLineEdit(this)), elencoCodici(new ListaVista(this)),
      etichettaRicerca(new QLabel("Ricerca all'interno della tabella", this)),
      casellaRicerca(new QLineEdit(this)), bottoneCerca(new QPushButton("Cerca", this)),
      bottoneReset(new QPushButton("Reset", this)), bottoneChiudi(new QPushButton("Chiudi", this)),
      ctx(contesto), pausaDigitazione(new QTimer(this)) {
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
        // Without auto-default no button becomes the dialog's default, so Enter reaches
        // GestisciTasto and chooses a row instead of pressing a button.
        b->setAutoDefault(false);
        b->installEventFilter(this);
    }
    elencoCodici->installEventFilter(this);
    casellaRicerca->installEventFilter(this);
    connect(bottoneCerca, &QPushButton::clicked, this, &FTAB::Cerca);
    connect(bottoneReset, &QPushButton::clicked, this, &FTAB::Reset);
    connect(bottoneChiudi, &QPushButton::clicked, this, &QDialog::reject);
    connect(elencoCodici, &QAbstractItemView::doubleClicked, this, &FTAB::Scegli);
    pausaDigitazione->setObjectName("pausaDigitazione");
    pausaDigitazione->setSingleShot(true);
    // The pause restarts on each typed or erased letter; one second without typing starts a new
    // prefix.
    pausaDigitazione->setInterval(1000);
    connect(pausaDigitazione, &QTimer::timeout, this, [this] { digitato.clear(); });
}

void FTAB::showEvent(QShowEvent* evento) {
    CentraSulloSchermo(this);
    QDialog::showEvent(evento);
}

void FTAB::MostraTabella(const QString& tabella) {
    casellaTabella->setText(tabella);
}

// The search text is taken and emptied before the query runs, so it filters one listing only, even
// if RiempiLista fails; later listings, as from Reset, show the whole table.
void FTAB::Lista() {
    const QString cercato = std::exchange(testoRicerca, QString());
    digitato.clear();
    RiempiLista(ctx.Db(), query, elencoCodici, cercato);
}

// An empty search field does nothing and the list stays as it was; to see everything again there
// is Reset.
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

// The column names match the "Codice" and "Descrizione" aliases in the query built by
// PreparaRicerca.
void FTAB::Scegli() {
    const QStringList letti = LeggiSelezione(elencoCodici, {"Codice", "Descrizione"});
    scelta = {letti.at(0), letti.at(1)};
    accept();
}

// Returns true when the key was consumed, false to let the list or the dialog handle it.
bool FTAB::GestisciTasto(const QKeyEvent* evento) {
    switch (evento->key()) {
    case Qt::Key_Escape:
        reject();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Scegli();
        return true;
    case Qt::Key_Space:
        // Mentre si digita lo spazio fa parte della descrizione ("REGNO UNITO").
        if (!digitato.isEmpty())
            return Digita(" ");
        Scegli();
        return true;
    case Qt::Key_Backspace:
        return Accorcia();
    default:
        // Shortcuts with Ctrl, Alt or Meta are not type-ahead and pass through.
        if (evento->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        if (evento->text().isEmpty() || !evento->text().at(0).isPrint())
            return false;
        return Digita(evento->text());
    }
}

// Una lettera che non porta a nessuna riga non si aggiunge: suona e basta.
bool FTAB::Digita(const QString& testo) {
    pausaDigitazione->start();
    const int riga = RigaCheComincia(*elencoCodici->modello(), digitato + testo);
    if (riga < 0) {
        QApplication::beep();
        return true;
    }
    digitato += testo;
    Evidenzia(riga);
    return true;
}

// With nothing typed, Backspace returns false and gets normal handling; erasing the last letter
// leaves the highlighted row where it was.
bool FTAB::Accorcia() {
    if (digitato.isEmpty())
        return false;
    pausaDigitazione->start();
    digitato.chop(1);
    if (!digitato.isEmpty())
        Evidenzia(RigaCheComincia(*elencoCodici->modello(), digitato));
    return true;
}

void FTAB::Evidenzia(int riga) {
    const QModelIndex indice = elencoCodici->model()->index(riga, 0);
    elencoCodici->setCurrentIndex(indice);
    elencoCodici->scrollTo(indice);
}

// Only key presses are filtered; the search field keeps every key but Enter, which runs the
// search.
bool FTAB::eventFilter(QObject* oggetto, QEvent* evento) {
    if (evento->type() != QEvent::KeyPress)
        return false;
    const auto* tasto = static_cast<QKeyEvent*>(evento);
    if (oggetto == casellaRicerca) {
        // Invio nella casella di ricerca cerca; gli altri tasti scrivono.
        if (tasto->key() == Qt::Key_Return || tasto->key() == Qt::Key_Enter) {
            Cerca();
            return true;
        }
        return false;
    }
    return GestisciTasto(tasto);
}

// Keys that reach the dialog itself get the same handling, then QDialog's if unused.
void FTAB::keyPressEvent(QKeyEvent* evento) {
    if (!GestisciTasto(evento))
        QDialog::keyPressEvent(evento);
}

void FTAB::mousePressEvent(QMouseEvent* evento) {
    // Un clic sullo sfondo chiude senza scelta; sulle etichette (che lasciano passare il
    // clic alla finestra) no.
    QDialog::mousePressEvent(evento);
    // No child under the pointer means the click hit the dialog's background.
    if (!childAt(evento->position().toPoint()))
        reject();
}
