// La finestra Salvataggio/Ripristino aperta dai menu della finestra principale, con le
// scelte dei file date dalla prova.
#include "backup/lettura.h"
#include "fopc/fopc.h"
#include "fsalva/fsalva.h"
#include "interfaccia/contestofinestre.h"
#include "principale/fa.h"
#include "principale/finestre.h"
#include "supporto/bancadatiprova.h"
#include "supporto/dialoghiprova.h"
#include "supporto/figlio.h"
#include "supporto/lavoroprova.h"
#include "supporto/righeprova.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

namespace {

// Passed by address to each fresh BancaDatiProva built in init; being a namespace-scope constant,
// it outlives every test database.
const OpzioniCreazione SenzaRiferimenti{false, false};
// Subject code shared by the subject, its two beneficiaries, the Beneficiari count, the expected
// Label2 text and the expected name of the safety copy.
const QString Ocod = "01234567890";

// Supplies the date part of the expected safety-copy name "BFRR_<Ocod>_<date>.COR", which is
// checked in ripristina and fileRifiutati.
QString Oggi() {
    return QDate::currentDate().toString("yyyyMMdd");
}

} // namespace

// Each test slot runs between init and cleanup, so every test starts from a new sqlite database,
// context, dialog stub and main window.
class TestFSalva : public QObject {
    Q_OBJECT
    std::unique_ptr<BancaDatiProva> db;
    // Built from db in init; dialoghi and fa are constructed on *ctx, so it must outlive both.
    std::unique_ptr<ContestoFinestre> ctx;
    std::unique_ptr<DialoghiProva> dialoghi;
    std::unique_ptr<FA> fa;

    // Files a test creates sit in the test database's own folder, which ripristinoAnnullatoConEsc
    // lists to prove that nothing was added.
    QString Percorso(const QString& nome) const { return db->cartella() + "/" + nome; }
    // Counts the DANA rows of subject Ocod; init inserts two, so ripristina expects 2 after
    // restoring a backup taken before one was deleted.
    int Beneficiari() {
        return db->c().Apri("SELECT COUNT(*) FROM DANA WHERE OCOD=?", {Ocod}).Campo(0).toInt();
    }
    // Il menu apre la finestra; azione la guarda e la usa mentre è aperta.
    void DalMenu(const QString& voce, const std::function<void(FSalva*)>& azione) {
        ApriEUsa<FSalva>([&] { fa->Menu(voce)->trigger(); }, azione);
    }

private slots:
    // The database gets one subject with beneficiaries 1 and 2; beneficiary 1 carries an ACOG
    // value with an apostrophe and an accented letter.
    void init() {
        db = std::make_unique<BancaDatiProva>("sqlite", &SenzaRiferimenti);
        ctx = db->NuovoContesto();
        InserisciSoggetto(db->c(), Ocod);
        InserisciBeneficiario(db->c(), Ocod, 1, {{"ACOG", "D'ANGELÒ"}});
        InserisciBeneficiario(db->c(), Ocod, 2);
        // Created before FA, so the main window is built with the dialog stub already on the
        // context.
        dialoghi = std::make_unique<DialoghiProva>(*ctx);
        fa = std::make_unique<FA>(*ctx);
        RegistraFinestre(*ctx, *fa);
        fa->show();
        // Entra and ImpostaSoggetto run only once the main window is active; if it never becomes
        // active, the test fails here.
        QVERIFY(QTest::qWaitForWindowActive(fa.get()));
        fa->Entra();
        // The subject name given here is what salva expects in Label2.
        fa->ImpostaSoggetto({Ocod, "BANCA DI PROVA"});
    }
    // Teardown runs in reverse creation order: fa and dialoghi hold references to *ctx, and ctx
    // comes from db.
    void cleanup() {
        fa.reset();
        dialoghi.reset();
        ctx.reset();
        db.reset();
    }

