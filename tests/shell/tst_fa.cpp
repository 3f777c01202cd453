/*
 * Tests the main window FA: its two toolbars, its menus, its MDI area and the start panel.
 * FinestraFinta children write to a shared log, so tests can compare the order in which windows
 * open and which toolbar actions reach the current child. Before each test, Prepara builds a new
 * FA and clears the global Nav() state. initTestCase sets the version texts and the help file once
 * in Globali(). Dialogs are caught through RegistraDialogo, DialoghiProva and QuandoSiApre, so no
 * real modal window blocks the run.
 */
#include "data/contesto.h"
#include "avvio/dichiarazioni.h"
#include "shell/fa.h"
#include "shell/fini.h"
#include "shell/fver.h"
#include "shell/guida.h"
#include "supporto/dialoghiprova.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QToolBar>
#include <QUrlQuery>

namespace {

// Una finestra d'archivio finta che registra le chiamate della barra.
class FinestraFinta : public FinestraArchivio {
public:
    // Makes itself the current window in Nav() and logs its opening, so each child that FA creates
    // appears once in the log.
    FinestraFinta(const QString& nome, QStringList& registro, FA& principale)
        : nome(nome), registro(registro), principale(principale) {
        Nav().FinestraCorrente = nome;
        registro << "apri " + nome;
    }
    QString Nome() const override { return nome; }
    void Aggiungi() override {
        // Annota se Elimina era abilitato in quel momento.
        registro << "Aggiungi " + nome + (principale.AzioneTB2("ELI")->isEnabled() ? " ELI" : "");
    }
    void Elimina() override { registro << "Elimina " + nome; }
    void SetSelezione() override { registro << "SetSelezione " + nome; }

private:
    QString nome;
    QStringList& registro;
    // Kept to read the state of the ELI action at the moment Aggiungi runs.
    FA& principale;
};

// Collects the data keys of the enabled TB2 actions that are not separators, in toolbar order.
QStringList Abilitati(const FA& fa) {
    QStringList chiavi;
    for (QAction* a : fa.pulsantiTB2)
        if (!a->isSeparator() && a->isEnabled())
            chiavi << a->data().toString();
    return chiavi;
}

// Every TB2 key in toolbar order, which is the list Abilitati gives when the whole bar is enabled.
const QStringList TuttiTB2{"ADD", "ELI", "SETS", "CREAC", "HEL", "ANN", "ESC"};

// Receives mailto links from QDesktopServices instead of a mail client and keeps them for the
// checks.
class Posta : public QObject {
    Q_OBJECT
public:
    QList<QUrl> aperti;
public slots:
    // Must be a slot because setUrlHandler calls it by name.
    void Apri(const QUrl& indirizzo) { aperti << indirizzo; }
};

} // namespace

class TestFA : public QObject {
    Q_OBJECT
    QTemporaryDir cartella;
    QStringList registro;
    std::unique_ptr<FA> fa;

    // Nav() is global and read by both FA and FinestraFinta, so it is reset first; the factories
    // capture this so they always use the current fa and log.
    void Prepara() {
        Nav() = Navigazione();
        registro.clear();
        fa = std::make_unique<FA>();
        fa->RegistraFinestra("FOPC", [this] { return new FinestraFinta("FOPC", registro, *fa); });
        fa->RegistraFinestra("FANA", [this] { return new FinestraFinta("FANA", registro, *fa); });
        fa->show();
    }

private slots:
    // Globali() lives for the whole process; tests that change FileGuida or configurazione.pc put
    // the values back themselves.
    void initTestCase() {
        Globali().cartella = cartella.path();
        Globali().VersionePgm = "Versione 1.0 - Client/Server";
        Globali().TestoRelease = "Release 1.2.1 - 1 Aprile 2009";
        Globali().FileGuida = QString(VELTA_GUIDA) + "/VELTA - Guida In Linea.html";
    }
    void init() { Prepara(); }
    // Destroying fa removes its children before init builds the next one.
    void cleanup() { fa.reset(); }

