// Il controllo del file della comunicazione: un file creato da VELTA è pulito; ogni guasto
// è segnalato al suo record e alle sue posizioni, e nient'altro.
#include "base/errore.h"
#include "comunicazione/controlloincorso.h"
#include "comunicazione/creazione.h"
#include "comunicazione/verifica.h"
#include "supporto/bancadatiprova.h"
#include "supporto/rigadicomando.h"
#include "supporto/righeprova.h"

#include <QBuffer>
#include <QDate>
#include <QFile>
#include <QTest>
#include <chrono>
#include <thread>

namespace {

const QString Ocod = "01234567890";
constexpr int Riga = 2902; // 2900 caratteri e CR LF

// Un guasto: a partire dalla posizione da dei record indicati si tolgono togli byte e si
// mette testo ("TESTA": il primo record del file).
struct Guasto {
    QList<int> record;
    int da;
    int togli;
    QByteArray testo;
};

QByteArray Guasta(QByteArray file, const Guasto& g) {
    for (auto it = g.record.rbegin(); it != g.record.rend(); ++it) {
        const qsizetype inizio = qsizetype(*it - 1) * Riga + g.da - 1;
        file.replace(inizio, g.togli, g.testo == "TESTA" ? file.left(Riga) : g.testo);
    }
    return file;
}

QStringList Testi(const EsitoVerifica& esito) {
    QStringList testi;
    for (const ErroreVerifica& e : esito.errori)
        testi << TestoErrore(e);
    return testi;
}

} // namespace

Q_DECLARE_METATYPE(Guasto)

class TestVerifica : public QObject {
    Q_OBJECT
    std::unique_ptr<BancaDatiProva> db;
    std::unique_ptr<QTemporaryDir> uscita;
    QByteArray pulito;
    OpzioniVerifica opzioni;

    QString Percorso(const QString& nome) const { return uscita->path() + "/" + nome; }
    RichiestaComunicazione Richiesta(const QString& anno, const QString& nome) const {
        RichiestaComunicazione r;
        r.ocod = Ocod;
        r.anno = anno;
        r.percorso = Percorso(nome);
        r.fileLog = db->programma().Log();
        r.oggi = QDate(2009, 4, 1);
        return r;
    }
    EsitoVerifica Verifica(const QByteArray& contenuto) const {
        QBuffer buffer;
        buffer.setData(contenuto);
        buffer.open(QIODevice::ReadOnly);
        return VerificaComunicazione(buffer, opzioni);
    }

private slots:
    // Record del file pulito: 1 testa, 2 correzione, 3 e 4 prime comunicazioni, 5 coda.
    void init() {
        static const OpzioniCreazione riferimenti{true, false};
        db = std::make_unique<BancaDatiProva>("sqlite", &riferimenti);
        uscita = std::make_unique<QTemporaryDir>();
        InserisciSoggetto(db->c(), Ocod);
        InserisciBeneficiario(db->c(), Ocod, 1, {{"ANASSTA", "FR"}});
        CreaComunicazione(db->c(), Richiesta("2007", "a.TXT"));
        db->c().Esegui("UPDATE DANA SET ADACO='1', ADACOT='2', ACOG='CORRETTO'");
        InserisciBeneficiario(db->c(), Ocod, 2, {{"DCIMPO", 1234.5}, {"DCVAL", "USD"}});
        InserisciBeneficiario(db->c(), Ocod, 3,
                              {{"TIPOSOG", "2"},
                               {"ANASD", QVariant(QMetaType::fromType<QDate>())},
                               {"ATP2", "1"},
                               {"A2VIA", "RUE 2"},
                               {"A2STATO", "DE"},
                               {"COI", 1},
                               {"TRC", 0}});
        CreaComunicazione(db->c(), Richiesta("2008", "b.TXT"));
        pulito = ContenutoDelFile(Percorso("b.TXT"));
        QCOMPARE(pulito.size(), 5 * Riga);
        opzioni = {};
        opzioni.tabelle = LeggiTabelleCodici(db->c());
        opzioni.noti = LeggiIdentificativiNoti(db->c(), Ocod);
    }
    void cleanup() { db.reset(); }

    void filePulito() {
        const EsitoVerifica esito = Verifica(pulito);
        QVERIFY2(esito.Pulito(), qPrintable(Testi(esito).join('\n')));
        QCOMPARE(esito.record, 5);
        QCOMPARE(Riepilogo(esito),
                 QStringList({"Record: 5 (testa 1, prima comunicazione 2, correzione 1, coda 1)",
                              "Importi: EUR 3.000,00; USD 1.234,50"}));
    }

