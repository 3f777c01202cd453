// Gli errori del database nelle azioni delle finestre: un database bloccato da un'altra
// postazione, una tabella mancante, il server fermo. Il programma mostra il messaggio in
// italiano, resta aperto e usabile, e il database non cambia.
#include "avvio/dichiarazioni.h"
#include "fcrea/fcrea.h"
#include "fopc/fopc.h"
#include "interfaccia/listavista.h"
#include "principale/fa.h"
#include "principale/finestre.h"
#include "principale/fini.h"
#include "scelte/ftab.h"
#include "supporto/bancadatiprova.h"
#include "supporto/dialoghiprova.h"
#include "supporto/figlio.h"
#include "supporto/righeprova.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QProcess>
#include <QPushButton>
#include <QTest>

namespace {

const OpzioniCreazione SenzaRiferimenti{false, false};

// Le azioni provate e la tabella che ciascuna legge o scrive per prima.
const QMap<QString, QString> TabellaDellAzione{{"Entra", "DOPE"},
                                               {"elenco dei soggetti", "DOPE"},
                                               {"scelta di un soggetto", "DOPE"},
                                               {"salvataggio", "DOPE"},
                                               {"ricerca nella tabella", "DTAB"},
                                               {"apertura della creazione", "DANA"}};

bool ComandoServer(const QString& azione) {
    QProcess comando;
    comando.start(qEnvironmentVariable("VELTA_PROVA_PG_COMANDO"), {azione});
    return comando.waitForFinished(60000) && comando.exitCode() == 0;
}

} // namespace

class TestErrori : public QObject {
    Q_OBJECT
    std::unique_ptr<BancaDatiProva> db;
    std::unique_ptr<ContestoFinestre> ctx;
    std::unique_ptr<DialoghiProva> dialoghi;
    std::unique_ptr<FA> fa;

    FOPC* Soggetti() const { return qobject_cast<FOPC*>(fa->Figlio()); }

    // Un database con due soggetti e un beneficiario da comunicare, aperto dall'avvio vero
    // con un'attesa di un secondo per i blocchi.
    void Prepara(const QString& motore) {
        db = std::make_unique<BancaDatiProva>(motore, &SenzaRiferimenti);
        db->ScriviConfigurazione(
            db->server() ? "[opzioni]\nTipoDb=S\nAttesaBlocco=1\nServer_Utente=" +
                               Prova::UtentePg() + "\nServer_Password=" + Prova::PasswordPg() + "\n"
                         : "[opzioni]\nTipoDb=M\nAttesaBlocco=1\n");
        InserisciSoggetto(db->c(), "A1");
        InserisciSoggetto(db->c(), "B2");
        db->c().Esegui("UPDATE DOPE SET ODES='ZETA' WHERE OCOD='B2'");
        InserisciBeneficiario(db->c(), "A1", 1);
        db->c().Esegui("INSERT INTO DTAB (TIPO, COD, DES) VALUES ('STA', 'IT', 'ITALIA')");
        ctx = std::make_unique<ContestoFinestre>();
        Avvia(*ctx, db->programma());
        dialoghi = std::make_unique<DialoghiProva>(*ctx);
        fa = std::make_unique<FA>(*ctx);
        RegistraFinestre(*ctx, *fa);
        fa->show();
        QVERIFY(QTest::qWaitForWindowActive(fa.get()));
    }

    void Guasta(const QString& guasto, const QString& tabella) {
        Connessione& altra = db->c();
        if (guasto == "bloccato") {
            // Un'altra postazione (o un lungo lavoro di velta-cli, che scrive molte righe)
            // tiene il database per sé: né letture né scritture.
            if (db->server()) {
                altra.Inizia();
                altra.Esegui("LOCK TABLE DOPE, DANA, DTAB, T_COMUNI IN ACCESS EXCLUSIVE MODE");
            } else {
                altra.Esegui("BEGIN EXCLUSIVE");
            }
        } else if (guasto == "tabella mancante") {
            altra.Esegui("DROP TABLE " + tabella);
        } else {
            QVERIFY(ComandoServer("ferma"));
        }
    }

    void Ripara(const QString& guasto) {
        if (guasto == "bloccato" && db->server()) {
            db->c().Annulla();
        } else if (guasto == "bloccato") {
            db->c().Esegui("ROLLBACK");
        } else if (guasto == "server fermo") {
            QVERIFY(ComandoServer("avvia"));
            db->c().AssicuraCollegamento();
        }
    }

    // L'azione come la fa l'utente; con il guasto già presente.
    void Esegui(const QString& azione) {
        if (azione == "Entra") {
            QTest::mouseClick(Figlio<QPushButton>(fa->Iniziale(), "Command1"), Qt::LeftButton);
        } else if (azione == "elenco dei soggetti") {
            fa->AzioneTB1(0)->trigger();
        } else if (azione == "scelta di un soggetto") {
            ListaVista* lista = Figlio<ListaVista>(Soggetti(), "LVOpe");
            const QRect riga = lista->visualRect(lista->model()->index(1, 1));
            QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, riga.center());
            // Il dettaglio segue l'evidenza appena la lista ha finito il suo lavoro.
            QApplication::processEvents();
        } else if (azione == "salvataggio") {
            Figlio<QLineEdit>(Soggetti(), "torag")->setText("NUOVA RAGIONE");
            QTest::mouseClick(Figlio<QPushButton>(Soggetti(), "Cmd_Conferma"), Qt::LeftButton);
        } else if (azione == "ricerca nella tabella") {
            QuandoSiApre([](QWidget* finestra) {
                auto* ricerca = qobject_cast<FTAB*>(finestra);
                QVERIFY(ricerca);
                QTest::keyClicks(Figlio<QLineEdit>(ricerca, "ricerca"), "it");
                QTest::mouseClick(Figlio<QPushButton>(ricerca, "BCerca"), Qt::LeftButton);
                QTest::keyClick(Figlio<ListaVista>(ricerca, "ListV"), Qt::Key_Escape);
            });
            QTest::mouseClick(Figlio<QPushButton>(Soggetti(), "rSTATO"), Qt::LeftButton);
        } else {
            fa->ImpostaTB2(StatoBarra::Libera); // come dopo una conferma del soggetto
            fa->AzioneTB2(Tasto::Crea)->trigger();
        }
    }

