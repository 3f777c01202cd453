/*
 * Checks the value helpers. Amounts read from Italian-style text are rounded to cents once, half
 * away from zero, and must give the same cents whether shown, written to the file, stored as a
 * double or read back. Dates are sorted into absent, invalid or valid with a dd/MM/yyyy text.
 * Apostrophes are doubled for SQL literals and LIKE patterns. The data-driven slots get their
 * columns from the matching _data functions, and lunghezzaNelFile reuses the rounding rows.
 */
#include "base/errore.h"
#include "base/formati.h"
#include "base/valori.h"

#include <QTest>

class TestValori : public QObject {
    Q_OBJECT
private slots:
    // Un solo arrotondamento ai centesimi, dal testo decimale, metà lontano da zero: per
    // quello che si digita o si importa, per il numero conservato e per quello che si mostra.
    void arrotondamento_data() {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QString>("mostrato");
        QTest::addColumn<QString>("nelFile");
        // Exactly half rounds up. The shown text adds thousands dots and always two decimals,
        // while the file text keeps the comma and drops the dots.
        QTest::newRow("metà") << "12345,675"
                              << "12.345,68"
                              << "12345,68";
        QTest::newRow("1,005") << "1,005"
                               << "1,01"
                               << "1,01";
        QTest::newRow("1,045") << "1,045"
                               << "1,05"
                               << "1,05";
        // The file text drops a zero fraction and trailing zeros: 0,00 shown is "0" in the file,
        // and 12,50 is "12,5".
        QTest::newRow("sotto la metà") << "0,004999"
                                       << "0,00"
                                       << "0";
        // Rounding carries into the integer part: 999999.995 becomes 1000000.00, and the shown
        // text gains a third thousands dot.
        QTest::newRow("riporto") << "999.999,995"
                                 << "1.000.000,00"
                                 << "1000000";
        QTest::newRow("negativo") << "-3,505"
                                  << "-3,51"
                                  << "-3,51";
        QTest::newRow("migliaia") << "1.500"
                                  << "1.500,00"
                                  << "1500";
        // Unlike "1.500" above, "12.5" is read as twelve and a half, so a single dot is not always
        // taken as a thousands separator.
        QTest::newRow("punto del tastierino") << "12.5"
                                              << "12,50"
                                              << "12,5";
        QTest::newRow("intero") << "1500"
                                << "1.500,00"
                                << "1500";
        // Eighteen digits must pass through the text, the file form and the double without
        // changing.
        QTest::newRow("diciotto cifre") << "100000000000000000"
                                        << "100.000.000.000.000.000,00"
                                        << "100000000000000000";
    }
    void arrotondamento() {
        QFETCH(QString, testo);
        QFETCH(QString, mostrato);
        QFETCH(QString, nelFile);
        const std::optional<Importo> letto = ImportoDaTesto(testo);
        QVERIFY(letto);
        QCOMPARE(letto->Testo(), mostrato);
        QCOMPARE(letto->TestoNelFile(), nelFile);
        // Conservato come numero e riletto, dà gli stessi centesimi.
        QCOMPARE(ImportoDaDoppio(letto->Doppio()), letto);
        // Formatting the stored double must give the same shown text, so the double's decimal text
        // is rounded and not its exact binary value.
        QCOMPARE(TestoImporto(letto->Doppio()), mostrato);
    }
    // La lunghezza nel file, contata senza scrivere il testo.
    void lunghezzaNelFile_data() { arrotondamento_data(); }
    void lunghezzaNelFile() {
        QFETCH(QString, testo);
        QFETCH(QString, nelFile);
        // The expected length is the size of the nelFile column of the same row, for example 7 for
        // "1000000".
        QCOMPARE(ImportoDaTesto(testo)->LunghezzaNelFile(), nelFile.size());
    }
    void arrotondamentoDelNumeroConservato() {
        // Il numero binario più vicino a 1,005 è 1,00499999…: conta il suo testo decimale.
        QCOMPARE(TestoImporto(1.005), QString("1,01"));
        QCOMPARE(TestoImporto(12345.675), QString("12.345,68"));
        // 2.675, like 1.005, lies just below the half as a binary double, yet it must round up to
        // 2,68.
        QCOMPARE(TestoImporto(2.675), QString("2,68"));
        // Repeated or misplaced separators, letters and empty text give no amount, and an infinite
        // double gives none either.
        QVERIFY(!ImportoDaTesto(u"1,2,3"));
        QVERIFY(!ImportoDaTesto(u"12.34.5"));
        QVERIFY(!ImportoDaTesto(u"abc"));
        QVERIFY(!ImportoDaTesto(u""));
        QVERIFY(!ImportoDaDoppio(qInf()));
    }

