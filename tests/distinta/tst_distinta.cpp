// La distinta di una comunicazione: i dati letti dal file (o dallo storico, se il file è
// cambiato), il PDF scritto da velta-cli distinta e riletto con pdftotext.
#include "comunicazione/creazione.h"
#include "distinta/distinta.h"
#include "supporto/bancadatiprova.h"
#include "supporto/pdfprova.h"
#include "supporto/rigadicomando.h"
#include "supporto/righeprova.h"

#include <QDate>
#include <QFile>
#include <QTest>

namespace {

const QString Ocod = "01234567890";

} // namespace

class TestDistinta : public QObject {
    Q_OBJECT
    std::unique_ptr<BancaDatiProva> db;
    std::unique_ptr<QTemporaryDir> uscita;

    QString Percorso(const QString& nome) const { return uscita->path() + "/" + nome; }
    void Crea(int beneficiari) {
        static const OpzioniCreazione riferimenti{true, false};
        db = std::make_unique<BancaDatiProva>("sqlite", &riferimenti);
        uscita = std::make_unique<QTemporaryDir>();
        InserisciSoggetto(db->c(), Ocod);
        InserisciBeneficiario(db->c(), Ocod, 1,
                              {{"ACOG", "MÜLLER"},
                               {"ANOME", "JÖRG"},
                               {"DCIMPO", 1234.5},
                               {"DCVAL", "USD"},
                               {"ACF", "DE123"}});
        for (int n = 2; n <= beneficiari; ++n)
            InserisciBeneficiario(db->c(), Ocod, n);
        RichiestaComunicazione r;
        r.ocod = Ocod;
        r.anno = "2008";
        r.percorso = Percorso("c.TXT");
        r.fileLog = db->programma().Log();
        r.oggi = QDate(2009, 4, 1);
        CreaComunicazione(db->c(), r);
    }

private slots:
    void cleanup() { db.reset(); }

    // Dal file al suo posto; poi, con il file cambiato, da quello conservato nel database o
    // dallo storico: stessi record.
    void datiDalFileODalloStorico() {
        Crea(3);
        Distinta d = LeggiDistinta(db->c(), 1);
        QVERIFY(d.fonte.startsWith("il file"));
        QCOMPARE(Riepilogo(d.esito).at(0), "Record: 5 (testa 1, prima comunicazione 3, coda 1)");
        QCOMPARE(d.righe.size(), 3);
        const RigaDistinta& r = d.righe.at(0);
        QCOMPARE(QStringList({r.identificativo, r.nome, r.codiceFiscale, r.stato, r.data, r.valuta,
                              r.importo, r.tipo}),
                 QStringList({Ocod + "-2008-00001", "MÜLLER JÖRG", "DE123", "DE", "30/06/2008",
                              "USD", "1.234,50", "Prima"}));
        QCOMPARE(d.voce.ocod, Ocod);

        QFile file(Percorso("c.TXT"));
        QVERIFY(file.open(QIODevice::Append));
        file.write("X");
        file.close();
        const Distinta conservato = LeggiDistinta(db->c(), 1);
        QVERIFY2(conservato.fonte.startsWith("il file conservato nel registro"),
                 qPrintable(conservato.fonte));
        QCOMPARE(conservato.righe.size(), 3);
        // Una comunicazione registrata prima che il file si conservasse: lo storico.
        db->c().Esegui("DELETE FROM DCOMB");
        const Distinta storico = LeggiDistinta(db->c(), 1);
        QVERIFY2(storico.fonte.contains("stessa impronta"), qPrintable(storico.fonte));
        QCOMPARE(storico.righe.size(), 3);
        QCOMPARE(storico.righe.at(0).nome, "MÜLLER JÖRG");
    }

    // Il PDF di velta-cli: testata, righe, totali, pagine e firma; 120 record in più pagine.
    void pdfDaRigaDiComando() {
        Crea(120);
        db->Chiudi();
        const QString pdf = Percorso("distinta.pdf");
        EsitoComando e =
            EseguiComando(db->cartella(), {"distinta", "--registro", "1", "--file", pdf});
        QVERIFY2(e.stato == 0, qPrintable(e.errori));
        QVERIFY(e.uscita.contains("Record: 122 (testa 1, prima comunicazione 120, coda 1)"));
        const QString testo = TestoDelPdf(pdf);
        for (const QString& atteso :
             {QString("Distinta della comunicazione n. 1 - anno 2008"),
              QString("Codice fiscale: ") + Ocod, QString("Impronta SHA-256: "),
              QString("MÜLLER JÖRG"), QString("1.234,50"), Ocod + "-2008-00120",
              QString("Importi: EUR 178.500,00; USD 1.234,50"), QString("Firma"),
              QString("Pagina 1 di "), QString("Data pagamento")})
            QVERIFY2(testo.contains(atteso), qPrintable(atteso + "\n" + testo.left(3000)));
        const int pagine = int(testo.count('\f'));
        QVERIFY2(pagine >= 3, qPrintable(QString::number(pagine)));
        QVERIFY(testo.contains(QString("Pagina %1 di %1").arg(pagine)));

        // Un file esistente non si tocca senza --sovrascrivi; un numero che non c'è è un errore.
        e = EseguiComando(db->cartella(), {"distinta", "--registro", "1", "--file", pdf});
        QCOMPARE(e.stato, 1);
        QVERIFY(e.errori.contains("--sovrascrivi"));
        e = EseguiComando(db->cartella(),
                          {"distinta", "--registro", "7", "--file", Percorso("7.pdf")});
        QCOMPARE(e.stato, 1);
        QVERIFY(e.errori.contains("La comunicazione 7 non è nel registro."));
        QVERIFY(!QFile::exists(Percorso("7.pdf")));
    }
};

// velta-cli distinta disegna il PDF con i caratteri di Qt: serve l'applicazione grafica.
QTEST_MAIN(TestDistinta)
#include "tst_distinta.moc"
