#include "principale/fa.h"

#include "avvio/cartellaprogramma.h"
#include "dati/contesto.h"
#include "elenchi/prospettolista.h"
#include "interfaccia/confine.h"
#include "interfaccia/dialoghi.h"
#include "interfaccia/immagini.h"
#include "interfaccia/stampa.h"
#include "interfaccia/twips.h"
#include "principale/fini.h"
#include "principale/fver.h"
#include "principale/guida.h"
#include "stampa/prospetto.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QToolBar>

namespace {

struct Pulsante {
    const char* testo;
    const char* chiave;
    const char* suggerimento;
};

// Posizioni 3, 6, 8 e 10 sono separatori (chiave vuota).
const Pulsante PulsantiTB2[] = {
    {"Aggiungi", "ADD", "Aggiungi all'archivio "},
    {"Elimina", "ELI", "Elimina dall'archivio anagrafico o Storico"},
    {"", "", ""},
    {"Seleziona", "SETS", "Imposta/Annulla  l'anagrafica -> DA COMUNICARE"},
    {"CREA Com.", "CREAC", "Crea comunicazione con anagrafiche"},
    {"", "", ""},
    {"Help", "HEL", "Documentazione Programma e Normativa"},
    {"", "", ""},
    {"Annulla", "ANN", "Annulla l'ultima oeprazione"},
    {"", "", ""},
    {"Esci", "ESC", ""},
};

const Pulsante PulsantiTB1[] = {
    {"       Lista Soggetti Obbligati        ", "INT", ""},
    {"Beneficiari", "ANA", ""},
    {"Prossima Comunicazione ", "PRC", ""},
    {"Storico Comunicazioni", "STO", ""},
};

// Posizioni (da 1) che ogni stato disabilita.
QList<int> Disabilitati(const QString& stato) {
    if (stato == "ADD")
        return {2, 3, 4, 5, 6, 7, 8};
    if (stato == "FOPC")
        return {3, 5, 7};
    if (stato == "STO")
        return {8};
    return {};
}

} // namespace

FA::FA(Contesto& contesto, QWidget* padre)
    : QMainWindow(padre), ctx(contesto), mdi(new QMdiArea(this)) {
    setObjectName("FA");
    setWindowTitle("VELTA 1.0 - Comunicazione Direttiva Risparmio");
    setCentralWidget(mdi);
    CreaBarre();
    CreaMenu();
    resize(1000, 740);
    setWindowIcon(IconaProgramma());
    for (QAction* a : pulsantiTB2)
        a->setEnabled(false);
    AbilitaRegistrate();
    iniziale = new FINI(ctx, this);
    QMdiSubWindow* sotto = mdi->addSubWindow(iniziale, Qt::FramelessWindowHint);
    sotto->setAttribute(Qt::WA_DeleteOnClose);
    sotto->move(0, 0);
    sotto->show();
}

FA::~FA() = default;

void FA::showEvent(QShowEvent* evento) {
    if (!centrata) {
        CentraSulloSchermo(this);
        centrata = true;
    }
    QMainWindow::showEvent(evento);
}

void FA::CreaBarre() {
    TB1 = addToolBar("TB1");
    TB1->setObjectName("TB1");
    TB1->setMovable(false);
    TB1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    for (int i = 0; i < 4; ++i) {
        QAction* a = TB1->addAction(Icona(PulsantiTB1[i].chiave), PulsantiTB1[i].testo);
        a->setData(QString(PulsantiTB1[i].chiave));
        connect(a, &QAction::triggered, this, [this, i] { ClicTB1(i + 1); });
        pulsantiTB1 << a;
    }
    addToolBarBreak();
    TB2 = addToolBar("TB2");
    TB2->setObjectName("TB2");
    TB2->setMovable(false);
    TB2->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    for (const Pulsante& p : PulsantiTB2) {
        const QString chiave = p.chiave;
        if (chiave.isEmpty()) {
            pulsantiTB2 << TB2->addSeparator();
            continue;
        }
        QAction* a = TB2->addAction(Icona(chiave), p.testo);
        a->setData(chiave);
        a->setObjectName("TB2_" + chiave);
        a->setToolTip(p.suggerimento);
        // Chi scrive molti beneficiari aggiunge senza lasciare la tastiera.
        if (chiave == "ADD")
            a->setShortcut(QKeySequence::New);
        if (chiave == "HEL")
            a->setShortcut(QKeySequence::HelpContents);
        connect(a, &QAction::triggered, this, [this, chiave] { ClicTB2(chiave); });
        pulsantiTB2 << a;
    }
}

