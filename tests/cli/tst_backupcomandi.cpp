// velta-cli salva e ripristina: uscita, stato, file esistenti, e il ripristino interrotto a
// caso che lascia sempre i dati di prima o quelli del file, mai un misto.
#include "backup/scrittura.h"
#include "dati/improntatabella.h"
#include "dati/recordset.h"
#include "dati/schema.h"
#include "generatore.h"
#include "supporto/bancadatiprova.h"
#include "supporto/rigadicomando.h"
#include "supporto/righeprova.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>
#include <QThread>
#include <csignal>

namespace {

// Passed to every BancaDatiProva here, so each test builds its database with the same creation
// options.
const OpzioniCreazione SenzaRiferimenti{false, false};
const QString Ocod = "01234567890";

// Path of today's safety copy for Ocod. interruzioniACaso deletes it before each attempt and then
// checks whether the restore left it behind.
QString CopiaDiOggi(const BancaDatiProva& db) {
    return db.programma().CopiaDiSicurezza(Ocod, QDate::currentDate());
}

} // namespace

// Ogni tabella del programma, con le sue righe: per dire se due archivi sono uguali.
QStringList Tabelle(Connessione& c) {
    // One entry per schema table: the name, the row count and the fingerprint sum. Two archives
    // hold the same data exactly when these lists are equal.
    QStringList impronte;
    for (const Tabella& t : Schema::Tabelle()) {
        const ImprontaTabella i = ImprontaDi(c, t);
        impronte << t.nome + " " + QString::number(i.righe) + " " + i.somma;
    }
    return impronte;
}

// Opens a database file directly, so copies and the archive can be read after db.Chiudi(). The
// unique_ptr closes the connection on return, so the file is not held open during the commands
// that follow.
QStringList Tabelle(const QString& database) {
    std::unique_ptr<Connessione> c(Connessione::ApriSqlite(database));
    return Tabelle(*c);
}

// I file nella cartella del database oltre al database: provvisori lasciati.
QStringList Estranei(const BancaDatiProva& db) {
    // Only plain files in the database folder are listed. Once the database and its journal are
    // removed from the list, anything left is a temporary file that a command failed to clean up.
    QStringList estranei = QDir(db.programma().CartellaDatabase()).entryList(QDir::Files);
    estranei.removeAll("VELTA.sqlite");
    estranei.removeAll("VELTA.sqlite-journal");
    return estranei;
}

// Un archivio con qualcosa in ogni parte: soggetto, beneficiari, storico, registro con il file.
void RiempiArchivio(BancaDatiProva& db, int righe) {
    GeneraBeneficiari(db.c(), Ocod, righe, true);
    // The test's own connection is closed before the command-line "comunicazione" runs on the same
    // folder.
    db.Chiudi();
    // Writing the 2008 communication for the generated rows fills the history and the registry, so
    // the archive has data in every part.
    const EsitoComando e =
        EseguiComando(db.cartella(), {"comunicazione", "--soggetto", Ocod, "--anno", "2008",
                                      "--file", db.cartella() + "/c.TXT"});
    QVERIFY2(e.stato == 0, qPrintable(e.errori));
}

