#include "common/valori.h"
#include "data/errore.h"

#include <QTest>

class TestValori : public QObject {
    Q_OBJECT
private slots:
    void analizzaData_data() {
        QTest::addColumn<QVariant>("valore");
        QTest::addColumn<int>("esito");
        QTest::addColumn<QString>("normalizzata");
        QTest::newRow("010209") << QVariant("010209") << 2 << "01/02/2009";
        QTest::newRow("01/02/85") << QVariant("01/02/85") << 2 << "01/02/1985";
        QTest::newRow("01-02-2009") << QVariant("01-02-2009") << 2 << "01/02/2009";
        QTest::newRow("29/02/2009") << QVariant("29/02/2009") << 2 << "29/02/2009";
        QTest::newRow("30/02/2008") << QVariant("30/02/2008") << 1 << "";
        QTest::newRow("31/04/2009") << QVariant("31/04/2009") << 1 << "";
        QTest::newRow("00/01/2009") << QVariant("00/01/2009") << 1 << "";
        QTest::newRow("01/13/2009") << QVariant("01/13/2009") << 1 << "";
        QTest::newRow("1/2/2009") << QVariant("1/2/2009") << 1 << "";
        QTest::newRow("1/2/09") << QVariant("1/2/09") << 1 << "";
        QTest::newRow("undici caratteri") << QVariant("01.02.2009 ") << 1 << "";
        QTest::newRow("cinque caratteri") << QVariant("01022") << 1 << "";
        QTest::newRow("nove cifre") << QVariant("010220091") << 1 << "";
        QTest::newRow("0102200") << QVariant("0102200") << 2 << "01/02/200 ";
        QTest::newRow("vuoto") << QVariant("") << 0 << "";
        QTest::newRow("Null") << QVariant() << 0 << "";
        QTest::newRow("00:00:00") << QVariant("00:00:00") << 0 << "";
        QTest::newRow("0.00.00") << QVariant("0.00.00") << 0 << "";
        QTest::newRow("data zero") << QVariant(DataZero()) << 0 << "";
        QTest::newRow("anno 10") << QVariant("010210") << 2 << "01/02/1910";
    }
    void analizzaData() {
        QFETCH(QVariant, valore);
        DataNormalizzata = "resto di prima";
        QTEST(AnalizzaData(valore), "esito");
        QTEST(DataNormalizzata, "normalizzata");
    }

    void testoEDate() {
        QCOMPARE(TestoData(QVariant()), QString(""));
        QCOMPARE(TestoData(QVariant(DataZero())), QString(""));
        QCOMPARE(TestoData(QVariant("0.00.00")), QString(""));
        QCOMPARE(TestoData(QVariant(QDate(2007, 3, 5))), QString("05/03/2007"));
        QCOMPARE(TestoData(QVariant(1234.5)), QString("1234,5"));
        QCOMPARE(SenzaNull(QVariant()), QVariant(QString("")));
        QCOMPARE(SenzaNull(QVariant(7)), QVariant(7));
        QCOMPARE(SenzaBarre(QVariant("05/03/2007")), QString("05032007"));
        QCOMPARE(SenzaBarre(QVariant(QDate(2007, 3, 5))), QString("05032007"));
        QCOMPARE(SenzaBarre(QVariant()), QString(""));

        QCOMPARE(DataDaTesto(QVariant("05/03/2007")), QDate(2007, 3, 5));
        QCOMPARE(DataDaTesto(QVariant("")), DataZero());
        QCOMPARE(DataDaTesto(QVariant()), DataZero());
        // Testi che il controllo accetta ma che non sono date: errore, non una data sbagliata.
        QVERIFY_THROWS_EXCEPTION(ErroreVelta, DataDaTesto(QVariant("01/02/200 ")));
        QVERIFY_THROWS_EXCEPTION(ErroreVelta, DataDaTesto(QVariant("29/02/2009")));
    }

    void apici() {
        QCOMPARE(RaddoppiaApici("D'ANGELO"), QString("D''ANGELO"));
        QCOMPARE(TraApici(RaddoppiaApici("D'ANGELO")), QString("'D''ANGELO'"));
        QCOMPARE(RaddoppiaApici("''"), QString("''''"));
        QCOMPARE(ModelloLike("ROS"), QString("%ROS%"));
    }
};

QTEST_GUILESS_MAIN(TestValori)
#include "tst_valori.moc"
