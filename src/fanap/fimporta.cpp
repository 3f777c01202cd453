/*
 * Runs the dialog that imports the current subject's beneficiaries from a CSV file, in two passes
 * that both go through NelLavoro. Esamina reads and checks the whole file without writing; it
 * keeps the result in esame and the path in percorso. Mostra redraws the summary, preview,
 * problems and duplicates warning from those two members. Abilita derives, from percorso, esame,
 * inCorso and the duplicates checkbox, whether Importa is enabled and which button is the default.
 * Conferma imports, reports the counts and accepts; on failure it examines the same path again.
 * Lavoro brackets both passes and sets inCorso, which makes reject ignore Esc.
 */
#include "fanap/fimporta.h"
#include "interfaccia/moduli.h"

#include "interfaccia/confine.h"
#include "interfaccia/contestofinestre.h"
#include "interfaccia/dialoghi.h"
#include "interfaccia/twips.h"

#include "base/formati.h"
#include "interfaccia/dialogolavoro.h"
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>

#include <QLocale>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString Titolo = QStringLiteral("Importa beneficiari");
const QString Filtro = QStringLiteral("File CSV (*.csv *.CSV);;Tutti i file (*)");
// The headings follow the same order as the cells from Celle and the ColonnaAnteprima values, so
// Importo indexes the amount column.
const QStringList Titoli{
    "Cognome", "Nome",   "Codice fiscale estero", "Stato", "Nascita", "Anno", "Mese", "Giorno",
    "Valuta",  "Importo"};

// Every count the dialog shows goes through the locale object from Italiano.
QString Numero(int n) {
    return Italiano().toString(n);
}

// Ten cells, one per heading in Titoli and in the same order.
QList<QString> Celle(const SchedaBeneficiario& s) {
    return {s.ACOG,   s.ANOME,  s.ACF,   s.ASTATO, s.ANASD,
            s.DCANNO, s.DCMESE, s.DCGIO, s.DCVAL,  s.DCIMPO};
}

// The included and flagged counts are added only when the rows were included in the next
// communication; otherwise only the imported count is shown.
QString TestoEsito(const EsitoImportazione& esito, bool includi) {
    QString testo = "Beneficiari importati: " + Numero(esito.importate);
    if (includi)
        testo += "\nInclusi nella prossima comunicazione: " + Numero(esito.incluse) +
                 ", segnalati con errori: " + Numero(esito.segnalate);
    return testo;
}

} // namespace

