/*
 * Shows the register of created communications, one row per entry joined with its send record,
 * filtered by subject, year and state, and acts on the current row. The constructor only builds
 * and wires the controls; Carica fills the list, either when called from outside or when a filter
 * changes. Carica reads entries and sends, rebuilds the year choices, filters, refills the model
 * and keeps the previous current entry by its id. Every button works on the current row's id
 * (VoceCorrente) and state text (StatoCorrente). Actions that write to the database reload through
 * CambiaAnnoOStato, and their errors go through AzioneProtetta or EseguiLavoro.
 */
#include "fcrea/fregistro.h"
#include "fcrea/celle.h"
#include "interfaccia/moduli.h"

#include "comunicazione/invio.h"
#include "comunicazione/registrocom.h"
#include "comunicazione/riselezione.h"
#include "distinta/distinta.h"
#include "fcrea/dialogoesito.h"
#include "fcrea/dialogoinvio.h"
#include "fcrea/dimensioni.h"
#include "fcrea/fdocumenti.h"
#include "interfaccia/confine.h"
#include "interfaccia/contestofinestre.h"
#include "interfaccia/dialoghi.h"
#include "interfaccia/stampa.h"
#include "interfaccia/twips.h"

#include "base/formati.h"
#include "interfaccia/dialogolavoro.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>

#include <QLocale>
#include <QPushButton>
#include <QSet>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Riga appends its cells in this same order, twelve in all: ten from the entry and two from
// CelleInvio. The column indices used elsewhere (Numero, Stato, File…) must match these positions.
const QStringList Titoli{"N.",         "Data",    "Soggetto", "Anno",  "Record",  "Prima",
                         "Correzione", "Importi", "File",     "Stato", "Inviata", "Protocollo"};

// First item of the year and state combos; Filtrata treats index 0 as no filter, so this text is
// only a label.
const QString TuttiGliAnni = "Tutti gli anni";
const QString TuttiGliStati = "Tutti gli stati";

// Data e protocollo dell'invio; l'invio e l'esito interi, con le note, nel suggerimento.
QList<QStandardItem*> CelleInvio(const std::optional<InvioRegistrato>& invio) {
    // A missing or unsent record still yields two empty cells, so every row keeps twelve columns.
    if (!invio || !invio->Inviata())
        return {CellaTesto(""), CellaTesto("")};
    const QDate data = invio->invio.data;
    QStringList suggerimento{DescriviInvio(*invio)};
    if (!invio->invio.nota.isEmpty())
        suggerimento << "Nota dell'invio: " + invio->invio.nota;
    if (!invio->esito.nota.isEmpty())
        suggerimento << "Nota dell'esito: " + invio->esito.nota;
    // The QDate is passed alongside the text because dd/MM/yyyy text would not sort
    // chronologically.
    QList<QStandardItem*> celle{Cella(data.toString("dd/MM/yyyy"), data),
                                CellaTesto(invio->invio.protocollo)};
    // Both cells share one tooltip: the full send description plus any send and outcome notes, one
    // per line.
    for (QStandardItem* cella : celle)
        cella->setToolTip(suggerimento.join("\n"));
    return celle;
}

QList<QStandardItem*> Riga(const VoceRegistro& v, const std::optional<InvioRegistrato>& invio) {
    QStandardItem* file = CellaTesto(v.file);
    // The File column is elided in the middle, so the full path, and the hash when known, go in
    // the tooltip.
    file->setToolTip(v.file + (v.sha256.isEmpty() ? QString() : "\nSHA-256: " + v.sha256));
    QStandardItem* importi = CellaTesto(v.totali);
    // The Importi column is capped in AdattaColonne, so the full totals are only in the tooltip.
    importi->setToolTip(v.totali);
    return QList<QStandardItem*>{CellaNumero(v.id),
                                 Cella(DataOra(v.creata), v.creata),
                                 CellaTesto(v.ocod),
                                 Cella(v.anno, v.anno, Qt::AlignCenter),
                                 CellaNumero(v.Record()),
                                 CellaNumero(v.record1),
                                 CellaNumero(v.record2),
                                 importi,
                                 file,
                                 CellaTesto(v.stato)} +
           CelleInvio(invio);
}

} // namespace