void FA::CreaMenu() {
    auto voce = [this](QMenu* m, const QString& nome, const QString& testo, const QString& icona) {
        QAction* a = m->addAction(icona.isEmpty() ? QIcon() : Icona(icona), testo);
        a->setObjectName(nome);
        menu.insert(nome, a);
        return a;
    };
    QMenu* funzioni = menuBar()->addMenu("&Funzioni");
    connect(voce(funzioni, "salva", "&Salva", "K1"), &QAction::triggered, this,
            [this] { SalvaORipristina("S"); });
    connect(voce(funzioni, "ripristina", "&Ripristina", "k2"), &QAction::triggered, this,
            [this] { SalvaORipristina("R"); });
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
    // Il passaggio dell'archivio dal file di una postazione al server, e ritorno.
    funzioni->addSeparator();
    connect(voce(funzioni, "alserver", "Trasferisci archivio a&l server…", ""), &QAction::triggered,
            this, [this] { ApriDialogoRegistrato("FTrasferisciServer"); });
    connect(voce(funzioni, "dalserver", "Trasferisci archivio &dal server in un file…", ""),
            &QAction::triggered, this, [this] { ApriDialogoRegistrato("FTrasferisciFile"); });
    QMenu* archivi = menuBar()->addMenu("&Archivi");
    voce(archivi, "Intermediari", "Elenco Soggetti obbligati", "");
    voce(archivi, "Anagrafiche", "Anagrafiche Beneficiari", "");
    voce(archivi, "ProssimaC", "Prossima Comunicazione", "");
    voce(archivi, "StoricoC", "Storico Comunicazioni", "");
    QMenu* help = menuBar()->addMenu("&Help");
    connect(voce(help, "documentazione", "Documentazione", "k15"), &QAction::triggered, this,
            &FA::ApriGuida);
    connect(voce(help, "contatti", "Contatti", "k13"), &QAction::triggered, this,
            &FA::MostraVersione);
    connect(voce(help, "versione", "Versione", "k12"), &QAction::triggered, this,
            &FA::MostraVersione);
    QAction* esci = menuBar()->addAction("&Esci");
    esci->setObjectName("Esci");
    menu.insert("Esci", esci);
    connect(esci, &QAction::triggered, this, &FA::EsciConConferma);
}

QAction* FA::AzioneTB2(const QString& chiave) const {
    for (QAction* a : pulsantiTB2)
        if (a->data().toString() == chiave)
            return a;
    return nullptr;
}

void FA::RegistraFinestra(const QString& nome, CreaFinestra crea) {
    finestre.insert(nome, crea);
    AbilitaRegistrate();
}

void FA::RegistraDialogo(const QString& nome, ApriDialogo apri) {
    dialoghi.insert(nome, apri);
    AbilitaRegistrate();
}

// Un archivio o una voce senza la sua finestra lascerebbe solo una cornice vuota.
void FA::AbilitaRegistrate() {
    for (int posizione = 1; posizione < pulsantiTB1.size(); ++posizione)
        pulsantiTB1.at(posizione)->setEnabled(finestre.contains("FANA"));
    for (const char* voce : {"salva", "ripristina"})
        menu.value(voce)->setEnabled(dialoghi.contains("FSalva"));
    menu.value("registro")->setEnabled(dialoghi.contains("FRegistro"));
    menu.value("alserver")->setEnabled(dialoghi.contains("FTrasferisciServer"));
    menu.value("dalserver")->setEnabled(dialoghi.contains("FTrasferisciFile"));
    AbilitaImportazione();
}

