/*
 * A modal date picker laid out as a seven-column grid: a header with month arrows, month name,
 * month-list button, year label and year scrollbar, then weekday initials, 37 day cells and a hint
 * line. The shown month lives in the month list's current row, the year in the scrollbar as a
 * negated value, and Giorno plus cellaCornice say where the red frame sits. VaiA sets year and
 * month with NoPass raised, so the grid is redrawn once. A single click records MyDate; a double
 * click, Enter or Space puts the date in DataScelta and accepts. One event filter takes mouse
 * presses on cells and labels, and key presses on the calendar area.
 */
#include "scelte/fcale.h"

#include "interfaccia/moduli.h"

#include "interfaccia/twips.h"

#include "base/formati.h"
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>

#include <QLocale>
#include <QScreen>
#include <QScrollBar>
#include <QToolButton>
#include <algorithm>
#include <utility>

namespace {

// Enough cells for the worst month: one starting on Sunday sits at offset 6, and 6 + 31 days = 37.
constexpr int Celle = 37;
// Year bounds, shared by the scrollbar range, the month arrows and keyboard moves.
constexpr int AnnoMinimo = 1500;
constexpr int AnnoMassimo = 2500;

// The first letter of the Italian month name is uppercased so the label and the list show it
// capitalized.
QString NomeMese(int mese) {
    QString nome = Italiano().standaloneMonthName(mese);
    if (!nome.isEmpty())
        nome[0] = nome.at(0).toUpper();
    return nome;
}

QLabel* Etichetta(const QString& testo, QWidget* padre, bool bordata = false) {
    auto* e = new QLabel(testo, padre);
    e->setAlignment(Qt::AlignCenter);
    if (bordata)
        e->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    return e;
}

QToolButton* Freccia(const QString& segno, const QString& suggerimento, QWidget* padre) {
    auto* b = new QToolButton(padre);
    b->setText(segno);
    b->setToolTip(suggerimento);
    b->setFocusPolicy(Qt::NoFocus);
    // Riempie la sua colonna, come le celle dei giorni.
    b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return b;
}

// Dove porta la cornice un tasto di spostamento; una data non valida per gli altri tasti.
QDate DataDopoTasto(const QDate& da, const QKeyEvent* tasto) {
    const bool anno = tasto->modifiers() & Qt::ControlModifier;
    switch (tasto->key()) {
    case Qt::Key_Left:
        return da.addDays(-1);
    case Qt::Key_Right:
        return da.addDays(1);
    case Qt::Key_Up:
        return da.addDays(-7);
    case Qt::Key_Down:
        return da.addDays(7);
    case Qt::Key_PageUp:
        return anno ? da.addYears(-1) : da.addMonths(-1);
    case Qt::Key_PageDown:
        return anno ? da.addYears(1) : da.addMonths(1);
    case Qt::Key_Home:
        return QDate(da.year(), da.month(), 1);
    case Qt::Key_End:
        return QDate(da.year(), da.month(), da.daysInMonth());
    default:
        return {};
    }
}

bool NeiLimiti(const QDate& data) {
    return data.isValid() && data.year() >= AnnoMinimo && data.year() <= AnnoMassimo;
}

} // namespace

// CostruisciGriglia must run first: filling the month list, sizing it and AdattaMisure all use the
// widgets it creates.
FCale::FCale(QWidget* padre, const QDate& giornoDiOggi, const QDate& iniziale)
    : QDialog(padre), areaCalendario(new QWidget(this)), oggi(giornoDiOggi) {
    setObjectName("FCale");
    setWindowTitle("Seleziona una data");
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    areaCalendario->setFocusPolicy(Qt::StrongFocus);
    areaCalendario->installEventFilter(this);
    auto* layoutFinestra = new QVBoxLayout(this);
    layoutFinestra->setContentsMargins(2, 2, 2, 2);
    layoutFinestra->addWidget(areaCalendario);
    CostruisciGriglia();

    DataScelta.clear();
    for (int m = 1; m <= 12; ++m)
        listaMesi->addItem(NomeMese(m));
    // Tutti e dodici i mesi senza barra di scorrimento.
    const int riga = listaMesi->sizeHintForRow(0);
    const int bordo = 2 * listaMesi->frameWidth();
    // The list is exactly twelve rows tall, e.g. 16 px rows with a 1 px frame give 16 * 12 + 2 =
    // 194 px.
    listaMesi->setFixedHeight(riga * 12 + bordo);
    listaMesi->setMinimumWidth(listaMesi->sizeHintForColumn(0) + bordo);
    AdattaMisure();
    NoPass = true;
    // An invalid initial date, or one outside 1500–2500, opens the calendar on today.
    VaiA(NeiLimiti(iniziale) ? iniziale : oggi);
    NoPass = false;
    // Focus on the calendar area lets its event filter see the movement keys, Enter and Escape.
    areaCalendario->setFocus();
}