// The filter combos and send buttons are created in PreparaFiltri and PreparaInvio, which must run
// before the layout below adds them.
FRegistro::FRegistro(ContestoFinestre& contesto, const SoggettoCorrente& corrente, QWidget* padre)
    : QDialog(padre), elencoVoci(new QTreeView(this)),
      casellinaTutti(new QCheckBox("&Tutti i soggetti", this)),
      etichettaRiepilogo(new QLabel(this)), bottoneDistinta(new QPushButton("&Distinta…", this)),
      bottoneDistintaPdf(new QPushButton("Distinta in &PDF…", this)),
      bottoneChiudi(new QPushButton("Chiudi", this)), ctx(contesto), soggetto(corrente),
      modello(new QStandardItemModel(this)) {
    setObjectName("FRegistro");
    PreparaFiltri();
    PreparaInvio();
    // I nomi dei controlli di una volta, con cui li cercano le prove.
    Nomina({{elencoVoci, "Elenco"},
            {casellinaTutti, "Tutti"},
            {etichettaRiepilogo, "Riepilogo"},
            {bottoneDistinta, "DistintaStampa"},
            {bottoneDistintaPdf, "DistintaPdf"},
            {bottoneChiudi, "Chiudi"}});
    setWindowTitle("Registro comunicazioni");
    modello->setHorizontalHeaderLabels(Titoli);
    // Sorting compares each cell's stored value rather than its text; Carica and VoceCorrente also
    // read the entry id from Numero's UserRole.
    modello->setSortRole(Qt::UserRole);
    for (int c : {Numero, Record, Prima, Correzione})
        modello->horizontalHeaderItem(c)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    elencoVoci->setModel(modello);
    elencoVoci->setRootIsDecorated(false);
    elencoVoci->setUniformRowHeights(true);
    elencoVoci->setAllColumnsShowFocus(true);
    elencoVoci->setItemsExpandable(false);
    elencoVoci->setSelectionBehavior(QAbstractItemView::SelectRows);
    elencoVoci->setSelectionMode(QAbstractItemView::SingleSelection);
    elencoVoci->setEditTriggers(QAbstractItemView::NoEditTriggers);
    elencoVoci->setTextElideMode(Qt::ElideMiddle);
    elencoVoci->header()->setStretchLastSection(false);
    // Only File stretches and the last section does not, so any extra width goes to the path.
    elencoVoci->header()->setSectionResizeMode(File, QHeaderView::Stretch);
    // The default order is newest id first; it is set before sorting is enabled so that order
    // applies from the start.
    elencoVoci->header()->setSortIndicator(Numero, Qt::DescendingOrder);
    elencoVoci->setSortingEnabled(true);
    // Invio chiude anche dall'elenco: qui non c'è altro da fare.
    bottoneChiudi->setDefault(true);

    // Senza soggetto corrente si vedono sempre tutti.
    casellinaTutti->setChecked(soggetto.Vuoto());
    // With no current subject the box is forced on and locked, so the list always covers all
    // subjects.
    casellinaTutti->setEnabled(!soggetto.Vuoto());

    auto* sopra = new QHBoxLayout;
    sopra->addWidget(etichettaRiepilogo, 1);
    sopra->addWidget(casellinaTutti);
    sopra->addWidget(sceltaAnno);
    sopra->addWidget(sceltaStato);
    auto* sotto = new QHBoxLayout;
    sotto->addWidget(bottoneInviata);
    sotto->addWidget(bottoneEsito);
    sotto->addWidget(bottoneRiseleziona);
    sotto->addStretch();
    sotto->addWidget(bottoneDistinta);
    sotto->addWidget(bottoneDistintaPdf);
    // PulsanteDocumenti connects to the selection model, which exists only after setModel above.
    sotto->addWidget(PulsanteDocumenti());
    sotto->addWidget(bottoneChiudi);
    auto* v = new QVBoxLayout(this);
    v->addLayout(sopra);
    v->addWidget(elencoVoci);
    v->addWidget(etichettaAvviso);
    v->addLayout(sotto);
    setTabOrder(elencoVoci, casellinaTutti);
    setTabOrder(casellinaTutti, sceltaAnno);
    setTabOrder(sceltaAnno, sceltaStato);
    setTabOrder(sceltaStato, bottoneInviata);
    setTabOrder(bottoneInviata, bottoneEsito);
    setTabOrder(bottoneEsito, bottoneRiseleziona);
    setTabOrder(bottoneRiseleziona, bottoneDistinta);
    setTabOrder(bottoneDistinta, bottoneDistintaPdf);
    setTabOrder(bottoneDistintaPdf, bottoneChiudi);
    elencoVoci->setFocus();
    bottoneDistinta->setAutoDefault(false);
    bottoneDistintaPdf->setAutoDefault(false);
    bottoneDistinta->setToolTip("Anteprima di stampa della distinta della comunicazione scelta");
    bottoneDistintaPdf->setToolTip("Salva in PDF la distinta della comunicazione scelta");

    // Toggling the box reloads; if the reload fails, CambiaFiltro puts the box back.
    connect(casellinaTutti, &QCheckBox::toggled, this, &FRegistro::CambiaFiltro);
    // Both handlers re-evaluate the buttons from the new current row's state.
    connect(elencoVoci->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &FRegistro::AbilitaDistinta);
    connect(elencoVoci->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &FRegistro::AbilitaInvio);
    connect(bottoneDistinta, &QPushButton::clicked, this, &FRegistro::MostraDistinta);
    connect(bottoneDistintaPdf, &QPushButton::clicked, this, &FRegistro::DistintaInPdf);
    connect(bottoneChiudi, &QPushButton::clicked, this, &QDialog::reject);
}