    // Before entering, TB2 is fully disabled while TB1 already works; Command1 on the start panel
    // enables all of TB2, removes the panel later (hence QTRY) and opens FOPC as the first child.
    void primaEDopoEntra() {
        QVERIFY(Abilitati(*fa).isEmpty());
        QVERIFY(fa->Iniziale()->isVisible());
        QCOMPARE(fa->Iniziale()->LVersionePgm->text(), QString("Versione 1.0 - Client/Server"));
        QCOMPARE(fa->Iniziale()->Nrel->text(), QString("Release 1.2.1 - 1 Aprile 2009"));
        // Le barre degli archivi e i menu funzionano già.
        QVERIFY(fa->pulsantiTB1.at(0)->isEnabled());
        QTest::mouseClick(fa->Iniziale()->Command1, Qt::LeftButton);
        QCOMPARE(Abilitati(*fa), TuttiTB2);
        QTRY_VERIFY(!fa->Iniziale());
        QCOMPARE(registro, QStringList{"apri FOPC"});
        QCOMPARE(fa->Figlio()->Nome(), QString("FOPC"));
    }

    // ADD leaves only add, cancel and exit; FOPC also allows delete and selection but not creation
    // or help; the other states enable the whole bar.
    void statiDellaBarra_data() {
        QTest::addColumn<QString>("stato");
        QTest::addColumn<QStringList>("abilitati");
        QTest::newRow("ADD") << "ADD" << QStringList{"ADD", "ANN", "ESC"};
        QTest::newRow("FOPC") << "FOPC" << QStringList{"ADD", "ELI", "SETS", "ANN", "ESC"};
        QTest::newRow("STO") << "STO" << TuttiTB2;
        QTest::newRow("FANA") << "FANA" << TuttiTB2;
        QTest::newRow("CONF") << "CONF" << TuttiTB2;
    }
    void statiDellaBarra() {
        QFETCH(QString, stato);
        // Starting from ADD shows that each state sets the whole bar rather than adding to the
        // previous state.
        fa->ImpostaTB2("ADD");
        fa->ImpostaTB2(stato);
        QTEST(Abilitati(*fa), "abilitati");
    }

    void testiDelleBarre() {
        QCOMPARE(fa->pulsantiTB1.at(0)->text(), QString("       Lista Soggetti Obbligati        "));
        QCOMPARE(fa->pulsantiTB1.at(2)->text(), QString("Prossima Comunicazione "));
        // Eleven actions: the seven keys plus separators at these four positions.
        QCOMPARE(fa->pulsantiTB2.size(), 11);
        for (int separatore : {2, 5, 7, 9})
            QVERIFY(fa->pulsantiTB2.at(separatore)->isSeparator());
        QCOMPARE(fa->AzioneTB2("ANN")->toolTip(), QString("Annulla l'ultima oeprazione"));
        QCOMPARE(fa->AzioneTB2("SETS")->toolTip(),
                 QString("Imposta/Annulla  l'anagrafica -> DA COMUNICARE"));
        for (const char* voce : {"salva", "ripristina", "documentazione", "contatti", "versione"})
            QVERIFY2(!fa->Menu(voce)->icon().isNull(), voce);
    }

    // TB1 index 1 with no current OCOD closes the open FOPC and opens nothing. Index 3 with a code
    // opens FANA with only the storico flag and keeps the code for reselection. Index 1 then
    // reopens FANA, logged again, with the beneficiari flag instead.
    void archiviConESenzaSoggetto() {
        fa->Entra();
        fa->pulsantiTB1.at(1)->trigger();
        QVERIFY(!fa->Figlio());
        QCOMPARE(fa->area()->subWindowList().size(), 0);
        QCOMPARE(registro, QStringList{"apri FOPC"});

        fa->pulsantiTB1.at(0)->trigger();
        Nav().OcodCorrente = "RSSMRA65T71H501Z";
        fa->pulsantiTB1.at(3)->trigger();
        QCOMPARE(fa->Figlio()->Nome(), QString("FANA"));
        QCOMPARE(fa->area()->subWindowList().size(), 1);
        QVERIFY(Nav().ArchivioStorico && !Nav().ArchivioBeneficiari && !Nav().ArchivioProssima);
        QCOMPARE(Nav().OcodDaRiselezionare, QString("RSSMRA65T71H501Z"));
        fa->pulsantiTB1.at(1)->trigger();
        QVERIFY(Nav().ArchivioBeneficiari && !Nav().ArchivioStorico);
        QCOMPARE(registro, (QStringList{"apri FOPC", "apri FOPC", "apri FANA", "apri FANA"}));
    }

