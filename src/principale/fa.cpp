/*
 * Builds the main window. Two toolbars come from the PulsantiTB1 and PulsantiTB2 tables, plus the
 * menus, whose actions are enabled only once RegistraFinestra and RegistraDialogo supply the
 * matching archive windows and dialogs. The navigation state (subject, archive, toolbar state,
 * subject to reselect, backup mode) lives here and is read by windows while MostraFinestra creates
 * and loads them. A new window replaces the current one only after it loads. The rest serves the
 * current window's list (print, PDF, CSV), the guide and exit, where closeEvent and
 * EsciConConferma share one confirmation.
 */
#include "principale/fa.h"

#include "avvio/cartellaprogramma.h"
#include "base/errore.h"
#include "comunicazione/invio.h"
#include "elenchi/prospettolista.h"
#include "interfaccia/confine.h"
#include "interfaccia/contestofinestre.h"
#include "interfaccia/dialoghi.h"
#include "interfaccia/immagini.h"
#include "interfaccia/seguidisposizione.h"
#include "interfaccia/stampa.h"
#include "interfaccia/twips.h"
#include "principale/fini.h"
#include "principale/fver.h"
#include "principale/guida.h"
#include "stampa/prospetto.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QStatusBar>
#include <QToolBar>

namespace {

struct Pulsante {
    const char* testo;
    const char* chiave; // l'icona e il nome dell'azione
    const char* suggerimento;
};

// Adds the action the button fires and whether a separator follows it in TB2.
struct PulsanteTB2 : Pulsante {
    Tasto tasto;
    bool separatoreDopo;
};

// Table order is toolbar order; separators follow Elimina, CREA Com., Help and Annulla.
const PulsanteTB2 PulsantiTB2[] = {
    {{"Aggiungi", "ADD", "Aggiungi all'archivio "}, Tasto::Aggiungi, false},
    {{"Elimina", "ELI", "Elimina dall'archivio anagrafico o Storico"}, Tasto::Elimina, true},
    {{"Seleziona", "SETS", "Imposta/Annulla  l'anagrafica -> DA COMUNICARE"},
     Tasto::Seleziona,
     false},
    {{"Includi", "INCL", "Includi le anagrafiche scelte -> DA COMUNICARE"}, Tasto::Includi, false},
    {{"Escludi", "ESCL", "Togli le anagrafiche scelte dalla PROSSIMA comunicazione"},
     Tasto::Escludi,
     false},
    {{"CREA Com.", "CREAC", "Crea comunicazione con anagrafiche"}, Tasto::Crea, true},
    {{"Help", "HEL", "Documentazione Programma e Normativa"}, Tasto::Guida, true},
    {{"Annulla", "ANN", "Annulla l'ultima oeprazione"}, Tasto::Annulla, true},
    {{"Esci", "ESC", ""}, Tasto::Esci, false},
};

// Index i becomes ClicTB1(i + 1) and Alt+(i+1), so 1 is subjects, 2 beneficiaries, 3 next
// communication, 4 history.
const Pulsante PulsantiTB1[] = {
    {"       Lista Soggetti Obbligati        ", "INT", ""},
    {"Beneficiari", "ANA", ""},
    {"Prossima Comunicazione ", "PRC", ""},
    {"Storico Comunicazioni", "STO", ""},
};

// I pulsanti che ogni stato spegne.
QList<Tasto> Spenti(StatoBarra stato) {
    // Libera returns an empty list, so every TB2 action stays enabled unless the window itself
    // turns some off.
    switch (stato) {
    case StatoBarra::Inserimento:
        return {Tasto::Elimina, Tasto::Seleziona, Tasto::Includi,
                Tasto::Escludi, Tasto::Crea,      Tasto::Guida};
    case StatoBarra::Soggetti:
        return {Tasto::Includi, Tasto::Escludi, Tasto::Crea, Tasto::Guida};
    case StatoBarra::Libera:
        break;
    }
    return {};
}

// Le scorciatoie della barra delle azioni; nessuna per Annulla ed Esci, che chiedono già.
QKeySequence ScorciatoiaDi(Tasto tasto) {
    switch (tasto) {
    case Tasto::Aggiungi:
        return QKeySequence::New;
    case Tasto::Elimina:
        return QKeySequence::Delete;
    case Tasto::Seleziona:
        return Qt::Key_F5;
    case Tasto::Includi:
        return QKeySequence(Qt::CTRL | Qt::Key_I);
    case Tasto::Escludi:
        return QKeySequence(Qt::CTRL | Qt::Key_E);
    case Tasto::Crea:
        return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C);
    case Tasto::Guida:
        return QKeySequence::HelpContents;
    // Annulla and Esci reach this branch and get an empty sequence.
    default:
        return {};
    }
}