// The initializers follow the header's declaration order, widgets first, so each widget exists
// with the dialog as parent before the body lays it out; cartella starts at the home folder until
// a file is chosen.
FImporta::FImporta(ContestoFinestre& contesto, const SoggettoCorrente& corrente, QWidget* padre)
    : QDialog(padre), etichettaSoggetto(new QLabel(this)), casellaNomeFile(new QLineEdit(this)),
      bottoneScegli(new QPushButton("&Scegli file…", this)), etichettaRiepilogo(new QLabel(this)),
      tabellaAnteprima(new QTableWidget(0, Titoli.size(), this)),
      testoProblemi(new QPlainTextEdit(this)), etichettaDoppie(new QLabel(this)),
      casellinaAncheDoppie(new QCheckBox("Importa &anche le righe già presenti", this)),
      casellinaIncludi(new QCheckBox("I&ncludi nella prossima comunicazione", this)),
      barraAvanzamento(new QProgressBar(this)), bottoneImporta(new QPushButton("&Importa", this)),
      bottoneChiudi(new QPushButton("&Chiudi", this)), ctx(contesto), ocod(corrente.codice),
      cartella(QDir::homePath()) {
    setObjectName("FImporta");
    // I nomi dei controlli di una volta, con cui li cercano le prove.
    Nomina({{etichettaSoggetto, "Soggetto"},
            {casellaNomeFile, "NomeFile"},
            {bottoneScegli, "Scegli"},
            {etichettaRiepilogo, "Riepilogo"},
            {tabellaAnteprima, "Anteprima"},
            {testoProblemi, "Problemi"},
            {etichettaDoppie, "AvvisoDoppie"},
            {casellinaAncheDoppie, "AncheDoppie"},
            {casellinaIncludi, "Includi"},
            {barraAvanzamento, "Barra"},
            {bottoneImporta, "Importa"},
            {bottoneChiudi, "Chiudi"}});
    setWindowTitle(Titolo);
    // The size is given in twips and converted for this widget's screen; making it the minimum
    // keeps the preview and problems areas from shrinking below the first layout.
    resize(PixelDaTwips(13500, this), PixelDaTwips(9000, this));
    setMinimumSize(size());
    QFont grassetto = etichettaSoggetto->font();
    grassetto.setBold(true);
    etichettaSoggetto->setFont(grassetto);
    etichettaSoggetto->setText("Soggetto obbligato: " + ocod + " - " + corrente.nome);
    casellaNomeFile->setReadOnly(true);
    casellaNomeFile->setFocusPolicy(Qt::ClickFocus);
    casellaNomeFile->setPlaceholderText("nessun file scelto");
    tabellaAnteprima->setHorizontalHeaderLabels(Titoli);
    tabellaAnteprima->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tabellaAnteprima->setSelectionBehavior(QAbstractItemView::SelectRows);
    tabellaAnteprima->setAlternatingRowColors(true);
    tabellaAnteprima->verticalHeader()->setDefaultSectionSize(
        tabellaAnteprima->fontMetrics().height() + 6);
    tabellaAnteprima->horizontalHeader()->setStretchLastSection(true);
    testoProblemi->setReadOnly(true);
    testoProblemi->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Tab esce dall'anteprima invece di girare fra le sue celle.
    tabellaAnteprima->setTabKeyNavigation(false);
    etichettaDoppie->setWordWrap(true);
    barraAvanzamento->setRange(0, 1000);
    barraAvanzamento->setTextVisible(false);
    barraAvanzamento->hide();
    // Invio preme il pulsante che ha il fuoco: su "Chiudi" chiude, mai l'importazione.

    auto* file = new QHBoxLayout;
    file->addWidget(new QLabel("File:"));
    file->addWidget(casellaNomeFile, 1);
    file->addWidget(bottoneScegli);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addWidget(casellinaIncludi);
    pulsanti->addStretch();
    pulsanti->addWidget(bottoneImporta);
    pulsanti->addWidget(bottoneChiudi);
    auto* v = new QVBoxLayout(this);
    v->addWidget(etichettaSoggetto);
    v->addLayout(file);
    v->addWidget(etichettaRiepilogo);
    // Extra height is shared 3 to 2 between the preview and the problems text.
    v->addWidget(tabellaAnteprima, 3);
    v->addWidget(testoProblemi, 2);
    v->addWidget(etichettaDoppie);
    v->addWidget(casellinaAncheDoppie);
    v->addWidget(barraAvanzamento);
    v->addLayout(pulsanti);
    // The read-only file name box takes focus only by click, so the tab chain skips it and goes
    // from Scegli straight to the preview.
    setTabOrder(bottoneScegli, tabellaAnteprima);
    setTabOrder(tabellaAnteprima, testoProblemi);
    setTabOrder(testoProblemi, casellinaAncheDoppie);
    setTabOrder(casellinaAncheDoppie, casellinaIncludi);
    setTabOrder(casellinaIncludi, bottoneImporta);
    setTabOrder(bottoneImporta, bottoneChiudi);

    connect(bottoneScegli, &QPushButton::clicked, this, &FImporta::ScegliFile);
    connect(casellinaAncheDoppie, &QCheckBox::toggled, this, &FImporta::Abilita);
    connect(bottoneImporta, &QPushButton::clicked, this, &FImporta::Conferma);
    connect(bottoneChiudi, &QPushButton::clicked, this, &QDialog::reject);
    // With percorso empty, the summary is blank and Abilita makes Scegli the default button, so
    // Invio opens the file choice.
    Mostra();
    bottoneScegli->setFocus();
}

void FImporta::showEvent(QShowEvent* evento) {
    CentraSulloSchermo(this);
    QDialog::showEvent(evento);
}

// Mentre il lavoro va avanti non si chiude, nemmeno con Esc.
void FImporta::reject() {
    if (!inCorso)
        QDialog::reject();
}