    void analizzaData_data() {
        QTest::addColumn<QVariant>("valore");
        QTest::addColumn<int>("esito");
        QTest::addColumn<QString>("normalizzata");
        // Six digits are read as ddMMyy. Year 09 becomes 2009, while 10 becomes 1910 and 85
        // becomes 1985, as the rows below show.
        QTest::newRow("010209") << QVariant("010209") << 2 << "01/02/2009";
        QTest::newRow("01/02/85") << QVariant("01/02/85") << 2 << "01/02/1985";
        QTest::newRow("01-02-2009") << QVariant("01-02-2009") << 2 << "01/02/2009";
        // 29/02/2009 is accepted here even though 2009 has no 29 February, while 30/02/2008 is
        // rejected. testoEDate shows that DataDaTesto then throws on it.
        QTest::newRow("29/02/2009") << QVariant("29/02/2009") << 2 << "29/02/2009";
        QTest::newRow("30/02/2008") << QVariant("30/02/2008") << 1 << "";
        QTest::newRow("31/04/2009") << QVariant("31/04/2009") << 1 << "";
        QTest::newRow("00/01/2009") << QVariant("00/01/2009") << 1 << "";
        QTest::newRow("01/13/2009") << QVariant("01/13/2009") << 1 << "";
        // Day and month need two digits each, so "1/2/2009" and "1/2/09" are invalid.
        QTest::newRow("1/2/2009") << QVariant("1/2/2009") << 1 << "";
        QTest::newRow("1/2/09") << QVariant("1/2/09") << 1 << "";
        QTest::newRow("undici caratteri") << QVariant("01.02.2009 ") << 1 << "";
        QTest::newRow("cinque caratteri") << QVariant("01022") << 1 << "";
        QTest::newRow("nove cifre") << QVariant("010220091") << 1 << "";
        // Seven characters are accepted and padded to "01/02/200 " with a trailing space.
        // DataDaTesto later refuses this text.
        QTest::newRow("0102200") << QVariant("0102200") << 2 << "01/02/200 ";
        // Empty or null values, zero times and DataZero() all mean no date (0), not an invalid
        // one.
        QTest::newRow("vuoto") << QVariant("") << 0 << "";
        QTest::newRow("Null") << QVariant() << 0 << "";
        QTest::newRow("00:00:00") << QVariant("00:00:00") << 0 << "";
        QTest::newRow("0.00.00") << QVariant("0.00.00") << 0 << "";
        QTest::newRow("data zero") << QVariant(DataZero()) << 0 << "";
        QTest::newRow("anno 10") << QVariant("010210") << 2 << "01/02/1910";
    }
    void analizzaData() {
        QFETCH(QVariant, valore);
        // 0 nessuna data, 1 non valida, 2 valida con il suo testo.
        const std::optional<QString> data = AnalizzaData(valore);
        // An absent optional counts as invalid and an empty string as no date, so the test for
        // absence must come first.
        QTEST(!data ? 1 : data->isEmpty() ? 0 : 2, "esito");
        QTEST(data.value_or(QString()), "normalizzata");
    }

    void testoEDate() {
        QCOMPARE(TestoData(QVariant()), QString(""));
        QCOMPARE(TestoData(QVariant(DataZero())), QString(""));
        QCOMPARE(TestoData(QVariant("0.00.00")), QString(""));
        QCOMPARE(TestoData(QVariant(QDate(2007, 3, 5))), QString("05/03/2007"));
        // A value that is not a date falls through as text with a decimal comma: 1234.5 gives
        // "1234,5".
        QCOMPARE(TestoData(QVariant(1234.5)), QString("1234,5"));
        // Only a null variant becomes an empty string; the 7 passes through unchanged.
        QCOMPARE(SenzaNull(QVariant()), QVariant(QString("")));
        QCOMPARE(SenzaNull(QVariant(7)), QVariant(7));
        QCOMPARE(SenzaBarre(QVariant("05/03/2007")), QString("05032007"));
        QCOMPARE(SenzaBarre(QVariant(QDate(2007, 3, 5))), QString("05032007"));
        QCOMPARE(SenzaBarre(QVariant()), QString(""));

        QCOMPARE(DataDaTesto(QVariant("05/03/2007")), QDate(2007, 3, 5));
        // Empty or null input gives DataZero() instead of throwing.
        QCOMPARE(DataDaTesto(QVariant("")), DataZero());
        QCOMPARE(DataDaTesto(QVariant()), DataZero());
        // Testi che il controllo accetta ma che non sono date: errore, non una data sbagliata.
        QVERIFY_THROWS_EXCEPTION(ErroreVelta, DataDaTesto(QVariant("01/02/200 ")));
        QVERIFY_THROWS_EXCEPTION(ErroreVelta, DataDaTesto(QVariant("29/02/2009")));
    }

    void apici() {
        // Each apostrophe is doubled, so TraApici of the doubled text gives a quoted literal.
        // ModelloLike puts % on both sides of the text.
        QCOMPARE(RaddoppiaApici("D'ANGELO"), QString("D''ANGELO"));
        QCOMPARE(TraApici(RaddoppiaApici("D'ANGELO")), QString("'D''ANGELO'"));
        QCOMPARE(RaddoppiaApici("''"), QString("''''"));
        QCOMPARE(ModelloLike("ROS"), QString("%ROS%"));
    }
};

QTEST_GUILESS_MAIN(TestValori)
#include "tst_valori.moc"
