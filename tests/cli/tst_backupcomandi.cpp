// velta-cli salva e ripristina: uscita, stato, file esistenti, e il ripristino interrotto a
// caso che lascia sempre i dati di prima o quelli del file, mai un misto.
#include "backup/scrittura.h"
#include "dati/recordset.h"
#include "generatore.h"
#include "supporto/bancadatiprova.h"
#include "supporto/rigadicomando.h"
#include "supporto/righeprova.h"

#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>
#include <QThread>
#include <csignal>

namespace {

const OpzioniCreazione SenzaRiferimenti{false, false};
const QString Ocod = "01234567890";

QString CopiaDiOggi(const BancaDatiProva& db) {
    return db.programma().CopiaDiSicurezza(Ocod, QDate::currentDate());
}

} // namespace

class TestBackupComandi : public QObject {
    Q_OBJECT
private slots:
    // Tutto l'archivio: sul file una copia che si apre con le stesse righe, un file che c'è
    // resta senza --sovrascrivi; sul server il comando rifiuta e rimanda a pg_dump.
    void salvaArchivio_data() { Prova::RighePerMotore(); }
    void salvaArchivio() {
        QFETCH(QString, motore);
        BancaDatiProva db(motore, &SenzaRiferimenti);
        InserisciSoggetto(db.c(), Ocod);
        for (int aprog = 1; aprog <= 3; ++aprog)
            InserisciBeneficiario(db.c(), Ocod, aprog);
        const QString file = db.cartella() + "/archivio.sqlite";
        EsitoComando e = EseguiComando(db.cartella(), {"salva-archivio", "--file", file});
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
        db.c().Esegui("DELETE FROM DANA WHERE APROG=3");
        e = EseguiComando(db.cartella(), {"salva-archivio", "--file", file});
        QCOMPARE(e.stato, 1);
        QVERIFY(e.errori.contains("esiste già: per sovrascriverlo aggiungere --sovrascrivi"));
        QCOMPARE(ContenutoDelFile(file), salvato);
        e = EseguiComando(db.cartella(), {"salva-archivio", "--file", file, "--sovrascrivi"});
        QVERIFY2(e.stato == 0, qPrintable(e.errori));
        std::unique_ptr<Connessione> copia(Connessione::ApriSqlite(file));
        QCOMPARE(copia->Apri("SELECT COUNT(*) FROM DANA").Campo(0).toInt(), 2);
    }

    void salvaERipristina_data() { Prova::RighePerMotore(); }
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
        e = EseguiComando(db.cartella(), {"salva", "--soggetto", "NESSUNO", "--file", file + "2"});
        QCOMPARE(e.stato, 1);
        QVERIFY(e.errori.contains("Il soggetto obbligato NESSUNO non esiste."));
        QVERIFY(!QFile::exists(file + "2"));

        e = EseguiComando(db.cartella(), {"ripristina", "--file", file});
        QVERIFY2(e.stato == 0, qPrintable(e.errori));
        QVERIFY(e.uscita.contains("Soggetto obbligato: " + Ocod + " BANCA DI PROVA\n"));
        QVERIFY(e.uscita.contains("Copia di sicurezza dei dati sostituiti: " + CopiaDiOggi(db)));
        QVERIFY2(e.uscita.contains(QRegularExpression("\nDANA +2 +3\n")), qPrintable(e.uscita));
        QVERIFY(e.uscita.endsWith("Ripristino terminato\n"));
        QCOMPARE(db.c().Apri("SELECT COUNT(*) FROM DANA").Campo(0).toInt(), 3);

        // Sovrascritto: le date Null sono tornate come data zero, il resto è uguale.
        e = EseguiComando(db.cartella(),
                          {"salva", "--soggetto", Ocod, "--file", file, "--sovrascrivi"});
        QCOMPARE(e.stato, 0);
        QVERIFY(ContenutoDelFile(file).contains("00:00:00"));
        QCOMPARE(ContenutoDelFile(file).replace("00:00:00", ""), salvato);

        QFile rotto(db.cartella() + "/rotto.DRS");
        QVERIFY(rotto.open(QIODevice::WriteOnly));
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
        constexpr int Righe = 3000;
        constexpr int Prove = 20;
        BancaDatiProva db("sqlite", &SenzaRiferimenti);
        Connessione& c = db.c();
        GeneraBeneficiari(c, Ocod, Righe, false);
        c.Esegui("INSERT INTO DSTO SELECT * FROM DANA");
        const QString file = db.cartella() + "/s.DRS";
        CreaBackup(c, Ocod, file);
        // I dati di prima: metà dei beneficiari, tutti cambiati.
        c.Esegui("DELETE FROM DANA WHERE APROG > ?", {Righe / 2});
        c.Esegui("UPDATE DANA SET ACOG='VECCHIO'");
        const QString copiaAttesa = db.cartella() + "/attesa.COR";
        CreaBackup(c, Ocod, copiaAttesa);
        db.Chiudi();
        const QString database = db.programma().Database();
        const QString intatto = db.cartella() + "/intatto.sqlite";
        QVERIFY(QFile::copy(database, intatto));
        const auto avvia = [&] {
            auto p = std::make_unique<QProcess>();
            p->start(programma, {"--cartella", db.cartella(), "ripristina", "--file", file});
            return p;
        };

        QElapsedTimer tempo;
        tempo.start();
        auto intero = avvia();
        QVERIFY(intero->waitForFinished(120000));
        QVERIFY2(intero->exitCode() == 0, intero->readAllStandardError().constData());
        const qint64 durata = tempo.elapsed();

        int ripristinati = 0, intatti = 0;
        for (int prova = 0; prova < Prove; ++prova) {
            QFile::remove(database);
            QFile::remove(CopiaDiOggi(db));
            QVERIFY(QFile::copy(intatto, database));
            auto p = avvia();
            QVERIFY(p->waitForStarted());
            QThread::msleep(QRandomGenerator::global()->bounded(quint32(durata * 11 / 10 + 1)));
            ::kill(pid_t(p->processId()), SIGKILL);
            p->waitForFinished();

            const int righe = db.c().Apri("SELECT COUNT(*) FROM DANA").Campo(0).toInt();
            const int vecchie =
                db.c().Apri("SELECT COUNT(*) FROM DANA WHERE ACOG='VECCHIO'").Campo(0).toInt();
            const int storico = db.c().Apri("SELECT COUNT(*) FROM DSTO").Campo(0).toInt();
            db.Chiudi();
            const bool prima = righe == Righe / 2 && vecchie == righe && storico == Righe;
            const bool dopo = righe == Righe && vecchie == 0 && storico == Righe;
            QVERIFY2(prima || dopo, qPrintable(QString("prova %1: %2 righe, %3 vecchie, %4 "
                                                       "nello storico")
                                                   .arg(prova)
                                                   .arg(righe)
                                                   .arg(vecchie)
                                                   .arg(storico)));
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
