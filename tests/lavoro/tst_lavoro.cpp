// Le procedure lunghe eseguite dal lavoro, sui due motori: l'avanzamento arriva per segnale,
// un annullamento prima della conferma lascia database e cartelle come erano, uno dopo la
// conferma non ferma nulla; un errore torna con il messaggio della procedura.
#include "backup/ripristino.h"
#include "backup/scrittura.h"
#include "base/errore.h"
#include "base/puntoconferma.h"
#include "beneficiari/importazione.h"
#include "beneficiari/selezione.h"
#include "comunicazione/creazione.h"
#include "dati/recordset.h"
#include "lavoro/lavoro.h"
#include "supporto/bancadatiprova.h"
#include "supporto/righeprova.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

namespace {

const OpzioniCreazione SenzaRiferimenti{false, false};
const QString Ocod = "01234567890";
const QString Titoli = "ACOG;ANOME;ACF;ASTATO;ANASD;ANASSTA;TIPOSOG;TRC;ATP1;A1VIA;A1CITTA;"
                       "A1STATO;DCTIPO;DCIMPO;DCVAL;DCANNO;DCMESE;DCGIO;IDCREDITO";

// I file di una cartella con l'impronta del contenuto; il database si confronta a parte.
QMap<QString, QByteArray> FileDi(const QString& cartella) {
    QMap<QString, QByteArray> file;
    QDirIterator it(cartella, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString percorso = it.next();
        if (percorso.contains("/DataBase/"))
            continue;
        file.insert(percorso, QCryptographicHash::hash(ContenutoDelFile(percorso),
                                                       QCryptographicHash::Sha256));
    }
    return file;
}

} // namespace

class TestLavoro : public QObject {
    Q_OBJECT
    std::unique_ptr<BancaDatiProva> db;
    QString File(const QString& nome) const { return db->cartella() + "/" + nome; }
    QString Uscita() const { return File("uscita"); }

    // Database e cartelle come li vede chi confronta prima e dopo.
    QStringList Stato() {
        QStringList stato = Fotografia(db->c());
        stato << "DCOM " + db->c().Apri("SELECT COUNT(*) FROM DCOM").Campo(0).toString();
        const QMap<QString, QByteArray> file = FileDi(db->cartella());
        for (auto it = file.cbegin(); it != file.cend(); ++it)
            stato << it.key() + " " + it.value().toHex();
        return stato;
    }

    // La procedura di nome sul lavoro, con la sua connessione.
    Lavoro::Procedura Procedura(const QString& nome) {
        const auto avanza = [](Lavoro& l) {
            return [&l](qint64 fatti, qint64 totale) { l.Avanza(fatti, totale); };
        };
        const CartellaProgramma cartella = db->programma();
        const QString backup = File("b.DRS"), csv = File("b.csv"), uscita = Uscita();
        if (nome == "creazione")
            return [=](Lavoro& l, Connessione* c) {
                RichiestaComunicazione r;
                r.ocod = Ocod;
                r.anno = "2008";
                r.percorso = uscita + "/c.TXT";
                r.fileLog = cartella.Log();
                r.oggi = QDate(2009, 6, 15);
                CreaComunicazione(*c, r, avanza(l));
            };
        if (nome == "ripristino")
            return [=](Lavoro& l, Connessione* c) {
                RipristinaBackup(*c, backup, cartella, QDate(2009, 6, 15), avanza(l));
            };
        if (nome == "importazione")
            return [=](Lavoro& l, Connessione* c) {
                ImportaBeneficiari(*c, Ocod, csv, {}, avanza(l));
            };
        return [=](Lavoro& l, Connessione* c) {
            Seleziona(*c, Ocod, QList<int>{1, 2}, ModoSelezione::Alterna, avanza(l));
        };
    }