// DimensioneIniziale uses the width computed by AdattaColonne, so Carica should run before the
// first show. Later shows keep the user's size but recentre the dialog.
void FRegistro::showEvent(QShowEvent* evento) {
    if (!dimensionata) {
        resize(DimensioneIniziale());
        dimensionata = true;
    }
    CentraSulloSchermo(this);
    QDialog::showEvent(evento);
}

// The read happens before the model is cleared, so an error thrown here leaves the previous rows
// visible.
void FRegistro::Carica() {
    const bool tutti = casellinaTutti->isChecked();
    // When all subjects are wanted, an empty code is passed instead of the subject's.
    const QList<VoceRegistro> lette =
        RegistroComunicazioni::Leggi(ctx.Db(), tutti ? QString() : soggetto.codice);
    // All send records, keyed by entry id and looked up once per row below.
    const QHash<int, InvioRegistrato> invii = LeggiInvii(ctx.Db());
    // Year choices come from every entry read, before filtering, so a year stays selectable even
    // when the state filter hides all its rows.
    QStringList anni;
    for (const VoceRegistro& voce : lette)
        anni << voce.anno;
    ScegliAnni(anni);
    QList<VoceRegistro> voci;
    for (const VoceRegistro& voce : lette)
        if (Filtrata(voce.anno, voce.stato))
            voci << voce;

    // La voce corrente resta corrente, se c'è ancora.
    const QModelIndex corrente = elencoVoci->currentIndex();
    // The current entry's id is remembered before the rows are removed, since the row index will
    // not survive the refill.
    const QVariant prima =
        corrente.isValid() ? modello->index(corrente.row(), Numero).data(Qt::UserRole) : QVariant();
    modello->removeRows(0, modello->rowCount());
    for (const VoceRegistro& voce : voci)
        modello->appendRow(Riga(voce, invii.contains(voce.id)
                                          ? std::optional<InvioRegistrato>(invii.value(voce.id))
                                          : std::nullopt));
    // Applies the header's current column and order to the rebuilt rows.
    elencoVoci->sortByColumn(elencoVoci->header()->sortIndicatorSection(),
                             elencoVoci->header()->sortIndicatorOrder());
    AdattaColonne();
    // If the remembered id is gone (filtered out, or first load), row 0 becomes current.
    int riga = 0;
    for (int r = 0; r < modello->rowCount(); ++r)
        if (prima.isValid() && modello->index(r, Numero).data(Qt::UserRole) == prima)
            riga = r;
    // With no rows nothing is current, StatoCorrente returns empty and every state-dependent
    // button ends up disabled.
    if (modello->rowCount() > 0)
        elencoVoci->setCurrentIndex(modello->index(riga, 0));
    // Called directly because setCurrentIndex emits no change when the same index stays current,
    // yet the rows behind it are new.
    AbilitaDistinta();
    AbilitaInvio();

    // For example 0 gives "nessuna comunicazione", 1 gives "1 comunicazione", and 5 gives "5
    // comunicazioni".
    const QString quanti = voci.isEmpty()     ? QString("nessuna comunicazione")
                           : voci.size() == 1 ? QString("1 comunicazione")
                                              : QString("%1 comunicazioni").arg(voci.size());
    etichettaRiepilogo->setText(tutti ? "Tutti i soggetti: " + quanti
                                      : "Soggetto " + soggetto.codice + " - " + soggetto.nome +
                                            ": " + quanti);
}