// La scorciatoia dell'azione, scritta anche nel suo suggerimento.
void Scorciatoia(QAction* azione, const QKeySequence& tasti) {
    // An empty sequence leaves both the shortcut and the tooltip unchanged.
    if (tasti.isEmpty())
        return;
    azione->setShortcut(tasti);
    // A blank tooltip falls back to the trimmed text, so the padded TB1 labels lose their spaces,
    // e.g. "Beneficiari (Alt+2)" in the platform's notation.
    const QString suggerimento =
        azione->toolTip().trimmed().isEmpty() ? azione->text().trimmed() : azione->toolTip();
    azione->setToolTip(suggerimento + " (" + tasti.toString(QKeySequence::NativeText) + ")");
}

} // namespace

// CreaBarre must run before CreaMenu, whose Archivi entries read the TB1 shortcuts.
// AbilitaRegistrate must come after both, because it looks up menu actions by name.
FA::FA(ContestoFinestre& contesto, QWidget* padre)
    : QMainWindow(padre), ctx(contesto), mdi(new QMdiArea(this)) {
    setObjectName("FA");
    setWindowTitle("VELTA 1.0 - Comunicazione Direttiva Risparmio");
    setCentralWidget(mdi);
    CreaBarre();
    CreaMenu();
    resize(1000, 740);
    SeguiFinestraPrincipale(this);
    setWindowIcon(IconaProgramma());
    // TB2 stays off until Entra or a window sets a toolbar state.
    for (QAction* a : azioniTB2)
        a->setEnabled(false);
    AbilitaRegistrate();
    iniziale = new FINI(ctx, this);
    QMdiSubWindow* sotto = mdi->addSubWindow(iniziale, Qt::FramelessWindowHint);
    // Closing this subwindow destroys the start screen, and the QPointer iniziale then becomes
    // null.
    sotto->setAttribute(Qt::WA_DeleteOnClose);
    sotto->move(0, 0);
    sotto->show();
    RicordaInvii();
}

// In un'etichetta della barra: i suggerimenti dei menu non la cancellano.
void FA::RicordaInvii() {
    // Without a database no label is added.
    if (!ctx.HaDb())
        return;
    QString promemoria;
    try {
        promemoria = PromemoriaInvio(ctx.Db());
    } catch (const ErroreVelta& e) {
        // A failed check still shows a label, carrying the error text.
        promemoria = "Impossibile controllare gli invii del registro: " + e.messaggio();
    }
    if (promemoria.isEmpty())
        return;
    auto* etichetta = new QLabel(promemoria, this);
    etichetta->setObjectName("PromemoriaInvio");
    etichetta->setToolTip(promemoria);
    // Un testo lungo non allarga la finestra: intero nel suggerimento.
    etichetta->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Stretch 1 lets the label take the free width of the status bar.
    statusBar()->addWidget(etichetta, 1);
}

FA::~FA() = default;

void FA::CreaBarre() {
    TB1 = addToolBar("TB1");
    TB1->setObjectName("TB1");
    TB1->setMovable(false);
    TB1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    for (int i = 0; i < 4; ++i) {
        QAction* a = TB1->addAction(Icona(PulsantiTB1[i].chiave), PulsantiTB1[i].testo);
        a->setData(QString(PulsantiTB1[i].chiave));
        // Qt::Key_1 + i yields Alt+1 through Alt+4 for the four archives.
        Scorciatoia(a, QKeySequence(Qt::ALT | (Qt::Key_1 + i)));
        connect(a, &QAction::triggered, this, [this, i] { ClicTB1(i + 1); });
        pulsantiTB1 << a;
    }
    // Le due barre su una riga sola: l'altezza serve alle liste.
    TB2 = addToolBar("TB2");
    TB2->setObjectName("TB2");
    TB2->setMovable(false);
    TB2->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    for (const PulsanteTB2& p : PulsantiTB2) {
        const QString chiave = p.chiave;
        QAction* a = TB2->addAction(Icona(chiave), p.testo);
        a->setObjectName("TB2_" + chiave);
        a->setToolTip(p.suggerimento);
        Scorciatoia(a, ScorciatoiaDi(p.tasto));
        // The key is captured by value, since p is gone once the loop ends.
        connect(a, &QAction::triggered, this, [this, tasto = p.tasto] { ClicTB2(tasto); });
        azioniTB2.insert(p.tasto, a);
        if (p.separatoreDopo)
            TB2->addSeparator();
    }
}

