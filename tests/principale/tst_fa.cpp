/*
 * Tests the main window FA: which TB2 buttons each bar state enables, which archive window each
 * TB1 button opens, the exit question, the Funzioni menu items, the help, and the version window
 * with its mail link. Archive windows come from factories registered on FA; the fake below appends
 * each call FA makes on it to the shared list registro, so a test can compare the exact sequence
 * of calls. Each test gets a new FA from init and loses it in cleanup. The context ctx and the
 * temporary folder live for the whole test case, so a test that changes ctx.programma sets it
 * back. Message boxes are caught by DialoghiProva, which keeps each one shown in mostrati and
 * answers with the reply set by Rispondi.
 */
#include "avvio/dichiarazioni.h"
#include "base/errore.h"
#include "interfaccia/contestofinestre.h"
#include "principale/fa.h"
#include "principale/fini.h"
#include "principale/fver.h"
#include "principale/guida.h"
#include "supporto/dialoghiprova.h"
#include "supporto/figlio.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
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
    // nome is "FOPC" for the subjects window and "FANA" for any other, and it is the word that
    // appears in registro. registro and principale are references: the test's list and the FA must
    // outlive the fake.
    FinestraFinta(ContestoFinestre& ctx, FinestraDiArchivio quale, QStringList& registro,
                  FA& principale)
        : FinestraArchivio(ctx), quale(quale),
          nome(quale == FinestraDiArchivio::Soggetti ? "FOPC" : "FANA"), registro(registro),
          principale(principale) {}
    FinestraDiArchivio Quale() const override { return quale; }
    void Carica() override { registro << "apri " + nome; }
    // Records the state of Elimina at the moment FA calls Aggiungi. This lets a test tell whether
    // the bar had already changed before the call reached the window.
    void Aggiungi() override {
        // Annota se Elimina era abilitato in quel momento.
        registro << "Aggiungi " + nome +
                        (principale.AzioneTB2(Tasto::Elimina)->isEnabled() ? " ELI" : "");
    }
    void Elimina() override { registro << "Elimina " + nome; }
    void SetSelezione() override { registro << "SetSelezione " + nome; }
    void Includi() override { registro << "Includi " + nome; }
    void Escludi() override { registro << "Escludi " + nome; }

private:
    FinestraDiArchivio quale;
    QString nome;
    // Not owned: every fake writes into the same list held by TestFA.
    QStringList& registro;
    FA& principale;
};

// Walks TB2 in toolbar order and keeps the enabled buttons, dropping the first four characters of
// the object name, so "TB2_ADD" becomes "ADD". Separators are skipped. Comparisons therefore
// depend on button order as well as on the set.
QStringList Abilitati(const FA& fa) {
    QStringList chiavi;
    for (QAction* a : Figlio<QToolBar>(&fa, "TB2")->actions())
        if (!a->isSeparator() && a->isEnabled())
            chiavi << a->objectName().mid(4); // "TB2_ADD"
    return chiavi;
}

// All nine buttons in toolbar order, as enabled in the Libera state. testiDelleBarre checks that
// TB2 has 13 actions, four of them separators: 13 - 4 = 9.
const QStringList TuttiTB2{"ADD", "ELI", "SETS", "INCL", "ESCL", "CREAC", "HEL", "ANN", "ESC"};

// Stands in for the system mail program: QDesktopServices calls Apri by its slot name, and each
// URL is kept in aperti for inspection.
class Posta : public QObject {
    Q_OBJECT
public:
    QList<QUrl> aperti;
public slots:
    void Apri(const QUrl& indirizzo) { aperti << indirizzo; }
};

} // namespace

class TestFA : public QObject {
    Q_OBJECT
    QTemporaryDir cartella;
    QStringList registro;
    ContestoFinestre ctx;
    std::unique_ptr<FA> fa;

