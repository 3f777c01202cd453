#include "avvio/dichiarazioni.h"
#include "base/errore.h"
#include "dati/contesto.h"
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
    FinestraFinta(Contesto& ctx, const QString& nome, QStringList& registro, FA& principale)
        : FinestraArchivio(ctx), nome(nome), registro(registro), principale(principale) {}
    QString Nome() const override { return nome; }
    void Carica() override {
        ctx.nav.FinestraCorrente = nome;
        registro << "apri " + nome;
    }
    void Aggiungi() override {
        // Annota se Elimina era abilitato in quel momento.
        registro << "Aggiungi " + nome + (principale.AzioneTB2("ELI")->isEnabled() ? " ELI" : "");
    }
    void Elimina() override { registro << "Elimina " + nome; }
    void SetSelezione() override { registro << "SetSelezione " + nome; }

private:
    QString nome;
    QStringList& registro;
    FA& principale;
};

QStringList Abilitati(const FA& fa) {
    QStringList chiavi;
    for (QAction* a : fa.pulsantiTB2)
        if (!a->isSeparator() && a->isEnabled())
            chiavi << a->data().toString();
    return chiavi;
}

const QStringList TuttiTB2{"ADD", "ELI", "SETS", "CREAC", "HEL", "ANN", "ESC"};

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
    Contesto ctx;
    std::unique_ptr<FA> fa;
    Navigazione& Nav() { return ctx.nav; }

    void Prepara() {
        Nav() = Navigazione();
        registro.clear();
        fa = std::make_unique<FA>(ctx);
        for (const char* nome : {"FOPC", "FANA"})
            fa->RegistraFinestra(
                nome, [this, nome] { return new FinestraFinta(ctx, nome, registro, *fa); });
        fa->show();
    }