void FA::CreaMenu() {
    // Every entry is stored in menu under its name; AbilitaRegistrate, AbilitaImportazione and
    // Menu() find it there, so a renamed entry must be renamed in those lookups too.
    auto voce = [this](QMenu* m, const QString& nome, const QString& testo, const QString& icona) {
        QAction* a = m->addAction(icona.isEmpty() ? QIcon() : Icona(icona), testo);
        a->setObjectName(nome);
        menu.insert(nome, a);
        return a;
    };
    QMenu* funzioni = menuBar()->addMenu("&Funzioni");
    connect(voce(funzioni, "salva", "&Salva", "K1"), &QAction::triggered, this,
            [this] { SalvaORipristina(ModoBackup::Salva); });
    connect(voce(funzioni, "ripristina", "&Ripristina", "k2"), &QAction::triggered, this,
            [this] { SalvaORipristina(ModoBackup::Ripristina); });
    connect(voce(funzioni, "salvaarchivio", "Salva tutto l'&archivio…", ""), &QAction::triggered,
            this, [this] { ApriDialogoRegistrato("FSalvaArchivio"); });
    funzioni->addSeparator();
    connect(voce(funzioni, "importa", "&Importa beneficiari…", "ANA"), &QAction::triggered, this,
            &FA::ApriImportazione);
    funzioni->addSeparator();
    QAction* stampa = voce(funzioni, "stampa", "S&tampa elenco…", "");
    stampa->setShortcut(QKeySequence::Print);
    connect(stampa, &QAction::triggered, this, &FA::StampaElenco);
    connect(voce(funzioni, "esportapdf", "&Esporta elenco in PDF…", ""), &QAction::triggered, this,
            &FA::EsportaElencoPdf);
    connect(voce(funzioni, "esportacsv", "Esporta elenco in CS&V…", ""), &QAction::triggered, this,
            &FA::EsportaElencoCsv);
    funzioni->addSeparator();
    // Il soggetto corrente cambia con la lista: si guarda quando il menu si apre.
    connect(funzioni, &QMenu::aboutToShow, this, &FA::AbilitaImportazione);
    connect(voce(funzioni, "registro", "Registro &comunicazioni", "CREAC"), &QAction::triggered,
            this, [this] { ApriDialogoRegistrato("FRegistro"); });
    QAction* documenti = voce(funzioni, "documenti", "D&ocumenti del soggetto…", "");
    documenti->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D));
    connect(documenti, &QAction::triggered, this, [this] { ApriDialogoRegistrato("FDocumenti"); });
    // Il passaggio dell'archivio dal file di una postazione al server, e ritorno.
    funzioni->addSeparator();
    connect(voce(funzioni, "alserver", "Trasferisci archivio a&l server…", ""), &QAction::triggered,
            this, [this] { ApriDialogoRegistrato("FTrasferisciServer"); });
    connect(voce(funzioni, "dalserver", "Trasferisci archivio &dal server in un file…", ""),
            &QAction::triggered, this, [this] { ApriDialogoRegistrato("FTrasferisciFile"); });
    QMenu* archivi = menuBar()->addMenu("&Archivi");
    // Le voci degli archivi fanno ciò che fa la barra degli archivi, con le stesse scorciatoie
    // (mostrate, non ripetute: una scorciatoia su due azioni sarebbe ambigua).
    const char* voci[][2] = {{"Intermediari", "Elenco Soggetti obbligati"},
                             {"Anagrafiche", "Anagrafiche Beneficiari"},
                             {"ProssimaC", "Prossima Comunicazione"},
                             {"StoricoC", "Storico Comunicazioni"}};
    // The shortcut appears after a tab in the text but is not set on this action, so only the TB1
    // button owns it.
    for (int i = 0; i < 4; ++i) {
        QAction* a = voce(archivi, voci[i][0],
                          QString(voci[i][1]) + '\t' +
                              pulsantiTB1.at(i)->shortcut().toString(QKeySequence::NativeText),
                          "");
        // Triggering the TB1 action sends the menu entry down the same path as the button, through
        // ClicTB1.
        connect(a, &QAction::triggered, pulsantiTB1.at(i), &QAction::trigger);
    }
    QMenu* help = menuBar()->addMenu("&Help");
    connect(voce(help, "documentazione", "Documentazione", "k15"), &QAction::triggered, this,
            &FA::ApriGuida);
    connect(voce(help, "contatti", "Contatti", "k13"), &QAction::triggered, this,
            &FA::MostraVersione);
    connect(voce(help, "versione", "Versione", "k12"), &QAction::triggered, this,
            &FA::MostraVersione);
    connect(voce(help, "ripristinadisposizione", "Ripristina disposizione", ""),
            &QAction::triggered, this, [this] { RipristinaDisposizione(ctx, this); });
    // Exit is a bare action on the menu bar, not a menu.
    QAction* esci = menuBar()->addAction("&Esci");
    esci->setObjectName("Esci");
    menu.insert("Esci", esci);
    connect(esci, &QAction::triggered, this, &FA::EsciConConferma);
}