    void salva() {
        const QString file = Percorso("copia.DRS");
        dialoghi->DaiFile(file);
        DalMenu("salva", [&](FSalva* f) {
            QCOMPARE(f->windowTitle(), QString("Salvataggio/Ripristino"));
            QCOMPARE(Figlio<QLabel>(f, "Label1")->text(), QString("CREA ARCHIVIO DI BACKUP"));
            QCOMPARE(Figlio<QLabel>(f, "Label2")->text(), QString("BANCA DI PROVA"));
            QVERIFY(!Figlio<QLabel>(f, "Label3")->isVisible() &&
                    !Figlio<QProgressBar>(f, "PBar1")->isVisible());
            QVERIFY(Figlio<QPushButton>(f, "Bconferma")->isVisible() &&
                    Figlio<QPushButton>(f, "Bconferma")->isDefault());
            // Return goes to the default button, which the line above requires to be Bconferma, so
            // this confirms the save.
            QTest::keyClick(f, Qt::Key_Return);
        });
        QCOMPARE(dialoghi->titoliFile, QStringList{"Indica dove salvare il file di backUp"});
        QCOMPARE(dialoghi->mostrati.size(), 1);
        QCOMPARE(dialoghi->mostrati.first().testo, QString("Creazione file di BackUP terminata"));
        // Both beneficiaries inserted in init must be in the written backup.
        QVERIFY(VerificaFileBackup(file).contenuto.righe.value("DANA") == 2);
        QCOMPARE(fa->Figlio()->Quale(), FinestraDiArchivio::Soggetti);
    }

    // Annullata la scelta del file resta solo "Chiudi"; nulla è scritto.
    void sceltaAnnullata_data() {
        // Each row runs the same test once for each menu entry.
        QTest::addColumn<QString>("voce");
        QTest::newRow("salva") << "salva";
        QTest::newRow("ripristina") << "ripristina";
    }
    // Tutto l'archivio dal menu: la copia controllata nel file scelto, uguale all'archivio; un
    // file che c'è resta se alla domanda si risponde No. Sul server si spiega pg_dump.
    void salvaTuttoLArchivio() {
        // Three phases run on one path: a first save, a refused overwrite, then the client-server
        // case. The QTRY macros poll until the condition holds, so the test does not depend on
        // when the save finishes.
        const QString file = Percorso("archivio.sqlite");
        dialoghi->DaiFile(file);
        fa->Menu("salvaarchivio")->trigger();
        QTRY_VERIFY(QFile::exists(file));
        QTRY_COMPARE(dialoghi->mostrati.size(), 1);
        QVERIFY2(
            dialoghi->mostrati.at(0).testo.startsWith("Archivio salvato e controllato:\n" + file),
            qPrintable(dialoghi->mostrati.at(0).testo));
        // The unique_ptr owns the connection opened on the saved file and closes it at the end of
        // the statement; the two snapshots must be equal.
        QCOMPARE(Fotografia(*std::unique_ptr<Connessione>(Connessione::ApriSqlite(file))),
                 Fotografia(db->c()));
        // The bytes are kept so the refused overwrite can be compared against them; deleting DANA
        // afterwards makes any new save differ from them.
        const QByteArray salvato = ContenutoDelFile(file);
        db->c().Esegui("DELETE FROM DANA");
        dialoghi->DaiFile(file);
        dialoghi->Rispondi(Risposta::No);
        fa->Menu("salvaarchivio")->trigger();
        QTRY_COMPARE(dialoghi->mostrati.size(), 2);
        QVERIFY(dialoghi->mostrati.at(1).testo.contains("esiste già"));
        QCOMPARE(ContenutoDelFile(file), salvato);

        // In this mode the expected message only has to mention "pg_dump -Fc".
        ctx->programma.clientServer = true;
        fa->Menu("salvaarchivio")->trigger();
        QTRY_COMPARE(dialoghi->mostrati.size(), 3);
        QVERIFY(dialoghi->mostrati.at(2).testo.contains("pg_dump -Fc"));
    }

    void sceltaAnnullata() {
        QFETCH(QString, voce);
        // An empty name stands for a file choice the user cancelled.
        dialoghi->DaiFile("");
        const QStringList prima = Fotografia(db->c());
        DalMenu(voce, [](FSalva* f) {
            QVERIFY(!Figlio<QPushButton>(f, "Bconferma")->isVisible());
            QVERIFY(Figlio<QPushButton>(f, "bAnnulla")->isVisible());
        });
        QVERIFY(dialoghi->mostrati.isEmpty());
        QCOMPARE(Fotografia(db->c()), prima);
    }

