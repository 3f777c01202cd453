// La creazione della comunicazione vista da fuori: processi interrotti a caso e due
// processi insieme sullo stesso soggetto.
#include "avvio/dichiarazioni.h"
#include "dati/recordset.h"
#include "generatore.h"
#include "supporto/bancadatiprova.h"
#include "supporto/righeprova.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <csignal>

namespace {

// Soggetto code shared by every archive generated here and by every command launched against it.
const QString Ocod = "01234567890";

// Path of the command-line program under test, taken from VELTA_CLI; initTestCase skips every test
// when the variable is unset.
QString Programma() {
    return QFileInfo(qEnvironmentVariable("VELTA_CLI")).absoluteFilePath();
}

// Una creazione; attesa: millisecondi di sosta fra la conferma e lo spostamento del file.
QProcess* Avvia(const QString& cartella, const QString& file, int attesa = 0) {
    // The caller owns the returned process and must wait for it or kill it; every test wraps it in
    // a unique_ptr or waits on it directly.
    auto* p = new QProcess;
    // Only a positive pause adds the variable; otherwise the child simply inherits the test's
    // environment.
    if (attesa > 0) {
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert("VELTA_PROVA_ATTESA_DOPO_CONFERMA", QString::number(attesa));
        p->setProcessEnvironment(ambiente);
    }
    // start returns at once, so the creation runs while the caller goes on: the random-kill tests
    // and the concurrent tests depend on this.
    p->start(Programma(), {"--cartella", cartella, "comunicazione", "--soggetto", Ocod, "--anno",
                           "2008", "--file", file});
    return p;
}

// Il prossimo avvio: un comando qualsiasi completa il lavoro interrotto e lo dice.
QString Riavvia(const QString& cartella) {
    // Waits up to a minute. Standard output and error are joined so a phrase is found whichever
    // stream the program uses.
    QProcess p;
    p.start(Programma(), {"--cartella", cartella, "comunicazioni"});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
}

// Snapshot of what a creation changes: DANA rows marked ADACO='1', rows in DSTO, and the text of
// the IDFUNI counter row.
struct Stato {
    int segnate, storico;
    QString contatore;
};

Stato LeggiStato(Connessione& c) {
    Stato s;
    s.segnate = c.Apri("SELECT COUNT(*) FROM DANA WHERE ADACO='1'").Campo(0).toInt();
    s.storico = c.Apri("SELECT COUNT(*) FROM DSTO").Campo(0).toInt();
    RecordSet r = c.Apri("SELECT DES FROM DTAB WHERE TIPO='IDFUNI'");
    // With no IDFUNI row the counter reads "assente", which interruzioniACaso expects when nothing
    // has happened.
    s.contatore = r.Fine() ? QString("assente") : r.Campo(0).toString();
    return s;
}

// Reads back the identifier of each beneficiary line, meaning each line starting with '1': 32
// characters from zero-based offset 2410, the 2411–2442 field of the layout. An unreadable file
// gives an empty list, so the count check that follows fails.
QStringList Identificativi(const QString& file) {
    QFile f(file);
    QStringList id;
    if (!f.open(QIODevice::ReadOnly))
        return id;
    for (const QByteArray& riga : f.readAll().split('\n'))
        if (riga.startsWith('1'))
            id << QString::fromLatin1(riga.mid(2410, 32)).trimmed();
    return id;
}

} // namespace

