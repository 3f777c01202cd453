// Il trasferimento dell'archivio dai menu della finestra principale: la finestra dice da dove a
// dove e quante righe, la domanda nomina il server e le righe, la barra arriva in fondo, e dopo
// il passaggio al server la configurazione cambia solo se l'utente lo chiede.
#include "avvio/configurazione.h"
#include "dati/recordset.h"
#include "principale/fa.h"
#include "principale/finestre.h"
#include "principale/ftrasferisci.h"
#include "supporto/bancadatiprova.h"
#include "supporto/dialoghiprova.h"
#include "supporto/figlio.h"
#include "supporto/righeprova.h"

#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

namespace {

const OpzioniCreazione SenzaRiferimenti{false, false};
// Code of the single soggetto that Apri inserts; both beneficiaries are attached to it.
const QString Ocod = "01234567890";

// A new ODBC connection to the test PostgreSQL server, opened through the program's DSN with the
// test user and password; the caller owns it and it closes when the unique_ptr goes out of scope.
std::unique_ptr<Connessione> Server() {
    return std::unique_ptr<Connessione>(
        Connessione::ApriOdbc(CartellaProgramma::Dsn(), Prova::UtentePg(), Prova::PasswordPg()));
}

// Rows in a server table, or -1 when the table doesn't exist. This lets a check tell "nothing
// transferred" (init emptied the server) from "transferred but empty".
int RigheSulServer(const QString& tabella) {
    std::unique_ptr<Connessione> s = Server();
    return s->EsisteTabella(tabella) ? s->Apri("SELECT COUNT(*) FROM " + tabella).Campo(0).toInt()
                                     : -1;
}

} // namespace

class TestFTrasferisci : public QObject {
    Q_OBJECT
    std::unique_ptr<BancaDatiProva> db;
    std::unique_ptr<ContestoFinestre> ctx;
    std::unique_ptr<DialoghiProva> dialoghi;
    std::unique_ptr<FA> fa;

    // La finestra principale su un archivio del motore dato, con le credenziali del server.
    void Apri(const QString& motore) {
        // TipoDb is written as M for the SQLite engine and S otherwise; alServer expects it to
        // become S only after the user agrees to work on the server.
        db = std::make_unique<BancaDatiProva>(motore, &SenzaRiferimenti);
        db->ScriviConfigurazione(
            QString("[opzioni]\r\nTipoDb=%1\r\nServer_Utente=%2\r\n"
                    "Server_Password=%3\r\n")
                .arg(motore == "sqlite" ? "M" : "S", Prova::UtentePg(), Prova::PasswordPg()));
        // One soggetto and two beneficiaries give the counts 1 and 2 the window shows, and the 3
        // rows (1 + 2) that the question and the result report. The first beneficiary's ACOG holds
        // an apostrophe and an accented letter, so the round trip in dalServerInUnFile checks
        // quoting and encoding.
        InserisciSoggetto(db->c(), Ocod);
        InserisciBeneficiario(db->c(), Ocod, 1, {{"ACOG", "D'ANGELÒ"}});
        InserisciBeneficiario(db->c(), Ocod, 2);
        ctx = db->NuovoContesto();
        dialoghi = std::make_unique<DialoghiProva>(*ctx);
        fa = std::make_unique<FA>(*ctx);
        RegistraFinestre(*ctx, *fa);
        fa->show();
        // Menu actions are triggered on this window, so the test waits until it is the active one.
        QVERIFY(QTest::qWaitForWindowActive(fa.get()));
    }
    void DalMenu(const QString& voce, const std::function<void(FTrasferisci*)>& azione) {
        // Checked first because triggering a disabled QAction does nothing, and the failure would
        // otherwise show up later and less clearly.
        QVERIFY(fa->Menu(voce)->isEnabled());
        ApriEUsa<FTrasferisci>([&] { fa->Menu(voce)->trigger(); }, azione);
    }
    // Read back from the configuration on disk, so it reflects what the transfer left saved.
    QString TipoDb() const { return Configurazione::Leggi(db->programma()).tipoDb; }

private slots:
    void init() {
        // Every test here needs the PostgreSQL server; without it they are skipped, not failed.
        if (!Prova::Motori().contains("postgresql"))
            QSKIP("serve il server PostgreSQL di prova");
        // Il server vuoto qualunque prova sia venuta prima: le prove partono da un file.
        Prova::SvuotaServer();
    }
    void cleanup() {
        // Reverse of the order Apri builds them: fa and dialoghi were made from *ctx, and ctx from
        // db.
        fa.reset();
        dialoghi.reset();
        ctx.reset();
        db.reset();
    }

