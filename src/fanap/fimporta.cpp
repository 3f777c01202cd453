#include "fanap/fimporta.h"

#include "dati/contesto.h"
#include "interfaccia/confine.h"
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
const QStringList Titoli{
    "Cognome", "Nome",   "Codice fiscale estero", "Stato", "Nascita", "Anno", "Mese", "Giorno",
    "Valuta",  "Importo"};

QString Numero(int n) {
    return Italiano().toString(n);
}

QList<QString> Celle(const SchedaBeneficiario& s) {
    return {s.ACOG,   s.ANOME,  s.ACF,   s.ASTATO, s.ANASD,
            s.DCANNO, s.DCMESE, s.DCGIO, s.DCVAL,  s.DCIMPO};
}

QString TestoEsito(const EsitoImportazione& esito, bool includi) {
    QString testo = "Beneficiari importati: " + Numero(esito.importate);
    if (includi)
        testo += "\nInclusi nella prossima comunicazione: " + Numero(esito.incluse) +
                 ", segnalati con errori: " + Numero(esito.segnalate);
    return testo;
}

} // namespace

FImporta::FImporta(Contesto& contesto, QWidget* padre)
    : QDialog(padre), Soggetto(new QLabel(this)), NomeFile(new QLineEdit(this)),
      Scegli(new QPushButton("&Scegli file…", this)), Riepilogo(new QLabel(this)),
      Anteprima(new QTableWidget(0, Titoli.size(), this)), Problemi(new QPlainTextEdit(this)),
      AvvisoDoppie(new QLabel(this)),
      AncheDoppie(new QCheckBox("Importa &anche le righe già presenti", this)),
      Includi(new QCheckBox("I&ncludi nella prossima comunicazione", this)),
      Barra(new QProgressBar(this)), Importa(new QPushButton("&Importa", this)),
      Chiudi(new QPushButton("&Chiudi", this)), ctx(contesto), ocod(contesto.nav.OcodCorrente),
      cartella(QDir::homePath()) {
    setObjectName("FImporta");
    setWindowTitle(Titolo);
    resize(PixelDaTwips(13500, this), PixelDaTwips(9000, this));
    setMinimumSize(size());
    QFont grassetto = Soggetto->font();
    grassetto.setBold(true);
    Soggetto->setFont(grassetto);
    Soggetto->setText("Soggetto obbligato: " + ocod + " - " + ctx.nav.NomeSoggetto);
    NomeFile->setReadOnly(true);
    NomeFile->setFocusPolicy(Qt::ClickFocus);
    NomeFile->setPlaceholderText("nessun file scelto");
    Anteprima->setHorizontalHeaderLabels(Titoli);
    Anteprima->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Anteprima->setSelectionBehavior(QAbstractItemView::SelectRows);
    Anteprima->setAlternatingRowColors(true);
    Anteprima->verticalHeader()->setDefaultSectionSize(Anteprima->fontMetrics().height() + 6);
    Anteprima->horizontalHeader()->setStretchLastSection(true);
    Problemi->setReadOnly(true);
    Problemi->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Tab esce dall'anteprima invece di girare fra le sue celle.
    Anteprima->setTabKeyNavigation(false);
    AvvisoDoppie->setWordWrap(true);
    Barra->setRange(0, 1000);
    Barra->setTextVisible(false);
    Barra->hide();
    // Invio preme il pulsante che ha il fuoco: su "Chiudi" chiude, mai l'importazione.

    auto* file = new QHBoxLayout;
    file->addWidget(new QLabel("File:"));
    file->addWidget(NomeFile, 1);
    file->addWidget(Scegli);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addWidget(Includi);
    pulsanti->addStretch();
    pulsanti->addWidget(Importa);
    pulsanti->addWidget(Chiudi);
    auto* v = new QVBoxLayout(this);
    v->addWidget(Soggetto);
    v->addLayout(file);
    v->addWidget(Riepilogo);
    v->addWidget(Anteprima, 3);
    v->addWidget(Problemi, 2);
    v->addWidget(AvvisoDoppie);
    v->addWidget(AncheDoppie);
    v->addWidget(Barra);
    v->addLayout(pulsanti);
    setTabOrder(Scegli, Anteprima);
    setTabOrder(Anteprima, Problemi);
    setTabOrder(Problemi, AncheDoppie);
    setTabOrder(AncheDoppie, Includi);
    setTabOrder(Includi, Importa);
    setTabOrder(Importa, Chiudi);

    connect(Scegli, &QPushButton::clicked, this, &FImporta::ScegliFile);
    connect(AncheDoppie, &QCheckBox::toggled, this, &FImporta::Abilita);
    connect(Importa, &QPushButton::clicked, this, &FImporta::Conferma);
    connect(Chiudi, &QPushButton::clicked, this, &QDialog::reject);
    Mostra();
    Scegli->setFocus();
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
    const QString scelto = File(ctx).FileDaAprire(
        this, "Indica il file CSV dei beneficiari da importare", cartella, Filtro);
    if (!scelto.isEmpty()) {
        cartella = QFileInfo(scelto).absolutePath();
        Esamina(scelto);
    } else if (percorso.isEmpty()) {
        Chiudi->setFocus();
    }
}

