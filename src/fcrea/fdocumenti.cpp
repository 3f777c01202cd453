/*
 * Dialog listing the documents stored for the current obliged party, optionally for one register
 * communication. Documents can be added with the button or by drag and drop, then opened, saved,
 * deleted, given a note in place and linked to a communication. Each change makes a database call
 * inside AzioneProtetta and then calls CaricaDocumenti. CaricaDocumenti rebuilds the model from
 * the database, restores the sort, the column widths and the current row, and refreshes the
 * buttons and the combo through AggiornaScelte. Carica fills the communication combo before the
 * list, so AggiornaScelte can find each document's link among the combo entries. The caricamento
 * flag stops the rebuild from being taken as a note edit.
 */
#include "fcrea/fdocumenti.h"
#include "fcrea/celle.h"

#include "base/errore.h"
#include "base/formati.h"
#include "comunicazione/registrocom.h"
#include "fcrea/aperturadocumenti.h"
#include "fcrea/dimensioni.h"
#include "interfaccia/confine.h"
#include "interfaccia/contestofinestre.h"
#include "interfaccia/dialoghi.h"
#include "interfaccia/dialogolavoro.h"
#include "interfaccia/moduli.h"
#include "interfaccia/stampa.h"
#include "interfaccia/twips.h"
#include "soggetti/documenti.h"

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// The header labels, in the order of the columns built by Riga.
const QStringList Titoli{"Nome",       "Tipo", "Dimensione",   "Aggiunto",
                         "Postazione", "Nota", "Comunicazione"};
// The document id lives on the name cell under its own role, apart from Qt::UserRole, which holds
// the sort key.
constexpr int RuoloNumero = Qt::UserRole + 1;

QList<QStandardItem*> Riga(const Documento& d) {
    // Il nome conservato si mostra senza cartelle né caratteri di controllo.
    QStandardItem* nome = CellaTesto(NomeFileSicuro(d.nome));
    nome->setData(d.id, RuoloNumero);
    // The tooltip repeats the name and adds the stored SHA-256, so the user can compare it with a
    // file on disk.
    nome->setToolTip(nome->text() + "\nSHA-256: " + d.sha256);
    QStandardItem* nota = CellaTesto(d.nota);
    // The note is the only editable cell, since Cella makes every cell read-only.
    nota->setEditable(true);
    nota->setToolTip(d.nota);
    return {nome, CellaTesto(d.tipo),
            Cella(Italiano().formattedDataSize(d.dimensione, 1, QLocale::DataSizeTraditionalFormat),
                  d.dimensione, Qt::AlignRight),
            // Nello stesso secondo, in ordine di aggiunta.
            Cella(DataOra(d.aggiunto), d.aggiunto + QString("#%1").arg(d.id, 10, 10, QChar('0'))),
            CellaTesto(d.postazione), nota,
            Cella(d.idreg ? QString::number(d.idreg) : QString(), d.idreg, Qt::AlignRight)};
}

QString DescrizioneVoce(const VoceRegistro& v) {
    return QString("N. %1 del %2 - anno %3 - %4").arg(v.id).arg(DataOra(v.creata), v.anno, v.stato);
}

} // namespace

