/*
 * Tests how Configurazione::Leggi and LeggiIni read the configuration file that CartellaProgramma
 * places in a temporary folder. The cases cover a missing file, the [opzioni] section among other
 * sections, trimming and letter case, encodings, the length cut on values, the lock wait and the
 * 64 KiB size limit. Each test writes raw bytes through Scrivi, reads them back and compares the
 * resulting fields. Data-driven tests pair a _data slot that adds the rows with a slot that
 * fetches them; QTEST compares a value with the named column of the current row.
 */
#include "avvio/cartellaprogramma.h"
#include "avvio/configurazione.h"
#include "base/errore.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Writes the bytes unchanged to the configuration path of the given folder. On a failed open,
// QVERIFY only returns from this helper, so the calling test keeps running.
void Scrivi(const QString& cartella, const QByteArray& testo) {
    QFile file(CartellaProgramma(cartella).Configurazione());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(testo);
}

} // namespace

class TestConfigurazione : public QObject {
    Q_OBJECT
private slots:
    // With no file in the folder, Leggi does not throw: every string field reads empty and
    // ClientServer is false.
    void fileMancante() {
        QTemporaryDir dir;
        const Configurazione c = Configurazione::Leggi(CartellaProgramma(dir.path()));
        QVERIFY(c.pc.isEmpty() && c.tipoDb.isEmpty() && c.debug.isEmpty());
        QVERIFY(c.utente.isEmpty() && c.password.isEmpty());
        QVERIFY(!c.ClientServer());
    }

    // Each row gives the lines placed inside [opzioni] and the expected tipoDb, ClientServer,
    // utente and password. tipoDb keeps only the first character of the value, and only "S" means
    // client-server: "Server" gives "S", while lowercase "server" gives "s" and is not
    // client-server. A user name of 12 characters is cut to 10. The password keeps commas,
    // semicolons, quotes, percent signs and backslashes exactly as written, surrounding quotes
    // included.
    void valoriTagliati_data() {
        QTest::addColumn<QByteArray>("righe");
        QTest::addColumn<QString>("tipoDb");
        QTest::addColumn<bool>("server");
        QTest::addColumn<QString>("utente");
        QTest::addColumn<QString>("password");
        QTest::newRow("server") << QByteArray("TipoDb=Server\nServer_Utente=velta\n") << "S" << true
                                << "velta"
                                << "";
        QTest::newRow("s minuscola") << QByteArray("TipoDb=server\n") << "s" << false << ""
                                     << "";
        QTest::newRow("M") << QByteArray("TipoDb=M\n") << "M" << false << ""
                           << "";
        QTest::newRow("altro valore") << QByteArray("TipoDb=X\n") << "X" << false << ""
                                      << "";
        QTest::newRow("utente di 12")
            << QByteArray("Server_Utente=utente123456\n") << "" << false << "utente1234"
            << "";
        QTest::newRow("segni nella password")
            << QByteArray("Server_Password=a,b;c\"%\\\n") << "" << false << ""
            << "a,b;c\"%\\";
        QTest::newRow("virgolette intorno")
            << QByteArray("Server_Password=\"segreto\"\n") << "" << false << ""
            << "\"segreto\"";
        // Keys in another case, spaces around the key, the '=' and the value, and CR LF line ends
        // are all handled: the key still matches and the value comes back trimmed.
        QTest::newRow("maiuscole e spazi")
            << QByteArray("  tipodb =  S  \r\nSERVER_UTENTE= Mario\r\n") << "S" << true << "Mario"
            << "";
        // Bytes that are not valid UTF-8 are decoded as Windows-1252, as the row name says.
        QTest::newRow("byte Windows-1252") << QByteArray("Server_Password=p\xE8\x80\n") << ""
                                           << false << "" << QString::fromUtf8("pè€");
    }
    void valoriTagliati() {
        QFETCH(QByteArray, righe);
        QTemporaryDir dir;
        // The rows sit between an earlier [altro] section and a later [dopo] section, and both of
        // those set TipoDb. A tipoDb of Q or Z would show that a key outside [opzioni] was read; a
        // row without TipoDb must give an empty tipoDb.
        Scrivi(dir.path(), "[altro]\nTipoDb=Q\n[opzioni]\n" + righe + "[dopo]\nTipoDb=Z\n");
        const Configurazione c = Configurazione::Leggi(CartellaProgramma(dir.path()));
        QTEST(c.tipoDb, "tipoDb");
        QTEST(c.ClientServer(), "server");
        QTEST(c.utente, "utente");
        QTEST(c.password, "password");
    }

    // Un editor che salva in UTF-8 mette il segno d'ordine dei byte davanti alla prima sezione.
    void segnoUtf8AllInizio() {
        QTemporaryDir dir;
        // With the byte order mark, the two bytes after 'p' are decoded as UTF-8 into one
        // character. The mark must not become part of the first section name, or [opzioni] would
        // not be found and ClientServer would be false.
        Scrivi(dir.path(), "\xEF\xBB\xBF[opzioni]\r\nTipoDb=S\r\nServer_Password=p\xC3\xA8\r\n");
        const Configurazione c = Configurazione::Leggi(CartellaProgramma(dir.path()));
        QVERIFY(c.ClientServer());
        QCOMPARE(c.password, QString::fromUtf8("pè"));
    }