    // Actions go to Figlio(): ADD in FOPC still sees ELI enabled, SETS and ANN there log nothing,
    // and ADD in FANA disables ELI first so the log lacks the marker. ANN in FANA reopens it and
    // restores the full bar, and CREAC calls the registered FCrea dialog instead of the child.
    void azioniVersoLaFinestraCorrente() {
        bool creazione = false;
        fa->RegistraDialogo("FCrea", [&](QWidget*) { creazione = true; });
        fa->Entra();
        fa->AzioneTB2("ADD")->trigger();
        fa->AzioneTB2("SETS")->trigger();
        fa->ImpostaTB2("FOPC");
        fa->AzioneTB2("ELI")->trigger();
        fa->AzioneTB2("ANN")->trigger();
        QCOMPARE(Abilitati(*fa), (QStringList{"ADD", "ELI", "SETS", "ANN", "ESC"}));

        Nav().OcodCorrente = "X";
        fa->pulsantiTB1.at(1)->trigger();
        fa->AzioneTB2("ADD")->trigger();
        QCOMPARE(Abilitati(*fa), (QStringList{"ADD", "ANN", "ESC"}));
        fa->AzioneTB2("ANN")->trigger();
        QCOMPARE(Abilitati(*fa), TuttiTB2);
        fa->AzioneTB2("SETS")->trigger();
        fa->AzioneTB2("ELI")->trigger();
        fa->AzioneTB2("CREAC")->trigger();
        QVERIFY(creazione);
        QCOMPARE(registro,
                 (QStringList{"apri FOPC", "Aggiungi FOPC ELI", "Elimina FOPC", "apri FANA",
                              "Aggiungi FANA", "apri FANA", "SetSelezione FANA", "Elimina FANA"}));
    }

    // Answering No keeps the window open; answering Si through the Esci menu hides it, so the
    // toolbar action and the menu share the same question, with No as the default.
    void domandaDiUscita() {
        DialoghiProva dialoghi;
        dialoghi.Rispondi(Risposta::No);
        fa->AzioneTB2("ESC")->setEnabled(true);
        fa->AzioneTB2("ESC")->trigger();
        QVERIFY(fa->isVisible());
        QCOMPARE(dialoghi.mostrati.size(), 1);
        const auto& domanda = dialoghi.mostrati.first();
        QCOMPARE(domanda.titolo, QString("Termine programma"));
        // The text must match exactly, with 11 spaces before and 9 after.
        QCOMPARE(domanda.testo, QString(11, ' ') + "Vuoi uscire dal programma?" + QString(9, ' '));
        QCOMPARE(domanda.icona, Icona::Nessuna);
        QCOMPARE(domanda.predefinita, Risposta::No);
        dialoghi.Rispondi(Risposta::Si);
        fa->Menu("Esci")->trigger();
        QVERIFY(!fa->isVisible());
    }

    // salva with no current OCOD changes nothing, ripristina sets mode R, and salva with a code
    // sets S and opens FSalva once, ending with FOPC as the child.
    void salvaERipristina() {
        int aperture = 0;
        fa->Menu("salva")->trigger();
        QVERIFY(Nav().ModoSalvataggio.isEmpty());
        fa->Menu("ripristina")->trigger();
        QCOMPARE(Nav().ModoSalvataggio, QString("R"));
        fa->RegistraDialogo("FSalva", [&](QWidget*) { ++aperture; });
        Nav().OcodCorrente = "X";
        fa->Menu("salva")->trigger();
        QCOMPARE(Nav().ModoSalvataggio, QString("S"));
        QCOMPARE(aperture, 1);
        QCOMPARE(fa->Figlio()->Nome(), QString("FOPC"));
    }