FDocumenti::FDocumenti(ContestoFinestre& contesto, const SoggettoCorrente& corrente,
                       std::optional<int> idreg, QWidget* padre)
    : QDialog(padre), etichettaLimite(new QLabel(
                          QString("Si possono aggiungere file di al massimo %1 MB ciascuno, anche "
                                  "trascinandoli su questa finestra.")
                              .arg(DimensioneMassimaDocumento / (1024 * 1024)),
                          this)),
      elencoDocumenti(new QTreeView(this)), sceltaComunicazione(new QComboBox(this)),
      bottoneAggiungi(new QPushButton("&Aggiungi…", this)),
      bottoneApri(new QPushButton("A&pri", this)),
      bottoneSalva(new QPushButton("&Salva con nome…", this)),
      bottoneElimina(new QPushButton("&Elimina", this)),
      bottoneChiudi(new QPushButton("Chiudi", this)), ctx(contesto), soggetto(corrente),
      comunicazione(idreg), modello(new QStandardItemModel(this)) {
    setObjectName("FDocumenti");
    Nomina({{etichettaLimite, "Limite"},
            {elencoDocumenti, "Elenco"},
            {sceltaComunicazione, "Comunicazione"},
            {bottoneAggiungi, "Aggiungi"},
            {bottoneApri, "Apri"},
            {bottoneSalva, "Salva"},
            {bottoneElimina, "Elimina"},
            {bottoneChiudi, "Chiudi"}});
    // The title shows either the communication number and party code, or the party code and name
    // when no communication was given.
    setWindowTitle(comunicazione ? QString("Documenti della comunicazione n. %1 - %2")
                                       .arg(*comunicazione)
                                       .arg(soggetto.codice)
                                 : "Documenti - " + soggetto.codice + " - " + soggetto.nome);
    setAcceptDrops(true);
    modello->setHorizontalHeaderLabels(Titoli);
    // Sorting uses the Qt::UserRole keys set by Cella, not the displayed text.
    modello->setSortRole(Qt::UserRole);
    elencoDocumenti->setModel(modello);
    elencoDocumenti->setRootIsDecorated(false);
    elencoDocumenti->setUniformRowHeights(true);
    elencoDocumenti->setAllColumnsShowFocus(true);
    elencoDocumenti->setSelectionBehavior(QAbstractItemView::SelectRows);
    elencoDocumenti->setSelectionMode(QAbstractItemView::SingleSelection);
    // La nota si scrive nella sua cella.
    elencoDocumenti->setEditTriggers(QAbstractItemView::DoubleClicked |
                                     QAbstractItemView::EditKeyPressed |
                                     QAbstractItemView::SelectedClicked);
    elencoDocumenti->setTextElideMode(Qt::ElideMiddle);
    // Only the note column stretches. CaricaDocumenti fits the others to their content.
    elencoDocumenti->header()->setStretchLastSection(false);
    elencoDocumenti->header()->setSectionResizeMode(Nota, QHeaderView::Stretch);
    // The list starts with the newest document first.
    elencoDocumenti->header()->setSortIndicator(Aggiunto, Qt::DescendingOrder);
    elencoDocumenti->setSortingEnabled(true);
    elencoDocumenti->setMinimumSize(PixelDaTwips(9000, this), PixelDaTwips(3000, this));

    auto* legame = new QHBoxLayout;
    auto* etichettaLegame = new QLabel("Co&municazione del registro:", this);
    etichettaLegame->setBuddy(sceltaComunicazione);
    legame->addWidget(etichettaLegame);
    legame->addWidget(sceltaComunicazione, 1);
    auto* sotto = new QHBoxLayout;
    for (QPushButton* b : {bottoneAggiungi, bottoneApri, bottoneSalva, bottoneElimina}) {
        sotto->addWidget(b);
        // These buttons never become the default, so Enter in the list activates the row, which
        // opens the document.
        b->setAutoDefault(false);
    }
    sotto->addStretch();
    sotto->addWidget(bottoneChiudi);
    auto* v = new QVBoxLayout(this);
    v->addWidget(etichettaLimite);
    v->addWidget(elencoDocumenti);
    v->addLayout(legame);
    v->addLayout(sotto);
    bottoneChiudi->setAutoDefault(false);
    elencoDocumenti->setFocus();

    connect(elencoDocumenti->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &FDocumenti::AggiornaScelte);
    connect(elencoDocumenti, &QTreeView::activated, this, &FDocumenti::Apri);
    connect(modello, &QStandardItemModel::itemChanged, this, &FDocumenti::CambiaNota);
    // activated fires only on a user choice, so the programmatic index changes in AggiornaScelte
    // never relink a document.
    connect(sceltaComunicazione, &QComboBox::activated, this, &FDocumenti::CambiaComunicazione);
    connect(bottoneAggiungi, &QPushButton::clicked, this, &FDocumenti::Aggiungi);
    connect(bottoneApri, &QPushButton::clicked, this, &FDocumenti::Apri);
    connect(bottoneSalva, &QPushButton::clicked, this, &FDocumenti::SalvaConNome);
    connect(bottoneElimina, &QPushButton::clicked, this, &FDocumenti::Elimina);
    connect(bottoneChiudi, &QPushButton::clicked, this, &QDialog::reject);
    // Run once here, so the document buttons start disabled while no row is current.
    AggiornaScelte();
}