void FA::RegistraFinestra(FinestraDiArchivio quale, CreaFinestra crea) {
    // QMap::insert replaces an earlier registration under the same key.
    finestre.insert(quale, crea);
    AbilitaRegistrate();
}

void FA::RegistraDialogo(const QString& nome, ApriDialogo apri) {
    dialoghi.insert(nome, apri);
    AbilitaRegistrate();
}

// Un archivio o una voce senza la sua finestra lascerebbe solo una cornice vuota.
void FA::AbilitaRegistrate() {
    // Position 0 (subjects) is never touched; positions 1 to 3 all need the Beneficiari window.
    for (int posizione = 1; posizione < pulsantiTB1.size(); ++posizione)
        pulsantiTB1.at(posizione)->setEnabled(finestre.contains(FinestraDiArchivio::Beneficiari));
    // Salva and Ripristina both open the single "FSalva" dialog.
    for (const char* voce : {"salva", "ripristina"})
        menu.value(voce)->setEnabled(dialoghi.contains("FSalva"));
    menu.value("registro")->setEnabled(dialoghi.contains("FRegistro"));
    menu.value("salvaarchivio")->setEnabled(dialoghi.contains("FSalvaArchivio"));
    menu.value("documenti")->setEnabled(dialoghi.contains("FDocumenti"));
    menu.value("alserver")->setEnabled(dialoghi.contains("FTrasferisciServer"));
    menu.value("dalserver")->setEnabled(dialoghi.contains("FTrasferisciFile"));
    AbilitaImportazione();
}

bool FA::ImportazionePossibile() const {
    // An import needs the dialog, a current subject, and a toolbar that is not in Inserimento.
    return dialoghi.contains("FImporta") && !soggetto.Vuoto() &&
           statoTB2 != StatoBarra::Inserimento;
}

void FA::AbilitaImportazione() {
    menu.value("importa")->setEnabled(ImportazionePossibile());
    // figlio is a QPointer and may be null; with no list shown, print and PDF are off, and CSV
    // also needs EsportaInCsv.
    const bool elenco = figlio && figlio->ElencoMostrato();
    menu.value("stampa")->setEnabled(elenco);
    menu.value("esportapdf")->setEnabled(elenco);
    menu.value("esportacsv")->setEnabled(elenco && figlio->EsportaInCsv());
}

void FA::ImpostaTB2(StatoBarra stato) {
    statoTB2 = stato;
    // Actions are enabled first and then switched off in two steps: the state's list, then the
    // window's own list.
    for (QAction* a : azioniTB2)
        a->setEnabled(true);
    for (Tasto tasto : Spenti(stato))
        AzioneTB2(tasto)->setEnabled(false);
    // La finestra che chiede lo stato (anche mentre si carica) toglie ciò che non sa fare.
    auto* finestra = qobject_cast<FinestraArchivio*>(sender());
    if (!finestra)
        finestra = figlio;
    if (finestra)
        for (Tasto tasto : finestra->AzioniNonDisponibili())
            AzioneTB2(tasto)->setEnabled(false);
    AbilitaImportazione();
}

