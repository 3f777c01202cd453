// velta-cli esporta: il CSV di un archivio si reimporta in un soggetto vuoto con le stesse
// righe; il PDF ha le colonne della lista.
#include "beneficiari/importazione.h"
#include "dati/recordset.h"
#include "supporto/bancadatiprova.h"
#include "supporto/pdfprova.h"
#include "supporto/rigadicomando.h"
#include "supporto/righeprova.h"

#include <QDate>
#include <QTest>

namespace {

const OpzioniCreazione SenzaRiferimenti{false, false};
const QString A = "A1", B = "B2";

// Le colonne importabili delle righe del soggetto, in ordine di cognome. Un campo Null e uno
// vuoto sono lo stesso campo vuoto, per la finestra e per il file della comunicazione.
QStringList Righe(Connessione& c, const QString& tabella, const QString& ocod) {
    QStringList righe;
    const QString colonne = ColonneImportabili().join(", ");
    for (RecordSet r = c.Apri("SELECT " + colonne + " FROM " + tabella +
                                  " WHERE OCOD=? ORDER BY ACOG, UCANNO",
                              {ocod});
         !r.Fine(); r.Successivo()) {
        QStringList valori;
        for (const QVariant& v : r.Riga())
            valori << v.toString();
        righe << valori.join('|');
    }
    return righe;
}

} // namespace

class TestEsporta : public QObject {
    Q_OBJECT
private slots:
    // Accenti, apostrofi, separatori e virgolette nei testi, data mancante, caselle, importi
    // con i decimali: tutto torna uguale. Dallo storico anche le righe con lo stesso numero.
    void ritornoDelCsv_data() { Prova::RighePerMotore(); }
    void ritornoDelCsv() {
        QFETCH(QString, motore);
        BancaDatiProva db(motore, &SenzaRiferimenti);
        InserisciSoggetto(db.c(), A);
        InserisciSoggetto(db.c(), B);
        InserisciBeneficiario(db.c(), A, 1,
                              {{"ACOG", "D'ANNUNZIO"},
                               {"ANOME", "GABRIELE"},
                               {"A1VIA", "VIA \"ROMA\"; 5"},
                               {"ANASCOM", "SÃO PAULO"},
                               {"DCIMPO", 1234567.89},
                               {"COI", 1},
                               {"TRC", 0},
                               {"TIPOSOG", "0"},
                               {"IDCREDITO", "IBAN: IT60X"}});
        InserisciBeneficiario(db.c(), A, 2,
                              {{"ACOG", "MÜLLER"},
                               {"ANASD", QVariant(QMetaType::fromType<QDate>())},
                               {"DCIMPO", 0.01},
                               {"DCVAL", "GBP"},
                               {"A2LIBERO", "PO BOX 7"}});
        InserisciBeneficiario(db.c(), A, 3, {{"ACOG", "ZETA"}, {"DCIMPO", QVariant()}});
        const QString csv = db.cartella() + "/beneficiari.csv";
        EsitoComando e = EseguiComando(db.cartella(), {"esporta", "--soggetto", A, "--archivio",
                                                       "beneficiari", "--file", csv});
        QVERIFY2(e.stato == 0, qPrintable(e.errori));
        QCOMPARE(e.uscita.trimmed(), "Esportate 3 righe in " + csv);
        e = EseguiComando(db.cartella(), {"importa", "--soggetto", B, "--file", csv});
        QVERIFY2(e.stato == 0, qPrintable(e.errori));
        QCOMPARE(Righe(db.c(), "DANA", B), Righe(db.c(), "DANA", A));

        // Lo storico: lo stesso beneficiario in due anni sono due righe.
        for (const char* anno : {"2007", "2008"}) {
            db.c().Esegui("UPDATE DANA SET UCANNO=?, DCIMPO=? WHERE OCOD=? AND APROG=1",
                          {anno, QString(anno).toInt(), A});
            db.c().Esegui("INSERT INTO DSTO SELECT * FROM DANA WHERE OCOD=? AND APROG=1", {A});
        }
        const QString storico = db.cartella() + "/storico.csv";
        e = EseguiComando(db.cartella(),
                          {"esporta", "--soggetto", A, "--archivio", "storico", "--file", storico});
        QVERIFY2(e.stato == 0, qPrintable(e.errori));
        const QStringList righe = QString::fromUtf8(ContenutoDelFile(storico)).split("\r\n");
        QCOMPARE(righe.size(), 4); // titoli, due righe e la fine dell'ultima
        QVERIFY(righe.at(0).startsWith("\uFEFFACF;ASTATO;ACOG;"));
        QVERIFY2(righe.at(1).contains(";2.007,00;") && righe.at(2).contains(";2.008,00;"),
                 qPrintable(righe.join('\n')));
        QVERIFY(righe.at(1).contains("\"VIA \"\"ROMA\"\"; 5\""));
    }

    // Il PDF ha le colonne della lista e non quelle nascoste; gli errori delle opzioni.
    void pdfEdErrori() {
        BancaDatiProva db("sqlite", &SenzaRiferimenti);
        InserisciSoggetto(db.c(), A);
        InserisciBeneficiario(db.c(), A, 1, {{"CONOME", "D'ANNUNZIO GABRIELE"}});
        const QString pdf = db.cartella() + "/prossima.pdf";
        EsitoComando e = EseguiComando(
            db.cartella(), {"esporta", "--soggetto", A, "--archivio", "prossima", "--file", pdf});
        QVERIFY2(e.stato == 0, qPrintable(e.errori));
        const QString testo = TestoDelPdf(pdf);
        for (const char* atteso :
             {"PROSSIMA COMUNICAZIONE - A1 - BANCA DI PROVA", "Cognome Nome", "D'ANNUNZIO GABRIELE",
              "1.500,00", "1 riga, stampato il", "Pagina 1 di 1"})
            QVERIFY2(testo.contains(atteso), qPrintable(atteso + ("\n" + testo)));
        QVERIFY(!testo.contains("DACO") && !testo.contains("Prog"));

        const QList<std::pair<QStringList, QString>> errori{
            {{"--archivio", "tutto", "--file", db.cartella() + "/x.csv"},
             "--archivio vuole beneficiari, prossima o storico"},
            {{"--archivio", "storico", "--file", db.cartella() + "/x.txt"}, ".csv"},
            {{"--archivio", "storico", "--file", pdf}, "--sovrascrivi"},
        };
        for (const auto& [opzioni, messaggio] : errori) {
            e = EseguiComando(db.cartella(), QStringList{"esporta", "--soggetto", A} + opzioni);
            QCOMPARE(e.stato, 1);
            QVERIFY2(e.errori.contains(messaggio), qPrintable(e.errori));
        }
        e = EseguiComando(db.cartella(), {"esporta", "--soggetto", "NO", "--archivio", "storico",
                                          "--file", db.cartella() + "/no.csv"});
        QVERIFY(e.errori.contains("Il soggetto obbligato NO non esiste."));
        QVERIFY(!QFile::exists(db.cartella() + "/no.csv"));
    }
};

// Il PDF si disegna con i caratteri di Qt: serve l'applicazione grafica.
QTEST_MAIN(TestEsporta)
#include "tst_esporta.moc"