    // The factory lambdas capture this and read fa only when a window is created, so the fake
    // always receives the FA that exists at that moment. When Prepara runs a second time, the old
    // FA is destroyed only after the new one is assigned.
    void Prepara() {
        registro.clear();
        fa = std::make_unique<FA>(ctx);
        for (FinestraDiArchivio quale :
             {FinestraDiArchivio::Soggetti, FinestraDiArchivio::Beneficiari})
            fa->RegistraFinestra(
                quale, [this, quale] { return new FinestraFinta(ctx, quale, registro, *fa); });
        fa->show();
    }

private slots:
    // clientServer set to true gives the "Client/Server" suffix checked in the version labels. The
    // help folder is linked in, not copied, under cartella/help.
    void initTestCase() {
        ctx.programma.cartella = cartella.path();
        ctx.programma.clientServer = true;
        QVERIFY(QFile::link(VELTA_GUIDA, cartella.path() + "/help"));
    }
    void init() { Prepara(); }
    void cleanup() { fa.reset(); }

    // Before Entra every TB2 button is off, but TB1 already works. One click on Command1 enables
    // all nine buttons and loads FOPC once.
    void primaEDopoEntra() {
        QVERIFY(Abilitati(*fa).isEmpty());
        QVERIFY(fa->Iniziale()->isVisible());
        QCOMPARE(Figlio<QLabel>(fa->Iniziale(), "LVersionePgm")->text(),
                 QString("Versione 1.0 - Client/Server"));
        QCOMPARE(Figlio<QLabel>(fa->Iniziale(), "Nrel")->text(), TestoRelease());
        // Le barre degli archivi e i menu funzionano già.
        QVERIFY(fa->AzioneTB1(0)->isEnabled());
        QTest::mouseClick(Figlio<QPushButton>(fa->Iniziale(), "Command1"), Qt::LeftButton);
        QCOMPARE(Abilitati(*fa), TuttiTB2);
        // QTRY_VERIFY processes events and retries, because the initial screen may go away only
        // after the event loop has run.
        QTRY_VERIFY(!fa->Iniziale());
        QCOMPARE(registro, QStringList{"apri FOPC"});
        QCOMPARE(fa->Figlio()->Quale(), FinestraDiArchivio::Soggetti);
    }

    // Ogni stato accende i suoi pulsanti, qualunque fosse lo stato di prima.
    void statiDellaBarra_data() {
        QTest::addColumn<StatoBarra>("prima");
        QTest::addColumn<StatoBarra>("stato");
        QTest::addColumn<QStringList>("abilitati");
        QTest::newRow("inserimento")
            << StatoBarra::Libera << StatoBarra::Inserimento << QStringList{"ADD", "ANN", "ESC"};
        QTest::newRow("soggetti") << StatoBarra::Inserimento << StatoBarra::Soggetti
                                  << QStringList{"ADD", "ELI", "SETS", "ANN", "ESC"};
        QTest::newRow("libera") << StatoBarra::Inserimento << StatoBarra::Libera << TuttiTB2;
        QTest::newRow("libera dopo soggetti")
            << StatoBarra::Soggetti << StatoBarra::Libera << TuttiTB2;
    }
    void statiDellaBarra() {
        QFETCH(StatoBarra, prima);
        QFETCH(StatoBarra, stato);
        fa->ImpostaTB2(prima);
        fa->ImpostaTB2(stato);
        QTEST(Abilitati(*fa), "abilitati");
    }

    void testiDelleBarre() {
        QCOMPARE(fa->AzioneTB1(0)->text(), QString("       Lista Soggetti Obbligati        "));
        QCOMPARE(fa->AzioneTB1(2)->text(), QString("Prossima Comunicazione "));
        // Separators at 2, 7, 9 and 11 split the buttons into groups of 2, 4, 1, 1 and 1.
        QCOMPARE(Figlio<QToolBar>(fa, "TB2")->actions().size(), 13);
        for (int separatore : {2, 7, 9, 11})
            QVERIFY(Figlio<QToolBar>(fa, "TB2")->actions().at(separatore)->isSeparator());
        QCOMPARE(fa->AzioneTB2(Tasto::Annulla)->toolTip(), QString("Annulla l'ultima oeprazione"));
        QCOMPARE(fa->AzioneTB2(Tasto::Seleziona)->toolTip(),
                 QString("Imposta/Annulla  l'anagrafica -> DA COMUNICARE (F5)"));
        for (const char* voce : {"salva", "ripristina", "importa", "registro", "documentazione",
                                 "contatti", "versione"})
            QVERIFY2(!fa->Menu(voce)->icon().isNull(), voce);
    }