// Colonne tutte uguali, larghe quanto serve al widget più largo; il nome del mese sta
// su due colonne e, come l'anno, ha SizePolicy Ignored: conta il testo più lungo.
int FCale::LarghezzaColonna() const {
    auto* griglia = static_cast<QGridLayout*>(areaCalendario->layout());
    const int spazio = griglia->horizontalSpacing();
    const auto serve = [spazio](int larghezza, int colonne) {
        // A ceiling division of a widget's width over the columns it spans, less the spacing
        // between them: 100 px over 2 columns with 1 px spacing gives (100 - 1 + 1) / 2 = 50 px
        // per column.
        return (larghezza - (colonne - 1) * spazio + colonne - 1) / colonne;
    };
    int colonna = 0;
    for (int i = 0; i < griglia->count(); ++i) {
        int riga, col, righe, colonne;
        griglia->getItemPosition(i, &riga, &col, &righe, &colonne);
        colonna = std::max(colonna, serve(griglia->itemAt(i)->sizeHint().width(), colonne));
    }
    int mese = 0;
    for (int m = 1; m <= 12; ++m)
        mese = std::max(mese, etichettaMese->fontMetrics().horizontalAdvance(NomeMese(m)));
    // The month label spans two columns, so the widest of the twelve names plus its frame is split
    // over two.
    colonna = std::max(colonna, serve(mese + 2 * etichettaMese->frameWidth(), 2));
    // The year label must fit "2500", the widest year the scrollbar allows.
    const int anno = etichettaAnno->fontMetrics().horizontalAdvance(QString::number(AnnoMassimo));
    return std::max(colonna, anno + 2 * etichettaAnno->frameWidth());
}

// La misura in twip è il minimo: si allarga per i nomi dei mesi (sette colonne uguali) e
// si allunga finché la lista dei mesi, aperta sotto il nome, non esce dal calendario.
void FCale::AdattaMisure() {
    auto* griglia = static_cast<QGridLayout*>(areaCalendario->layout());
    const QMargins interni = griglia->contentsMargins();
    const QMargins esterni = layout()->contentsMargins();
    const int resto = 6 * griglia->horizontalSpacing() + interni.left() + interni.right() +
                      esterni.left() + esterni.right();
    // The column is the wider of what the content needs and a seventh of the 3315-twip minimum
    // width, less spacing and margins; the +6 rounds the division up.
    const int colonna = std::max(LarghezzaColonna(), (PixelDaTwips(3315, this) - resto + 6) / 7);
    for (int i = 0; i < 7; ++i)
        griglia->setColumnMinimumWidth(i, colonna);
    setFixedSize(7 * colonna + resto, PixelDaTwips(3285, this));
    // Each pass applies the layouts at once so geometries are current, then grows the height by
    // however much the month list, hanging below the month label, overflows the area; it ends when
    // nothing overflows.
    for (;;) {
        layout()->setGeometry(rect());
        griglia->setGeometry(areaCalendario->rect());
        const int manca =
            etichettaMese->geometry().bottom() + 1 + listaMesi->height() - areaCalendario->height();
        if (manca <= 0)
            return;
        setFixedHeight(height() + manca);
    }
}

void FCale::showEvent(QShowEvent* evento) {
    CentraSulloSchermo(this);
    QDialog::showEvent(evento);
}

