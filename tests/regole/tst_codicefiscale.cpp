/*
 * Checks the Italian tax code rules through four data-driven tests. ControllaCF returns 0 or an
 * error value for each string. CodiceFiscaleValido and PartitaIvaItaliana judge only the form of a
 * code. DatiDaCodiceFiscale reads the birth date, place and country, looking places up in the
 * T_COMUNICF and T_STATICF tables of a throwaway SQLite BancaDatiProva. Each _data function fills
 * the rows that QTest feeds to the function of the same name, and the century test passes its own
 * "today" so nothing depends on the clock.
 */
#include "regole/codicefiscale.h"
#include "supporto/bancadatiprova.h"

#include <QTest>

class TestCodiceFiscale : public QObject {
    Q_OBJECT
private slots:
    // esito is 0 for an accepted code. When only the check character is wrong, it is the character
    // the code should end with, as an int: XXXYYY80A01H501Z gives 'D', the last letter of the
    // valid row. Other failures give other numbers.
    void controllaCF_data() {
        QTest::addColumn<QString>("codice");
        QTest::addColumn<int>("esito");
        QTest::newRow("valido") << "XXXYYY80A01H501D" << 0;
        QTest::newRow("controllo errato") << "XXXYYY80A01H501Z" << int('D');
        QTest::newRow("donna") << "ZZZKKK75E41F205V" << 0;
        // ControllaCF accepts lower case, unlike CodiceFiscaleValido, whose "minuscolo" row is
        // false.
        QTest::newRow("minuscolo") << "xxxyyy80a01h501d" << 0;
        QTest::newRow("minuscolo errato") << "xxxyyy80a01h501z" << int('D');
        QTest::newRow("partita IVA") << "01234567897" << 0;
        // Undici cifre con la cifra di controllo sbagliata: un codice estero.
        QTest::newRow("11 cifre, controllo errato") << "12345678901" << int('3');
        // An eleven-character code must be all digits; a letter in either case gives the same
        // result.
        QTest::newRow("11 con lettera") << "1234567890A" << 1;
        QTest::newRow("11 con minuscola") << "1234567890a" << 1;
        QTest::newRow("vuoto") << "" << 50;
        // With the check character left off, the result is the character that would complete the
        // code, the same D the full code ends with.
        QTest::newRow("15 caratteri") << "XXXYYY80A01H501" << int('D');
        // Omocodia rows: letters stand in for digits in the numeric positions, and the code is
        // still accepted.
        QTest::newRow("omocodia 15") << "XXXYYY80A01H50MV" << 0;
        QTest::newRow("omocodia 11") << "ZZZKKK75E4MF205N" << 0;
        QTest::newRow("omocodia piena") << "ZZZKKKTRE4MF2LRC" << 0;
        QTest::newRow("11 con spazio") << " 2345678901" << 2;
    }
    void controllaCF() {
        QFETCH(QString, codice);
        // Cast to int so the result compares with the int column.
        QTEST(int(ControllaCF(codice)), "esito");
    }

    // Il codice di un soggetto obbligato e la partita IVA italiana ben formata.
    void formaDelCodice_data() {
        QTest::addColumn<QString>("codice");
        QTest::addColumn<bool>("valido");
        QTest::addColumn<bool>("partitaIvaItaliana");
        // A well-formed personal code is valid but is never an Italian partita IVA.
        QTest::newRow("codice fiscale") << "XXXYYY80A01H501D" << true << false;
        QTest::newRow("omocodia") << "ZZZKKKTRE4MF2LRC" << true << false;
        QTest::newRow("controllo errato") << "XXXYYY80A01H501Z" << false << false;
        QTest::newRow("16 senza forma") << "1XXYYY80A01H5016" << false << false;
        QTest::newRow("mese che non c'è") << "XXXYYY80Z01H501D" << false << false;
        QTest::newRow("minuscolo") << "xxxyyy80a01h501d" << false << false;
        // For eleven digits the rows show the three-digit office code deciding: 015 and 121 are
        // Italian, while 301 and 000 are not, though all four are valid codes.
        QTest::newRow("partita IVA, ufficio 015") << "03456780158" << true << true;
        QTest::newRow("ufficio 121") << "00000001214" << true << true;
        QTest::newRow("ufficio 301 (IdNr tedesco)") << "73658943011" << true << false;
        QTest::newRow("ufficio 000") << "12345670009" << true << false;
        // The 015 row with its last digit changed: the check fails, so neither result holds.
        QTest::newRow("cifra errata") << "03456780159" << false << false;
        QTest::newRow("10 caratteri") << "0345678015" << false << false;
        QTest::newRow("vuoto") << "" << false << false;
    }
    void formaDelCodice() {
        QFETCH(QString, codice);
        QTEST(CodiceFiscaleValido(codice), "valido");
        QTEST(PartitaIvaItaliana(codice), "partitaIvaItaliana");
    }