bool FA::ImportazionePossibile() const {
    return dialoghi.contains("FImporta") && !ctx.nav.OcodCorrente.isEmpty() && statoTB2 != "ADD";
}

void FA::AbilitaImportazione() {
    menu.value("importa")->setEnabled(ImportazionePossibile());
    const bool elenco = figlio && figlio->ElencoMostrato();
    menu.value("stampa")->setEnabled(elenco);
    menu.value("esportapdf")->setEnabled(elenco);
    menu.value("esportacsv")->setEnabled(elenco && figlio->EsportaInCsv());
}

void FA::ImpostaTB2(const QString& stato) {
    statoTB2 = stato;
    for (QAction* a : pulsantiTB2)
        a->setEnabled(true);
    for (int posizione : Disabilitati(stato))
        pulsantiTB2.at(posizione - 1)->setEnabled(false);
    // La finestra che chiede lo stato (anche mentre si carica) toglie ciò che non sa fare.
    auto* finestra = qobject_cast<FinestraArchivio*>(sender());
    if (!finestra)
        finestra = figlio;
    if (finestra)
        for (const QString& chiave : finestra->AzioniNonDisponibili())
            AzioneTB2(chiave)->setEnabled(false);
    AbilitaImportazione();
}

// La finestra nuova prende il posto della corrente solo se si carica: dopo un errore resta
// quella di prima, con il suo stato, e l'utente può riprovare.
bool FA::MostraFinestra(const QString& nome) {
    const CreaFinestra crea = finestre.value(nome);
    if (!crea)
        return false;
    FinestraArchivio* nuova = crea();
    if (!nuova)
        return false;
    connect(nuova, &FinestraArchivio::ImpostaTB2, this, &FA::ImpostaTB2);
    connect(nuova, &FinestraArchivio::ClicTB1, this, &FA::ClicTB1);
    const QString finestraPrima = ctx.nav.FinestraCorrente;
    const QString statoPrima = statoTB2;
    if (!AzioneProtetta(ctx, this, "Impossibile aprire l'archivio.",
                        [nuova] { nuova->Carica(); })) {
        delete nuova;
        ctx.nav.FinestraCorrente = finestraPrima;
        ImpostaTB2(statoPrima);
        return false;
    }
    ChiudiFinestraCorrente();
    figlio = nuova;
    sottofinestra = mdi->addSubWindow(nuova);
    sottofinestra->setAttribute(Qt::WA_DeleteOnClose);
    sottofinestra->showMaximized();
    // Le voci che dipendono dalla finestra corrente, anche per chi usa le scorciatoie.
    AbilitaImportazione();
    return true;
}

void FA::ChiudiFinestraCorrente() {
    // La chiusura può partire da un gestore della finestra stessa (doppio clic): la si
    // toglie subito dall'area e la si distrugge quando il gestore è finito.
    if (figlio && sottofinestra) {
        mdi->removeSubWindow(sottofinestra);
        sottofinestra->hide();
        sottofinestra->deleteLater();
        figlio = nullptr;
    }
}

void FA::ClicTB1(int posizione) {
    // Anche il doppio clic su un soggetto arriva qui: senza la finestra dei beneficiari
    // non si chiude nulla.
    if (posizione > 1 && !finestre.contains("FANA"))
        return;
    Navigazione& n = ctx.nav;
    n.OcodDaRiselezionare = n.OcodCorrente;
    if (posizione == 1) {
        MostraFinestra("FOPC");
        return;
    }
    if (n.OcodCorrente.isEmpty()) {
        ChiudiFinestraCorrente();
        return;
    }
    n.ArchivioBeneficiari = posizione == 2;
    n.ArchivioProssima = posizione == 3;
    n.ArchivioStorico = posizione == 4;
    MostraFinestra("FANA");
}