// Il percorso per copia: può essere quello del file appena esaminato.
void FImporta::Esamina(QString scelto) {
    percorso.clear();
    esame = EsameImportazione();
    NomeFile->setText(QDir::toNativeSeparators(scelto));
    Mostra();
    EsameImportazione letto;
    Lavoro(true);
    RichiestaLavoro lavoro;
    lavoro.titolo = Titolo;
    lavoro.testo = "Esame del file dei beneficiari in corso…";
    lavoro.cosa = "Impossibile esaminare il file dei beneficiari.";
    lavoro.avanzamento = [this](qint64 f, qint64 t, const QString&) { Avanza(f, t); };
    // Annullato l'esame, il file resta da scegliere come dopo un errore.
    const bool riuscito = EseguiLavoro(ctx, this, lavoro, [&](::Lavoro& l, Connessione* c) {
        letto = EsaminaImportazione(*c, ocod, scelto,
                                    [&l](qint64 f, qint64 t) { l.Avanza(f, t); });
    });
    Lavoro(false);
    if (riuscito) {
        percorso = scelto;
        esame = letto;
    } else {
        NomeFile->clear();
    }
    Mostra();
    // Il fuoco va dove serve: la casella delle doppie, "Importa", o "Chiudi".
    if (!AncheDoppie->isHidden())
        AncheDoppie->setFocus();
    else if (Importa->isEnabled())
        Importa->setFocus();
    else
        Chiudi->setFocus();
}

void FImporta::Mostra() {
    Riepilogo->setText(TestoRiepilogo());
    MostraAnteprima();
    const bool problemi = !percorso.isEmpty() && !esame.Valido();
    Problemi->setPlainText(problemi ? esame.Messaggio() : QString());
    Problemi->setVisible(problemi);
    const bool doppie = esame.Valido() && esame.doppie > 0;
    AvvisoDoppie->setText(doppie ? esame.MessaggioDoppie() : QString());
    AvvisoDoppie->setVisible(doppie);
    AncheDoppie->setChecked(false);
    AncheDoppie->setVisible(doppie);
    Abilita();
}

QString FImporta::TestoRiepilogo() const {
    if (percorso.isEmpty() || esame.esito == EsameImportazione::Esito::Illeggibile)
        return {};
    QString testo = QString("Codifica %1, separatore \"%2\", righe di dati: %3.")
                        .arg(esame.codifica, QString(esame.separatore), Numero(esame.righe));
    if (esame.Valido())
        testo += esame.righe > esame.anteprima.size()
                     ? QString(" Le prime %1 come saranno scritte:").arg(esame.anteprima.size())
                     : QString(" Come saranno scritte:");
    return testo;
}

void FImporta::MostraAnteprima() {
    Anteprima->setRowCount(0);
    Anteprima->setRowCount(int(esame.anteprima.size()));
    for (int r = 0; r < esame.anteprima.size(); ++r) {
        const QList<QString> celle = Celle(esame.anteprima.at(r));
        for (int c = 0; c < celle.size(); ++c) {
            auto* cella = new QTableWidgetItem(celle.at(c));
            if (c == Importo)
                cella->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            Anteprima->setItem(r, c, cella);
        }
        // Il numero della riga del file, lo stesso dei messaggi.
        Anteprima->setVerticalHeaderItem(
            r, new QTableWidgetItem(QString::number(esame.righeAnteprima.value(r))));
    }
    Anteprima->resizeColumnsToContents();
}

// "Importa" solo per un file valido con righe, e con le doppie solo se lo si è chiesto.
// Senza file Invio lo fa scegliere; con un file da non importare chiude.
void FImporta::Abilita() {
    const bool pronto = !inCorso && !percorso.isEmpty() && esame.Valido() && esame.righe > 0 &&
                        (esame.doppie == 0 || AncheDoppie->isChecked());
    Importa->setEnabled(pronto);
    QPushButton* predefinito = pronto ? Importa : percorso.isEmpty() ? Scegli : Chiudi;
    predefinito->setDefault(true);
}

void FImporta::Lavoro(bool inizia) {
    inCorso = inizia;
    Barra->setValue(0);
    Barra->setVisible(inizia);
    for (QWidget* w : std::initializer_list<QWidget*>{Scegli, AncheDoppie, Includi, Chiudi})
        w->setEnabled(!inizia);
    Abilita();
}

void FImporta::Avanza(qint64 fatti, qint64 totale) {
    const int valore = int(1000 * fatti / qMax<qint64>(totale, 1));
    if (valore != Barra->value())
        Barra->setValue(valore);
}

void FImporta::Conferma() {
    if (!Importa->isEnabled())
        return;
    const OpzioniImportazione opzioni{Includi->isChecked(), AncheDoppie->isChecked()};
    EsitoImportazione esito;
    Lavoro(true);
    RichiestaLavoro lavoro;
    lavoro.titolo = Titolo;
    lavoro.testo = "Importazione dei beneficiari in corso…";
    lavoro.cosa = "I beneficiari non sono stati importati.";
    lavoro.avanzamento = [this](qint64 f, qint64 t, const QString&) { Avanza(f, t); };
    const bool riuscito = EseguiLavoro(ctx, this, lavoro, [&](::Lavoro& l, Connessione* c) {
        esito = ImportaBeneficiari(*c, ocod, percorso, opzioni,
                                   [&l](qint64 f, qint64 t) { l.Avanza(f, t); });
    });
    Lavoro(false);
    // Il file o l'archivio sono cambiati dopo l'esame: la finestra mostra com'è ora.
    if (!riuscito) {
        Esamina(percorso);
        return;
    }
    Messaggi(ctx).Informa(this, Titolo, TestoEsito(esito, opzioni.includi), Icona::Informazione);
    accept();
}
