/*
 * Checks the Cp1252 helpers in both directions. Each data row pairs a text with its expected
 * bytes, and the round trip must encode, decode and count as representable without raising the
 * invalid flag. A second case feeds characters missing from the table, and bytes that have no
 * character.
 */
#include "base/cp1252.h"

#include <QTest>

class TestCp1252 : public QObject {
    Q_OBJECT
private slots:
    void caratteriEByte_data() {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QByteArray>("byte");
        QTest::newRow("ascii") << "ROSSI 12" << QByteArray("ROSSI 12");
        QTest::newRow("latin-1") << QString::fromUtf8("èÀÿ") << QByteArray("\xE8\xC0\xFF");
        QTest::newRow("euro") << QString::fromUtf8("€") << QByteArray("\x80");
        QTest::newRow("tabella 80-9F")
            << QString::fromUtf8("Š‘’“”–—™Ÿ") << QByteArray("\x8A\x91\x92\x93\x94\x96\x97\x99\x9F");
    }
    void caratteriEByte() {
        QFETCH(QString, testo);
        QFETCH(QByteArray, byte);
        // Starts as true, so the check below proves that Codifica clears the flag itself instead
        // of leaving it as it was.
        bool nonValidi = true;
        QCOMPARE(Cp1252::Codifica(testo, &nonValidi), byte);
        QVERIFY(!nonValidi);
        QCOMPARE(Cp1252::Decodifica(byte), testo);
        QVERIFY(Cp1252::Rappresentabile(testo));
    }

    void nonRappresentabili() {
        bool nonValidi = false;
        QCOMPARE(Cp1252::Codifica(QString::fromUtf8("A日ʻ"), &nonValidi), QByteArray("A??"));
        QVERIFY(nonValidi);
        QVERIFY(!Cp1252::Rappresentabile(QChar(0x0081)));
        QVERIFY(!Cp1252::Rappresentabile(QString::fromUtf8("Ł")));
        // I byte non definiti non diventano caratteri di controllo silenziosi.
        QCOMPARE(Cp1252::Decodifica(QByteArray("\x81\x8D\x8F\x90\x9D")), QString(5, QChar(0xFFFD)));
    }
};

QTEST_GUILESS_MAIN(TestCp1252)
#include "tst_cp1252.moc"