    void guasti_data() {
        QTest::addColumn<Guasto>("guasto");
        QTest::addColumn<int>("record");
        QTest::addColumn<int>("da");
        QTest::addColumn<int>("a");
        // Forma del file.
        QTest::newRow("2899 caratteri") << Guasto{{3}, 100, 1, ""} << 3 << 1 << 2899;
        QTest::newRow("LF senza CR") << Guasto{{3}, 2901, 1, ""} << 3 << 2901 << 2901;
        QTest::newRow("ultimo senza CR LF") << Guasto{{5}, 2901, 2, ""} << 5 << 2901 << 2901;
        QTest::newRow("byte 0x81") << Guasto{{3}, 60, 1, "\x81"} << 3 << 60 << 60;
        QTest::newRow("tabulazione") << Guasto{{4}, 130, 1, "\t"} << 4 << 130 << 130;
        // Ordine dei record.
        QTest::newRow("tipo 3") << Guasto{{3}, 1, 1, "3"} << 3 << 1 << 1;
        QTest::newRow("senza coda") << Guasto{{5}, 1, Riga, ""} << 5 << 1 << 1;
        QTest::newRow("coda diversa") << Guasto{{5}, 142, 1, "X"} << 5 << 142 << 211;
        QTest::newRow("testa ripetuta") << Guasto{{3}, 1, Riga, "TESTA"} << 3 << 1 << 1;
        // Costanti e spazi.
        QTest::newRow("tracciato") << Guasto{{1, 5}, 7, 1, "3"} << 1 << 1 << 8;
        QTest::newRow("A finale") << Guasto{{4}, 2898, 1, "B"} << 4 << 2898 << 2898;
        QTest::newRow("fuori dai campi") << Guasto{{4}, 2700, 2, "XY"} << 4 << 2700 << 2701;
        // Campi.
        QTest::newRow("31 febbraio") << Guasto{{3}, 48, 8, "19700231"} << 3 << 48 << 55;
        QTest::newRow("pagamento 31/06") << Guasto{{3}, 2305, 2, "31"} << 3 << 2305 << 2306;
        QTest::newRow("lettere nell'importo") << Guasto{{3}, 2330, 2, "AB"} << 3 << 2318 << 2335;
        QTest::newRow("stato sconosciuto") << Guasto{{3}, 2, 2, "ZZ"} << 3 << 2 << 3;
        QTest::newRow("valuta sconosciuta") << Guasto{{3}, 2315, 3, "XYZ"} << 3 << 2315 << 2317;
        QTest::newRow("codice fiscale italiano")
            << Guasto{{3}, 4, 16, "XXXYYY80A01H501D"} << 3 << 4 << 23;
        QTest::newRow("interesse per non effettivo")
            << Guasto{{4}, 2311, 2, "A1"} << 4 << 2311 << 2312;
        QTest::newRow("pagatore") << Guasto{{3}, 1400, 1, "X"} << 3 << 1394 << 1428;
        QTest::newRow("anno di tre cifre") << Guasto{{1, 5}, 330, 4, "200 "} << 1 << 330 << 333;
        // Identificativi.
        QTest::newRow("identificativo ripetuto")
            << Guasto{{4}, 2411, 22, "01234567890-2008-00003"} << 4 << 2411 << 2442;
        QTest::newRow("identificativo di un altro soggetto")
            << Guasto{{3}, 2411, 11, "09876543210"} << 3 << 2411 << 2442;
        QTest::newRow("correzione di un altro soggetto")
            << Guasto{{2}, 2481, 11, "09876543210"} << 2 << 2481 << 2512;
        QTest::newRow("correzione mai comunicata")
            << Guasto{{2}, 2481, 22, "01234567890-2007-00009"} << 2 << 2481 << 2512;
    }
    void guasti() {
        QFETCH(Guasto, guasto);
        QFETCH(int, record);
        QFETCH(int, da);
        QFETCH(int, a);
        const EsitoVerifica esito = Verifica(Guasta(pulito, guasto));
        const QString testi = Testi(esito).join('\n');
        QVERIFY2(esito.errori.size() == 1, qPrintable(testi));
        const ErroreVerifica& e = esito.errori.first();
        QVERIFY2(e.record == record && e.da == da && e.a == a, qPrintable(testi));
    }

    void fileVuotoOSenzaTabelle() {
        QCOMPARE(Testi(Verifica("")),
                 QStringList{"record 1, posizioni 1-1, tipo record: il file è vuoto"});
        // Senza le tabelle dei codici lo stato sconosciuto non si può dire.
        opzioni.tabelle.reset();
        QVERIFY(Verifica(Guasta(pulito, {{3}, 2, 2, "ZZ"})).Pulito());
    }