    void ripristina() {
        const QString file = Percorso("copia.DRS");
        dialoghi->DaiFile(file);
        // A backup is written first so there is something to restore.
        DalMenu("salva", [](FSalva* f) { Figlio<QPushButton>(f, "Bconferma")->click(); });
        // Deleting beneficiary 1 and changing ORAG after the backup makes the restore visible: the
        // count returns to 2 and ORAG to its saved value.
        db->c().Esegui("DELETE FROM DANA WHERE APROG=1");
        db->c().Esegui("UPDATE DOPE SET ORAG='CAMBIATA'");

        dialoghi->DaiFile(file);
        // Captured from the progress bar at the moment the final message is shown.
        int valoreMassimo = 0;
        DalMenu("ripristina", [&](FSalva* f) {
            QCOMPARE(Figlio<QLabel>(f, "Label1")->text(), QString("RIPRISTINA ARCHIVIO DI BACKUP"));
            QCOMPARE(Figlio<QLabel>(f, "Label2")->text(), Ocod + " 1");
            QCOMPARE(Figlio<QLabel>(f, "Label3")->text(),
                     QString("Confermi il ripristino di questo archivio? Se "
                             "presenti, i dati dell'operatore saranno "
                             "SOSTITUITI"));
            QVERIFY(Figlio<QLabel>(f, "Label3")->isVisible());
            QVERIFY(!Figlio<QProgressBar>(f, "PBar1")->isVisible());
            QCOMPARE(Figlio<QProgressBar>(f, "PBar1")->maximum(), 1000);
            // Il messaggio finale arriva a lavoro finito, con la barra al massimo.
            dialoghi->durante = [&](const DialoghiProva::Mostrato&) {
                valoreMassimo = Figlio<QProgressBar>(f, "PBar1")->value();
            };
            Figlio<QPushButton>(f, "Bconferma")->click();
        });
        QCOMPARE(dialoghi->titoliFile.last(), QString("Indica il file di backUp da ripristinare"));
        // Anche le copie di sicurezza si scelgono dalla finestra dei file.
        QCOMPARE(dialoghi->filtriFile.last(), QString("BackUp VELTA (*.DRS);;Copia di sicurezza "
                                                      "VELTA (*.COR);;Tutti i file (*)"));
        QCOMPARE(dialoghi->mostrati.last().testo, QString("Ripristino terminato"));
        QCOMPARE(valoreMassimo, 1000);
        QCOMPARE(Beneficiari(), 2);
        QCOMPARE(db->c().Apri("SELECT ORAG FROM DOPE").Campo(0).toString(),
                 QString("BANCA DI PROVA"));
        // The restore must leave this safety copy in the database folder; fileRifiutati checks
        // that the same name is absent.
        QVERIFY(QFile::exists(Percorso("BFRR_" + Ocod + "_" + Oggi() + ".COR")));
        // La finestra principale torna all'elenco dei soggetti, riletto.
        QCOMPARE(fa->Figlio()->Quale(), FinestraDiArchivio::Soggetti);
    }

    // Esc nella finestra dell'avanzamento annulla il ripristino: l'archivio e la cartella del
    // programma restano come erano, e non si dice nulla.
    void ripristinoAnnullatoConEsc() {
        const QString file = Percorso("copia.DRS");
        dialoghi->DaiFile(file);
        DalMenu("salva", [](FSalva* f) { Figlio<QPushButton>(f, "Bconferma")->click(); });
        db->c().Esegui("DELETE FROM DANA WHERE APROG=1");
        const QStringList prima = Fotografia(db->c());
        // Listing the folder before the restore lets the later comparison show that no file,
        // safety copy included, is left behind.
        const QStringList file0 = QDir(db->cartella()).entryList(QDir::Files);
        // Clears the message from the save step, so the emptiness check below concerns only the
        // restore.
        dialoghi->mostrati.clear();
        dialoghi->DaiFile(file);
        DalMenu("ripristina", [&](FSalva* f) {
            // Registered before the click, so the handler is in place when the progress dialog
            // first appears and Esc reaches it.
            AlPrimoAvanzamento([](DialogoLavoro& d) { QTest::keyClick(&d, Qt::Key_Escape); });
            Figlio<QPushButton>(f, "Bconferma")->click();
        });
        QCOMPARE(Fotografia(db->c()), prima);
        QCOMPARE(QDir(db->cartella()).entryList(QDir::Files), file0);
        QVERIFY(dialoghi->mostrati.isEmpty());
    }