    // The lock wait falls back to 10 seconds when the key is missing, is not a number or is 0; the
    // row name records that 0 would wait forever on the server. A positive number such as 3 is
    // kept as given.
    void attesaDelBlocco_data() {
        QTest::addColumn<QByteArray>("riga");
        QTest::addColumn<int>("secondi");
        QTest::newRow("mancante") << QByteArray() << 10;
        QTest::newRow("3") << QByteArray("AttesaBlocco=3\n") << 3;
        QTest::newRow("zero: aspetterebbe per sempre sul server")
            << QByteArray("AttesaBlocco=0\n") << 10;
        QTest::newRow("non un numero") << QByteArray("AttesaBlocco=molto\n") << 10;
    }
    void attesaDelBlocco() {
        QFETCH(QByteArray, riga);
        QTemporaryDir dir;
        // For the missing row, the empty QByteArray leaves a file with the section header and no
        // keys.
        Scrivi(dir.path(), "[opzioni]\n" + riga);
        QTEST(Configurazione::Leggi(CartellaProgramma(dir.path())).attesaBlocco, "secondi");
    }

    // LeggiIni finds the section in any case ([OPZIONI] for "opzioni") and returns the whole value
    // "AB", while Configurazione keeps only the first character of PC. An empty value, a missing
    // key and a missing section all compare equal to an empty QString.
    void sezioneSenzaMaiuscoleEValoreLungo() {
        QTemporaryDir dir;
        const QByteArray lungo(200, 'x');
        Scrivi(dir.path(), "[OPZIONI]\nPC=AB\nlungo=" + lungo + "\nvuota=\n");
        const QString file = CartellaProgramma(dir.path()).Configurazione();
        QCOMPARE(LeggiIni(file, "opzioni", "PC"), QString("AB"));
        QCOMPARE(Configurazione::Leggi(CartellaProgramma(dir.path())).pc, QString("A"));
        // Long values are cut: 200 characters are written and 127 are read.
        QCOMPARE(LeggiIni(file, "opzioni", "lungo").size(), 127);
        QCOMPARE(LeggiIni(file, "opzioni", "vuota"), QString());
        QCOMPARE(LeggiIni(file, "opzioni", "manca"), QString());
        QCOMPARE(LeggiIni(file, "contatti", "PC"), QString());
    }

    // Al massimo 64 KiB: la chiave nell'ultima riga di un file giusto si trova, un byte in
    // più ferma l'avvio con il messaggio (i contatti della finestra della versione, letti
    // dopo l'avvio, valgono vuoti).
    void fileDiAlMassimo64KiB_data() {
        QTest::addColumn<int>("byte");
        QTest::addColumn<bool>("letto");
        // 64 * 1024 = 65536 bytes is the largest file that is read; 65537 bytes is refused.
        QTest::newRow("64 KiB") << 64 * 1024 << true;
        QTest::newRow("64 KiB e un byte") << 64 * 1024 + 1 << false;
    }
    void fileDiAlMassimo64KiB() {
        QFETCH(int, byte);
        QFETCH(bool, letto);
        QTemporaryDir dir;
        // The file is the section header, a comment line opened by ';' and padded with 'x', then
        // TipoDb=S as the last line. The fixed parts take 11 and 10 bytes, so the padding is byte
        // − 21. For the 65536 row that is 65515 'x', and the size check below confirms the total.
        const QByteArray inizio = "[opzioni]\n;", fine = "\nTipoDb=S\n";
        Scrivi(dir.path(), inizio + QByteArray(byte - inizio.size() - fine.size(), 'x') + fine);
        const CartellaProgramma cartella(dir.path());
        QCOMPARE(QFileInfo(cartella.Configurazione()).size(), byte);
        // Over the limit, LeggiIni gives an empty value without throwing, while
        // Configurazione::Leggi throws ErroreVelta.
        QCOMPARE(LeggiIni(cartella.Configurazione(), "opzioni", "TipoDb"),
                 QString(letto ? "S" : ""));
        // Reaching QVERIFY(letto) means Leggi did not throw, which only the 64 KiB row allows. The
        // catch branch requires the other row and a message that starts with the file's path and
        // says the file is too large.
        try {
            QVERIFY(Configurazione::Leggi(cartella).ClientServer());
            QVERIFY(letto);
        } catch (const ErroreVelta& e) {
            QVERIFY(!letto);
            QVERIFY2(e.messaggio().startsWith("Il file di configurazione " +
                                              cartella.Configurazione()) &&
                         e.messaggio().contains("è troppo grande"),
                     qPrintable(e.messaggio()));
        }
    }
};

QTEST_GUILESS_MAIN(TestConfigurazione)
#include "tst_configurazione.moc"