    // With no current subject, the archives that need one do nothing. After TB1(1) there is no
    // child window and registro gains no entry. Full trace: Entra, then TB1(0), each log "apri
    // FOPC". With a subject set, TB1(3), TB1(1) and TB1(2) each reload FANA and select Storico,
    // Beneficiari and Prossima in turn. Returning with TB1(0) logs the last "apri FOPC".
    void archiviConESenzaSoggetto() {
        fa->Entra();
        fa->AzioneTB1(1)->trigger();
        QVERIFY(!fa->Figlio());
        QCOMPARE(fa->area()->subWindowList().size(), 0);
        QCOMPARE(registro, QStringList{"apri FOPC"});

        fa->AzioneTB1(0)->trigger();
        QVERIFY(fa->SoggettoDaRiselezionare().isEmpty());
        fa->ImpostaSoggetto({"RSSMRA65T71H501Z", "ROSSI MARIA"});
        fa->AzioneTB1(3)->trigger();
        QCOMPARE(fa->Figlio()->Quale(), FinestraDiArchivio::Beneficiari);
        QCOMPARE(fa->area()->subWindowList().size(), 1);
        QCOMPARE(fa->ArchivioCorrente(), Archivio::Storico);
        fa->AzioneTB1(1)->trigger();
        QCOMPARE(fa->ArchivioCorrente(), Archivio::Beneficiari);
        fa->AzioneTB1(2)->trigger();
        QCOMPARE(fa->ArchivioCorrente(), Archivio::Prossima);
        // Tornando ai soggetti, la lista sceglie di nuovo il soggetto corrente.
        fa->AzioneTB1(0)->trigger();
        // The subject's code, not its name, is handed to the list so it can select that row again.
        QCOMPARE(fa->SoggettoDaRiselezionare(), QString("RSSMRA65T71H501Z"));
        QCOMPARE(registro, (QStringList{"apri FOPC", "apri FOPC", "apri FANA", "apri FANA",
                                        "apri FANA", "apri FOPC"}));
    }

    // Trace of registro: Entra loads FOPC, and Aggiungi runs while Elimina is still enabled. The
    // Seleziona right after it leaves no entry. Under Soggetti, Elimina reaches FOPC, and Annulla
    // reloads it. On FANA, Aggiungi narrows the bar to ADD, ANN and ESC. Annulla reloads and
    // enables everything again, and then Seleziona, Includi, Escludi and Elimina each reach FANA.
    // Crea goes to the registered FCrea callback, not to the window.
    void azioniVersoLaFinestraCorrente() {
        bool creazione = false;
        // Registering a callback in place of the FCrea dialog means no real modal window opens
        // during the test.
        fa->RegistraDialogo("FCrea", [&](QWidget*) { creazione = true; });
        fa->Entra();
        fa->AzioneTB2(Tasto::Aggiungi)->trigger();
        fa->AzioneTB2(Tasto::Seleziona)->trigger();
        fa->ImpostaTB2(StatoBarra::Soggetti);
        fa->AzioneTB2(Tasto::Elimina)->trigger();
        fa->AzioneTB2(Tasto::Annulla)->trigger();
        QCOMPARE(Abilitati(*fa), (QStringList{"ADD", "ELI", "SETS", "ANN", "ESC"}));

        fa->ImpostaSoggetto({"X", ""});
        fa->AzioneTB1(1)->trigger();
        fa->AzioneTB2(Tasto::Aggiungi)->trigger();
        QCOMPARE(Abilitati(*fa), (QStringList{"ADD", "ANN", "ESC"}));
        fa->AzioneTB2(Tasto::Annulla)->trigger();
        QCOMPARE(Abilitati(*fa), TuttiTB2);
        fa->AzioneTB2(Tasto::Seleziona)->trigger();
        fa->AzioneTB2(Tasto::Includi)->trigger();
        fa->AzioneTB2(Tasto::Escludi)->trigger();
        fa->AzioneTB2(Tasto::Elimina)->trigger();
        fa->AzioneTB2(Tasto::Crea)->trigger();
        QVERIFY(creazione);
        QCOMPARE(registro,
                 (QStringList{"apri FOPC", "Aggiungi FOPC ELI", "Elimina FOPC", "apri FOPC",
                              "apri FANA", "Aggiungi FANA", "apri FANA", "SetSelezione FANA",
                              "Includi FANA", "Escludi FANA", "Elimina FANA"}));
    }