    // Il controllo che rilegge il file mentre si scrive trova quello che troverebbe a file
    // finito: si scrive a pezzi che tagliano i record, e a metà il controllo deve aspettare.
    void controlloMentreSiScrive_data() {
        QTest::addColumn<QByteArray>("contenuto");
        QTest::newRow("pulito") << pulito;
        QTest::newRow("byte 0x81") << Guasta(pulito, {{3}, 60, 1, "\x81"});
        QTest::newRow("senza coda") << Guasta(pulito, {{5}, 1, Riga, ""});
        QTest::newRow("ultimo senza CR LF") << Guasta(pulito, {{5}, 2901, 2, ""});
    }
    void controlloMentreSiScrive() {
        QFETCH(QByteArray, contenuto);
        QBuffer intero(&contenuto);
        intero.open(QIODevice::ReadOnly);
        const ErroriTrovati attesi = ErroriDelContenuto(intero, *opzioni.tabelle);

        QFile file(Percorso("in-corso.TXT"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        ControlloInCorso controllo(file.fileName(), *opzioni.tabelle);
        for (qsizetype da = 0; da < contenuto.size(); da += 1000) {
            file.write(contenuto.mid(da, 1000));
            file.flush();
            controllo.Scritti(file.pos());
            if (da == 5000)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        QString errore;
        try {
            controllo.Fine(file.pos());
        } catch (const ErroreVelta& e) {
            errore = e.messaggio();
        }
        QCOMPARE(errore.isEmpty(), attesi.quanti == 0);
        if (attesi.quanti > 0) {
            QVERIFY2(errore.contains(QString("ha trovato %1 errori").arg(attesi.quanti)),
                     qPrintable(errore));
            QVERIFY2(errore.endsWith("\n" + attesi.elenco), qPrintable(errore));
        }
    }

    // Un controllo lasciato a metà (la creazione si è fermata) si ferma senza aspettare il
    // resto del file; un file che non si rilegge è un errore, non un file pulito.
    void controlloAbbandonatoOFileSparito() {
        QFile file(Percorso("a-meta.TXT"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        {
            ControlloInCorso controllo(file.fileName(), *opzioni.tabelle);
            file.write(pulito.left(Riga + 10));
            file.flush();
            controllo.Scritti(file.pos());
        }
        try {
            ControlloInCorso controllo(Percorso("non-ce.TXT"), *opzioni.tabelle);
            controllo.Fine(0);
            QFAIL("un file che non c'è non passa il controllo");
        } catch (const ErroreVelta& e) {
            QVERIFY2(e.messaggio().startsWith(
                         "Il file scritto non si è potuto rileggere per il controllo: "),
                     qPrintable(e.messaggio()));
        }
    }

    // Tabelle dei codici e identificativi già comunicati letti da ogni motore.
    void letturaDalDatabase_data() { Prova::RighePerMotore(); }
    void letturaDalDatabase() {
        QFETCH(QString, motore);
        static const OpzioniCreazione riferimenti{true, false};
        BancaDatiProva altro(motore, &riferimenti);
        InserisciSoggetto(altro.c(), Ocod);
        InserisciBeneficiario(altro.c(), Ocod, 1);
        RichiestaComunicazione r = Richiesta("2007", "pg.TXT");
        r.fileLog = altro.programma().Log();
        CreaComunicazione(altro.c(), r);
        const TabelleCodici t = LeggiTabelleCodici(altro.c());
        QVERIFY(t.stati.contains("US") && !t.statiUe.contains("US") && t.statiUe.contains("DE"));
        QVERIFY(t.valute.contains("EUR") && !t.valute.contains("DE"));
        const IdentificativiNoti noti = LeggiIdentificativiNoti(altro.c(), Ocod);
        QVERIFY(noti.Contiene(Ocod + "-2007-00001"));
        QVERIFY(!noti.Contiene(Ocod + "-2007-00002"));
        QVERIFY(!noti.Contiene(Ocod + "-2008-00001"));
        QVERIFY(LeggiIdentificativiNoti(altro.c(), "ALTRO").storico.isEmpty());
    }

    void comando() {
        const QString guasto = Percorso("guasto.TXT");
        QFile f(guasto);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(Guasta(pulito, {{3}, 2, 2, "ZZ"}));
        f.close();
        db->Chiudi();

        EsitoComando esito = EseguiComando(
            db->cartella(), {"verifica", "--file", Percorso("b.TXT"), "--soggetto", Ocod});
        QCOMPARE(esito.stato, 0);
        QVERIFY2(esito.uscita.startsWith("Nessun errore\nRecord: 5 "), qPrintable(esito.uscita));

        esito = EseguiComando(db->cartella(), {"verifica", "--file", guasto});
        QCOMPARE(esito.stato, 1);
        QVERIFY2(esito.uscita.startsWith(
                     "record 3, posizioni 2-3, stato di residenza: stato di residenza «ZZ» non "
                     "presente nella tabella degli stati dell'Unione Europea («ZZ»)\n"),
                 qPrintable(esito.uscita));

        // Un altro soggetto: il file non è il suo.
        esito = EseguiComando(db->cartella(),
                              {"verifica", "--file", Percorso("b.TXT"), "--soggetto", "ALTRO"});
        QCOMPARE(esito.stato, 1);

        esito = EseguiComando(db->cartella(), {"verifica", "--file", Percorso("manca.TXT")});
        QCOMPARE(esito.stato, 2);
        QVERIFY(esito.errori.contains("manca.TXT"));
    }
};

QTEST_GUILESS_MAIN(TestVerifica)
#include "tst_verifica.moc"
