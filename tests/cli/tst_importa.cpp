// velta-cli importa: conteggi stampati, stato di uscita e problemi del file.
#include "supporto/bancadatiprova.h"
#include "supporto/rigadicomando.h"
#include "supporto/righeprova.h"

#include <QFile>
#include <QTest>

namespace {

const OpzioniCreazione SenzaRiferimenti{false, false};

// Writes the text as UTF-8; a failed open records the failure, and QVERIFY returns from Scrivi
// only.
void Scrivi(const QString& percorso, const QString& testo) {
    QFile f(percorso);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(testo.toUtf8());
}

} // namespace

class TestImporta : public QObject {
    Q_OBJECT
private slots:
    void importa() {
        BancaDatiProva db("sqlite", &SenzaRiferimenti);
        InserisciSoggetto(db.c(), "A1");
        const QString file = db.cartella() + "/b.csv";
        // The expected output shows both rows imported and numbered 1 and 2, yet none included
        // even with --includi, and both flagged for formal errors.
        Scrivi(file, "ACOG;ANOME;DCIMPO\r\nROSSI;MARIO;1.500,00\r\nVERDI;ANNA;20\r\n");
        EsitoComando e = EseguiComando(
            db.cartella(), {"importa", "--soggetto", "A1", "--file", file, "--includi"});
        QVERIFY2(e.stato == 0, qPrintable(e.errori));
        QCOMPARE(e.uscita, QString("Beneficiari importati: 2 (numeri progressivi da 1 a 2)\n"
                                   "Inclusi nella prossima comunicazione: 0\n"
                                   "Segnalati per errori formali: 2\n"));
        // Importing the same file again is refused with stato 1 because both rows are already in
        // the archive.
        e = EseguiComando(db.cartella(), {"importa", "--soggetto", "A1", "--file", file});
        QCOMPARE(e.stato, 1);
        QVERIFY(e.errori.contains("2 righe del file sono già nell'archivio"));

        // 31/02/1970 is not a valid date; the error names row 2, counting the header line as row
        // 1.
        Scrivi(file, "ACOG;ANASD\r\nROSSI;31/02/1970\r\n");
        e = EseguiComando(db.cartella(), {"importa", "--soggetto", "A1", "--file", file});
        QCOMPARE(e.stato, 1);
        QVERIFY2(e.errori.contains("riga 2, colonna ANASD: «31/02/1970» non è una data"),
                 qPrintable(e.errori));
        e = EseguiComando(db.cartella(), {"importa", "--soggetto", "NO", "--file", file});
        QCOMPARE(e.stato, 1);
        QVERIFY(e.errori.contains("Il soggetto obbligato NO non esiste."));
        // Only the two rows from the first import remain, so the refused imports added nothing.
        QCOMPARE(db.c().Apri("SELECT COUNT(*) FROM DANA").Campo(0).toInt(), 2);
    }
};

QTEST_GUILESS_MAIN(TestImporta)
#include "tst_importa.moc"