    // Esegue e aspetta la fine.
    void Esegui(Lavoro& lavoro, const Lavoro::Procedura& procedura) {
        QSignalSpy finito(&lavoro, &Lavoro::finito);
        QVERIFY(lavoro.Avvia(procedura, db->c().Parametri()));
        QVERIFY(finito.wait(60000));
    }

private slots:
    void initTestCase_data() { Prova::RighePerMotore(); }
    void init() {
        QFETCH_GLOBAL(QString, motore);
        db = std::make_unique<BancaDatiProva>(motore, &SenzaRiferimenti);
        QVERIFY(QDir().mkpath(Uscita()));
        InserisciSoggetto(db->c(), Ocod);
        for (int aprog = 1; aprog <= 3; ++aprog)
            InserisciBeneficiario(db->c(), Ocod, aprog);
        // Un backup diverso da quello che c'è ora, e una copia di sicurezza di oggi.
        CreaBackup(db->c(), Ocod, File("b.DRS"));
        db->c().Esegui("DELETE FROM DANA WHERE APROG=3");
        QFile copia(db->programma().CopiaDiSicurezza(Ocod, QDate(2009, 6, 15)));
        QVERIFY(copia.open(QIODevice::WriteOnly));
        copia.write("copia di prima");
        copia.close();
        QFile csv(File("b.csv"));
        QVERIFY(csv.open(QIODevice::WriteOnly));
        csv.write((Titoli + "\r\n").toUtf8());
        for (int i = 1; i <= 3; ++i)
            csv.write(QString("ROSSI;MARIO;TIN%1;DE;05/03/1970;DE;1;1;0;VIA 1;BERLINO;DE;2;"
                              "1.500,50;EUR;2008;6;30;IBAN: X\r\n")
                          .arg(i)
                          .toUtf8());
    }
    void cleanup() { db.reset(); }

    // Annullato al primo passo (prima della conferma) nulla cambia; annullato al punto di
    // conferma il lavoro non si ferma e tutto è fatto.
    void annullamento_data() {
        QTest::addColumn<QString>("procedura");
        QTest::addColumn<bool>("dopoLaConferma");
        for (const char* p : {"creazione", "ripristino", "importazione", "selezione"}) {
            QTest::newRow(qPrintable(QString(p) + " prima")) << QString(p) << false;
            QTest::newRow(qPrintable(QString(p) + " dopo")) << QString(p) << true;
        }
    }
    void annullamento() {
        QFETCH(QString, procedura);
        QFETCH(bool, dopoLaConferma);
        const QStringList prima = Stato();
        Lavoro lavoro;
        bool accettato = false, conferma = false;
        // Sul filo del lavoro, nel momento esatto.
        connect(
            &lavoro, &Lavoro::avanzamento, &lavoro,
            [&] {
                if (!dopoLaConferma)
                    accettato = lavoro.Annulla();
            },
            Qt::DirectConnection);
        connect(
            &lavoro, &Lavoro::confermaPassata, &lavoro,
            [&] {
                conferma = true;
                if (dopoLaConferma)
                    accettato = lavoro.Annulla();
            },
            Qt::DirectConnection);
        Esegui(lavoro, Procedura(procedura));
        QCOMPARE(accettato, !dopoLaConferma);
        QCOMPARE(conferma, dopoLaConferma);
        if (!dopoLaConferma) {
            QCOMPARE(lavoro.Risultato(), Lavoro::Esito::Annullato);
            QCOMPARE(Stato(), prima);
            return;
        }
        QCOMPARE(lavoro.Risultato(), Lavoro::Esito::Riuscito);
        QVERIFY(Stato() != prima);
        if (procedura == "creazione")
            QVERIFY(QFile::exists(Uscita() + "/c.TXT"));
    }

    // L'avanzamento arriva sul filo di chi ascolta, in ordine, fino al totale.
    void avanzamento() {
        Lavoro lavoro;
        QList<qint64> fatti;
        QThread* filo = nullptr;
        connect(&lavoro, &Lavoro::avanzamento, this, [&](qint64 f, qint64 totale) {
            QCOMPARE(totale, qint64(2));
            fatti << f;
            filo = QThread::currentThread();
        });
        Esegui(lavoro, Procedura("selezione"));
        QCOMPARE(lavoro.Risultato(), Lavoro::Esito::Riuscito);
        QCOMPARE(filo, thread());
        QCOMPARE(fatti, (QList<qint64>{1, 2}));
    }

    // L'errore torna con le parole della procedura; la connessione del lavoro si apre con
    // quella data e gli errori dell'apertura tornano allo stesso modo.
    void errore() {
        Lavoro lavoro;
        QString atteso;
        QFile(File("b.DRS")).resize(10);
        try {
            RipristinaBackup(db->c(), File("b.DRS"), db->programma());
        } catch (const ErroreVelta& e) {
            atteso = e.messaggio();
        }
        QVERIFY(!atteso.isEmpty());
        const QStringList prima = Stato();
        Esegui(lavoro, Procedura("ripristino"));
        QCOMPARE(lavoro.Risultato(), Lavoro::Esito::Errore);
        QCOMPARE(lavoro.Errore(), atteso);
        QCOMPARE(Stato(), prima);
    }
};

QTEST_MAIN(TestLavoro)
#include "tst_lavoro.moc"