void FDocumenti::Carica() {
    CaricaComunicazioni();
    CaricaDocumenti();
}

void FDocumenti::CaricaComunicazioni() {
    // Signals stay blocked while the combo is emptied and refilled.
    const QSignalBlocker blocco(sceltaComunicazione);
    sceltaComunicazione->clear();
    // The "nessuna" entry carries 0, the same value an unlinked document stores, so findData
    // selects it for such documents.
    sceltaComunicazione->addItem("nessuna", 0);
    for (const VoceRegistro& v : RegistroComunicazioni::Leggi(ctx.Db(), soggetto.codice))
        sceltaComunicazione->addItem(DescrizioneVoce(v), v.id);
}

void FDocumenti::showEvent(QShowEvent* evento) {
    // Alla prima apertura ogni colonna intera, sopra la finestra da cui si apre.
    if (!dimensionata) {
        resize(DimensioneConElenco(this, LarghezzaColonneIntere(elencoDocumenti),
                                   sizeHint().height()));
        CentraSullaMadre(this);
        dimensionata = true;
    }
    QDialog::showEvent(evento);
}

// Un nome più lungo allarga la finestra aperta, senza mai stringerla.
void FDocumenti::Allarga() {
    const int voluta =
        DimensioneConElenco(this, LarghezzaColonneIntere(elencoDocumenti), height()).width();
    // A hidden window is left alone, and a width that is not larger is ignored, so the window
    // never shrinks.
    if (!isVisible() || voluta <= width())
        return;
    resize(voluta, height());
    CentraSullaMadre(this);
}

void FDocumenti::CaricaDocumenti(const QList<int>& nuovi) {
    // The current id is read before the model is cleared, since clearing loses the selection.
    const int prima = DocumentoCorrente();
    const QList<Documento> documenti = LeggiDocumenti(ctx.Db(), soggetto.codice, comunicazione);
    // While this flag is set, CambiaNota ignores itemChanged.
    caricamento = true;
    modello->removeRows(0, modello->rowCount());
    for (const Documento& d : documenti)
        modello->appendRow(Riga(d));
    caricamento = false;
    // Appended rows are not sorted by themselves, so the column and order shown in the header are
    // applied again.
    elencoDocumenti->sortByColumn(elencoDocumenti->header()->sortIndicatorSection(),
                                  elencoDocumenti->header()->sortIndicatorOrder());
    for (int c = 0; c < modello->columnCount(); ++c)
        if (c != Nota)
            elencoDocumenti->resizeColumnToContents(c);
    // Il primo dei nuovi nell'ordine dell'elenco; senza nuovi, quello di prima.
    int riga = 0;
    // The scan runs from the bottom and keeps overwriting riga, so the topmost match wins. If new
    // documents land on rows 4 and 1, row 1 is chosen. With no match, row 0 is used.
    for (int r = modello->rowCount() - 1; r >= 0; --r) {
        const int id = modello->item(r, Nome)->data(RuoloNumero).toInt();
        if (nuovi.isEmpty() ? id == prima : nuovi.contains(id))
            riga = r;
    }
    // An empty list gets no current index, so AggiornaScelte disables the document buttons.
    if (modello->rowCount() > 0)
        elencoDocumenti->setCurrentIndex(modello->index(riga, Nome));
    AggiornaScelte();
    Allarga();
}

int FDocumenti::Righe() const {
    return modello->rowCount();
}