    void domandaDiUscita() {
        DialoghiProva dialoghi(ctx);
        dialoghi.Rispondi(Risposta::No);
        // Esci is enabled by hand because before Entra the whole of TB2 is off.
        fa->AzioneTB2(Tasto::Esci)->setEnabled(true);
        fa->AzioneTB2(Tasto::Esci)->trigger();
        QVERIFY(fa->isVisible());
        QCOMPARE(dialoghi.mostrati.size(), 1);
        const auto& domanda = dialoghi.mostrati.first();
        QCOMPARE(domanda.titolo, QString("Termine programma"));
        // The padding is part of the text: 11 spaces before the question and 9 after it.
        QCOMPARE(domanda.testo, QString(11, ' ') + "Vuoi uscire dal programma?" + QString(9, ' '));
        QCOMPARE(domanda.icona, Icona::Nessuna);
        QCOMPARE(domanda.predefinita, Risposta::No);
        // Chiudere la finestra (Alt+F4, la croce del gestore delle finestre) chiede lo stesso.
        dialoghi.Rispondi(Risposta::No);
        // A close request goes through the same question; answering No keeps the window visible.
        fa->close();
        QVERIFY(fa->isVisible());
        QCOMPARE(dialoghi.mostrati.size(), 2);
        QCOMPARE(dialoghi.mostrati.last().titolo, QString("Termine programma"));
        // Detto di sì dal menu, la chiusura non chiede di nuovo.
        dialoghi.Rispondi(Risposta::Si);
        fa->Menu("Esci")->trigger();
        QVERIFY(!fa->isVisible());
        // The count stays at 3, so after Si from the menu the resulting close does not ask a
        // second time.
        QCOMPARE(dialoghi.mostrati.size(), 3);
    }

    // Without a current subject, salva opens nothing, while ripristina opens the FSalva dialog
    // anyway in Ripristina mode. Once a subject is set, salva opens the same dialog in Salva mode.
    // Afterwards the current child is the subjects window.
    void salvaERipristina() {
        int aperture = 0;
        fa->RegistraDialogo("FSalva", [&](QWidget*) { ++aperture; });
        fa->Menu("salva")->trigger();
        QCOMPARE(aperture, 0);
        fa->Menu("ripristina")->trigger();
        QCOMPARE(fa->Modo(), ModoBackup::Ripristina);
        QCOMPARE(aperture, 1);
        fa->ImpostaSoggetto({"X", ""});
        fa->Menu("salva")->trigger();
        QCOMPARE(fa->Modo(), ModoBackup::Salva);
        QCOMPARE(aperture, 2);
        QCOMPARE(fa->Figlio()->Quale(), FinestraDiArchivio::Soggetti);
    }