class TestBackupComandi : public QObject {
    Q_OBJECT
private slots:
    // Tutto l'archivio: sul file una copia che si apre con le stesse righe, un file che c'è
    // resta senza --sovrascrivi; sul server il comando rifiuta e rimanda a pg_dump.
    void salvaArchivio_data() { Prova::RighePerMotore(); }
    // Uses QFETCH rather than QFETCH_GLOBAL because the engine column comes from this test's own
    // _data function.
    void salvaArchivio() {
        QFETCH(QString, motore);
        BancaDatiProva db(motore, &SenzaRiferimenti);
        InserisciSoggetto(db.c(), Ocod);
        for (int aprog = 1; aprog <= 3; ++aprog)
            InserisciBeneficiario(db.c(), Ocod, aprog);
        const QString file = db.cartella() + "/archivio.sqlite";
        EsitoComando e = EseguiComando(db.cartella(), {"salva-archivio", "--file", file});
        // On the server, salva-archivio must exit with 1, point to pg_dump and create no file.
        if (db.server()) {
            QCOMPARE(e.stato, 1);
            QVERIFY2(e.errori.contains("pg_dump"), qPrintable(e.errori));
            QVERIFY(!QFile::exists(file));
            return;
        }
        QVERIFY2(e.stato == 0, qPrintable(e.errori));
        QVERIFY(e.uscita.contains("Archivio salvato e controllato: " + file));
        {
            std::unique_ptr<Connessione> copia(Connessione::ApriSqlite(file));
            QCOMPARE(copia->Apri("SELECT COUNT(*) FROM DANA WHERE OCOD=?", {Ocod}).Campo(0).toInt(),
                     3);
        }
        const QByteArray salvato = ContenutoDelFile(file);
        // Removing a row makes any new save differ from the saved bytes, so the unchanged file
        // proves nothing was written.
        db.c().Esegui("DELETE FROM DANA WHERE APROG=3");
        e = EseguiComando(db.cartella(), {"salva-archivio", "--file", file});
        QCOMPARE(e.stato, 1);
        QVERIFY(e.errori.contains("esiste già: per sovrascriverlo aggiungere --sovrascrivi"));
        QCOMPARE(ContenutoDelFile(file), salvato);
        e = EseguiComando(db.cartella(), {"salva-archivio", "--file", file, "--sovrascrivi"});
        QVERIFY2(e.stato == 0, qPrintable(e.errori));
        std::unique_ptr<Connessione> copia(Connessione::ApriSqlite(file));
        // Two rows show that the overwrite really took the current data, after row 3 was deleted.
        QCOMPARE(copia->Apri("SELECT COUNT(*) FROM DANA").Campo(0).toInt(), 2);
    }