private slots:
    void initTestCase() {
        ctx.programma.cartella = cartella.path();
        ctx.programma.VersionePgm = "Versione 1.0 - Client/Server";
        ctx.programma.TestoRelease = "Release 1.2.1 - 1 Aprile 2009";
        QVERIFY(QFile::link(VELTA_GUIDA, cartella.path() + "/help"));
    }
    void init() { Prepara(); }
    void cleanup() { fa.reset(); }

    void primaEDopoEntra() {
        QVERIFY(Abilitati(*fa).isEmpty());
        QVERIFY(fa->Iniziale()->isVisible());
        QCOMPARE(Figlio<QLabel>(fa->Iniziale(), "LVersionePgm")->text(),
                 QString("Versione 1.0 - Client/Server"));
        QCOMPARE(Figlio<QLabel>(fa->Iniziale(), "Nrel")->text(),
                 QString("Release 1.2.1 - 1 Aprile 2009"));
        // Le barre degli archivi e i menu funzionano già.
        QVERIFY(fa->pulsantiTB1.at(0)->isEnabled());
        QTest::mouseClick(Figlio<QPushButton>(fa->Iniziale(), "Command1"), Qt::LeftButton);
        QCOMPARE(Abilitati(*fa), TuttiTB2);
        QTRY_VERIFY(!fa->Iniziale());
        QCOMPARE(registro, QStringList{"apri FOPC"});
        QCOMPARE(fa->Figlio()->Nome(), QString("FOPC"));
    }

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
        fa->ImpostaTB2("ADD");
        fa->ImpostaTB2(stato);
        QTEST(Abilitati(*fa), "abilitati");
    }

    void testiDelleBarre() {
        QCOMPARE(fa->pulsantiTB1.at(0)->text(), QString("       Lista Soggetti Obbligati        "));
        QCOMPARE(fa->pulsantiTB1.at(2)->text(), QString("Prossima Comunicazione "));
        QCOMPARE(fa->pulsantiTB2.size(), 11);
        for (int separatore : {2, 5, 7, 9})
            QVERIFY(fa->pulsantiTB2.at(separatore)->isSeparator());
        QCOMPARE(fa->AzioneTB2("ANN")->toolTip(), QString("Annulla l'ultima oeprazione"));
        QCOMPARE(fa->AzioneTB2("SETS")->toolTip(),
                 QString("Imposta/Annulla  l'anagrafica -> DA COMUNICARE"));
        for (const char* voce : {"salva", "ripristina", "importa", "registro", "documentazione",
                                 "contatti", "versione"})
            QVERIFY2(!fa->Menu(voce)->icon().isNull(), voce);
    }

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

    void domandaDiUscita() {
        DialoghiProva dialoghi(ctx);
        dialoghi.Rispondi(Risposta::No);
        fa->AzioneTB2("ESC")->setEnabled(true);
        fa->AzioneTB2("ESC")->trigger();
        QVERIFY(fa->isVisible());
        QCOMPARE(dialoghi.mostrati.size(), 1);
        const auto& domanda = dialoghi.mostrati.first();
        QCOMPARE(domanda.titolo, QString("Termine programma"));
        QCOMPARE(domanda.testo, QString(11, ' ') + "Vuoi uscire dal programma?" + QString(9, ' '));
        QCOMPARE(domanda.icona, Icona::Nessuna);
        QCOMPARE(domanda.predefinita, Risposta::No);
        dialoghi.Rispondi(Risposta::Si);
        fa->Menu("Esci")->trigger();
        QVERIFY(!fa->isVisible());
    }

    void salvaERipristina() {
        int aperture = 0;
        fa->RegistraDialogo("FSalva", [&](QWidget*) { ++aperture; });
        fa->Menu("salva")->trigger();
        QVERIFY(Nav().ModoSalvataggio.isEmpty());
        QCOMPARE(aperture, 0);
        fa->Menu("ripristina")->trigger();
        QCOMPARE(Nav().ModoSalvataggio, QString("R"));
        QCOMPARE(aperture, 1);
        Nav().OcodCorrente = "X";
        fa->Menu("salva")->trigger();
        QCOMPARE(Nav().ModoSalvataggio, QString("S"));
        QCOMPARE(aperture, 2);
        QCOMPARE(fa->Figlio()->Nome(), QString("FOPC"));
    }

    // Il registro delle comunicazioni si apre dal menu Funzioni, con una lettera tutta sua.
    void registroDalMenu() {
        QList<QWidget*> padri;
        fa->RegistraDialogo("FRegistro", [&](QWidget* padre) { padri << padre; });
        QVERIFY(fa->Menu("registro")->isEnabled());
        fa->Menu("registro")->trigger();
        QCOMPARE(padri, QList<QWidget*>{fa.get()});
        QMenu* funzioni = fa->menuBar()->actions().first()->menu();
        QCOMPARE(funzioni->title(), QString("&Funzioni"));
        QVERIFY(funzioni->actions().contains(fa->Menu("registro")));
        QStringList lettere;
        for (QAction* a : funzioni->actions())
            if (!a->isSeparator())
                lettere << QKeySequence::mnemonic(a->text()).toString();
        QCOMPARE(lettere, (QStringList{"Alt+S", "Alt+R", "Alt+I", "Alt+T", "Alt+E", "Alt+V",
                                       "Alt+C", "Alt+L", "Alt+D"}));
    }

    // L'importazione vuole un soggetto corrente e nessun inserimento a metà: la voce si
    // accende quando il menu si apre, e spenta non apre nulla.
    void importazioneDalMenu_data() {
        QTest::addColumn<QString>("ocod");
        QTest::addColumn<QString>("stato");
        QTest::addColumn<bool>("accesa");
        QTest::newRow("soggetto corrente") << "X"
                                           << "FOPC" << true;
        QTest::newRow("nessun soggetto") << ""
                                         << "FOPC" << false;
        QTest::newRow("inserimento in corso") << "X"
                                              << "ADD" << false;
    }
    void importazioneDalMenu() {
        QFETCH(QString, ocod);
        QFETCH(QString, stato);
        QFETCH(bool, accesa);
        int aperture = 0;
        fa->RegistraDialogo("FImporta", [&](QWidget*) { ++aperture; });
        fa->Entra();
        // Il soggetto cambia con la lista dopo lo stato della barra, come nella finestra vera.
        Nav().OcodCorrente = ocod.isEmpty() ? "Y" : "";
        fa->ImpostaTB2(stato);
        Nav().OcodCorrente = ocod;
        QMenu* funzioni = fa->menuBar()->actions().first()->menu();
        funzioni->popup(fa->mapToGlobal(QPoint(20, 20)));
        QCOMPARE(fa->Menu("importa")->isEnabled(), accesa);
        QTest::keyClick(funzioni, Qt::Key_I);
        funzioni->hide();
        QCOMPARE(aperture, accesa ? 1 : 0);
    }

    // Un archivio o una voce senza la sua finestra non lascia una cornice vuota: resta
    // disabilitato finché la finestra non c'è.
    void senzaFinestraNienteCornice() {
        fa = std::make_unique<FA>(ctx);
        fa->RegistraFinestra("FOPC",
                             [this] { return new FinestraFinta(ctx, "FOPC", registro, *fa); });
        fa->show();
        fa->Entra();
        Nav().OcodCorrente = "X";
        for (int posizione : {1, 2, 3}) {
            QVERIFY(!fa->pulsantiTB1.at(posizione)->isEnabled());
            fa->pulsantiTB1.at(posizione)->trigger();
        }
        for (const char* voce : {"salva", "ripristina", "importa", "registro"}) {
            QVERIFY(!fa->Menu(voce)->isEnabled());
            fa->Menu(voce)->trigger();
        }
        QCOMPARE(fa->Figlio()->Nome(), QString("FOPC"));
        QCOMPARE(fa->area()->subWindowList().size(), 1);
        QVERIFY(fa->pulsantiTB1.at(0)->isEnabled());
    }

    // Invio sulla schermata iniziale entra, come il pulsante che ha il fuoco.
    void invioSullaSchermataIniziale() {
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
        fa->RegistraFinestra("FOPC", [this, &guasto]() -> FinestraArchivio* {
            if (!guasto)
                return new FinestraFinta(ctx, "FOPC", registro, *fa);
            struct Guasta : FinestraFinta {
                using FinestraFinta::FinestraFinta;
                void Carica() override { throw ErroreVelta("database is locked"); }
            };
            return new Guasta(ctx, "FOPC", registro, *fa);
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
        QCOMPARE(fa->Figlio()->Nome(), QString("FOPC"));
    }

    // L'icona del programma (un SVG nelle risorse), non quella di Qt.
    void icona() {
        const QImage immagine = fa->windowIcon().pixmap(32, 32).toImage();
        QVERIFY(!immagine.isNull());
        const QColor fondo = immagine.pixelColor(16, 4);
        QVERIFY2(fondo.blue() > 120 && fondo.red() < 80, qPrintable(fondo.name()));
    }

    void guida() {
        fa->ImpostaTB2("");
        fa->AzioneTB2("HEL")->trigger();
        auto* guida = fa->findChild<FinestraGuida*>();
        QVERIFY(guida && guida->isVisible());
        QVERIFY(Figlio<QTextBrowser>(guida, "pagine")->source().toLocalFile().endsWith("VELTA - Guida In Linea.html"));
        QVERIFY(Figlio<QTextBrowser>(guida, "pagine")->toPlainText().contains("Soggetti obbligati"));
        guida->close();

        DialoghiProva dialoghi(ctx);
        QTemporaryDir senzaGuida;
        ctx.programma.cartella = senzaGuida.path();
        fa->Menu("documentazione")->trigger();
        QCOMPARE(dialoghi.mostrati.size(), 1);
        QVERIFY(dialoghi.mostrati.first().testo.contains("VELTA - Guida In Linea.html"));
        ctx.programma.cartella = cartella.path();
    }

    void riquadroDelDistributore_data() {
        QTest::addColumn<QString>("pc");
        QTest::addColumn<bool>("visibile");
        QTest::newRow("A") << "A" << true;
        QTest::newRow("B") << "B" << false;
        QTest::newRow("vuoto") << "" << false;
    }
    void riquadroDelDistributore() {
        QFETCH(QString, pc);
        ctx.programma.pc = pc;
        Prepara();
        QTEST(Figlio<QGroupBox>(fa->Iniziale(), "FAPM")->isVisible(), "visibile");
        QCOMPARE(Figlio<QGroupBox>(fa->Iniziale(), "FAPM")->title(), QString("Distribuito da: "));
        ctx.programma.pc.clear();
    }

    void versioneEContatti() {
        QFile ini(cartella.path() + "/configurazione_VELTA.ini");
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[contatti]\nEmailTecnico=tecnico@velta.example\nTelefonoTecnico=06 123456\n");
        ini.close();
        QuandoSiApre([](QWidget* finestra) {
            auto* versione = qobject_cast<FVer*>(finestra);
            QVERIFY(versione);
            QCOMPARE(versione->windowTitle(), QString("VELTA - Versione"));
            QCOMPARE(Figlio<QLabel>(versione, "Versione")->text(),
                     QString("Versione 1.0 - Client/Server"));
            QCOMPARE(Figlio<QLabel>(versione, "Label13")->text(), QString("06 123456"));
            QCOMPARE(Figlio<QLabel>(versione, "Label14")->text(), QString("tecnico@velta.example"));
            QVERIFY(!Figlio<QLabel>(versione, "Label11")->text().isEmpty());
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
        QDesktopServices::setUrlHandler("mailto", &posta, "Apri");
        FVer versione(ctx);
        versione.show();
        QTest::mouseClick(Figlio<QLabel>(&versione, "Label14"), Qt::LeftButton);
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