class TestProcessi : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        if (qEnvironmentVariableIsEmpty("VELTA_CLI"))
            QSKIP("VELTA_CLI non indicato");
    }

    // Interrotta a caso e poi riavviata: o nulla è successo, o tutto, file compreso.
    void interruzioniACaso() {
        constexpr int Righe = 3000;
        constexpr int Prove = 30;
        const OpzioniCreazione senzaRiferimenti{false, false};
        // SQLite only, because each try restores the archive by copying the database file itself.
        BancaDatiProva db("sqlite", &senzaRiferimenti);
        GeneraBeneficiari(db.c(), Ocod, Righe, true);
        // Closed before the copy so the file on disk is complete and not held by the test's
        // connection.
        db.Chiudi();
        const QString database = db.programma().Database();
        const QString intatto = db.cartella() + "/intatto.sqlite";
        QVERIFY(QFile::copy(database, intatto));
        QTemporaryDir uscita;
        const QString bersaglio = uscita.path() + "/c.TXT";

        // Quanto dura una creazione intera, e il suo file.
        QElapsedTimer tempo;
        tempo.start();
        // A first, uninterrupted run gives both the duration that bounds the random kill time and
        // the reference file every completed try must match.
        std::unique_ptr<QProcess> intera(Avvia(db.cartella(), bersaglio));
        QVERIFY(intera->waitForFinished(120000));
        QCOMPARE(intera->exitCode(), 0);
        const qint64 durata = tempo.elapsed();
        const QByteArray atteso = ContenutoDelFile(bersaglio);
        // One 2902-byte line (2900 characters plus CRLF) for each beneficiary, plus two more: 3000
        // rows give 3002 × 2902 = 8,711,804 bytes.
        QCOMPARE(atteso.size(), qint64(Righe + 2) * 2902);

        int complete = 0, intatte = 0;
        for (int prova = 0; prova < Prove; ++prova) {
            // Each try starts from the untouched copy and with no output file, so one try's
            // leftovers can't mask another's.
            QFile::remove(database);
            QFile::remove(bersaglio);
            QVERIFY(QFile::copy(intatto, database));
            std::unique_ptr<QProcess> p(Avvia(db.cartella(), bersaglio));
            QVERIFY(p->waitForStarted());
            // The sleep is drawn from [0, durata × 1.1]. With durata = 2000 ms the bound is 2201,
            // so some kills land after the child has already finished and the completed outcome is
            // exercised too. SIGKILL can't be caught, so no cleanup code in the child runs.
            QThread::msleep(QRandomGenerator::global()->bounded(quint32(durata * 11 / 10 + 1)));
            ::kill(pid_t(p->processId()), SIGKILL);
            p->waitForFinished();
            // The restart's output is ignored here; only the state it leaves behind is judged.
            Riavvia(db.cartella());

            const Stato s = LeggiStato(db.c());
            const int registrate = db.c().Apri("SELECT COUNT(*) FROM DCOM").Campo(0).toInt();
            const QString stato = db.c().Apri("SELECT MAX(STATO) FROM DCOM").Campo(0).toString();
            db.Chiudi();
            // Untouched outcome: every row still marked, empty history, no counter row, no DCOM
            // registration.
            const bool prima =
                s.segnate == Righe && s.storico == 0 && s.contatore == "assente" && registrate == 0;
            // Finished outcome: counter equals Righe padded to five digits (3000 gives "03000"),
            // one DCOM row marked completed. Anything between fails.
            const bool dopo = s.segnate == 0 && s.storico == Righe &&
                              s.contatore == QString("%1").arg(Righe, 5, 10, QChar('0')) &&
                              registrate == 1 && stato == "completata";
            QVERIFY2(prima || dopo, qPrintable(QString("prova %1: %2 segnate, %3 nello storico, "
                                                       "contatore %4, registro %5 %6")
                                                   .arg(prova)
                                                   .arg(s.segnate)
                                                   .arg(s.storico)
                                                   .arg(s.contatore)
                                                   .arg(registrate)
                                                   .arg(stato)));
            dopo ? ++complete : ++intatte;
            // Al posto del file: nulla, o il file intero (la data di creazione è la stessa).
            if (dopo)
                QCOMPARE(ContenutoDelFile(bersaglio), atteso);
            else
                QVERIFY(!QFile::exists(bersaglio));
            // Hidden files are listed too, so a leftover temporary next to c.TXT fails the try.
            QCOMPARE(QDir(uscita.path()).entryList(QDir::Files | QDir::Hidden),
                     dopo ? QStringList{"c.TXT"} : QStringList());
        }
        qInfo("%d interruzioni: %d a database intatto, %d a lavoro finito", Prove, intatte,
              complete);
    }

    // Fermata proprio fra la conferma e lo spostamento del file: il prossimo avvio porta al
    // suo posto il provvisorio o, se manca anche quello, riscrive il file conservato nel
    // database; per una comunicazione che non l'ha (registrata prima), lo rifà dallo storico.
    void fermataDopoLaConferma_data() {
        QTest::addColumn<QString>("motore");
        QTest::addColumn<bool>("senzaProvvisorio");
        QTest::addColumn<bool>("senzaConservato");
        QTest::addColumn<QString>("detto");
        // Three rows for each engine: temporary file kept; temporary removed; temporary removed
        // and the DCOMB rows deleted.
        for (const QString& motore : Prova::Motori()) {
            QTest::newRow(qPrintable(motore + ", provvisorio"))
                << motore << false << false << "portato al suo posto";
            QTest::newRow(qPrintable(motore + ", conservato"))
                << motore << true << false << "riscritto da quello conservato nel database";
            QTest::newRow(qPrintable(motore + ", rifatto dallo storico"))
                << motore << true << true << "rifatto dallo storico";
        }
    }
    void fermataDopoLaConferma() {
        QFETCH(QString, motore);
        QFETCH(bool, senzaProvvisorio);
        QFETCH(bool, senzaConservato);
        QFETCH(QString, detto);
        constexpr int Righe = 40;
        const OpzioniCreazione senzaRiferimenti{false, false};
        // Due archivi uguali: uno per la creazione non interrotta, di confronto.
        const auto archivio = [&](BancaDatiProva& db) {
            GeneraBeneficiari(db.c(), Ocod, Righe, true);
            // Due correzioni: il file rifatto deve ridare gli identificativi che correggono.
            db.c().Esegui("UPDATE DANA SET ADACOT='2', IDREC=? WHERE APROG IN (3, 7)",
                          {"01234567890-2007-00099"});
            db.Chiudi();
        };
        QTemporaryDir uscita;
        const QString bersaglio = uscita.path() + "/c.TXT";
        QByteArray atteso;
        {
            // The reference archive lives in its own scope and is gone before the one under test
            // is built.
            BancaDatiProva confronto(motore, &senzaRiferimenti);
            archivio(confronto);
            std::unique_ptr<QProcess> intera(Avvia(confronto.cartella(), bersaglio));
            QVERIFY(intera->waitForFinished(60000));
            QVERIFY2(intera->exitCode() == 0, intera->readAllStandardError().constData());
            atteso = ContenutoDelFile(bersaglio);
            // Removed so the interrupted run can write to the same target path.
            QFile::remove(bersaglio);
        }
        BancaDatiProva db(motore, &senzaRiferimenti);
        archivio(db);

        // A 120 s pause after confirmation keeps the child parked long enough for the poll below
        // to see the 'in corso' row and kill it before it moves the file.
        std::unique_ptr<QProcess> p(Avvia(db.cartella(), bersaglio, 120000));
        QElapsedTimer attesa;
        attesa.start();
        // Polls every 20 ms, giving up after 60 s, until a DCOM row in state 'in corso' shows the
        // confirmation was reached.
        while (db.c().Apri("SELECT COUNT(*) FROM DCOM WHERE STATO='in corso'").Campo(0).toInt() ==
               0) {
            QVERIFY2(attesa.elapsed() < 60000, "la creazione non arriva alla conferma");
            QThread::msleep(20);
        }
        ::kill(pid_t(p->processId()), SIGKILL);
        p->waitForFinished();
        // At that moment the final name must not exist yet, and exactly one 'c.TXT.in-corso-*'
        // temporary must be present.
        QVERIFY(!QFile::exists(bersaglio));
        const QStringList provvisori =
            QDir(uscita.path()).entryList({"c.TXT.in-corso-*"}, QDir::Files);
        QCOMPARE(provvisori.size(), 1);
        // Removing the temporary forces the restart onto the copy kept in the database; also
        // deleting DCOMB leaves only the history to rebuild from.
        if (senzaProvvisorio)
            QFile::remove(uscita.path() + "/" + provvisori.first());
        if (senzaConservato)
            db.c().Esegui("DELETE FROM DCOMB");
        db.Chiudi();

        // The restart must report the recovery it chose and end with the same bytes as the
        // uninterrupted run, only c.TXT in the folder, and the registration completed.
        const QString riavvio = Riavvia(db.cartella());
        QVERIFY2(riavvio.contains(detto), qPrintable(riavvio));
        QCOMPARE(ContenutoDelFile(bersaglio), atteso);
        QCOMPARE(QDir(uscita.path()).entryList(QDir::Files), QStringList{"c.TXT"});
        QCOMPARE(db.c().Apri("SELECT STATO FROM DCOM").Campo(0).toString(), QString("completata"));
    }

    // Due creazioni per lo stesso file: un file, una riuscita, l'altra rifiutata senza
    // cambiare nulla.
    void dueCreazioniPerLoStessoFile_data() { Prova::RighePerMotore(); }
    void dueCreazioniPerLoStessoFile() {
        QFETCH(QString, motore);
        const OpzioniCreazione senzaRiferimenti{false, false};
        BancaDatiProva db(motore, &senzaRiferimenti);
        GeneraBeneficiari(db.c(), Ocod, 300, true);
        db.Chiudi();
        QTemporaryDir uscita;
        const QString bersaglio = uscita.path() + "/c.TXT";
        // Started back to back, so the two creations overlap on the same soggetto and the same
        // target.
        std::unique_ptr<QProcess> a(Avvia(db.cartella(), bersaglio));
        std::unique_ptr<QProcess> b(Avvia(db.cartella(), bersaglio));
        QVERIFY(a->waitForFinished(120000) && b->waitForFinished(120000));
        // Exactly one must fail: with non-negative codes a sum of 1 means one 0 and one 1.
        QCOMPARE(a->exitCode() + b->exitCode(), 1);
        QProcess* rifiutata = a->exitCode() ? a.get() : b.get();
        const QString errore = rifiutata->readAllStandardError();
        // Depending on timing, the refusal may say the file exists already or is still being
        // written.
        QVERIFY2(errore.contains("esiste già") || errore.contains("è in scrittura"),
                 qPrintable(errore));
        // Only the winner's file exists, whole: 302 × 2902 = 876,404 bytes for 300 beneficiaries.
        QCOMPARE(QFile(bersaglio).size(), qint64(302) * 2902);
        QCOMPARE(QDir(uscita.path()).entryList(QDir::Files), QStringList{"c.TXT"});
        QCOMPARE(db.c().Apri("SELECT COUNT(*) FROM DCOM").Campo(0).toInt(), 1);
    }

    // Un nome che il sistema non accetterebbe si rifiuta prima di toccare qualcosa.
    void destinazioniRifiutate_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("messaggio");
        // Each row is a target name that must be refused, with the phrase expected on standard
        // error.
        QTest::newRow("vuoto") << ""
                               << "Manca il nome del file";
        QTest::newRow("300 caratteri") << QString(300, 'x') << "è troppo lungo";
        QTest::newRow("cartella che non c'è") << "manca/c.TXT"
                                              << "non esiste";
    }
    void destinazioniRifiutate() {
        QFETCH(QString, file);
        QFETCH(QString, messaggio);
        const OpzioniCreazione senzaRiferimenti{false, false};
        BancaDatiProva db("sqlite", &senzaRiferimenti);
        GeneraBeneficiari(db.c(), Ocod, 5, true);
        const QStringList prima = Fotografia(db.c());
        db.Chiudi();
        QTemporaryDir uscita;
        QProcess p;
        // The empty temporary folder is the working directory, so relative names resolve there and
        // the isEmpty check catches anything created.
        p.setWorkingDirectory(uscita.path());
        p.start(Programma(), {"--cartella", db.cartella(), "comunicazione", "--soggetto", Ocod,
                              "--anno", "2008", "--file", file});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 1);
        QVERIFY2(p.readAllStandardError().contains(messaggio.toUtf8()), qPrintable(messaggio));
        // Fotografia taken before and after must match, so the refused command changed nothing in
        // the archive.
        QCOMPARE(Fotografia(db.c()), prima);
        QCOMPARE(db.c().Apri("SELECT COUNT(*) FROM DCOM").Campo(0).toInt(), 0);
        QVERIFY(QDir(uscita.path()).isEmpty());
    }

    // velta-cli fa i passi d'avvio del programma: su un database mai aggiornato (senza
    // file di controllo) le date di pagamento passano nelle loro colonne prima del file.
    void comunicazioneSuUnDatabaseMaiAggiornato_data() { Prova::RighePerMotore(); }
    void comunicazioneSuUnDatabaseMaiAggiornato() {
        QFETCH(QString, motore);
        const OpzioniCreazione senzaRiferimenti{false, false};
        BancaDatiProva db(motore, &senzaRiferimenti);
        InserisciSoggetto(db.c(), Ocod);
        InserisciBeneficiario(db.c(), Ocod, 1);
        // DCDATA is set first, because the dropped DCANNO/DCMESE/DCGIO columns must be refilled
        // from it before the file is written.
        db.c().Esegui("UPDATE DANA SET DCDATA = ?", {QDate(2008, 6, 30)});
        for (const char* tabella : {"DANA", "DSTO"})
            for (const char* colonna : {"DCANNO", "DCMESE", "DCGIO"})
                db.c().Esegui(QString("ALTER TABLE ") + tabella + " DROP COLUMN " + colonna);
        db.Chiudi();
        QTemporaryDir uscita;
        const QString file = uscita.path() + "/c.TXT";
        std::unique_ptr<QProcess> p(Avvia(db.cartella(), file));
        QVERIFY(p->waitForFinished(60000));
        QVERIFY2(p->exitCode() == 0, p->readAllStandardError().constData());
        // The control file exists after the run, showing the startup steps ran.
        QVERIFY(QFile::exists(db.programma().Controllo()));
        QFile comunicazione(file);
        QVERIFY(comunicazione.open(QIODevice::ReadOnly));
        // Element 1 is the line after the head, the single beneficiary.
        const QByteArray beneficiario = comunicazione.readAll().split('\n').at(1);
        // Zero-based 2298 for 8 characters covers the year, month and day fields at positions
        // 2299–2306.
        QCOMPARE(beneficiario.mid(2298, 8), QByteArray("20080630"));
    }

    // Two creations at once on the same PostgreSQL archive, each writing its own file: together
    // they must cover every beneficiary exactly once.
    void dueProcessiSulServer() {
        if (!Prova::Motori().contains("postgresql"))
            QSKIP("server PostgreSQL di prova non configurato");
        constexpr int Righe = 400;
        const OpzioniCreazione senzaRiferimenti{false, false};
        BancaDatiProva db("postgresql", &senzaRiferimenti);
        GeneraBeneficiari(db.c(), Ocod, Righe, true);
        QTemporaryDir uscita;
        std::unique_ptr<QProcess> a(Avvia(db.cartella(), uscita.path() + "/a.TXT"));
        std::unique_ptr<QProcess> b(Avvia(db.cartella(), uscita.path() + "/b.TXT"));
        QVERIFY(a->waitForFinished(120000) && b->waitForFinished(120000));
        QVERIFY2(a->exitCode() == 0, a->readAllStandardError().constData());
        QVERIFY2(b->exitCode() == 0, b->readAllStandardError().constData());

        const QStringList id =
            Identificativi(uscita.path() + "/a.TXT") + Identificativi(uscita.path() + "/b.TXT");
        // The combined count equals Righe and the set of distinct identifiers has the same size,
        // so no beneficiary went into both files or twice into one.
        QCOMPARE(id.size(), Righe);
        QCOMPARE(QSet<QString>(id.begin(), id.end()).size(), Righe);
        const Stato s = LeggiStato(db.c());
        // The counter ends at the total across both processes: 400 gives "00400".
        QCOMPARE(s.contatore, QString("%1").arg(Righe, 5, 10, QChar('0')));
        QCOMPARE(s.storico, Righe);
        QCOMPARE(s.segnate, 0);
    }

    // Un ripristino (e, con il server, un trasferimento verso un file) fermato a caso: il
    // prossimo avvio di un comando qualsiasi toglie i provvisori lasciati e lo dice, e nella
    // cartella del programma restano solo i file di prima.
    void ripristinoETrasferimentoFermatiACaso() {
        constexpr int Prove = 8;
        const OpzioniCreazione senzaRiferimenti{false, false};
        BancaDatiProva db("sqlite", &senzaRiferimenti);
        GeneraBeneficiari(db.c(), Ocod, 3000, true);
        db.Chiudi();
        const QString backup = db.cartella() + "/b.DRS";
        const QStringList ripristina{"--cartella", db.cartella(), "ripristina", "--file", backup};
        QProcess salva;
        salva.start(Programma(),
                    {"--cartella", db.cartella(), "salva", "--soggetto", Ocod, "--file", backup});
        // The backup is written once; every ripristina try restores from this same file.
        QVERIFY(salva.waitForFinished(60000) && salva.exitCode() == 0);
        QList<QStringList> lavori{ripristina};
        // With a server configured, the archive is moved there once, and the reverse transfer with
        // --sostituisci becomes a second job to interrupt.
        if (Prova::Motori().contains("postgresql")) {
            Prova::SvuotaServer();
            db.ScriviConfigurazione(QString("[opzioni]\nTipoDb=M\nServer_Utente=%1\n"
                                            "Server_Password=%2\n")
                                        .arg(Prova::UtentePg(), Prova::PasswordPg()));
            QProcess server;
            server.start(Programma(),
                         {"--cartella", db.cartella(), "trasferisci", "--verso", "server"});
            QVERIFY(server.waitForFinished(120000) && server.exitCode() == 0);
            lavori << QStringList{"--cartella", db.cartella(), "trasferisci",
                                  "--verso",    "file",        "--sostituisci"};
        }
        // Nella cartella del database solo il database (con il giornale che SQLite stesso
        // annulla o scarta); in quella del programma nessun file provvisorio (le copie di
        // sicurezza dei ripristini restano, numerate).
        const QDir cartella(db.cartella()), database(db.programma().CartellaDatabase());
        // Lists leftovers: temporaries in the program folder and any database-folder file other
        // than the SQLite database and its journal. Sizes are appended for the failure message.
        const auto lasciato = [&] {
            QStringList estranei =
                cartella.entryList({"*.provvisorio-*", "*.in-corso-*"}, QDir::Files | QDir::Hidden);
            for (const QFileInfo& f : database.entryInfoList(QDir::Files | QDir::Hidden))
                if (f.fileName() != "VELTA.sqlite" && f.fileName() != "VELTA.sqlite-journal")
                    estranei << f.fileName() + " " + QString::number(f.size());
            return estranei;
        };
        for (const QStringList& lavoro : lavori) {
            QElapsedTimer tempo;
            tempo.start();
            QProcess intero;
            intero.start(Programma(), lavoro);
            // The uninterrupted run both checks the job succeeds and measures the duration
            // bounding the kill time.
            QVERIFY(intero.waitForFinished(120000) && intero.exitCode() == 0);
            const qint64 durata = tempo.elapsed();
            int lasciati = 0;
            for (int prova = 0; prova < Prove; ++prova) {
                QProcess p;
                p.start(Programma(), lavoro);
                QVERIFY(p.waitForStarted());
                // The sleep is drawn from [0, durata], so some kills come after the job has
                // finished.
                QThread::msleep(QRandomGenerator::global()->bounded(quint32(durata + 1)));
                ::kill(pid_t(p.processId()), SIGKILL);
                p.waitForFinished();
                // Leftovers are recorded before the restart, so the removal message is demanded
                // only when something was actually left.
                const bool cerano = !lasciato().isEmpty();
                lasciati += cerano;
                const QString detto = Riavvia(db.cartella());
                // After any restart nothing extra may remain, whether or not the killed job left
                // files.
                QVERIFY2(lasciato().isEmpty(), qPrintable(lasciato().join(", ") + "\n" + detto));
                QVERIFY2(!cerano || detto.contains("Tolto il file provvisorio"), qPrintable(detto));
            }
            // Element 2 of the argument list is the command name, "ripristina" or "trasferisci".
            qInfo("%s: %d interruzioni, %d con provvisori lasciati", qPrintable(lavoro.at(2)),
                  Prove, lasciati);
        }
    }
};

QTEST_GUILESS_MAIN(TestProcessi)
#include "tst_processi.moc"
