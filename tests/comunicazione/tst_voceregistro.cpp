// Il registro delle comunicazioni è condiviso da tutte le postazioni: una voce piantata con
// valori impossibili o con il nome di un file qualsiasi non fa toccare quel file, non fa
// cadere il programma e non fa crescere la memoria senza limite.

#include "comunicazione/completamento.h"
#include "comunicazione/creazione.h"
#include "distinta/distinta.h"
#include "comunicazione/filecomunicazione.h"
#include "base/errore.h"
#include "dati/recordset.h"
#include "supporto/bancadatiprova.h"
#include "supporto/processofinito.h"
#include "supporto/righeprova.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

const OpzioniCreazione SenzaRiferimenti{false, false};
const QString Ocod = "01234567890";
const QByteArray Vittima = "dati di un altro programma\n";

void ScriviFile(const QString& percorso, const QByteArray& contenuto) {
    QFile f(percorso);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(contenuto), contenuto.size());
}

} // namespace

class TestVoceRegistro : public QObject {
    Q_OBJECT

    std::unique_ptr<BancaDatiProva> db;
    std::unique_ptr<QTemporaryDir> uscita;
    QString file, vittima;
    qint64 morto = 0;

    QString Percorso(const QString& nome) const { return uscita->path() + "/" + nome; }
    QString Stato() { return db->c().Apri("SELECT STATO FROM DCOM").Campo(0).toString(); }
    // La voce della comunicazione creata, riportata a quando il processo si è fermato.
    void Voce(const QString& stato, const QString& provvisorio) {
        db->c().Esegui("UPDATE DCOM SET STATO=?, PROCESSO=?, PROVVISORIO=?",
                       {stato, morto, provvisorio});
    }
    QString ProvvisorioGiusto() const {
        return file + ".in-corso-" + QuestaPostazione() + "-" + QString::number(morto) +
               "-0123456789abcdef";
    }

private slots:
    void initTestCase_data() { Prova::RighePerMotore(); }
    void init() {
        QFETCH_GLOBAL(QString, motore);
        db = std::make_unique<BancaDatiProva>(motore, &SenzaRiferimenti);
        uscita = std::make_unique<QTemporaryDir>();
        InserisciSoggetto(db->c(), Ocod);
        InserisciBeneficiario(db->c(), Ocod, 1);
        RichiestaComunicazione r;
        r.ocod = Ocod;
        r.anno = "2008";
        r.percorso = file = Percorso("c.TXT");
        r.fileLog = db->programma().Log();
        r.oggi = QDate(2009, 4, 1);
        CreaComunicazione(db->c(), r);
        QVERIFY(QFile::remove(file));
        vittima = Percorso("vittima.txt");
        ScriviFile(vittima, Vittima);
        morto = ProcessoFinito();
    }
    void cleanup() {
        db.reset();
        uscita.reset();
    }

    // Il nome provvisorio registrato è un file qualsiasi, o un collegamento a un file: nulla
    // si toglie, nulla si sovrascrive, la voce diventa "interrotta" e si dice.
    void provvisorioCheNonEDellaCreazione_data() {
        QTest::addColumn<QString>("stato");
        QTest::addColumn<bool>("collegamento"); // il nome giusto, ma un collegamento
        QTest::newRow("in preparazione, file qualsiasi") << "in preparazione" << false;
        QTest::newRow("in corso, file qualsiasi") << "in corso" << false;
        QTest::newRow("in preparazione, collegamento") << "in preparazione" << true;
        QTest::newRow("in corso, collegamento") << "in corso" << true;
    }
    void provvisorioCheNonEDellaCreazione() {
        QFETCH(QString, stato);
        QFETCH(bool, collegamento);
        QString provvisorio = vittima;
        if (collegamento) {
            provvisorio = ProvvisorioGiusto();
            QVERIFY(QFile::link(vittima, provvisorio));
        }
        Voce(stato, provvisorio);
        const QStringList esiti = CompletaComunicazioniInterrotte(db->c());
        QCOMPARE(ContenutoDelFile(vittima), Vittima);
        QVERIFY(!QFile::exists(file));
        if (collegamento) {
            QVERIFY(QFileInfo(provvisorio).isSymLink());
            if (stato == "in corso") {
                QCOMPARE(Stato(), QString("interrotta"));
                QVERIFY2(esiti.join('\n').contains("lasciato dov'è"), qPrintable(esiti.join('\n')));
            }
        } else {
            QCOMPARE(Stato(), QString("interrotta"));
            QCOMPARE(esiti.size(), 1);
            QVERIFY2(esiti.first().contains("nessun file è stato toccato"),
                     qPrintable(esiti.first()));
        }
    }

