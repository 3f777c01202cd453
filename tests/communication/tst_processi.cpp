// La creazione della comunicazione vista da fuori: processi interrotti a caso e due
// processi insieme sullo stesso soggetto.
#include "avvio/dichiarazioni.h"
#include "data/recordset.h"
#include "generatore.h"
#include "supporto/bancadatiprova.h"
#include "supporto/righeprova.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <csignal>

namespace {

const QString Ocod = "01234567890";

QString Programma() {
    return qEnvironmentVariable("VELTA_CLI");
}

QProcess* Avvia(const QString& cartella, const QString& file) {
    auto* p = new QProcess;
    p->start(Programma(), {"--cartella", cartella, "comunicazione", "--soggetto", Ocod, "--anno",
                           "2008", "--file", file});
    return p;
}

struct Stato {
    int segnate, storico;
    QString contatore;
};

Stato LeggiStato(Connessione& c) {
    Stato s;
    s.segnate = c.Apri("SELECT COUNT(*) FROM DANA WHERE ADACO='1'").Campo(0).toInt();
    s.storico = c.Apri("SELECT COUNT(*) FROM DSTO").Campo(0).toInt();
    RecordSet r = c.Apri("SELECT DES FROM DTAB WHERE TIPO='IDFUNI'");
    s.contatore = r.Fine() ? QString("assente") : r.Campo(0).toString();
    return s;
}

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
        if (Programma().isEmpty())
            QSKIP("VELTA_CLI non indicato");
    }

    void interruzioniACaso() {
        constexpr int Righe = 3000;
        constexpr int Prove = 20;
        const OpzioniCreazione senzaRiferimenti{false, false};
        BancaDatiProva db("sqlite", &senzaRiferimenti);
        GeneraBeneficiari(db.c(), Ocod, Righe, true);
        db.Chiudi();
        const QString database = db.programma().Database();
        const QString intatto = db.cartella() + "/intatto.sqlite";
        QVERIFY(QFile::copy(database, intatto));
        QTemporaryDir uscita;
        const QString bersaglio = uscita.path() + "/c.TXT";

        // Quanto dura una creazione intera.
        QElapsedTimer tempo;
        tempo.start();
        std::unique_ptr<QProcess> intera(Avvia(db.cartella(), bersaglio));
        QVERIFY(intera->waitForFinished(120000));
        QCOMPARE(intera->exitCode(), 0);
        const qint64 durata = tempo.elapsed();
        QCOMPARE(QFile(bersaglio).size(), qint64(Righe + 2) * 2902);

        int complete = 0, intatte = 0;
        for (int prova = 0; prova < Prove; ++prova) {
            QFile::remove(database);
            QFile::remove(bersaglio);
            QVERIFY(QFile::copy(intatto, database));
            std::unique_ptr<QProcess> p(Avvia(db.cartella(), bersaglio));
            QVERIFY(p->waitForStarted());
            QThread::msleep(QRandomGenerator::global()->bounded(quint32(durata * 11 / 10 + 1)));
            ::kill(pid_t(p->processId()), SIGKILL);
            p->waitForFinished();

            const Stato s = LeggiStato(db.c());
            db.Chiudi();
            const bool prima = s.segnate == Righe && s.storico == 0 && s.contatore == "assente";
            const bool dopo = s.segnate == 0 && s.storico == Righe &&
                              s.contatore == QString("%1").arg(Righe, 5, 10, QChar('0'));
            QVERIFY2(prima || dopo, qPrintable(QString("prova %1: %2 segnate, %3 nello storico, "
                                                       "contatore %4")
                                                   .arg(prova)
                                                   .arg(s.segnate)
                                                   .arg(s.storico)
                                                   .arg(s.contatore)));
            dopo ? ++complete : ++intatte;
            // Al posto del file: nulla, o il file intero e solo se il database è aggiornato.
            if (QFile::exists(bersaglio)) {
                QVERIFY(dopo);
                QCOMPARE(QFile(bersaglio).size(), qint64(Righe + 2) * 2902);
            }
            for (const QString& altro : QDir(uscita.path()).entryList(QDir::Files | QDir::Hidden)) {
                if (altro == "c.TXT")
                    continue;
                QVERIFY2(dopo, qPrintable("file rimasto con il database intatto: " + altro));
                QCOMPARE(QFile(uscita.path() + "/" + altro).size(), qint64(Righe + 2) * 2902);
                QFile::remove(uscita.path() + "/" + altro);
            }
        }
        qInfo("%d interruzioni: %d a database intatto, %d a lavoro finito", Prove, intatte,
              complete);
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
        QVERIFY(QFile::exists(db.programma().Controllo()));
        QFile comunicazione(file);
        QVERIFY(comunicazione.open(QIODevice::ReadOnly));
        const QByteArray beneficiario = comunicazione.readAll().split('\n').at(1);
        QCOMPARE(beneficiario.mid(2298, 8), QByteArray("20080630"));
    }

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
        QCOMPARE(id.size(), Righe);
        QCOMPARE(QSet<QString>(id.begin(), id.end()).size(), Righe);
        const Stato s = LeggiStato(db.c());
        QCOMPARE(s.contatore, QString("%1").arg(Righe, 5, 10, QChar('0')));
        QCOMPARE(s.storico, Righe);
        QCOMPARE(s.segnate, 0);
    }
};

QTEST_GUILESS_MAIN(TestProcessi)
#include "tst_processi.moc"