void FA::ImpostaSoggetto(const SoggettoCorrente& scelto) {
    soggetto = scelto;
}

// La finestra nuova prende il posto della corrente solo se si carica: dopo un errore resta
// quella di prima, con il suo stato, e l'utente può riprovare.
bool FA::MostraFinestra(FinestraDiArchivio quale) {
    const CreaFinestra crea = finestre.value(quale);
    // No registered factory, or a current window that refuses to be left (PuoLasciare), means
    // nothing happens.
    if (!crea || (figlio && !figlio->PuoLasciare()))
        return false;
    FinestraArchivio* nuova = crea();
    if (!nuova)
        return false;
    // The signals are connected before Carica so that a subject or toolbar state set during
    // loading reaches FA. This is also why the previous values are saved just below.
    connect(nuova, &FinestraArchivio::ImpostaTB2, this, &FA::ImpostaTB2);
    connect(nuova, &FinestraArchivio::ClicTB1, this, &FA::ClicTB1);
    connect(nuova, &FinestraArchivio::SoggettoScelto, this, &FA::ImpostaSoggetto);
    const SoggettoCorrente soggettoPrima = soggetto;
    const StatoBarra statoPrima = statoTB2;
    // On failure the new window is deleted and the earlier subject and state come back. ImpostaTB2
    // also re-enables the toolbar for the window still shown.
    if (!AzioneProtetta(ctx, this, "Impossibile aprire l'archivio.",
                        [nuova] { nuova->Carica(); })) {
        delete nuova;
        soggetto = soggettoPrima;
        ImpostaTB2(statoPrima);
        return false;
    }
    // The old window is closed only now, after the new one has loaded.
    ChiudiFinestraCorrente();
    figlio = nuova;
    sottofinestra = mdi->addSubWindow(nuova);
    sottofinestra->setAttribute(Qt::WA_DeleteOnClose);
    sottofinestra->showMaximized();
    // Le voci che dipendono dalla finestra corrente, anche per chi usa le scorciatoie.
    AbilitaImportazione();
    return true;
}

bool FA::MostraSoggetti(const QString& daScegliere) {
    // Stored before the window is created, so its Carica can read it through
    // SoggettoDaRiselezionare.
    daRiselezionare = daScegliere;
    return MostraFinestra(FinestraDiArchivio::Soggetti);
}

void FA::ChiudiFinestraCorrente() {
    // La chiusura può partire da un gestore della finestra stessa (doppio clic): la si
    // toglie subito dall'area e la si distrugge quando il gestore è finito.
    if (figlio && sottofinestra) {
        // Removal and hiding act at once, while deleteLater defers destruction until the current
        // event handler returns.
        mdi->removeSubWindow(sottofinestra);
        sottofinestra->hide();
        sottofinestra->deleteLater();
        figlio = nullptr;
    }
}

void FA::ClicTB1(int posizione) {
    // Anche il doppio clic su un soggetto arriva qui: senza la finestra dei beneficiari
    // non si chiude nulla.
    if (posizione > 1 && !finestre.contains(FinestraDiArchivio::Beneficiari))
        return;
    // Subjects always reopen with the current code as the row to reselect.
    if (posizione == 1) {
        MostraSoggetti(soggetto.codice);
        return;
    }
    // With no subject there is no archive to show, so the current window just closes and none
    // replaces it.
    if (soggetto.Vuoto()) {
        ChiudiFinestraCorrente();
        return;
    }
    // 2 maps to Beneficiari, 3 to Prossima, and any other value, normally 4, to Storico; all three
    // use the same window type.
    archivio = posizione == 2   ? Archivio::Beneficiari
               : posizione == 3 ? Archivio::Prossima
                                : Archivio::Storico;
    MostraFinestra(FinestraDiArchivio::Beneficiari);
}