// La lista si apre sotto il nome del mese, larga fino al pulsante della lista.
void FCale::AlternaMesi() {
    if (listaMesi->isVisible()) {
        listaMesi->hide();
        return;
    }
    const QRect nome = etichettaMese->geometry();
    const int larghezza =
        std::max(bottoneListaMesi->geometry().right() + 1 - nome.left(), listaMesi->minimumWidth());
    listaMesi->setGeometry(nome.left(), nome.bottom() + 1, larghezza, listaMesi->height());
    listaMesi->show();
}

// Row 0 is the header, row 1 the weekday initials, rows 2–7 the 37 day cells (i / 7 gives 0–5),
// row 8 the hint; the frame and the month list stay outside the grid and are positioned by hand.
void FCale::CostruisciGriglia() {
    bottoneMesePrecedente = Freccia(QString::fromUtf8("◀"), "Decrementa Mesi ", areaCalendario);
    etichettaMese = Etichetta("", areaCalendario, true);
    bottoneListaMesi = Freccia(QString::fromUtf8("▼"), "Lista Mesi ", areaCalendario);
    etichettaAnno = Etichetta("", areaCalendario, true);
    etichettaAnno->setToolTip("Riporta all'Anno Corrente");
    etichettaAnno->setCursor(Qt::PointingHandCursor);
    scorrimentoAnno = new QScrollBar(Qt::Vertical, areaCalendario);
    // Valori negativi: la freccia in alto (che toglie uno) aggiunge un anno, e in cima c'è il 2500.
    scorrimentoAnno->setRange(-AnnoMassimo, -AnnoMinimo);
    scorrimentoAnno->setFixedHeight(etichettaAnno->sizeHint().height());
    bottoneMeseSuccessivo = Freccia(QString::fromUtf8("▶"), "Incrementa Mesi ", areaCalendario);

    auto* griglia = new QGridLayout(areaCalendario);
    griglia->setSpacing(1);
    griglia->addWidget(bottoneMesePrecedente, 0, 0);
    griglia->addWidget(etichettaMese, 0, 1, 1, 2);
    griglia->addWidget(bottoneListaMesi, 0, 3);
    griglia->addWidget(etichettaAnno, 0, 4);
    griglia->addWidget(scorrimentoAnno, 0, 5);
    griglia->addWidget(bottoneMeseSuccessivo, 0, 6);
    const QStringList iniziali{"L", "M", "M", "G", "V", "S", "D"};
    for (int i = 0; i < 7; ++i) {
        inizialiGiorni << Etichetta(iniziali.at(i), areaCalendario);
        inizialiGiorni.last()->setObjectName(QString("GL%1").arg(i));
        griglia->addWidget(inizialiGiorni.last(), 1, i);
    }
    QFont grassetto = font();
    grassetto.setPointSize(10);
    grassetto.setBold(true);
    for (int i = 0; i < Celle; ++i) {
        auto* cella = new QLabel(areaCalendario);
        cella->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The indent keeps right-aligned day numbers off the cell's edge, inside the red frame.
        cella->setIndent(PixelDaTwips(60, this));
        cella->setFont(grassetto);
        // Cells report mouse presses and double clicks to eventFilter, which looks the cell up in
        // celleGiorni.
        cella->installEventFilter(this);
        cella->setObjectName(QString("G%1").arg(i));
        celleGiorni << cella;
        griglia->addWidget(cella, 2 + i / 7, i % 7);
    }
    // Colonne uguali: le celle dei giorni non devono toccarsi.
    for (int colonna = 0; colonna < 7; ++colonna)
        griglia->setColumnStretch(colonna, 1);
    for (QWidget* w : std::initializer_list<QWidget*>{etichettaMese, etichettaAnno})
        w->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    etichettaIstruzioni = Etichetta("Scegli con doppio click", areaCalendario);
    griglia->addWidget(etichettaIstruzioni, 8, 0, 1, 7);
    corniceGiorno = new QFrame(areaCalendario);
    corniceGiorno->setStyleSheet("border: 2px solid #800000; background: transparent;");
    // Mouse events pass through the frame to the day cell beneath it.
    corniceGiorno->setAttribute(Qt::WA_TransparentForMouseEvents);
    listaMesi = new QListWidget(areaCalendario);
    // I tasti restano all'area del calendario anche dopo un clic sulla lista o sulla barra.
    listaMesi->setFocusPolicy(Qt::NoFocus);
    scorrimentoAnno->setFocusPolicy(Qt::NoFocus);
    QPalette giallo = listaMesi->palette();
    giallo.setColor(QPalette::Base, QColor(255, 255, 192));
    listaMesi->setPalette(giallo);
    listaMesi->hide();

    Nomina({{areaCalendario, "pctCAL"},
            {bottoneMesePrecedente, "Command2"},
            {etichettaMese, "lblMESE"},
            {bottoneListaMesi, "cmdMESI"},
            {etichettaAnno, "lblANNO"},
            {scorrimentoAnno, "VScroll1"},
            {bottoneMeseSuccessivo, "Command3"},
            {listaMesi, "lstMESI"},
            {corniceGiorno, "Shape1"},
            {etichettaIstruzioni, "Label1"}});
    connect(bottoneMesePrecedente, &QToolButton::clicked, this, &FCale::MesePrecedente);
    connect(bottoneMeseSuccessivo, &QToolButton::clicked, this, &FCale::MeseSuccessivo);
    connect(bottoneListaMesi, &QToolButton::clicked, this, &FCale::AlternaMesi);
    etichettaMese->installEventFilter(this);
    etichettaAnno->installEventFilter(this);
    connect(listaMesi, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* voce) { ScegliMese(listaMesi->row(voce) + 1); });
    connect(scorrimentoAnno, &QScrollBar::valueChanged, this,
            [this](int valore) { CambioAnno(-valore); });
}