    void alServer() {
        Apri("sqlite");
        // "No" alla domanda: il server resta vuoto e la finestra aperta.
        int barra = 0;
        DalMenu("alserver", [&](FTrasferisci* f) {
            QCOMPARE(Figlio<QLabel>(f, "Titolo")->text(),
                     QString("TRASFERIMENTO DELL'ARCHIVIO AL SERVER"));
            const QString descrizione = Figlio<QLabel>(f, "Descrizione")->text();
            QVERIFY2(descrizione.startsWith("Origine: file " + db->programma().Database() +
                                            "\nDestinazione: server dell'origine dati VELTA "
                                            "(database velta su "),
                     qPrintable(descrizione));
            QVERIFY(descrizione.contains("\nSoggetti obbligati: 1\nBeneficiari: 2\n"));
            QVERIFY(!descrizione.contains("SOSTITUISCE"));
            // Enter on the window closes it rather than starting the transfer.
            QVERIFY(Figlio<QPushButton>(f, "Bchiudi")->isDefault());
            // The queued No answers the confirmation that the click raises; the window must stay
            // open and the server still has no DANA table.
            dialoghi->Rispondi(Risposta::No);
            Figlio<QPushButton>(f, "Btrasferisci")->click();
            QVERIFY(f->isVisible());
            QCOMPARE(RigheSulServer("DANA"), -1);

            // Two Si answers: one for the transfer question and one for the later question about
            // working on the server.
            dialoghi->Rispondi(Risposta::Si);
            dialoghi->Rispondi(Risposta::Si);
            // Questions are skipped because the bar hasn't moved yet; it is read while the result
            // message is up, so by then it must be full.
            dialoghi->durante = [&](const DialoghiProva::Mostrato& m) {
                if (!m.domanda)
                    barra = qMax(barra, Figlio<QProgressBar>(f, "Barra")->value());
            };
            Figlio<QPushButton>(f, "Btrasferisci")->click();
        });
        // mostrati keeps every dialog in order: 0 is the question refused above, 1 the transfer
        // question, 2 the result, 3 the question about switching to the server.
        const auto& domanda = dialoghi->mostrati.at(1);
        // The transfer question defaults to No, so pressing Enter alone never starts it.
        QVERIFY(domanda.domanda && domanda.predefinita == Risposta::No);
        QVERIFY2(domanda.testo.startsWith("Trasferire l'archivio (3 righe in "),
                 qPrintable(domanda.testo));
        QVERIFY(domanda.testo.contains("\nDestinazione: server dell'origine dati VELTA"));
        QVERIFY2(dialoghi->mostrati.at(2).testo.startsWith(
                     "Archivio trasferito: 3 righe in 13 tabelle, ognuna uguale all'originale."),
                 qPrintable(dialoghi->mostrati.at(2).testo));
        QCOMPARE(barra, 1000);
        // Both beneficiaries reached the server.
        QCOMPARE(RigheSulServer("DANA"), 2);
        QVERIFY(dialoghi->mostrati.at(3).testo.startsWith("Da ora in poi questa postazione deve "
                                                          "lavorare sul server?"));
        // The Si to the question at index 3 changed the configuration from M to S.
        QCOMPARE(TipoDb(), QString("S"));
        QCOMPARE(dialoghi->mostrati.size(), 5);

        // Il server ha ormai un archivio: la finestra e la domanda dicono che sarà sostituito.
        Server()->Esegui("DELETE FROM DANA WHERE APROG=2");
        // Cleared so that first() below is the confirmation from this second run.
        dialoghi->mostrati.clear();
        dialoghi->Rispondi(Risposta::No);
        DalMenu("alserver", [&](FTrasferisci* f) {
            QVERIFY(Figlio<QLabel>(f, "Descrizione")
                        ->text()
                        .contains("La destinazione ha già un archivio (1 soggetto obbligato, 1 "
                                  "beneficiario): il "
                                  "trasferimento lo SOSTITUISCE."));
            Figlio<QPushButton>(f, "Btrasferisci")->click();
        });
        QVERIFY(dialoghi->mostrati.first().testo.endsWith(
            "L'archivio che la destinazione ha già (1 soggetto obbligato, 1 beneficiario) sarà "
            "SOSTITUITO."));
        // The refused transfer left the server's single remaining row in place.
        QCOMPARE(RigheSulServer("DANA"), 1);
    }

    // Il file su cui il programma lavora non si rifà dal server.
    void dalServerNonSulFileInUso() {
        Apri("sqlite");
        // Triggered directly rather than through DalMenu, because no FTrasferisci is expected to
        // open.
        fa->Menu("dalserver")->trigger();
        QCOMPARE(dialoghi->mostrati.size(), 1);
        QVERIFY(dialoghi->mostrati.first().testo.startsWith(
            "VELTA sta lavorando sul database di questa postazione"));
        // Only the message appeared; no transfer window was left open.
        QVERIFY(!QApplication::activeModalWidget());
    }

    void dalServerInUnFile() {
        // Here the program works on the server (TipoDb S), and the archive goes from the server to
        // the local file.
        Apri("postgresql");
        dialoghi->Rispondi(Risposta::Si);
        DalMenu("dalserver", [&](FTrasferisci* f) {
            QCOMPARE(Figlio<QLabel>(f, "Titolo")->text(),
                     QString("TRASFERIMENTO DELL'ARCHIVIO DAL SERVER A UN FILE"));
            QVERIFY(Figlio<QLabel>(f, "Descrizione")
                        ->text()
                        .contains("\nDestinazione: file " + db->programma().Database()));
            Figlio<QPushButton>(f, "Btrasferisci")->click();
        });
        // Just the confirmation answered Si and the result; TipoDb stays S, so going to a file
        // does not touch the configuration.
        QCOMPARE(dialoghi->mostrati.size(), 2);
        // Opened straight on the SQLite file to inspect the copy, bypassing the program.
        std::unique_ptr<Connessione> file(Connessione::ApriSqlite(db->programma().Database()));
        // The apostrophe and accented letter written by Apri came through unchanged.
        QCOMPARE(file->Apri("SELECT ACOG FROM DANA WHERE APROG=1").Campo(0).toString(),
                 QString("D'ANGELÒ"));
        QCOMPARE(TipoDb(), QString("S"));
    }
};

QTEST_MAIN(TestFTrasferisci)
#include "tst_ftrasferisci.moc"
