// ScriviIni: cambia o aggiunge una chiave del file di configurazione e lascia ogni altra riga
// com'era, byte per byte; LeggiIni poi legge il valore nuovo.
#include "avvio/configurazione.h"
#include "avvio/scriviini.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Every slot uses one fixed file name inside a QTemporaryDir that lives as long as the test
// object, so a file left by one data row is still there for the next row unless it is removed.
class TestScriviIni : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString File() const { return dir.filePath("configurazione_VELTA.ini"); }

    // Truncate makes each write replace whatever an earlier row left in the file.
    void Scrivi(const QByteArray& byte) {
        QFile f(File());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(byte);
    }
    // A file that cannot be opened reads as empty bytes.
    QByteArray Leggi() {
        QFile f(File());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    // Each row is the file before and after setting TipoDb=S in [opzioni]. Existing line ends are
    // kept. Only the part after '=' changes: the spacing and case of the key stay, and trailing
    // spaces go. A missing key is inserted right after the section header. A missing section is
    // appended with CR LF, first ending a last line that had no line break. Only the first
    // matching section changes, and other bytes, a byte order mark included, stay as they were.
    void cambiaSoloLaChiave_data() {
        QTest::addColumn<QByteArray>("prima");
        QTest::addColumn<QByteArray>("dopo");
        QTest::newRow("CR LF") << QByteArray("[opzioni]\r\nPC=A\r\nTipoDb=M\r\ndebug=0\r\n")
                               << QByteArray("[opzioni]\r\nPC=A\r\nTipoDb=S\r\ndebug=0\r\n");
        // "[ OPZIONI ]" matches despite the spaces inside the brackets and the different case, and
        // a last line without a line break keeps lacking one.
        QTest::newRow("LF, spazi e maiuscole")
            << QByteArray("; commento\n[ OPZIONI ]\n tipodb =  M  \nPC=A")
            << QByteArray("; commento\n[ OPZIONI ]\n tipodb =  S\nPC=A");
        QTest::newRow("chiave mancante") << QByteArray("[opzioni]\r\nPC=A\r\n")
                                         << QByteArray("[opzioni]\r\nTipoDb=S\r\nPC=A\r\n");
        QTest::newRow("sezione mancante, ultima riga senza a capo")
            << QByteArray("[altro]\r\nTipoDb=M")
            << QByteArray("[altro]\r\nTipoDb=M\r\n[opzioni]\r\nTipoDb=S\r\n");
        QTest::newRow("file mancante") << QByteArray() << QByteArray("[opzioni]\r\nTipoDb=S\r\n");
        QTest::newRow("la chiave di un'altra sezione resta")
            << QByteArray(
                   "[altro]\r\nTipoDb=M\r\n[opzioni]\r\nTipoDb=M\r\n[opzioni]\r\nTipoDb=X\r\n")
            << QByteArray(
                   "[altro]\r\nTipoDb=M\r\n[opzioni]\r\nTipoDb=S\r\n[opzioni]\r\nTipoDb=X\r\n");
        QTest::newRow("Windows-1252")
            << QByteArray("[opzioni]\r\nServer_Password=p\xE0;}\r\nTipoDb=M\r\n")
            << QByteArray("[opzioni]\r\nServer_Password=p\xE0;}\r\nTipoDb=S\r\n");
        QTest::newRow("UTF-8 con il segno iniziale")
            << QByteArray("\xEF\xBB\xBF[opzioni]\r\nServer_Password=p\xC3\xA0\r\nTipoDb=M\r\n")
            << QByteArray("\xEF\xBB\xBF[opzioni]\r\nServer_Password=p\xC3\xA0\r\nTipoDb=S\r\n");
    }
    void cambiaSoloLaChiave() {
        QFETCH(QByteArray, prima);
        QFETCH(QByteArray, dopo);
        // Removing the file first lets the "file mancante" row test creation; Scrivi is skipped
        // for an empty "prima" so that no file exists at all.
        QFile::remove(File());
        if (!prima.isEmpty())
            Scrivi(prima);
        ScriviIni(File(), "opzioni", "TipoDb", "S");
        QCOMPARE(Leggi(), dopo);
        // Reading back through LeggiIni checks that the written line is one the reader accepts.
        QCOMPARE(LeggiIni(File(), "opzioni", "TipoDb"), QString("S"));
    }

    // La password sta nel file: i permessi che la proteggono restano.
    void permessiConservati() {
        Scrivi("[opzioni]\r\nTipoDb=M\r\nServer_Password=segreta\r\n");
        const auto soloProprietario = QFile::ReadOwner | QFile::WriteOwner;
        QVERIFY(QFile::setPermissions(File(), soloProprietario));
        ScriviIni(File(), "opzioni", "TipoDb", "S");
        // Qt also reports the bits for the current user (ReadUser, WriteUser), which for a file
        // this process owns mirror the owner bits, so they are masked out. What remains must be
        // exactly owner read and write, with no group or other bits added by the rewrite.
        QCOMPARE(QFile::permissions(File()) & ~(QFile::ReadUser | QFile::WriteUser),
                 soloProprietario);
    }
};

QTEST_GUILESS_MAIN(TestScriviIni)
#include "tst_scriviini.moc"