// The shown month is stored only as the list's current row.
int FCale::Mese() const {
    return listaMesi->currentRow() + 1;
}

int FCale::Anno() const {
    return -scorrimentoAnno->value();
}

void FCale::ImpostaAnno(int anno) {
    scorrimentoAnno->setValue(-anno);
}

void FCale::VaiAOggi() {
    VaiA(oggi);
}

// Anno e mese senza ridisegnare a ogni passo, poi la griglia con la cornice sul giorno.
void FCale::VaiA(const QDate& data) {
    const bool prima = std::exchange(NoPass, true);
    ImpostaAnno(data.year());
    CambioAnno(data.year());
    ScegliMese(data.month());
    NoPass = prima;
    Giorno = data.day();
    DisegnaMese();
}

// On a numbered cell the date comes from its text; otherwise Giorno is clamped to the month, e.g.
// Giorno 31 while April is shown gives 30 April.
QDate FCale::DataCornice() const {
    const QDate primo(Anno(), Mese(), 1);
    if (cellaCornice >= 0 && cellaCornice < Celle && !celleGiorni[cellaCornice]->text().isEmpty())
        return primo.addDays(celleGiorni[cellaCornice]->text().toInt() - 1);
    return QDate(Anno(), Mese(), std::min(Giorno, primo.daysInMonth()));
}

// Un tasto di spostamento vale come un clic sul giorno dove porta, dentro gli anni ammessi.
bool FCale::SpostaConTasto(const QKeyEvent* tasto) {
    const QDate nuova = DataDopoTasto(DataCornice(), tasto);
    if (!nuova.isValid())
        return false;
    if (NeiLimiti(nuova)) {
        VaiA(nuova);
        MyDate = nuova.toString("dd/MM/yyyy");
    }
    return true;
}

void FCale::ScegliMese(int mese) {
    listaMesi->setCurrentRow(mese - 1);
    etichettaMese->setText(NomeMese(mese));
    listaMesi->hide();
    if (!NoPass)
        DisegnaMese();
}

void FCale::CambioAnno(int anno) {
    etichettaAnno->setText(QString::number(anno));
    if (!NoPass)
        DisegnaMese();
}