// Sizes every column except File to its contents, then caps Importi at 3600 twips and Protocollo
// at 2400 twips.
void FRegistro::AdattaColonne() {
    for (int c = 0; c < modello->columnCount(); ++c)
        if (c != File)
            elencoVoci->resizeColumnToContents(c);
    // Importi di molte valute: per intero nel suggerimento.
    elencoVoci->setColumnWidth(Importi,
                               qMin(elencoVoci->columnWidth(Importi), PixelDaTwips(3600, this)));
    elencoVoci->setColumnWidth(Protocollo,
                               qMin(elencoVoci->columnWidth(Protocollo), PixelDaTwips(2400, this)));
    // The natural width includes File at full width and is what DimensioneIniziale starts from.
    larghezzaNaturale = LarghezzaColonneIntere(elencoVoci);
    // Un percorso lungo non nasconde lo stato: si accorcia nel mezzo, intero nel suggerimento.
    const int file = LarghezzaIntera(elencoVoci, File);
    // The minimum replaces File's full width with at most 1800 twips. For example, natural width
    // 1000 px, File 400 px, and 1800 twips coming to 120 px give 1000 - 400 + 120 = 720 px.
    elencoVoci->setMinimumWidth(larghezzaNaturale - file + qMin(file, PixelDaTwips(1800, this)));
}

QSize FRegistro::DimensioneIniziale() const {
    return DimensioneConElenco(this, larghezzaNaturale, PixelDaTwips(6000, this));
}

// Counts the rows as shown, after filtering.
int FRegistro::Righe() const {
    return modello->rowCount();
}

// Returns display text, not the sort value.
QString FRegistro::Testo(int riga, int colonna) const {
    return modello->index(riga, colonna).data().toString();
}

// Dopo un errore la scelta torna com'era, con l'elenco di prima.
void FRegistro::CambiaFiltro(bool tutti) {
    // AzioneProtetta returns true on success. On failure the box is reset with its signals
    // blocked, so the reset does not trigger another reload.
    if (AzioneProtetta(ctx, this, "Impossibile leggere il registro delle comunicazioni.",
                       [this] { Carica(); }))
        return;
    const QSignalBlocker blocco(casellinaTutti);
    casellinaTutti->setChecked(!tutti);
}

// 0 means no current row; PulsanteDocumenti and MostraDocumenti rely on this.
int FRegistro::VoceCorrente() const {
    const QModelIndex corrente = elencoVoci->currentIndex();
    return corrente.isValid() ? modello->index(corrente.row(), Numero).data(Qt::UserRole).toInt()
                              : 0;
}

// La distinta è di una comunicazione creata: le altre non hanno un file sicuro.
void FRegistro::AbilitaDistinta() {
    // Decided from the current row's state text; with no row, the empty state disables both
    // buttons.
    const bool completata = RegistroComunicazioni::Creata(StatoCorrente());
    bottoneDistinta->setEnabled(completata);
    bottoneDistintaPdf->setEnabled(completata);
}

namespace {

// La distinta letta nel lavoro, con la sua connessione; nulla dopo un errore (già mostrato)
// o un annullamento.
std::optional<Distinta> DistintaDelLavoro(ContestoFinestre& ctx, QWidget* finestra, int voce,
                                          const QString& cosa) {
    // Reads on the job's own connection c, not ctx.Db(); a false return from EseguiLavoro yields
    // nullopt.
    std::optional<Distinta> distinta;
    RichiestaLavoro lavoro;
    lavoro.titolo = "Distinta";
    lavoro.testo = "Preparazione della distinta in corso…";
    lavoro.cosa = cosa;
    if (!EseguiLavoro(ctx, finestra, lavoro,
                      [&](Lavoro&, Connessione* c) { distinta = LeggiDistinta(*c, voce); }))
        return std::nullopt;
    return distinta;
}

} // namespace