void FA::ClicTB2(Tasto tasto) {
    // La finestra corrente, se è quella.
    auto finestra = [&](FinestraDiArchivio quale) -> FinestraArchivio* {
        return figlio && figlio->Quale() == quale ? figlio.data() : nullptr;
    };
    switch (tasto) {
    case Tasto::Guida:
        ApriGuida();
        break;
    case Tasto::Aggiungi:
        // The subjects window adds under the previous state, while the beneficiaries window adds
        // after Inserimento is already set.
        if (FinestraArchivio* soggetti = finestra(FinestraDiArchivio::Soggetti))
            soggetti->Aggiungi();
        ImpostaTB2(StatoBarra::Inserimento);
        if (FinestraArchivio* beneficiari = finestra(FinestraDiArchivio::Beneficiari))
            beneficiari->Aggiungi();
        break;
    case Tasto::Elimina:
        if (figlio)
            figlio->Elimina();
        break;
    case Tasto::Seleziona:
        // Con la finestra dei soggetti non c'è una lista di beneficiari su cui agire.
        if (FinestraArchivio* beneficiari = finestra(FinestraDiArchivio::Beneficiari))
            beneficiari->SetSelezione();
        break;
    case Tasto::Includi:
        if (FinestraArchivio* beneficiari = finestra(FinestraDiArchivio::Beneficiari))
            beneficiari->Includi();
        break;
    case Tasto::Escludi:
        if (FinestraArchivio* beneficiari = finestra(FinestraDiArchivio::Beneficiari))
            beneficiari->Escludi();
        break;
    case Tasto::Crea:
        // With no "FCrea" registered, this only brings the main window forward.
        ApriDialogoRegistrato("FCrea");
        break;
    case Tasto::Annulla:
        // I soggetti si riaprono come i beneficiari, passando dalla domanda sulle modifiche.
        if (finestra(FinestraDiArchivio::Soggetti)) {
            MostraSoggetti(soggetto.codice);
            break;
        }
        // For other windows the state resets to Libera, and the beneficiaries archive is reloaded
        // through MostraFinestra, which asks about unsaved changes first.
        ImpostaTB2(StatoBarra::Libera);
        if (finestra(FinestraDiArchivio::Beneficiari))
            MostraFinestra(FinestraDiArchivio::Beneficiari);
        break;
    case Tasto::Esci:
        EsciConConferma();
        break;
    }
}

// La schermata iniziale resta finché l'archivio non si apre: dopo un errore si riprova.
void FA::Entra() {
    // If the subject list fails to open, TB2 goes dark again and the start screen stays so the
    // user can retry.
    ImpostaTB2(StatoBarra::Libera);
    if (!MostraSoggetti(QString())) {
        for (QAction* a : azioniTB2)
            a->setEnabled(false);
        return;
    }
    // The subwindow has WA_DeleteOnClose, so closing it also destroys the start screen.
    if (iniziale)
        iniziale->parentWidget()->close();
}

// Con un dettaglio da salvare la domanda è quella del salvataggio; altrimenti "Vuoi uscire?".
bool FA::UscitaConfermata() {
    // Unsaved changes get only the window's own question, not the exit question as well.
    if (figlio && figlio->HaModifiche())
        return figlio->PuoLasciare();
    // No is the default answer, so Enter does not quit.
    return Messaggi(ctx).Chiedi(this, "Termine programma",
                                "           Vuoi uscire dal programma?         ", Icona::Nessuna,
                                Risposta::No) == Risposta::Si;
}

void FA::EsciConConferma() {
    if (!UscitaConfermata())
        return;
    // Tells closeEvent the user already said yes, so it does not ask a second time.
    uscitaConfermata = true;
    close();
}

// Alt+F4 e la croce del gestore delle finestre chiedono come "Esci".
void FA::closeEvent(QCloseEvent* evento) {
    if (uscitaConfermata || UscitaConfermata())
        evento->accept();
    else
        evento->ignore();
    // Reset after every close request, so a later close asks again.
    uscitaConfermata = false;
}

// Chiuso un dialogo, e i messaggi che ha lasciato, la tastiera torna alla finestra
// principale: senza, il gestore delle finestre a volte non la riattiva.
void FA::ApriDialogoRegistrato(const QString& nome) {
    // An unregistered name opens nothing, but the window is still raised.
    if (const ApriDialogo apri = dialoghi.value(nome))
        apri(this);
    activateWindow();
    raise();
}