void FImporta::ScegliFile() {
    // The dialog's folder starts at cartella, which then follows each chosen file.
    const QString scelto = File(ctx).FileDaAprire(
        this, "Indica il file CSV dei beneficiari da importare", cartella, Filtro);
    if (!scelto.isEmpty()) {
        cartella = QFileInfo(scelto).absolutePath();
        Esamina(scelto);
    } else if (percorso.isEmpty()) {
        bottoneChiudi->setFocus();
    }
}

// Il percorso per copia: può essere quello del file appena esaminato.
void FImporta::Esamina(QString scelto) {
    // The old state is cleared and redrawn before the work, so while the examination runs the
    // dialog shows only the new name and no stale preview, and Importa stays disabled.
    percorso.clear();
    esame = EsameImportazione();
    casellaNomeFile->setText(QDir::toNativeSeparators(scelto));
    Mostra();
    // The result lands in a local and reaches esame only on success, so a failed examination
    // leaves esame in its default state.
    EsameImportazione letto;
    // Annullato l'esame, il file resta da scegliere come dopo un errore.
    const bool riuscito = NelLavoro("Esame del file dei beneficiari in corso…",
                                    "Impossibile esaminare il file dei beneficiari.",
                                    [&](Connessione& c, const AvanzamentoImportazione& avanza) {
                                        letto = EsaminaImportazione(c, ocod, scelto, avanza);
                                    });
    if (riuscito) {
        percorso = scelto;
        esame = letto;
    } else {
        // An empty name matches the empty percorso, and Abilita makes Scegli the default again.
        casellaNomeFile->clear();
    }
    Mostra();
    // Il fuoco va dove serve: la casella delle doppie, "Importa", o "Chiudi".
    if (!casellinaAncheDoppie->isHidden())
        casellinaAncheDoppie->setFocus();
    else if (bottoneImporta->isEnabled())
        bottoneImporta->setFocus();
    else
        bottoneChiudi->setFocus();
}

// Problems are shown only for an examined file that is not valid, and the duplicates warning and
// checkbox only for a valid file with duplicates. The checkbox is cleared on every redraw, so
// duplicates are never imported on a choice made for an earlier file.
void FImporta::Mostra() {
    etichettaRiepilogo->setText(TestoRiepilogo());
    MostraAnteprima();
    const bool problemi = !percorso.isEmpty() && !esame.Valido();
    testoProblemi->setPlainText(problemi ? esame.Messaggio() : QString());
    testoProblemi->setVisible(problemi);
    const bool doppie = esame.Valido() && esame.doppie > 0;
    etichettaDoppie->setText(doppie ? esame.MessaggioDoppie() : QString());
    etichettaDoppie->setVisible(doppie);
    casellinaAncheDoppie->setChecked(false);
    casellinaAncheDoppie->setVisible(doppie);
    Abilita();
}

QString FImporta::TestoRiepilogo() const {
    // An unreadable file, or none, gives no summary; a readable but invalid file still shows
    // encoding, separator and row count.
    if (percorso.isEmpty() || esame.esito == EsameImportazione::Esito::Illeggibile)
        return {};
    QString testo = QString("Codifica %1, separatore \"%2\", righe di dati: %3.")
                        .arg(esame.codifica, QString(esame.separatore), Numero(esame.righe));
    // For example, 250 rows with a 20-row preview add " Le prime 20 come saranno scritte:"; when
    // every row fits in the preview, the count is left out.
    if (esame.Valido())
        testo += esame.righe > esame.anteprima.size()
                     ? QString(" Le prime %1 come saranno scritte:").arg(esame.anteprima.size())
                     : QString(" Come saranno scritte:");
    return testo;
}

void FImporta::MostraAnteprima() {
    // Dropping to zero rows first removes the old items before the table is sized for the new
    // preview.
    tabellaAnteprima->setRowCount(0);
    tabellaAnteprima->setRowCount(int(esame.anteprima.size()));
    for (int r = 0; r < esame.anteprima.size(); ++r) {
        const QList<QString> celle = Celle(esame.anteprima.at(r));
        for (int c = 0; c < celle.size(); ++c) {
            auto* cella = new QTableWidgetItem(celle.at(c));
            if (c == Importo)
                cella->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            tabellaAnteprima->setItem(r, c, cella);
        }
        // Il numero della riga del file, lo stesso dei messaggi.
        tabellaAnteprima->setVerticalHeaderItem(
            r, new QTableWidgetItem(QString::number(esame.righeAnteprima.value(r))));
    }
    tabellaAnteprima->resizeColumnsToContents();
}