void FRegistro::MostraDistinta() {
    if (const std::optional<Distinta> distinta =
            DistintaDelLavoro(ctx, this, VoceCorrente(), "Impossibile preparare la distinta."))
        AnteprimaDiStampa(ctx, this, ProspettoDistinta(*distinta));
}

void FRegistro::DistintaInPdf() {
    // The same message covers both the read failure and the write failure.
    const QString cosa = "Impossibile scrivere la distinta in PDF.";
    const std::optional<Distinta> letta = DistintaDelLavoro(ctx, this, VoceCorrente(), cosa);
    if (!letta)
        return;
    AzioneProtetta(ctx, this, cosa, [&] {
        const Distinta& distinta = *letta;
        // The proposed file sits next to the communication's file; for example, id 12 with file
        // /x/com.txt proposes /x/distinta-12-com.pdf.
        const QFileInfo file(distinta.voce.file);
        const QString proposto = file.dir().filePath(
            QString("distinta-%1-%2.pdf").arg(distinta.voce.id).arg(file.completeBaseName()));
        const QString percorso =
            FileDaScrivere(ctx, this, "Indica dove salvare la distinta", proposto, "PDF (*.pdf)");
        // An empty path means the user cancelled, so no message is shown.
        if (percorso.isEmpty())
            return;
        // The confirmation is shown only when the write succeeds.
        if (!ScriviPdfConAvanzamento(this, ProspettoDistinta(distinta), percorso))
            return;
        Messaggi(ctx).Informa(this, "Distinta", "Distinta salvata in " + percorso,
                              Icona::Informazione);
    });
}

// The state list is fixed here, while the year list is rebuilt by ScegliAnni on every load.
void FRegistro::PreparaFiltri() {
    sceltaAnno = new QComboBox(this);
    sceltaStato = new QComboBox(this);
    Nomina({{sceltaAnno, "Anno"}, {sceltaStato, "StatoScelto"}});
    sceltaAnno->addItem(TuttiGliAnni);
    sceltaAnno->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    sceltaAnno->setToolTip("Solo le comunicazioni di quell'anno di riferimento");
    namespace RC = RegistroComunicazioni;
    sceltaStato->addItems({TuttiGliStati, RC::Completata, RC::Inviata, RC::Accolta, RC::Scartata,
                           RC::InCorso, RC::Interrotta, RC::InPreparazione});
    sceltaStato->setToolTip("Solo le comunicazioni in quello stato");
    // A change in either combo reloads from the database, not just refilters the rows already
    // shown.
    connect(sceltaAnno, &QComboBox::currentIndexChanged, this, &FRegistro::CambiaAnnoOStato);
    connect(sceltaStato, &QComboBox::currentIndexChanged, this, &FRegistro::CambiaAnnoOStato);
}

// Gli anni delle voci lette, dal più recente; l'anno scelto resta, se c'è ancora.
void FRegistro::ScegliAnni(const QStringList& anni) {
    // Duplicates are removed through a set, then the years are sorted as strings in descending
    // order. For example {"2023","2024","2023"} becomes "2024","2023"; this ordering works for
    // four-digit years.
    QStringList elenco = QSet<QString>(anni.begin(), anni.end()).values();
    std::sort(elenco.begin(), elenco.end(), std::greater<>());
    const QString scelto = sceltaAnno->currentText();
    // Without the blocker, clear and addItems would emit currentIndexChanged and start
    // CambiaAnnoOStato, and so Carica, again.
    const QSignalBlocker blocco(sceltaAnno);
    sceltaAnno->clear();
    sceltaAnno->addItem(TuttiGliAnni);
    sceltaAnno->addItems(elenco);
    // findText returns -1 when the chosen year has gone, so qMax falls back to index 0, all years.
    sceltaAnno->setCurrentIndex(qMax(0, sceltaAnno->findText(scelto)));
}