    // Con il fuoco su "Chiudi", Invio chiude: non deve mai far partire il lavoro.
    void invioSuChiudiNonConferma_data() {
        QTest::addColumn<QString>("voce");
        QTest::newRow("salva") << "salva";
        QTest::newRow("ripristina") << "ripristina";
    }
    void invioSuChiudiNonConferma() {
        QFETCH(QString, voce);
        const QString file = Percorso("copia.DRS");
        // Restoring needs an existing backup, so one is made first, and a beneficiary is deleted
        // so any restore would change the snapshot.
        if (voce == "ripristina") {
            dialoghi->DaiFile(file);
            DalMenu("salva", [](FSalva* f) { Figlio<QPushButton>(f, "Bconferma")->click(); });
            db->c().Esegui("DELETE FROM DANA WHERE APROG=1");
        }
        const QStringList prima = Fotografia(db->c());
        // For "salva" a name that does not exist yet is given, so its absence at the end shows
        // nothing was written.
        dialoghi->DaiFile(voce == "salva" ? Percorso("nuovo.DRS") : file);
        // Taken after the optional save, whose own message must not count.
        const qsizetype messaggi = dialoghi->mostrati.size();
        DalMenu(voce, [](FSalva* f) {
            QVERIFY(QTest::qWaitForWindowActive(f));
            // With focus on bAnnulla, Return goes to that button instead of the default Bconferma.
            Figlio<QPushButton>(f, "bAnnulla")->setFocus();
            QTest::keyClick(Figlio<QPushButton>(f, "bAnnulla"), Qt::Key_Return);
            QVERIFY(!f->isVisible());
        });
        QCOMPARE(dialoghi->mostrati.size(), messaggi);
        QCOMPARE(Fotografia(db->c()), prima);
        QVERIFY(!QFile::exists(Percorso("nuovo.DRS")));
    }

    // Senza file scelto resta "Chiudi", e Invio lo preme.
    void sceltaAnnullataInvioChiude() {
        dialoghi->DaiFile("");
        DalMenu("ripristina", [](FSalva* f) {
            QVERIFY(QTest::qWaitForWindowActive(f));
            // Return goes to whatever widget holds focus after the window opens, which must close
            // it.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QVERIFY(!f->isVisible());
        });
    }

    // Un file che c'è già si sostituisce solo dopo la domanda.
    void fileEsistenteSiSostituisceDopoLaDomanda() {
        // The name contains an apostrophe, and the file is written before the menu so the
        // overwrite question is asked.
        const QString file = Percorso("c'era.DRS");
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Seven bytes: the size stays 7 after the No answer and grows once the Yes answer lets the
        // backup replace it.
        f.write("vecchio");
        f.close();
        dialoghi->DaiFile(file);
        dialoghi->Rispondi(Risposta::No);
        DalMenu("salva",
                [](FSalva* f) { QVERIFY(!Figlio<QPushButton>(f, "Bconferma")->isVisible()); });
        QCOMPARE(dialoghi->mostrati.first().titolo, QString(" File già esistente"));
        QVERIFY(dialoghi->mostrati.first().testo.contains(file + " esiste già"));
        QCOMPARE(QFile(file).size(), qint64(7));

        dialoghi->DaiFile(file);
        dialoghi->Rispondi(Risposta::Si);
        DalMenu("salva", [](FSalva* f) { Figlio<QPushButton>(f, "Bconferma")->click(); });
        QVERIFY(QFile(file).size() > 7);
    }

    // Un file che non è un backup, o un backup difettoso: il messaggio, e la finestra non
    // si apre; nulla cambia, nemmeno la copia di sicurezza.
    void fileRifiutati_data() {
        // Each row's bytes are written to x.DRS; messaggio must appear in the single message
        // shown.
        QTest::addColumn<QByteArray>("contenuto");
        QTest::addColumn<QString>("messaggio");
        QTest::newRow("non è un backup") << QByteArray("\xA6"
                                                       "DANA\xA6"
                                                       "1\r\n")
                                         << TestoNonBackup;
        QTest::newRow("backup difettoso") << QByteArray("\xA6"
                                                        "DOPE\xA6"
                                                        "01234567890") +
                                                 QByteArray(18, '\xA6') +
                                                 "\r\n\xA6"
                                                 "DANA\xA6"
                                                 "01234567890\xA6"
                                                 "1\r\n"
                                          << "riga 2 (DANA): 2 valori invece di 47";
    }
    void fileRifiutati() {
        QFETCH(QByteArray, contenuto);
        QFETCH(QString, messaggio);
        QFile f(Percorso("x.DRS"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(contenuto);
        f.close();
        const QStringList prima = Fotografia(db->c());
        dialoghi->DaiFile(f.fileName());
        // The action is triggered directly rather than through DalMenu, because the window must
        // not open; the missing active modal widget below checks this.
        fa->Menu("ripristina")->trigger();
        QCOMPARE(dialoghi->mostrati.size(), 1);
        QVERIFY2(dialoghi->mostrati.first().testo.contains(messaggio),
                 qPrintable(dialoghi->mostrati.first().testo));
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(Fotografia(db->c()), prima);
        QVERIFY(!QFile::exists(Percorso("BFRR_" + Ocod + "_" + Oggi() + ".COR")));
    }
};

// QTEST_MAIN creates the QApplication and runs every private slot, calling init before and cleanup
// after each test.
QTEST_MAIN(TestFSalva)
#include "tst_fsalva.moc"