// "Importa" solo per un file valido con righe, e con le doppie solo se lo si è chiesto.
// Senza file Invio lo fa scegliere; con un file da non importare chiude.
void FImporta::Abilita() {
    // For example, a valid file of 40 rows with 3 duplicates stays disabled until the duplicates
    // box is ticked; with 0 rows, or while work runs, it stays disabled whatever the box says.
    const bool pronto = !inCorso && !percorso.isEmpty() && esame.Valido() && esame.righe > 0 &&
                        (esame.doppie == 0 || casellinaAncheDoppie->isChecked());
    bottoneImporta->setEnabled(pronto);
    QPushButton* predefinito = pronto               ? bottoneImporta
                               : percorso.isEmpty() ? bottoneScegli
                                                    : bottoneChiudi;
    // Only one button of a dialog is the default, so this moves the default from the previous one.
    predefinito->setDefault(true);
}

void FImporta::Lavoro(bool inizia) {
    // inCorso is set before Abilita runs, so Importa stays disabled for the whole run and reject
    // ignores closing.
    inCorso = inizia;
    barraAvanzamento->setValue(0);
    barraAvanzamento->setVisible(inizia);
    // The file choice, both options and Chiudi are locked during the work, so neither the file nor
    // the options change mid-run; Importa follows Abilita.
    for (QWidget* w : std::initializer_list<QWidget*>{bottoneScegli, casellinaAncheDoppie,
                                                      casellinaIncludi, bottoneChiudi})
        w->setEnabled(!inizia);
    Abilita();
}

void FImporta::Avanza(qint64 fatti, qint64 totale) {
    // The count is scaled to the bar's 0–1000 range in 64 bits, and qMax keeps a zero total from
    // dividing by zero: 3 of 8 gives 375. The bar is only set on a change.
    const int valore = int(1000 * fatti / qMax<qint64>(totale, 1));
    if (valore != barraAvanzamento->value())
        barraAvanzamento->setValue(valore);
}

// L'esame o l'importazione nel lavoro, con la finestra dell'avanzamento; vero se è arrivato
// in fondo (un errore è già stato mostrato).
bool FImporta::NelLavoro(
    const QString& testo, const QString& cosa,
    const std::function<void(Connessione&, const AvanzamentoImportazione&)>& passo) {
    Lavoro(true);
    RichiestaLavoro lavoro;
    lavoro.titolo = Titolo;
    lavoro.testo = testo;
    lavoro.cosa = cosa;
    // Progress reported by the work comes back here and drives the dialog's own bar.
    lavoro.avanzamento = [this](qint64 f, qint64 t, const QString&) { Avanza(f, t); };
    // ::Lavoro names the global type, since inside the class Lavoro is the member function; the
    // step receives the connection and a callback that forwards progress to l.
    const bool riuscito = EseguiLavoro(ctx, this, lavoro, [&](::Lavoro& l, Connessione* c) {
        passo(*c, [&l](qint64 f, qint64 t) { l.Avanza(f, t); });
    });
    Lavoro(false);
    return riuscito;
}

void FImporta::Conferma() {
    // Conferma is public, so it repeats the enabled check rather than relying on the button.
    if (!bottoneImporta->isEnabled())
        return;
    // The first value fills includi, which TestoEsito reads back to choose the message.
    const OpzioniImportazione opzioni{casellinaIncludi->isChecked(),
                                      casellinaAncheDoppie->isChecked()};
    EsitoImportazione esito;
    const bool riuscito = NelLavoro(
        "Importazione dei beneficiari in corso…", "I beneficiari non sono stati importati.",
        [&](Connessione& c, const AvanzamentoImportazione& avanza) {
            esito = ImportaBeneficiari(c, ocod, percorso, opzioni, avanza);
        });
    // Il file o l'archivio sono cambiati dopo l'esame: la finestra mostra com'è ora.
    if (!riuscito) {
        Esamina(percorso);
        return;
    }
    Messaggi(ctx).Informa(this, Titolo, TestoEsito(esito, opzioni.includi), Icona::Informazione);
    // The dialog is accepted only after a successful import.
    accept();
}