    // The date comes as dd/MM/yyyy. Comune and provincia come from the rows datiDiNascita puts in
    // T_COMUNICF, and stay empty when the place code isn't there.
    void datiDiNascita_data() {
        QTest::addColumn<QString>("codice");
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("comune");
        QTest::addColumn<QString>("provincia");
        QTest::addColumn<QString>("stato");
        // Day 41 reads as the 1st because women's days carry 40 more, giving 01/05/1975.
        QTest::newRow("donna") << "ZZZKKK75E41F205V"
                               << "01/05/1975"
                               << "MILANO"
                               << "MI"
                               << "IT";
        QTest::newRow("uomo") << "XXXYYY80A01H501D"
                              << "01/01/1980"
                              << "ROMA"
                              << "RM"
                              << "IT";
        QTest::newRow("nato nel 2001") << "VRDGPP01A01L219V"
                                       << "01/01/2001"
                                       << "TORINO"
                                       << "TO"
                                       << "IT";
        QTest::newRow("minuscolo") << "xxxyyy80a01h501d"
                                   << "01/01/1980"
                                   << "ROMA"
                                   << "RM"
                                   << "IT";
        QTest::newRow("omocodia") << "ZZZKKKTRE4MF2LRC"
                                  << "01/05/1975"
                                  << "MILANO"
                                  << "MI"
                                  << "IT";
        QTest::newRow("omocodia 15") << "XXXYYY80A01H50MV"
                                     << "01/01/1980"
                                     << "ROMA"
                                     << "RM"
                                     << "IT";
        // A month letter outside the table gives month 00 in the text instead of a failure.
        QTest::newRow("mese fuori tabella") << "XXXYYY80F01H501D"
                                            << "01/00/1980"
                                            << "ROMA"
                                            << "RM"
                                            << "IT";
        // A place code missing from T_COMUNICF still yields the date and IT, with comuneTrovato
        // false.
        QTest::newRow("comune ignoto") << "XXXYYY80A31A000D"
                                       << "31/01/1980"
                                       << ""
                                       << ""
                                       << "IT";
        // A foreign place code is looked up in T_STATICF, giving GB with no comune or provincia;
        // the omocodia variant gives the same.
        QTest::newRow("nato all'estero") << "PRTLCU33E10Z114W"
                                         << "10/05/1933"
                                         << ""
                                         << ""
                                         << "GB";
        QTest::newRow("estero, omocodia") << "PRTLCU33E10ZMMQW"
                                          << "10/05/1933"
                                          << ""
                                          << ""
                                          << "GB";
        // A foreign code missing from T_STATICF leaves stato empty.
        QTest::newRow("stato estero ignoto") << "XXXYYY80A31Z999D"
                                             << "31/01/1980"
                                             << ""
                                             << ""
                                             << "";
    }
    void datiDiNascita() {
        QFETCH(QString, codice);
        QFETCH(QString, comune);
        QFETCH(QString, stato);
        // A new SQLite database for each row, holding only the three comuni and one state the rows
        // need.
        const OpzioniCreazione senzaRiferimenti{false, false};
        BancaDatiProva db("sqlite", &senzaRiferimenti);
        db.c().Esegui("INSERT INTO T_COMUNICF (key_tab, DESCRIZION, CD_PROV) VALUES "
                      "('F205', 'MILANO', 'MI'), ('H501', 'ROMA', 'RM'), ('L219', 'TORINO', 'TO')");
        db.c().Esegui("INSERT INTO T_STATICF (key_tab, CD_STATO) VALUES ('Z114', 'GB')");
        const auto dati = DatiDaCodiceFiscale(codice, db.c());
        QVERIFY(dati.has_value());
        QTEST(dati->data, "data");
        QCOMPARE(dati->comuneTrovato, !comune.isEmpty());
        QCOMPARE(dati->comune, comune);
        QTEST(dati->provincia, "provincia");
        // estero is exactly "stato is not IT", so the empty stato of the last row counts as
        // abroad.
        QCOMPARE(dati->estero, stato != "IT");
        QCOMPARE(dati->stato, stato);
    }