private slots:
    void erroriNelleAzioni_data() {
        QTest::addColumn<QString>("motore");
        QTest::addColumn<QString>("guasto");
        QTest::addColumn<QString>("azione");
        QTest::addColumn<QString>("causa");
        for (const QString& motore : Prova::Motori()) {
            QStringList guasti{"bloccato", "tabella mancante"};
            if (motore == "postgresql")
                guasti << "server fermo";
            for (const QString& guasto : guasti)
                for (const QString& azione : TabellaDellAzione.keys()) {
                    // La ricerca legge la tabella quando si apre: il guasto arriva dopo.
                    const QString causa = guasto == "bloccato" ? "è bloccato da un'altra postazione"
                                          : guasto == "server fermo"
                                              ? "collegamento con il server"
                                              : "manca la tabella " + TabellaDellAzione[azione];
                    QTest::newRow(qPrintable(motore + ", " + guasto + ", " + azione))
                        << motore << guasto << azione << causa;
                }
        }
    }
    void erroriNelleAzioni() {
        QFETCH(QString, motore);
        QFETCH(QString, guasto);
        QFETCH(QString, azione);
        QFETCH(QString, causa);
        Prepara(motore);
        if (azione != "Entra")
            fa->Entra();
        const QString tabella = TabellaDellAzione[azione];
        const QStringList prima = Fotografia(db->c());
        const auto figlioPrima = fa->Figlio();

        if (azione == "ricerca nella tabella") {
            // Il guasto arriva mentre la ricerca è aperta: lo prova il pulsante "Cerca".
            QuandoSiApre([&](QWidget* finestra) {
                auto* ricerca = qobject_cast<FTAB*>(finestra);
                QVERIFY(ricerca);
                Guasta(guasto, tabella);
                QTest::keyClicks(Figlio<QLineEdit>(ricerca, "ricerca"), "it");
                QTest::mouseClick(Figlio<QPushButton>(ricerca, "BCerca"), Qt::LeftButton);
                QVERIFY(ricerca->isVisible());
                QTest::keyClick(Figlio<ListaVista>(ricerca, "ListV"), Qt::Key_Escape);
            });
            QTest::mouseClick(Figlio<QPushButton>(Soggetti(), "rSTATO"), Qt::LeftButton);
        } else {
            Guasta(guasto, tabella);
            Esegui(azione);
        }

        QCOMPARE(dialoghi->mostrati.size(), 1);
        const DialoghiProva::Mostrato& messaggio = dialoghi->mostrati.first();
        QCOMPARE(messaggio.titolo, QString("Errore"));
        QVERIFY2(messaggio.testo.contains(causa), qPrintable(messaggio.testo));
        QVERIFY2(!messaggio.testo.contains(Prova::PasswordPg()) || !db->server(),
                 qPrintable(messaggio.testo));
        QVERIFY(fa->isVisible());
        QVERIFY(!QApplication::activeModalWidget());
        if (azione == "Entra") {
            QVERIFY(fa->Iniziale() && !fa->Figlio());
        } else {
            // La finestra di prima resta, con il soggetto che mostrava.
            QCOMPARE(fa->Figlio(), figlioPrima);
            QCOMPARE(fa->area()->subWindowList().size(), 1);
            QCOMPARE(fa->Soggetto().codice, QString("A1"));
            QCOMPARE(Figlio<QLineEdit>(Soggetti(), "topiva")->text(), QString("A1"));
            ListaVista* lista = Figlio<ListaVista>(Soggetti(), "LVOpe");
            QCOMPARE(lista->Testo(lista->RigaSelezionata(), 1), QString("A1"));
        }

        Ripara(guasto);
        if (guasto == "tabella mancante") {
            QCOMPARE(Fotografia(db->c(), tabella),
                     QStringList(prima).filter(QRegularExpression("^(?!" + tabella + "\\|)")));
            return;
        }
        QCOMPARE(Fotografia(db->c()), prima);
        // Tolto il guasto, la stessa azione riesce senza altri messaggi: anche sul server
        // riavviato, dove il collegamento si riapre da solo.
        if (azione == "ricerca nella tabella" || azione == "salvataggio")
            return;
        bool creazioneAperta = false;
        if (azione == "apertura della creazione")
            QuandoSiApre([&creazioneAperta](QWidget* finestra) {
                creazioneAperta = qobject_cast<FCrea*>(finestra) != nullptr;
                QTest::keyClick(finestra, Qt::Key_Escape);
            });
        Esegui(azione);
        QCOMPARE(dialoghi->mostrati.size(), 1);
        QCOMPARE(creazioneAperta, azione == "apertura della creazione");
        if (azione == "Entra")
            QVERIFY(Soggetti());
    }

    void cleanup() {
        fa.reset();
        dialoghi.reset();
        ctx.reset();
        // Se una prova è fallita con il server fermo; se è acceso, pg_ctl non fa nulla.
        if (db && db->server())
            ComandoServer("avvia");
        db.reset();
    }
};

QTEST_MAIN(TestErrori)
#include "tst_errori.moc"