void FA::SalvaORipristina(ModoBackup modo) {
    // Saving needs a current subject; restoring does not.
    if (modo == ModoBackup::Salva && soggetto.Vuoto())
        return;
    // Set before the dialog opens so that it can read the mode through Modo().
    modoBackup = modo;
    if (!dialoghi.contains("FSalva"))
        return;
    ApriDialogoRegistrato("FSalva");
    // Afterwards the subject list reloads with no row to reselect.
    MostraSoggetti(QString());
}

void FA::ApriImportazione() {
    if (ImportazionePossibile())
        ApriDialogoRegistrato("FImporta");
}

void FA::StampaElenco() {
    // The callers' checks mean figlio is never null here, since they only call it when a list is
    // shown.
    if (figlio && figlio->ElencoMostrato())
        AnteprimaDiStampa(ctx, this,
                          ProspettoLista(*figlio->ElencoMostrato(), figlio->windowTitle()));
}

// Il nome dell'elenco nella cartella usata l'ultima volta (all'inizio quella dell'utente);
// un codice del soggetto non porta altrove con "/".
QString FA::NomeProposto(const QString& estensione) const {
    // Callers guarantee figlio is not null. Example: "AB/12" with ".pdf" gives "AB_12.pdf" in the
    // last folder, or in the home folder the first time.
    const QString nome = figlio->NomeElenco().replace(QRegularExpression("[/\\\\]"), "_");
    return QDir(cartellaElenchi.isEmpty() ? QDir::homePath() : cartellaElenchi)
        .filePath(nome + estensione);
}

void FA::EsportaElencoPdf() {
    if (!figlio || !figlio->ElencoMostrato())
        return;
    const QString percorso = FileDaScrivere(ctx, this, "Indica dove salvare l'elenco in PDF",
                                            NomeProposto(".pdf"), "PDF (*.pdf)");
    if (percorso.isEmpty())
        return;
    // The folder is remembered as soon as a path is chosen, even if the write then fails.
    cartellaElenchi = QFileInfo(percorso).absolutePath();
    bool scritto = false;
    // The message appears only when no error was raised and the writer returned true; a false
    // return stays silent.
    if (AzioneProtetta(ctx, this, "Impossibile salvare l'elenco in PDF.",
                       [&] {
                           scritto = ScriviPdfConAvanzamento(
                               this,
                               ProspettoLista(*figlio->ElencoMostrato(), figlio->windowTitle()),
                               percorso);
                       }) &&
        scritto)
        Messaggi(ctx).Informa(this, "Esporta elenco", "Elenco salvato in " + percorso,
                              Icona::Informazione);
}

void FA::EsportaElencoCsv() {
    if (!figlio || !figlio->EsportaInCsv())
        return;
    const QString percorso = FileDaScrivere(ctx, this, "Indica dove salvare l'elenco in CSV",
                                            NomeProposto(".csv"), "CSV per l'importazione (*.csv)");
    if (percorso.isEmpty())
        return;
    cartellaElenchi = QFileInfo(percorso).absolutePath();
    // The count picks the wording: 1 gives "1 riga salvata in ", 5 gives "5 righe salvate in ".
    int righe = 0;
    if (AzioneProtetta(ctx, this, "Impossibile salvare l'elenco in CSV.",
                       [&] { righe = figlio->EsportaCsv(percorso); }))
        Messaggi(ctx).Informa(this, "Esporta elenco",
                              (righe == 1 ? QString("1 riga salvata in ")
                                          : QString("%1 righe salvate in ").arg(righe)) +
                                  percorso,
                              Icona::Informazione);
}

void FA::ApriGuida() {
    const QString indice = CartellaProgramma(ctx.programma.cartella).Guida();
    // A missing index file gives a warning with its full path instead of an empty guide window.
    if (!QFileInfo(indice).isFile()) {
        Messaggi(ctx).Informa(this, "VELTA", "Guida in linea non trovata: " + indice,
                              Icona::Avviso);
        return;
    }
    // The guide window is created once and reused; the QPointer becomes null if it is destroyed,
    // and a new one is made next time.
    if (!guida)
        guida = new FinestraGuida(indice, this);
    guida->Mostra(indice);
}

void FA::MostraVersione() {
    FVer versione(ctx, this);
    versione.exec();
}