    // Tutto l'archivio salvato mentre un altro processo lo legge, poi cambiato e ripristinato:
    // le tabelle tornano com'erano, e la copia di sicurezza ha l'archivio sostituito. Una copia
    // danneggiata, o che non è un archivio, non cambia nulla; nemmeno un archivio aperto.
    void salvaERipristinaArchivio() {
        BancaDatiProva db("sqlite", &SenzaRiferimenti);
        // Fifty rows, which the reader process below expects to count.
        RiempiArchivio(db, 50);
        const QString database = db.programma().Database();
        const QStringList salvato = Tabelle(db.c());
        // An sqlite3 process opens a transaction and reads DANA, so it is holding the file while
        // salva-archivio runs. The save must still succeed.
        QProcess lettore;
        lettore.start("sqlite3", {database});
        QVERIFY(lettore.waitForStarted());
        lettore.write("BEGIN;\nSELECT COUNT(*) FROM DANA;\n");
        QVERIFY(lettore.waitForReadyRead(10000));
        // Waiting for "50" makes sure the reader's transaction is really open before the save
        // starts.
        QCOMPARE(lettore.readAllStandardOutput().trimmed(), QByteArray("50"));
        const QString copia = db.cartella() + "/archivio.sqlite";
        EsitoComando e = EseguiComando(db.cartella(), {"salva-archivio", "--file", copia});
        QVERIFY2(e.stato == 0, qPrintable(e.errori));
        // L'archivio stesso come destinazione (anche per un altro nome che lo raggiunge): il
        // file aperto da chi lavora non si sostituisce.
        const QByteArray inUso = ContenutoDelFile(database);
        // A symbolic link, so the archive can also be reached through a different file name.
        QVERIFY(QFile::link(database, db.cartella() + "/collegamento.sqlite"));
        // Three routes to the same file: the direct path, a path through "..", and the link. Each
        // must be refused, and the archive's bytes must stay identical.
        for (const QString& stesso :
             {database, db.cartella() + "/DataBase/../DataBase/VELTA.sqlite",
              db.cartella() + "/collegamento.sqlite"}) {
            e = EseguiComando(db.cartella(), {"salva-archivio", "--file", stesso, "--sovrascrivi"});
            QCOMPARE(e.stato, 1);
            QVERIFY2(e.errori.contains("è l'archivio stesso"), qPrintable(e.errori));
            QCOMPARE(ContenutoDelFile(database), inUso);
        }
        QCOMPARE(Estranei(db), QStringList());
        // Ends the reader's transaction and closes sqlite3 before the archive is changed and
        // restored.
        lettore.write("COMMIT;\n.quit\n");
        QVERIFY(lettore.waitForFinished(10000));

        // Deleting rows above 10 and emptying DCOMB makes the current state differ from the saved
        // copy.
        db.c().Esegui("DELETE FROM DANA WHERE APROG > 10");
        db.c().Esegui("DELETE FROM DCOMB");
        const QStringList cambiato = Tabelle(db.c());
        // Without --sostituisci the command only reports the copy's counts, such as DANA with 50,
        // and the option to add. The check below shows the tables stay as they were.
        e = EseguiComando(db.cartella(), {"ripristina-archivio", "--file", copia});
        QVERIFY2(e.stato == 0, qPrintable(e.errori));
        QVERIFY2(e.uscita.contains("DANA             50\n") &&
                     e.uscita.contains("per sostituirlo con questa copia aggiungere --sostituisci"),
                 qPrintable(e.uscita));
        QCOMPARE(Tabelle(db.c()), cambiato);
        // Aperto qui (anche una finestra di VELTA lo tiene aperto così): non si sostituisce.
        e = EseguiComando(db.cartella(), {"ripristina-archivio", "--file", copia, "--sostituisci"});
        QCOMPARE(e.stato, 1);
        QVERIFY2(e.errori.contains("è aperto da un altro programma VELTA"), qPrintable(e.errori));
        QCOMPARE(Tabelle(db.c()), cambiato);
        db.Chiudi();

        e = EseguiComando(db.cartella(), {"ripristina-archivio", "--file", copia, "--sostituisci"});
        QVERIFY2(e.stato == 0, qPrintable(e.errori));
        // Read through the file, since the test's connection was closed just before.
        QCOMPARE(Tabelle(database), salvato);
        // The safety copy's path is the text after the label, up to the end of that line.
        const QString sicurezza =
            e.uscita.section("Copia di sicurezza dell'archivio sostituito: ", 1)
                .section('\n', 0, 0);
        QVERIFY2(QFileInfo(sicurezza).isFile(), qPrintable(e.uscita));
        // 0x0077 covers the group and other permission bits. Both the safety copy and the restored
        // archive must have all of them clear.
        QCOMPARE(QFileInfo(sicurezza).permissions() & 0x0077, QFileDevice::Permissions());
        QCOMPARE(QFileInfo(database).permissions() & 0x0077, QFileDevice::Permissions());
        // The safety copy holds the state the restore replaced, not the saved one.
        QCOMPARE(Tabelle(sicurezza), cambiato);
        QCOMPARE(Estranei(db), QStringList());

        // Una pagina nel mezzo rovinata; un database di un altro programma.
        QByteArray rovinato = ContenutoDelFile(copia);
        // Overwrites 4096 bytes starting at the file's midpoint, damaging a page inside the
        // database while its header stays intact.
        rovinato.replace(rovinato.size() / 2, 4096, QByteArray(4096, '\x5a'));
        const QString guasto = db.cartella() + "/guasto.sqlite";
        QFile f(guasto);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(rovinato) == rovinato.size());
        f.close();
        const QString estraneo = db.cartella() + "/altro.sqlite";
        {
            // A valid SQLite database whose only table is CLIENTI, so it opens but is not a VELTA
            // archive.
            std::unique_ptr<Connessione> altro(Connessione::ApriSqlite(estraneo, true));
            altro->Esegui("CREATE TABLE CLIENTI (NOME TEXT)");
        }
        const QByteArray prima = ContenutoDelFile(database);
        // Each bad file must be refused with its own message plus "Nulla è stato cambiato". The
        // archive's bytes must stay the same and no temporary files may be left.
        for (const auto& [file, detto] :
             {std::pair{guasto, QString("non si può ripristinare")},
              std::pair{estraneo, QString("non è un archivio di VELTA")}}) {
            e = EseguiComando(db.cartella(),
                              {"ripristina-archivio", "--file", file, "--sostituisci"});
            QCOMPARE(e.stato, 1);
            QVERIFY2(e.errori.contains(detto) && e.errori.contains("Nulla è stato cambiato"),
                     qPrintable(e.errori));
            QCOMPARE(ContenutoDelFile(database), prima);
            QCOMPARE(Estranei(db), QStringList());
        }
    }

    // salva-archivio e ripristina-archivio fermati a caso: l'archivio resta quello di prima,
    // intero (o, per il ripristino finito, quello nuovo intero); la copia salvata c'è intera o
    // non c'è; il prossimo avvio toglie i provvisori.
    void archivioInterrottoACaso() {
        // The path of the velta-cli executable. Without it the test is skipped, because it must
        // run the program as a separate process in order to kill it.
        const QString programma = qEnvironmentVariable("VELTA_CLI");
        if (programma.isEmpty())
            QSKIP("VELTA_CLI non indicato");
        constexpr int Prove = 10;
        BancaDatiProva db("sqlite", &SenzaRiferimenti);
        // Three thousand rows make the commands last long enough for a random kill to land in the
        // middle of the work.
        RiempiArchivio(db, 3000);
        const QString database = db.programma().Database();
        const QString copia = db.cartella() + "/archivio.sqlite";
        QVERIFY(EseguiComando(db.cartella(), {"salva-archivio", "--file", copia}).stato == 0);
        const QStringList salvato = Tabelle(copia);
        // Deleting rows above 1000 makes the current archive (vecchio) differ from the saved copy
        // (salvato). The two outcomes can then be told apart.
        db.c().Esegui("DELETE FROM DANA WHERE APROG > 1000");
        db.Chiudi();
        const QStringList vecchio = Tabelle(database);
        const QString intatto = db.cartella() + "/intatto.sqlite";
        // A pristine copy, put back before every attempt so each kill starts from the same
        // archive.
        QVERIFY(QFile::copy(database, intatto));
        const QString nuova = db.cartella() + "/nuova.sqlite";
        // --cartella points each process at the test's folder. The first job writes a new copy,
        // and the second replaces the archive from the saved one.
        const QList<QStringList> lavori{
            {"--cartella", db.cartella(), "salva-archivio", "--file", nuova},
            {"--cartella", db.cartella(), "ripristina-archivio", "--file", copia, "--sostituisci"}};
        for (const QStringList& lavoro : lavori) {
            QElapsedTimer tempo;
            tempo.start();
            QProcess intero;
            // An uninterrupted run measures how long the job takes; the random kill times are
            // based on this.
            intero.start(programma, lavoro);
            QVERIFY(intero.waitForFinished(120000));
            QVERIFY2(intero.exitCode() == 0, intero.readAllStandardError().constData());
            const qint64 durata = tempo.elapsed();
            int finiti = 0;
            for (int prova = 0; prova < Prove; ++prova) {
                // Each attempt starts without the new copy and with the archive freshly copied
                // from the pristine file.
                QFile::remove(nuova);
                QFile::remove(database);
                QVERIFY(QFile::copy(intatto, database));
                QProcess p;
                p.start(programma, lavoro);
                QVERIFY(p.waitForStarted());
                // Sleeps a random time in [0, durata * 1.1] ms. The +1 keeps the bound above 0
                // when durata is 0. Example: durata 2000 gives a bound of 2201, so a few kills
                // land after the job has already finished.
                QThread::msleep(QRandomGenerator::global()->bounded(quint32(durata * 11 / 10 + 1)));
                ::kill(pid_t(p.processId()), SIGKILL);
                p.waitForFinished();
                const QStringList ora = Tabelle(database);
                // The archive must always be whole. It is either the old one, or, only for the
                // restore, exactly the saved one.
                QVERIFY2(ora == vecchio ||
                             (lavoro.at(2) == "ripristina-archivio" && ora == salvato),
                         qPrintable(QString("%1, prova %2").arg(lavoro.at(2)).arg(prova)));
                // A new copy left behind must be complete. Since the archive it was saved from is
                // the old one, it must equal vecchio.
                if (QFile::exists(nuova))
                    QCOMPARE(Tabelle(nuova), vecchio);
                // Counts the attempts killed after the work was done: either the archive already
                // matches the saved copy, or the new copy exists.
                finiti += ora == salvato || QFile::exists(nuova);
                // Running another command counts as the next startup, which must remove the
                // temporary files the killed process left behind.
                const EsitoComando e = EseguiComando(db.cartella(), {"comunicazioni"});
                QVERIFY2(e.stato == 0, qPrintable(e.errori));
                // Checks both the database folder and the test folder, where temporary files
                // matching *.provvisorio-* may be left.
                QVERIFY2(Estranei(db).isEmpty() &&
                             QDir(db.cartella()).entryList({"*.provvisorio-*"}).isEmpty(),
                         qPrintable(Estranei(db).join(", ") + "\n" + e.uscita));
            }
            // Reports how many kills landed after the work was done, to show the random timing
            // covered both outcomes.
            qInfo("%s: %d interruzioni, %d a lavoro finito", qPrintable(lavoro.at(2)), Prove,
                  finiti);
        }
    }

    void salvaERipristina_data() { Prova::RighePerMotore(); }
    // Saves and restores one subject in a .DRS file, rather than the whole archive.
    void salvaERipristina() {
        QFETCH(QString, motore);
        BancaDatiProva db(motore, &SenzaRiferimenti);
        InserisciSoggetto(db.c(), Ocod);
        for (int aprog = 1; aprog <= 3; ++aprog)
            InserisciBeneficiario(db.c(), Ocod, aprog);
        const QString file = db.cartella() + "/s.DRS";

        EsitoComando e =
            EseguiComando(db.cartella(), {"salva", "--soggetto", Ocod, "--file", file});
        QVERIFY2(e.stato == 0, qPrintable(e.errori));
        QVERIFY(e.uscita.contains("Backup creato: " + file));
        QVERIFY(e.uscita.contains("DANA: 3 righe"));
        const QByteArray salvato = ContenutoDelFile(file);

        // Un file che c'è resta com'è, se non si chiede di sovrascriverlo.
        db.c().Esegui("DELETE FROM DANA WHERE APROG=3");
        e = EseguiComando(db.cartella(), {"salva", "--soggetto", Ocod, "--file", file});
        QCOMPARE(e.stato, 1);
        QVERIFY(e.errori.contains("esiste già: per sovrascriverlo aggiungere --sovrascrivi"));
        QCOMPARE(ContenutoDelFile(file), salvato);
        // For an unknown subject the command fails, and the file it was asked to write must not be
        // created.
        e = EseguiComando(db.cartella(), {"salva", "--soggetto", "NESSUNO", "--file", file + "2"});
        QCOMPARE(e.stato, 1);
        QVERIFY(e.errori.contains("Il soggetto obbligato NESSUNO non esiste."));
        QVERIFY(!QFile::exists(file + "2"));

        e = EseguiComando(db.cartella(), {"ripristina", "--file", file});
        QVERIFY2(e.stato == 0, qPrintable(e.errori));
        QVERIFY(e.uscita.contains("Soggetto obbligato: " + Ocod + " BANCA DI PROVA\n"));
        QVERIFY(e.uscita.contains("Copia di sicurezza dei dati sostituiti: " + CopiaDiOggi(db)));
        // The DANA line shows 2 and 3, the rows before the restore and the rows in the file, with
        // any spacing between them.
        QVERIFY2(e.uscita.contains(QRegularExpression("\nDANA +2 +3\n")), qPrintable(e.uscita));
        QVERIFY(e.uscita.endsWith("Ripristino terminato\n"));
        QCOMPARE(db.c().Apri("SELECT COUNT(*) FROM DANA").Campo(0).toInt(), 3);

        // Sovrascritto: le date Null sono tornate come data zero, il resto è uguale.
        e = EseguiComando(db.cartella(),
                          {"salva", "--soggetto", Ocod, "--file", file, "--sovrascrivi"});
        QCOMPARE(e.stato, 0);
        // Dates that were Null in the first save come back as the zero date. Removing every
        // "00:00:00" gives back exactly the bytes saved the first time.
        QVERIFY(ContenutoDelFile(file).contains("00:00:00"));
        QCOMPARE(ContenutoDelFile(file).replace("00:00:00", ""), salvato);

        QFile rotto(db.cartella() + "/rotto.DRS");
        QVERIFY(rotto.open(QIODevice::WriteOnly));
        // A few bytes that do not make a valid backup file; the restore must refuse them.
        rotto.write("\xA6"
                    "DANA\xA6"
                    "X\r\n");
        rotto.close();
        e = EseguiComando(db.cartella(), {"ripristina", "--file", rotto.fileName()});
        QCOMPARE(e.stato, 1);
        QVERIFY(e.errori.contains("non è un file di backUp di VELTA"));
    }

    void interruzioniACaso() {
        const QString programma = qEnvironmentVariable("VELTA_CLI");
        if (programma.isEmpty())
            QSKIP("VELTA_CLI non indicato");
        // 3000 rows for the generated data and 20 random kills of the restore.
        constexpr int Righe = 3000;
        constexpr int Prove = 20;
        BancaDatiProva db("sqlite", &SenzaRiferimenti);
        Connessione& c = db.c();
        GeneraBeneficiari(c, Ocod, Righe, false);
        // Copying DANA into DSTO gives the history 3000 rows. The history holds 3000 rows both
        // before and after a restore.
        c.Esegui("INSERT INTO DSTO SELECT * FROM DANA");
        const QString file = db.cartella() + "/s.DRS";
        // The file to restore from holds all 3000 rows with their original values.
        CreaBackup(c, Ocod, file);
        // I dati di prima: metà dei beneficiari, tutti cambiati.
        c.Esegui("DELETE FROM DANA WHERE APROG > ?", {Righe / 2});
        c.Esegui("UPDATE DANA SET ACOG='VECCHIO'");
        const QString copiaAttesa = db.cartella() + "/attesa.COR";
        // A backup of the state to be replaced. The safety copy a restore writes must match it
        // byte for byte.
        CreaBackup(c, Ocod, copiaAttesa);
        db.Chiudi();
        const QString database = db.programma().Database();
        const QString intatto = db.cartella() + "/intatto.sqlite";
        QVERIFY(QFile::copy(database, intatto));
        // Returns the process in a unique_ptr, so it lives until the caller has waited for it.
        const auto avvia = [&] {
            auto p = std::make_unique<QProcess>();
            p->start(programma, {"--cartella", db.cartella(), "ripristina", "--file", file});
            return p;
        };

        QElapsedTimer tempo;
        tempo.start();
        // An uninterrupted run measures the restore's duration for the random kill times.
        auto intero = avvia();
        QVERIFY(intero->waitForFinished(120000));
        QVERIFY2(intero->exitCode() == 0, intero->readAllStandardError().constData());
        const qint64 durata = tempo.elapsed();

        int ripristinati = 0, intatti = 0;
        for (int prova = 0; prova < Prove; ++prova) {
            // Each attempt restores the pristine archive and removes any safety copy from the
            // previous attempt.
            QFile::remove(database);
            QFile::remove(CopiaDiOggi(db));
            QVERIFY(QFile::copy(intatto, database));
            auto p = avvia();
            QVERIFY(p->waitForStarted());
            QThread::msleep(QRandomGenerator::global()->bounded(quint32(durata * 11 / 10 + 1)));
            ::kill(pid_t(p->processId()), SIGKILL);
            p->waitForFinished();

            // Row counts are read from the archive after the kill, to tell which of the two
            // allowed states it is in.
            const int righe = db.c().Apri("SELECT COUNT(*) FROM DANA").Campo(0).toInt();
            const int vecchie =
                db.c().Apri("SELECT COUNT(*) FROM DANA WHERE ACOG='VECCHIO'").Campo(0).toInt();
            const int storico = db.c().Apri("SELECT COUNT(*) FROM DSTO").Campo(0).toInt();
            // Closed before the next attempt copies the pristine file over the archive.
            db.Chiudi();
            // Before: 1500 rows, all 'VECCHIO', with 3000 in the history. After: 3000 rows, none
            // 'VECCHIO', with 3000 in the history. Any mixture fails the check below.
            const bool prima = righe == Righe / 2 && vecchie == righe && storico == Righe;
            const bool dopo = righe == Righe && vecchie == 0 && storico == Righe;
            QVERIFY2(prima || dopo, qPrintable(QString("prova %1: %2 righe, %3 vecchie, %4 "
                                                       "nello storico")
                                                   .arg(prova)
                                                   .arg(righe)
                                                   .arg(vecchie)
                                                   .arg(storico)));
            // Counts each outcome, so the report shows whether the kills hit both states.
            dopo ? ++ripristinati : ++intatti;
            // La copia di sicurezza c'è per intero, o non c'è; a ripristino fatto c'è.
            if (QFile::exists(CopiaDiOggi(db)))
                QCOMPARE(ContenutoDelFile(CopiaDiOggi(db)), ContenutoDelFile(copiaAttesa));
            else
                QVERIFY(!dopo);
        }
        qInfo("%d interruzioni: %d a database intatto, %d a ripristino fatto", Prove, intatti,
              ripristinati);
    }
};

QTEST_GUILESS_MAIN(TestBackupComandi)
#include "tst_backupcomandi.moc"