QString FDocumenti::Testo(int riga, int colonna) const {
    return modello->index(riga, colonna).data().toString();
}

int FDocumenti::DocumentoCorrente() const {
    const QModelIndex corrente = elencoDocumenti->currentIndex();
    // The result is 0 when no row is current, and the action methods treat 0 as no document.
    return corrente.isValid() ? modello->item(corrente.row(), Nome)->data(RuoloNumero).toInt() : 0;
}

QString FDocumenti::NomeCorrente() const {
    const QModelIndex corrente = elencoDocumenti->currentIndex();
    return corrente.isValid() ? modello->item(corrente.row(), Nome)->text() : QString();
}

// I pulsanti di un documento e la sua comunicazione, secondo il documento corrente.
void FDocumenti::AggiornaScelte() {
    const QModelIndex corrente = elencoDocumenti->currentIndex();
    const bool scelto = corrente.isValid();
    for (QWidget* w : std::initializer_list<QWidget*>{bottoneApri, bottoneSalva, bottoneElimina,
                                                      sceltaComunicazione})
        w->setEnabled(scelto);
    const QSignalBlocker blocco(sceltaComunicazione);
    const int idreg =
        scelto ? modello->item(corrente.row(), Comunicazione)->data(Qt::UserRole).toInt() : 0;
    // findData returns -1 for a link missing from the combo, and qMax turns that into entry 0,
    // "nessuna".
    sceltaComunicazione->setCurrentIndex(qMax(0, sceltaComunicazione->findData(idreg)));
}

void FDocumenti::Aggiungi() {
    const QStringList scelti = File(ctx).FileDaAprireMolti(this, "Aggiungi documenti",
                                                           QDir::homePath(), "Tutti i file (*)");
    if (!scelti.isEmpty())
        AggiungiFile(scelti);
}

bool FDocumenti::AggiungiFile(const QStringList& percorsi) {
    const QString cosa = "Nessun documento è stato aggiunto.";
    QList<FileDaAggiungere> file;
    // Un file che non va (troppo grande, una cartella) si dice subito, prima del lavoro.
    if (!AzioneProtetta(ctx, this, cosa, [&] {
            for (const QString& percorso : percorsi) {
                ControllaFileDocumento(percorso);
                // Each new document is linked to the communication the dialog was opened for, or
                // to 0 when it was opened for none.
                file << FileDaAggiungere{percorso, QString(), comunicazione.value_or(0)};
            }
        }))
        return false;
    RichiestaLavoro lavoro;
    lavoro.titolo = "Documenti";
    lavoro.testo = file.size() == 1
                       ? QString("Aggiunta del documento in corso…")
                       : QString("Aggiunta di %1 documenti in corso…").arg(file.size());
    lavoro.cosa = cosa;
    const QString ocod = soggetto.codice;
    QList<int> nuovi;
    const bool riuscito = EseguiLavoro(ctx, this, lavoro, [&](Lavoro& l, Connessione* c) {
        nuovi = AggiungiDocumenti(*c, ocod, file,
                                  [&l](qint64 fatti, qint64 totale) { l.Avanza(fatti, totale); });
    });
    // The list is reloaded even when the job failed. With no new ids, the previous current
    // document is kept.
    AzioneProtetta(ctx, this, "Impossibile rileggere i documenti.",
                   [&] { CaricaDocumenti(nuovi); });
    return riuscito;
}

void FDocumenti::dragEnterEvent(QDragEnterEvent* evento) {
    const QList<QUrl> indirizzi = evento->mimeData()->urls();
    // The drag is accepted only if every dropped URL is a local file.
    if (!indirizzi.isEmpty() && std::all_of(indirizzi.cbegin(), indirizzi.cend(),
                                            [](const QUrl& u) { return u.isLocalFile(); }))
        evento->acceptProposedAction();
}

