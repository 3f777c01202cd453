#include "shell/fa.h"

#include "common/dialoghi.h"
#include "common/immagini.h"
#include "common/navigazione.h"
#include "common/twips.h"
#include "shell/dichiarazioni.h"
#include "shell/fini.h"
#include "shell/fver.h"
#include "shell/guida.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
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

FA::FA(QWidget* padre) : QMainWindow(padre), mdi(new QMdiArea(this)) {
    setObjectName("FA");
    setWindowTitle("VELTA 1.0 - Comunicazione Direttiva Risparmio");
    setCentralWidget(mdi);
    CreaBarre();
    CreaMenu();
    resize(1000, 740);
    ImpostaPrincipale(this);
    for (QAction* a : pulsantiTB2)
        a->setEnabled(false);
    iniziale = new FINI(this);
    QMdiSubWindow* sotto = mdi->addSubWindow(iniziale, Qt::FramelessWindowHint);
    sotto->setAttribute(Qt::WA_DeleteOnClose);
    sotto->move(0, 0);
    sotto->show();
}

FA::~FA() {
    if (Principale() == this)
        ImpostaPrincipale(nullptr);
}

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
    QMenu* funzioni = menuBar()->addMenu("Funzioni");
    connect(voce(funzioni, "salva", "Salva", "K1"), &QAction::triggered, this,
            [this] { SalvaORipristina("S"); });
    connect(voce(funzioni, "ripristina", "Ripristina", "k2"), &QAction::triggered, this,
            [this] { SalvaORipristina("R"); });
    QMenu* archivi = menuBar()->addMenu("Archivi");
    voce(archivi, "Intermediari", "Elenco Soggetti obbligati", "");
    voce(archivi, "Anagrafiche", "Anagrafiche Beneficiari", "");
    voce(archivi, "ProssimaC", "Prossima Comunicazione", "");
    voce(archivi, "StoricoC", "Storico Comunicazioni", "");
    QMenu* help = menuBar()->addMenu("Help");
    connect(voce(help, "documentazione", "Documentazione", "k15"), &QAction::triggered, this,
            &FA::ApriGuida);
    connect(voce(help, "contatti", "Contatti", "k13"), &QAction::triggered, this,
            &FA::MostraVersione);
    connect(voce(help, "versione", "Versione", "k12"), &QAction::triggered, this,
            &FA::MostraVersione);
    QAction* esci = menuBar()->addAction("Esci");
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
}

void FA::RegistraDialogo(const QString& nome, ApriDialogo apri) {
    dialoghi.insert(nome, apri);
}

void FA::ImpostaTB2(const QString& stato) {
    for (QAction* a : pulsantiTB2)
        a->setEnabled(true);
    for (int posizione : Disabilitati(stato))
        pulsantiTB2.at(posizione - 1)->setEnabled(false);
}

void FA::MostraFinestra(const QString& nome) {
    const CreaFinestra crea = finestre.value(nome);
    if (!crea)
        return;
    FinestraArchivio* nuova = crea();
    if (!nuova)
        return;
    figlio = nuova;
    sottofinestra = mdi->addSubWindow(nuova);
    sottofinestra->setAttribute(Qt::WA_DeleteOnClose);
    sottofinestra->showMaximized();
}

void FA::ChiudiFinestraCorrente() {
    // La chiusura può partire da un gestore della finestra stessa (doppio clic): la si
    // toglie subito dall'area e la si distrugge quando il gestore è finito.
    if (figlio && figlio->Nome() == Nav().FinestraCorrente && sottofinestra) {
        mdi->removeSubWindow(sottofinestra);
        sottofinestra->hide();
        sottofinestra->deleteLater();
        figlio = nullptr;
    }
}

void FA::ClicTB1(int posizione) {
    Navigazione& n = Nav();
    ChiudiFinestraCorrente();
    n.OcodDaRiselezionare = n.OcodCorrente;
    if (posizione == 1) {
        MostraFinestra("FOPC");
        return;
    }
    if (n.OcodCorrente.isEmpty())
        return;
    n.ArchivioBeneficiari = posizione == 2;
    n.ArchivioProssima = posizione == 3;
    n.ArchivioStorico = posizione == 4;
    MostraFinestra("FANA");
}

void FA::ClicTB2(const QString& chiave) {
    const QString corrente = Nav().FinestraCorrente;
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
            ChiudiFinestraCorrente();
            MostraFinestra("FANA");
        }
    }
    if (chiave == "ESC")
        EsciConConferma();
}

void FA::Entra() {
    ImpostaTB2("");
    if (iniziale)
        iniziale->parentWidget()->close();
    MostraFinestra("FOPC");
}

void FA::EsciConConferma() {
    if (Messaggi().Chiedi(this, "Termine programma",
                          "           Vuoi uscire dal programma?         ", Icona::Nessuna,
                          Risposta::No) == Risposta::Si)
        close();
}

void FA::ApriDialogoRegistrato(const QString& nome) {
    if (const ApriDialogo apri = dialoghi.value(nome))
        apri(this);
}

void FA::SalvaORipristina(const QString& modo) {
    if (modo == "S" && Nav().OcodCorrente.isEmpty())
        return;
    Nav().ModoSalvataggio = modo;
    if (!dialoghi.contains("FSalva"))
        return;
    ApriDialogoRegistrato("FSalva");
    ChiudiFinestraCorrente();
    MostraFinestra("FOPC");
}

void FA::ApriGuida() {
    FinestraGuida::Mostra(Globali().FileGuida, this);
}

void FA::MostraVersione() {
    FVer versione(this);
    versione.exec();
}