    // Il registro delle comunicazioni si apre dal menu Funzioni, con una lettera tutta sua.
    void registroDalMenu() {
        QList<QWidget*> padri;
        fa->RegistraDialogo("FRegistro", [&](QWidget* padre) { padri << padre; });
        QVERIFY(fa->Menu("registro")->isEnabled());
        fa->Menu("registro")->trigger();
        // The registry dialog must receive the main window itself as its parent.
        QCOMPARE(padri, QList<QWidget*>{fa.get()});
        QMenu* funzioni = fa->menuBar()->actions().first()->menu();
        QCOMPARE(funzioni->title(), QString("&Funzioni"));
        QVERIFY(funzioni->actions().contains(fa->Menu("registro")));
        // Collects the Alt mnemonic of each non-separator item in menu order. The eleven letters
        // must not collide; registro takes R.
        QStringList lettere;
        for (QAction* a : funzioni->actions())
            if (!a->isSeparator())
                lettere << QKeySequence::mnemonic(a->text()).toString();
        QCOMPARE(lettere, (QStringList{"Alt+S", "Alt+R", "Alt+A", "Alt+I", "Alt+T", "Alt+E",
                                       "Alt+V", "Alt+C", "Alt+O", "Alt+L", "Alt+D"}));
    }

    // L'importazione vuole un soggetto corrente e nessun inserimento a metà: la voce si
    // accende quando il menu si apre, e spenta non apre nulla.
    void importazioneDalMenu_data() {
        QTest::addColumn<QString>("ocod");
        QTest::addColumn<StatoBarra>("stato");
        QTest::addColumn<bool>("accesa");
        QTest::newRow("soggetto corrente") << "X" << StatoBarra::Soggetti << true;
        QTest::newRow("nessun soggetto") << "" << StatoBarra::Soggetti << false;
        QTest::newRow("inserimento in corso") << "X" << StatoBarra::Inserimento << false;
    }
    void importazioneDalMenu() {
        QFETCH(QString, ocod);
        QFETCH(StatoBarra, stato);
        QFETCH(bool, accesa);
        int aperture = 0;
        fa->RegistraDialogo("FImporta", [&](QWidget*) { ++aperture; });
        fa->Entra();
        // Il soggetto cambia con la lista dopo lo stato della barra, come nella finestra vera.
        fa->ImpostaSoggetto({ocod.isEmpty() ? "Y" : "", ""});
        fa->ImpostaTB2(stato);
        fa->ImpostaSoggetto({ocod, ""});
        QMenu* funzioni = fa->menuBar()->actions().first()->menu();
        // The item's enabled state is computed when the menu opens, so the menu is shown before
        // the check. Key_I then activates the item only if it is enabled.
        funzioni->popup(fa->mapToGlobal(QPoint(20, 20)));
        QCOMPARE(fa->Menu("importa")->isEnabled(), accesa);
        QTest::keyClick(funzioni, Qt::Key_I);
        // Hides the menu so it does not stay open into the next test.
        funzioni->hide();
        QCOMPARE(aperture, accesa ? 1 : 0);
    }

    // Un archivio o una voce senza la sua finestra non lascia una cornice vuota: resta
    // disabilitato finché la finestra non c'è.
    void senzaFinestraNienteCornice() {
        // A new FA with only the subjects factory and no dialog callbacks. The archives and menu
        // items that need a missing window stay disabled, and triggering them changes nothing: the
        // subjects window remains the only subwindow.
        fa = std::make_unique<FA>(ctx);
        fa->RegistraFinestra(FinestraDiArchivio::Soggetti, [this] {
            return new FinestraFinta(ctx, FinestraDiArchivio::Soggetti, registro, *fa);
        });
        fa->show();
        fa->Entra();
        fa->ImpostaSoggetto({"X", ""});
        for (int posizione : {1, 2, 3}) {
            QVERIFY(!fa->AzioneTB1(posizione)->isEnabled());
            fa->AzioneTB1(posizione)->trigger();
        }
        for (const char* voce : {"salva", "ripristina", "importa", "registro"}) {
            QVERIFY(!fa->Menu(voce)->isEnabled());
            fa->Menu(voce)->trigger();
        }
        QCOMPARE(fa->Figlio()->Quale(), FinestraDiArchivio::Soggetti);
        QCOMPARE(fa->area()->subWindowList().size(), 1);
        QVERIFY(fa->AzioneTB1(0)->isEnabled());
    }