    // Help from TB2 opens FinestraGuida on the configured file; the documentation menu with a
    // missing file only shows a message naming that file.
    void guida() {
        fa->ImpostaTB2("");
        fa->AzioneTB2("HEL")->trigger();
        auto* guida = fa->findChild<FinestraGuida*>();
        QVERIFY(guida && guida->isVisible());
        QVERIFY(guida->pagine->source().toLocalFile().endsWith("VELTA - Guida In Linea.html"));
        QVERIFY(guida->pagine->toPlainText().contains("Soggetti obbligati"));
        guida->close();

        DialoghiProva dialoghi;
        Globali().FileGuida = cartella.path() + "/manca.html";
        fa->Menu("documentazione")->trigger();
        QCOMPARE(dialoghi.mostrati.size(), 1);
        QVERIFY(dialoghi.mostrati.first().testo.contains("manca.html"));
        // Restored because Globali() outlives this test.
        Globali().FileGuida = QString(VELTA_GUIDA) + "/VELTA - Guida In Linea.html";
    }

    void riquadroDelDistributore_data() {
        QTest::addColumn<QString>("pc");
        QTest::addColumn<bool>("visibile");
        QTest::newRow("A") << "A" << true;
        QTest::newRow("B") << "B" << false;
        QTest::newRow("vuoto") << "" << false;
    }
    // FAPM on the start panel is visible only for pc A; Prepara runs again after pc is set so the
    // new window uses it, and pc is cleared afterwards.
    void riquadroDelDistributore() {
        QFETCH(QString, pc);
        Globali().configurazione.pc = pc;
        Prepara();
        QTEST(fa->Iniziale()->FAPM->isVisible(), "visibile");
        QCOMPARE(fa->Iniziale()->FAPM->title(), QString("Distribuito da: "));
        Globali().configurazione.pc.clear();
    }

    // The ini file in the folder supplies the contact labels; QuandoSiApre checks the modal FVer
    // and closes it with Command1, after which no modal widget remains.
    void versioneEContatti() {
        QFile ini(cartella.path() + "/configurazione_VELTA.ini");
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[contatti]\nEmailTecnico=tecnico@velta.example\nTelefonoTecnico=06 123456\n");
        ini.close();
        QuandoSiApre([](QWidget* finestra) {
            auto* versione = qobject_cast<FVer*>(finestra);
            QVERIFY(versione);
            QCOMPARE(versione->windowTitle(), QString("VELTA - Versione"));
            QCOMPARE(versione->Versione->text(), QString("Versione 1.0 - Client/Server"));
            QCOMPARE(versione->Label13->text(), QString("06 123456"));
            QCOMPARE(versione->Label14->text(), QString("tecnico@velta.example"));
            QVERIFY(!versione->Label11->text().isEmpty());
            QTest::mouseClick(versione->Command1, Qt::LeftButton);
        });
        fa->Menu("contatti")->trigger();
        QVERIFY(!QApplication::activeModalWidget());
    }

    // Clicking the address label opens a mailto link with the address as path and a fixed subject.
    void messaggioDiPosta() {
        QFile ini(cartella.path() + "/configurazione_VELTA.ini");
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[contatti]\nEmailTecnico=tecnico@velta.example\n");
        ini.close();
        Posta posta;
        QDesktopServices::setUrlHandler("mailto", &posta, "Apri");
        FVer versione;
        versione.show();
        QTest::mouseClick(versione.Label14, Qt::LeftButton);
        // Removed before the checks so a failed QCOMPARE, which returns early, cannot leave the
        // handler registered.
        QDesktopServices::unsetUrlHandler("mailto");
        QCOMPARE(posta.aperti.size(), 1);
        const QUrl messaggio = posta.aperti.first();
        QCOMPARE(messaggio.scheme(), QString("mailto"));
        QCOMPARE(messaggio.path(), QString("tecnico@velta.example"));
        QCOMPARE(QUrlQuery(messaggio).queryItemValue("subject", QUrl::FullyDecoded),
                 QString("Utente VELTA - Comunicazione Direttiva Risparmio"));
    }
};

QTEST_MAIN(TestFA)
#include "tst_fa.moc"