bool FRegistro::Filtrata(const QString& anno, const QString& stato) const {
    // An index of 0, or -1 for an empty combo, lets any value pass on that side.
    return (sceltaAnno->currentIndex() <= 0 || sceltaAnno->currentText() == anno) &&
           (sceltaStato->currentIndex() <= 0 || sceltaStato->currentText() == stato);
}

void FRegistro::CambiaAnnoOStato() {
    AzioneProtetta(ctx, this, "Impossibile leggere il registro delle comunicazioni.",
                   [this] { Carica(); });
}

// The buttons are created here because the constructor's layout needs them.
void FRegistro::PreparaInvio() {
    bottoneInviata = new QPushButton("Segna come &inviata…", this);
    bottoneEsito = new QPushButton("&Esito…", this);
    bottoneRiseleziona = new QPushButton("&Riseleziona le righe…", this);
    etichettaAvviso = new QLabel(this);
    Nomina({{bottoneInviata, "SegnaInviata"},
            {bottoneEsito, "Esito"},
            {bottoneRiseleziona, "Riseleziona"},
            {etichettaAvviso, "Avviso"}});
    bottoneInviata->setToolTip("Data, protocollo della ricevuta e canale dell'invio");
    bottoneEsito->setToolTip("Comunicazione accolta o scartata");
    bottoneRiseleziona->setToolTip(
        "Include nella prossima comunicazione le righe della comunicazione scartata");
    // Auto-default is turned off so Enter keeps going to Chiudi.
    for (QPushButton* b : {bottoneInviata, bottoneEsito, bottoneRiseleziona})
        b->setAutoDefault(false);
    etichettaAvviso->setWordWrap(true);
    etichettaAvviso->setVisible(false);
    connect(bottoneInviata, &QPushButton::clicked, this, &FRegistro::SegnaInviata);
    connect(bottoneEsito, &QPushButton::clicked, this, &FRegistro::RegistraEsito);
    // The id is read at click time, not when the connection is made.
    connect(bottoneRiseleziona, &QPushButton::clicked, this,
            [this] { Riseleziona(VoceCorrente()); });
}

QString FRegistro::StatoCorrente() const {
    const QModelIndex corrente = elencoVoci->currentIndex();
    // The empty result with no current row makes every state comparison below false.
    return corrente.isValid() ? modello->index(corrente.row(), Stato).data().toString() : QString();
}

// Si segna inviata una voce completata (o di nuovo una inviata, per correggere); l'esito
// viene dopo l'invio; si riselezionano le righe di una voce scartata.
void FRegistro::AbilitaInvio() {
    namespace RC = RegistroComunicazioni;
    const QString stato = StatoCorrente();
    bottoneInviata->setEnabled(stato == RC::Completata || stato == RC::Inviata);
    bottoneEsito->setEnabled(stato == RC::Inviata || stato == RC::Accolta || stato == RC::Scartata);
    bottoneRiseleziona->setEnabled(stato == RC::Scartata);
    etichettaAvviso->setVisible(stato == RC::Scartata);
    // For a rejected entry, the entry is read again to build the instructions. If the read fails
    // or finds nothing, the label keeps its previous text.
    if (stato == RC::Scartata)
        AzioneProtetta(ctx, this, "Impossibile leggere il registro delle comunicazioni.", [&] {
            if (const auto voce = RC::Voce(ctx.Db(), VoceCorrente()))
                etichettaAvviso->setText(IstruzioniScartata(*voce));
        });
}

void FRegistro::SegnaInviata() {
    const int id = VoceCorrente();
    DatiInvio iniziale;
    // Today by default, replaced by the recorded data when the entry was already sent, so the
    // dialog corrects the send rather than starting over.
    iniziale.data = QDate::currentDate();
    const bool letto =
        AzioneProtetta(ctx, this, "Impossibile leggere il registro delle comunicazioni.", [&] {
            if (const auto registrato = LeggiInvio(ctx.Db(), id);
                registrato && registrato->Inviata())
                iniziale = registrato->invio;
        });
    // If the read fails, the dialog is not opened.
    if (!letto)
        return;
    // The write is done by the callback given to the dialog; after acceptance the list is reloaded
    // with the current filters.
    DialogoInvio dialogo(
        ctx, id, iniziale, [&](const DatiInvio& dati) { ::SegnaInviata(ctx.Db(), id, dati); },
        this);
    if (dialogo.exec() == QDialog::Accepted)
        CambiaAnnoOStato();
}