    // Invio sulla schermata iniziale entra, come il pulsante che ha il fuoco.
    void invioSullaSchermataIniziale() {
        // Focus can be checked only once the window is active. Return is sent to the focused
        // Command1, and it must enter just as a click does.
        QVERIFY(QTest::qWaitForWindowActive(fa.get()));
        QTRY_VERIFY(Figlio<QPushButton>(fa->Iniziale(), "Command1")->hasFocus());
        QTest::keyClick(Figlio<QPushButton>(fa->Iniziale(), "Command1"), Qt::Key_Return);
        QCOMPARE(registro, QStringList{"apri FOPC"});
        QTRY_VERIFY(!fa->Iniziale());
    }

    // Un archivio che non si carica (errore del database) non apre nulla: il messaggio
    // si mostra, la schermata iniziale resta e si può riprovare.
    void archivioCheNonSiCarica() {
        DialoghiProva dialoghi(ctx);
        bool guasto = true;
        // guasto is captured by reference, so setting it to false changes what the next Entra
        // builds.
        fa->RegistraFinestra(FinestraDiArchivio::Soggetti, [this, &guasto]() -> FinestraArchivio* {
            if (!guasto)
                return new FinestraFinta(ctx, FinestraDiArchivio::Soggetti, registro, *fa);
            struct Guasta : FinestraFinta {
                using FinestraFinta::FinestraFinta;
                // The error thrown while loading must reach the user as an "Errore" message that
                // contains its text. TB2 stays off, no child is kept, and Entra can be tried
                // again.
                void Carica() override { throw ErroreVelta("database is locked"); }
            };
            return new Guasta(ctx, FinestraDiArchivio::Soggetti, registro, *fa);
        });
        fa->Entra();
        QCOMPARE(dialoghi.mostrati.size(), 1);
        QCOMPARE(dialoghi.mostrati.first().titolo, QString("Errore"));
        QVERIFY(dialoghi.mostrati.first().testo.contains("database is locked"));
        QVERIFY(fa->Iniziale() && fa->Iniziale()->isVisible());
        QVERIFY(Abilitati(*fa).isEmpty());
        QVERIFY(!fa->Figlio());
        QCOMPARE(fa->area()->subWindowList().size(), 1);
        guasto = false;
        fa->Entra();
        QCOMPARE(fa->Figlio()->Quale(), FinestraDiArchivio::Soggetti);
    }

    // L'icona del programma (un SVG nelle risorse), non quella di Qt.
    void icona() {
        // Draws the icon at 32x32 and samples a pixel near the top centre, which must be mainly
        // blue: blue above 120 and red below 80.
        const QImage immagine = fa->windowIcon().pixmap(32, 32).toImage();
        QVERIFY(!immagine.isNull());
        const QColor fondo = immagine.pixelColor(16, 4);
        QVERIFY2(fondo.blue() > 120 && fondo.red() < 80, qPrintable(fondo.name()));
    }

    void guida() {
        fa->ImpostaTB2(StatoBarra::Libera);
        fa->AzioneTB2(Tasto::Guida)->trigger();
        auto* guida = fa->findChild<FinestraGuida*>();
        QVERIFY(guida && guida->isVisible());
        QVERIFY(Figlio<QTextBrowser>(guida, "pagine")
                    ->source()
                    .toLocalFile()
                    .endsWith("VELTA - Guida In Linea.html"));
        QVERIFY(
            Figlio<QTextBrowser>(guida, "pagine")->toPlainText().contains("Soggetti obbligati"));
        guida->close();

        DialoghiProva dialoghi(ctx);
        QTemporaryDir senzaGuida;
        // FA reads the program folder when the item is triggered, so pointing it at an empty
        // folder makes the help file missing. The message must name that file. The folder is
        // restored afterwards because ctx is shared.
        ctx.programma.cartella = senzaGuida.path();
        fa->Menu("documentazione")->trigger();
        QCOMPARE(dialoghi.mostrati.size(), 1);
        QVERIFY(dialoghi.mostrati.first().testo.contains("VELTA - Guida In Linea.html"));
        ctx.programma.cartella = cartella.path();
    }