void FDocumenti::dropEvent(QDropEvent* evento) {
    QStringList percorsi;
    for (const QUrl& u : evento->mimeData()->urls())
        if (u.isLocalFile())
            percorsi << u.toLocalFile();
    // A drop with no local files is ignored and not accepted.
    if (percorsi.isEmpty())
        return;
    evento->acceptProposedAction();
    // Il lavoro parte dopo il rilascio: chi trascina non resta in attesa.
    QMetaObject::invokeMethod(
        this, [this, percorsi] { AggiungiFile(percorsi); }, Qt::QueuedConnection);
}

void FDocumenti::Apri() {
    const int id = DocumentoCorrente();
    if (id == 0)
        return;
    AzioneProtetta(ctx, this, "Impossibile aprire il documento.", [&] {
        const QString copia = CopiaProvvisoria(ctx.Db(), id);
        // When no desktop program opens the copy, the user is told where the temporary copy is.
        if (!Apertura().Apri(copia))
            Messaggi(ctx).Informa(this, "Documenti",
                                  "Nessun programma del desktop apre questo documento. La copia "
                                  "provvisoria è in " +
                                      copia + " fino alla chiusura di VELTA.",
                                  Icona::Avviso);
    });
}

void FDocumenti::SalvaConNome() {
    const int id = DocumentoCorrente();
    if (id == 0)
        return;
    AzioneProtetta(ctx, this, "Impossibile salvare il documento.", [&] {
        const QString percorso =
            FileDaScrivere(ctx, this, "Salva il documento", QDir::home().filePath(NomeCorrente()),
                           "Tutti i file (*)");
        // An empty path means the save dialog was cancelled.
        if (percorso.isEmpty())
            return;
        EstraiDocumento(ctx.Db(), id, percorso, true);
        Messaggi(ctx).Informa(this, "Documenti", "Documento salvato in " + percorso,
                              Icona::Informazione);
    });
}

void FDocumenti::Elimina() {
    const int id = DocumentoCorrente();
    if (id == 0)
        return;
    // Deleting needs an explicit yes, and the default answer is No.
    if (Messaggi(ctx).Chiedi(this, "Richiesta conferma",
                             "Eliminare il documento " + NomeCorrente() + "?", Icona::Domanda,
                             Risposta::No) != Risposta::Si)
        return;
    AzioneProtetta(ctx, this, "Il documento non è stato eliminato.",
                   [&] { EliminaDocumento(ctx.Db(), id); });
    // The list is reloaded even when deletion failed, so it shows what is in the database.
    AzioneProtetta(ctx, this, "Impossibile rileggere i documenti.", [this] { CaricaDocumenti(); });
}

void FDocumenti::CambiaNota(QStandardItem* cella) {
    // Changes made while reloading, and changes to cells other than the note, are ignored.
    if (caricamento || cella->column() != Nota)
        return;
    const int id = modello->item(cella->row(), Nome)->data(RuoloNumero).toInt();
    const QString nota = cella->text();
    AzioneProtetta(ctx, this, "La nota non è stata cambiata.",
                   [&] { CambiaNotaDocumento(ctx.Db(), id, nota); });
    // Dopo la scrittura, o dopo un errore, l'elenco mostra ciò che c'è nel database; fuori da
    // questo segnale, che viene dalla cella.
    QMetaObject::invokeMethod(
        this,
        [this] {
            AzioneProtetta(ctx, this, "Impossibile rileggere i documenti.",
                           [this] { CaricaDocumenti(); });
        },
        Qt::QueuedConnection);
}

void FDocumenti::CambiaComunicazione(int indice) {
    const int id = DocumentoCorrente();
    if (id == 0)
        return;
    // The chosen entry's data is the register id, and 0 for "nessuna" removes the link.
    const int idreg = sceltaComunicazione->itemData(indice).toInt();
    AzioneProtetta(ctx, this, "Il documento non è stato legato alla comunicazione.",
                   [&] { CollegaDocumento(ctx.Db(), id, idreg); });
    // The list is reloaded even when linking failed, so the cell and the combo show what was
    // stored.
    AzioneProtetta(ctx, this, "Impossibile rileggere i documenti.", [this] { CaricaDocumenti(); });
}