// The offset is the weekday of the 1st: a month starting on Wednesday (dayOfWeek 3) puts day 1 in
// cell 2 and leaves cells 0–1 blank. The frame goes to day Giorno, so the month arrows keep the
// same day number; Giorno 31 in a 30-day month lands on a blank cell.
void FCale::DisegnaMese() {
    const QDate primo(Anno(), Mese(), 1);
    const int giorni = primo.daysInMonth();
    scostamento = primo.dayOfWeek() - 1; // lunedì 0 ... domenica 6
    for (int i = 0; i < Celle; ++i) {
        const bool giorno = i >= scostamento && i < scostamento + giorni;
        celleGiorni[i]->setText(giorno ? QString::number(i - scostamento + 1) : QString());
        celleGiorni[i]->setCursor(giorno ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
    MettiCornice(scostamento + Giorno - 1);
}

// A cell outside 0–36 hides the frame but is still stored, so DataCornice falls back to Giorno.
// The frame extends half of 100 twips left and half of 50 twips up from the cell, and 2 px right
// and down.
void FCale::MettiCornice(int cella) {
    cellaCornice = cella;
    if (cella < 0 || cella >= Celle) {
        corniceGiorno->hide();
        return;
    }
    const QRect r = celleGiorni[cella]->geometry();
    corniceGiorno->setGeometry(
        r.adjusted(-PixelDaTwips(100, this) / 2, -PixelDaTwips(50, this) / 2, 2, 2));
    corniceGiorno->show();
    // Sopra i giorni ma sotto la lista dei mesi.
    corniceGiorno->stackUnder(listaMesi);
}

// At January 1500 nothing happens; otherwise the year changes first, then December is chosen, and
// each step can redraw the grid.
void FCale::MesePrecedente() {
    if (Mese() == 1) {
        if (Anno() > AnnoMinimo) {
            ImpostaAnno(Anno() - 1);
            ScegliMese(12);
        }
        return;
    }
    ScegliMese(Mese() - 1);
}

void FCale::MeseSuccessivo() {
    if (Mese() == 12) {
        if (Anno() < AnnoMassimo) {
            ImpostaAnno(Anno() + 1);
            ScegliMese(1);
        }
        return;
    }
    ScegliMese(Mese() + 1);
}

// Only meaningful for a numbered cell; both callers return early on a blank one.
QString FCale::DataDellaCella(int cella) const {
    return QDate(Anno(), Mese(), celleGiorni[cella]->text().toInt()).toString("dd/MM/yyyy");
}

// A single click records the date but leaves Giorno and the dialog open; Enter or Space later uses
// MyDate.
void FCale::ClicGiorno(int cella) {
    if (celleGiorni[cella]->text().isEmpty())
        return;
    MettiCornice(cella);
    MyDate = DataDellaCella(cella);
}

void FCale::DoppioClicGiorno(int cella) {
    if (celleGiorni[cella]->text().isEmpty())
        return;
    MettiCornice(cella);
    DataScelta = DataDellaCella(cella);
    accept();
}

bool FCale::eventFilter(QObject* oggetto, QEvent* evento) {
    // Non-cell objects give -1, since qobject_cast yields null for anything that is not a QLabel.
    const int cella = celleGiorni.indexOf(qobject_cast<QLabel*>(oggetto));
    switch (evento->type()) {
    case QEvent::MouseButtonPress:
        if (cella >= 0)
            ClicGiorno(cella);
        else if (oggetto == etichettaMese)
            AlternaMesi();
        else if (oggetto == etichettaAnno)
            ImpostaAnno(oggi.year());
        // Presses on cells are consumed; presses on the month and year labels still reach those
        // labels.
        return cella >= 0;
    case QEvent::MouseButtonDblClick:
        if (cella >= 0)
            DoppioClicGiorno(cella);
        return cella >= 0;
    case QEvent::KeyPress:
        // Only keys sent to the calendar area are handled, and it keeps focus because the month
        // list and scrollbar take none.
        if (oggetto != areaCalendario)
            return false;
        switch (static_cast<QKeyEvent*>(evento)->key()) {
        case Qt::Key_Escape:
            DataScelta.clear();
            reject();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            // Senza clic né spostamenti vale il giorno nella cornice.
            DataScelta = MyDate.isEmpty() ? DataCornice().toString("dd/MM/yyyy") : MyDate;
            accept();
            return true;
        default:
            // Keys that are not movements get false from SpostaConTasto and continue normally.
            return SpostaConTasto(static_cast<QKeyEvent*>(evento));
        }
    case QEvent::Show:
    case QEvent::Resize:
        // Il riquadro segue la cella quando la griglia prende le sue misure.
        if (oggetto == areaCalendario)
            MettiCornice(cellaCornice);
        return false;
    default:
        return false;
    }
}