    void riquadroDelDistributore_data() {
        QTest::addColumn<bool>("distributore");
        QTest::addColumn<bool>("visibile");
        QTest::newRow("mostrato") << true << true;
        QTest::newRow("nascosto") << false << false;
    }
    void riquadroDelDistributore() {
        QFETCH(bool, distributore);
        // The distributor box is set up when FA is built, so Prepara runs again after the flag
        // changes. The flag is reset because ctx outlives the test.
        ctx.programma.mostraDistributore = distributore;
        Prepara();
        QTEST(Figlio<QGroupBox>(fa->Iniziale(), "FAPM")->isVisible(), "visibile");
        QCOMPARE(Figlio<QGroupBox>(fa->Iniziale(), "FAPM")->title(), QString("Distribuito da: "));
        ctx.programma.mostraDistributore = false;
    }

    void versioneEContatti() {
        QFile ini(cartella.path() + "/configurazione_VELTA.ini");
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // Only the technician's email and phone are written. The labels for the other contacts
        // must therefore stay hidden.
        ini.write("[contatti]\nEmailTecnico=tecnico@velta.example\nTelefonoTecnico=06 123456\n");
        ini.close();
        // The callback runs when the version window opens as a modal dialog. It checks the labels
        // and closes the window with Command1; afterwards no modal widget may remain.
        QuandoSiApre([](QWidget* finestra) {
            auto* versione = qobject_cast<FVer*>(finestra);
            QVERIFY(versione);
            QCOMPARE(versione->windowTitle(), QString("VELTA - Versione"));
            QCOMPARE(Figlio<QLabel>(versione, "Versione")->text(),
                     QString("Versione 1.0 - Client/Server"));
            QCOMPARE(Figlio<QLabel>(versione, "Label13")->text(), QString("06 123456"));
            QCOMPARE(Figlio<QLabel>(versione, "Label14")->text(), QString("tecnico@velta.example"));
            // Solo i contatti scritti nella configurazione: l'ufficio commerciale non c'è.
            for (const char* nascosta : {"Label2", "Label9", "Label11"})
                QVERIFY2(!Figlio<QLabel>(versione, nascosta)->isVisible(), nascosta);
            for (const char* visibile : {"Label1", "Label12", "Label13", "Label14"})
                QVERIFY2(Figlio<QLabel>(versione, visibile)->isVisible(), visibile);
            QTest::mouseClick(Figlio<QPushButton>(versione, "Command1"), Qt::LeftButton);
        });
        fa->Menu("contatti")->trigger();
        QVERIFY(!QApplication::activeModalWidget());
    }

    void messaggioDiPosta() {
        QFile ini(cartella.path() + "/configurazione_VELTA.ini");
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[contatti]\nEmailTecnico=tecnico@velta.example\n");
        ini.close();
        Posta posta;
        // The handler is found by slot name, and it is removed before the checks so that a failed
        // QCOMPARE does not leave it registered for later tests.
        QDesktopServices::setUrlHandler("mailto", &posta, "Apri");
        FVer versione(ctx);
        versione.show();
        QTest::mouseClick(Figlio<QLabel>(&versione, "Label14"), Qt::LeftButton);
        QDesktopServices::unsetUrlHandler("mailto");
        QCOMPARE(posta.aperti.size(), 1);
        const QUrl messaggio = posta.aperti.first();
        QCOMPARE(messaggio.scheme(), QString("mailto"));
        QCOMPARE(messaggio.path(), QString("tecnico@velta.example"));
        // The subject is read fully decoded, so the spaces and the hyphen are compared as plain
        // text.
        QCOMPARE(QUrlQuery(messaggio).queryItemValue("subject", QUrl::FullyDecoded),
                 QString("Utente VELTA - Comunicazione Direttiva Risparmio"));
    }
};

QTEST_MAIN(TestFA)
#include "tst_fa.moc"