void FA::ClicTB2(const QString& chiave) {
    const QString corrente = ctx.nav.FinestraCorrente;
    auto finestra = [&](const QString& nome) -> FinestraArchivio* {
        return figlio && figlio->Nome() == nome ? figlio.data() : nullptr;
    };
    if (chiave == "HEL")
        ApriGuida();
    if (chiave == "ADD") {
        if (corrente == "FOPC" && finestra("FOPC"))
            finestra("FOPC")->Aggiungi();
        ImpostaTB2("ADD");
        if (corrente == "FANA" && finestra("FANA"))
            finestra("FANA")->Aggiungi();
    }
    if (chiave == "ELI" && finestra(corrente))
        finestra(corrente)->Elimina();
    // Con la finestra dei soggetti non c'è una lista di beneficiari su cui agire.
    if (chiave == "SETS" && finestra("FANA"))
        finestra("FANA")->SetSelezione();
    if (chiave == "CREAC")
        ApriDialogoRegistrato("FCrea");
    if (chiave == "ANN" && corrente != "FOPC") {
        ImpostaTB2("CONF");
        if (corrente == "FANA") {
            MostraFinestra("FANA");
        }
    }
    if (chiave == "ESC")
        EsciConConferma();
}

// La schermata iniziale resta finché l'archivio non si apre: dopo un errore si riprova.
void FA::Entra() {
    ImpostaTB2("");
    if (!MostraFinestra("FOPC")) {
        for (QAction* a : pulsantiTB2)
            a->setEnabled(false);
        return;
    }
    if (iniziale)
        iniziale->parentWidget()->close();
}

void FA::EsciConConferma() {
    if (Messaggi(ctx).Chiedi(this, "Termine programma",
                             "           Vuoi uscire dal programma?         ", Icona::Nessuna,
                             Risposta::No) == Risposta::Si)
        close();
}

// Chiuso un dialogo, e i messaggi che ha lasciato, la tastiera torna alla finestra
// principale: senza, il gestore delle finestre a volte non la riattiva.
void FA::ApriDialogoRegistrato(const QString& nome) {
    if (const ApriDialogo apri = dialoghi.value(nome))
        apri(this);
    activateWindow();
    raise();
}

void FA::SalvaORipristina(const QString& modo) {
    if (modo == "S" && ctx.nav.OcodCorrente.isEmpty())
        return;
    ctx.nav.ModoSalvataggio = modo;
    if (!dialoghi.contains("FSalva"))
        return;
    ApriDialogoRegistrato("FSalva");
    MostraFinestra("FOPC");
}

void FA::ApriImportazione() {
    if (ImportazionePossibile())
        ApriDialogoRegistrato("FImporta");
}

void FA::StampaElenco() {
    if (figlio && figlio->ElencoMostrato())
        AnteprimaDiStampa(ctx, this,
                          ProspettoLista(*figlio->ElencoMostrato(), figlio->windowTitle()));
}

// Il nome dell'elenco nella cartella usata l'ultima volta (all'inizio quella dell'utente);
// un codice del soggetto non porta altrove con "/".
QString FA::NomeProposto(const QString& estensione) const {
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
    cartellaElenchi = QFileInfo(percorso).absolutePath();
    if (AzioneProtetta(ctx, this, "Impossibile salvare l'elenco in PDF.", [&] {
            ScriviPdfConAvanzamento(
                this, ProspettoLista(*figlio->ElencoMostrato(), figlio->windowTitle()), percorso);
        }))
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
    if (!QFileInfo(indice).isFile()) {
        Messaggi(ctx).Informa(this, "VELTA", "Guida in linea non trovata: " + indice,
                              Icona::Avviso);
        return;
    }
    if (!guida)
        guida = new FinestraGuida(indice, this);
    guida->Mostra(indice);
}

void FA::MostraVersione() {
    FVer versione(ctx, this);
    versione.exec();
}