    // Il secolo: il 2000 se la persona a quella data ha almeno 18 anni.
    void secolo_data() {
        QTest::addColumn<QString>("codice");
        QTest::addColumn<QDate>("oggi");
        QTest::addColumn<QString>("data");
        // Fixed at 13 December 2026 and passed to DatiDaCodiceFiscale, so the expected centuries
        // never move with the real date.
        const QDate oggi(2026, 12, 13);
        QTest::newRow("18 anni compiuti") << "XXXYYY08A01H501D" << oggi << "01/01/2008";
        // Born 31/12/2008, the person turns 18 on 31/12/2026, after 13 December, so the year is
        // 1908. With today set to 31/12/2026 (next row) the age is exactly 18 and 2008 is kept.
        QTest::newRow("18 anni fra pochi giorni") << "XXXYYY08T31H501D" << oggi << "31/12/1908";
        QTest::newRow("18 anni oggi") << "XXXYYY08T31H501D" << QDate(2026, 12, 31) << "31/12/2008";
        // 2026 would mean age 0, so 1926; 2099 hasn't happened, so 99 gives 1999; 00 gives 2000,
        // age 26.
        QTest::newRow("anno di oggi") << "XXXYYY26A01H501D" << oggi << "01/01/1926";
        QTest::newRow("anno 00") << "XXXYYY00A01H501D" << oggi << "01/01/2000";
        QTest::newRow("99") << "XXXYYY99A01H501D" << oggi << "01/01/1999";
        // Una data che non esiste si conta dal primo gennaio.
        QTest::newRow("mese fuori tabella") << "XXXYYY08F01H501D" << oggi << "01/00/2008";
        // Day 35 of December also counts from 1 January 2008, when the person is already 18, so
        // 2008 stays. Counted from December it would be 1908.
        QTest::newRow("giorno 35") << "XXXYYY08T35H501D" << oggi << "35/12/2008";
    }
    void secolo() {
        QFETCH(QString, codice);
        QFETCH(QDate, oggi);
        const OpzioniCreazione senzaRiferimenti{false, false};
        BancaDatiProva db("sqlite", &senzaRiferimenti);
        const auto dati = DatiDaCodiceFiscale(codice, db.c(), oggi);
        QVERIFY(dati.has_value());
        QTEST(dati->data, "data");
    }

    void codiciCheNonSiLeggono() {
        // No creation options: the database has no tables, so these codes must be rejected before
        // any lookup.
        BancaDatiProva db("sqlite", nullptr);
        // Nessuna di queste interroga il database, che qui non ha tabelle.
        QVERIFY(!DatiDaCodiceFiscale("XXXYYY80A01H501", db.c()));
        QVERIFY(!DatiDaCodiceFiscale("", db.c()));
        QVERIFY(!DatiDaCodiceFiscale("XXXYYY8XA01H501D", db.c()));
        QVERIFY(!DatiDaCodiceFiscale("XXXYYY80AX1H501D", db.c()));
    }
};

QTEST_GUILESS_MAIN(TestCodiceFiscale)
#include "tst_codicefiscale.moc"