    // Un provvisorio con il nome giusto ma non scritto dalla creazione (impronta diversa)
    // resta dov'è; quello giusto va al suo posto.
    void provvisorioConUnAltroContenuto() {
        const QString provvisorio = ProvvisorioGiusto();
        ScriviFile(provvisorio, Vittima);
        Voce("in corso", provvisorio);
        const QStringList esiti = CompletaComunicazioniInterrotte(db->c());
        QCOMPARE(ContenutoDelFile(provvisorio), Vittima);
        QVERIFY(!QFile::exists(file));
        QCOMPARE(Stato(), QString("interrotta"));
        QVERIFY2(esiti.join('\n').contains(provvisorio), qPrintable(esiti.join('\n')));
    }

    // Valori che la creazione non scrive mai: la voce non si usa, né all'avvio né per rifare
    // il file o la distinta, e nulla cade o cresce senza limite.
    void valoriImpossibili_data() {
        QTest::addColumn<QString>("colonna");
        QTest::addColumn<QVariant>("valore");
        QTest::newRow("testa vuota") << "TESTA" << QVariant("");
        QTest::newRow("testa nulla") << "TESTA" << QVariant(QMetaType::fromType<QString>());
        QTest::newRow("ultimo enorme") << "ULTIMO" << QVariant(2000000000);
        QTest::newRow("record negativi") << "RECORD1" << QVariant(-5);
        QTest::newRow("file relativo") << "FILE" << QVariant("c.TXT");
        QTest::newRow("file con a capo") << "FILE" << QVariant("/tmp/a\nb.TXT");
        QTest::newRow("impronta vuota") << "SHA256" << QVariant("");
    }
    void valoriImpossibili() {
        QFETCH(QString, colonna);
        QFETCH(QVariant, valore);
        Voce("in corso", ProvvisorioGiusto());
        db->c().Esegui("UPDATE DCOM SET " + colonna + "=?", {valore});
        const VoceRegistro v = *RegistroComunicazioni::Voce(db->c(), 1);
        QVERIFY_THROWS_EXCEPTION(ErroreVelta, RicostruisciComunicazione(db->c(), v));
        const QStringList esiti = CompletaComunicazioniInterrotte(db->c());
        QCOMPARE(Stato(), QString("interrotta"));
        QVERIFY2(esiti.join('\n').contains("valori impossibili"), qPrintable(esiti.join('\n')));
        QVERIFY(!QFile::exists(file));
        db->c().Esegui("UPDATE DCOM SET STATO='completata'");
        try {
            LeggiDistinta(db->c(), 1);
            QFAIL("distinta di una voce impossibile");
        } catch (const ErroreVelta& e) {
            QVERIFY2(e.messaggio().contains("valori impossibili"), qPrintable(e.messaggio()));
        }
    }

    // Un collegamento preparato al nome del file della comunicazione: senza sovrascrivere la
    // creazione si rifiuta, sovrascrivendo il collegamento è sostituito dal file, mai seguito.
    void collegamentoAlNomeDelFile() {
        const QString bersaglio = Percorso("c2.TXT");
        QVERIFY(QFile::link(vittima, bersaglio));
        db->c().Esegui("UPDATE DANA SET ADACO='1'");
        RichiestaComunicazione r;
        r.ocod = Ocod;
        r.anno = "2008";
        r.percorso = bersaglio;
        r.fileLog = db->programma().Log();
        QVERIFY_THROWS_EXCEPTION(ErroreVelta, CreaComunicazione(db->c(), r));
        QCOMPARE(ContenutoDelFile(vittima), Vittima);
        r.sovrascrivi = true;
        CreaComunicazione(db->c(), r);
        QCOMPARE(ContenutoDelFile(vittima), Vittima);
        QVERIFY(!QFileInfo(bersaglio).isSymLink());
        QCOMPARE(QFileInfo(bersaglio).size(), 3 * 2902);
    }

    // Il provvisorio si crea solo nuovo: un collegamento preparato al suo nome non si segue.
    void provvisorioGiaPresente() {
        const QString provvisorio = Percorso("p.in-corso");
        QVERIFY(QFile::link(vittima, provvisorio));
        QVERIFY_THROWS_EXCEPTION(ErroreVelta, FileInAttesa{provvisorio});
        QCOMPARE(ContenutoDelFile(vittima), Vittima);
        QVERIFY(QFileInfo(provvisorio).isSymLink());
        // Il nome che la creazione dà ha una parte a caso.
        QVERIFY(NomeProvvisorio(file, "pc", 1) != NomeProvvisorio(file, "pc", 1));
    }
};

QTEST_GUILESS_MAIN(TestVoceRegistro)
#include "tst_voceregistro.moc"