void FRegistro::RegistraEsito() {
    const int id = VoceCorrente();
    DatiEsito iniziale;
    iniziale.data = QDate::currentDate();
    const bool letto =
        AzioneProtetta(ctx, this, "Impossibile leggere il registro delle comunicazioni.", [&] {
            if (const auto registrato = LeggiInvio(ctx.Db(), id);
                registrato && registrato->ConEsito())
                iniziale = registrato->esito;
        });
    if (!letto)
        return;
    // Filled by the callback, so that after the dialog closes the code knows which outcome was
    // written.
    QString esito;
    DialogoEsito dialogo(
        ctx, id, iniziale,
        [&](const DatiEsito& dati) {
            SegnaEsito(ctx.Db(), id, dati);
            esito = dati.esito;
        },
        this);
    if (dialogo.exec() != QDialog::Accepted)
        return;
    // The reload comes first, so the row shows its new state before the question appears.
    CambiaAnnoOStato();
    if (esito == RegistroComunicazioni::Scartata)
        ProponiRiselezione(id);
}

// Scartata: le righe vanno di nuovo; si offre di includerle subito. La voce è quella dell'esito,
// anche se un filtro l'ha tolta dall'elenco.
void FRegistro::ProponiRiselezione(int id) {
    const QString domanda =
        QString("La comunicazione %1 è stata scartata: le sue righe vanno inviate di nuovo, come "
                "prima comunicazione (le correzioni di nuovo come correzioni).\n\n"
                "Includerle ora nella prossima comunicazione?")
            .arg(id);
    // The default answer is yes.
    if (Messaggi(ctx).Chiedi(this, "Comunicazione scartata", domanda, Icona::Domanda,
                             Risposta::Si) == Risposta::Si)
        Riseleziona(id);
}

void FRegistro::Riseleziona(int id) {
    EsitoSelezione esito;
    RichiestaLavoro lavoro;
    lavoro.titolo = "Riseleziona le righe";
    lavoro.testo = "Selezione delle righe della comunicazione scartata in corso…";
    lavoro.cosa = "Le righe della comunicazione scartata non sono state selezionate.";
    // The selection runs on the job's connection. If it fails or is cancelled, no summary is
    // shown.
    if (!EseguiLavoro(ctx, this, lavoro,
                      [&](Lavoro&, Connessione* c) { esito = RiselezionaScartata(*c, id); }))
        return;
    Messaggi(ctx).Informa(this, "Riseleziona le righe",
                          QString("Comunicazione %1: %2").arg(id).arg(RiepilogoRiselezione(esito)),
                          Icona::Informazione);
}

// The button starts disabled because no row is current at construction, and it is enabled only
// while the current id is non-zero.
QPushButton* FRegistro::PulsanteDocumenti() {
    bottoneDocumenti = new QPushButton("D&ocumenti…", this);
    bottoneDocumenti->setObjectName("Documenti");
    bottoneDocumenti->setAutoDefault(false);
    bottoneDocumenti->setToolTip("I documenti della comunicazione scelta (ricevuta, distinta "
                                 "firmata...)");
    bottoneDocumenti->setEnabled(false);
    connect(elencoVoci->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { bottoneDocumenti->setEnabled(VoceCorrente() != 0); });
    connect(bottoneDocumenti, &QPushButton::clicked, this, &FRegistro::MostraDocumenti);
    return bottoneDocumenti;
}

void FRegistro::MostraDocumenti() {
    const int voce = VoceCorrente();
    if (voce == 0)
        return;
    // The subject code comes from the row, which may belong to another subject when all subjects
    // are shown. The name is known only when the code matches the current subject; otherwise it is
    // left empty.
    const QString ocod =
        modello->index(elencoVoci->currentIndex().row(), Soggetto).data().toString();
    FDocumenti documenti(ctx, {ocod, ocod == soggetto.codice ? soggetto.nome : QString()}, voce,
                         this);
    // The dialog opens only if its documents loaded without error.
    if (AzioneProtetta(ctx, this, "Impossibile leggere i documenti della comunicazione.",
                       [&documenti] { documenti.Carica(); }))
        documenti.exec();
}
