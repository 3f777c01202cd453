/*
 * Checks the fixed-width records of the comunicazione: the field positions published by CampiTesta
 * and CampiBeneficiario, the head, tail and beneficiary records built from a sample person,
 * company and foreign beneficiary, the formatting of amounts and dates, values that must be
 * refused, and the byte line written to the file. Expected records are assembled with Record from
 * 1-based start positions, so each assertion reads like a layout table. CreaRecordBeneficiario
 * takes the head string as input and repeats the soggetto's data from it, so each test builds the
 * head first.
 */
#include "comunicazione/tracciato.h"
#include "base/errore.h"

#include <QTest>
#include <functional>

namespace {

using Campi = QList<std::pair<int, QString>>;

// Un record atteso, composto a mano dalle posizioni del tracciato.
QString Record(const Campi& campi) {
    // Starts from 2900 spaces; each value overwrites exactly its own length from 1-based position
    // da, so {9, Ocod} fills 9–24 and every untouched position stays a space.
    QString r(2900, ' ');
    for (const auto& [da, valore] : campi)
        r.replace(da - 1, valore.size(), valore);
    return r;
}

// Fixed creation date, so the head's date field reads "01042009" at 334 in every run.
const QDate Oggi(2009, 4, 1);
const QString Ocod = "RSSMRA65T71H501Z";

Soggetto PersonaFisica() {
    Soggetto s;
    s.OCOD = Ocod;
    s.OSTP = "0";
    s.OCOG = "ROSSI";
    s.ONOME = "MARIO";
    s.ODES = "ROSSI MARIO";
    s.ONDT = QDate(1965, 12, 31);
    s.ONCOM = "ROMA";
    s.ONPRO = "RM";
    s.ONSTA = "IT";
    s.OSIND = "VIA DEL CORSO 1";
    s.OSCOM = "ROMA";
    s.OSPRO = "RM";
    s.OScap = "00100";
    s.OSsta = "IT";
    s.OOPZ = 1;
    s.TCOG = "BIANCHI";
    s.Tnome = "LUCA";
    s.TEMAIL = "LUCA.BIANCHI@ESEMPIO.IT";
    return s;
}

Soggetto Banca() {
    Soggetto s;
    s.OCOD = "01234567890";
    s.OSTP = "1";
    s.ORAG = "BANCA DI PROVA SOCIETÀ PER AZIONI";
    s.ODES = s.ORAG;
    s.OSIND = "PIAZZA DEGLI AFFARI 3";
    s.OSCOM = "MILANO";
    s.OSPRO = "MI";
    s.OScap = "20121";
    s.OSsta = "IT";
    return s;
}

Beneficiario Tedesco() {
    Beneficiario b;
    b.APROG = 7;
    b.ADACOT = "1";
    b.ASTATO = "DE";
    b.ACF = "DE123456789";
    b.ANASD = QDate(1965, 12, 31);
    b.ACOG = "MÜLLER";
    b.ANOME = "ANDRÈ";
    b.ANASCOM = "BERLINO";
    b.ANASSTA = "DE";
    b.ATP1 = "0";
    b.A1VIA = "HAUPTSTRASSE 5";
    b.A1CITTA = "BERLINO";
    b.A1CAP = "10115";
    b.A1STATO = "DE";
    b.ATP2 = "0";
    b.A2VIA = "RING 2";
    b.A2CITTA = "MONACO";
    b.A2PRO = "BAVIERA";
    b.A2CAP = "80331";
    b.A2STATO = "DE";
    b.DCANNO = "2008";
    b.DCMESE = "06";
    b.DCGIO = "30";
    b.TIPOSOG = "1";
    b.DCTIPO = "2";
    b.DCVAL = "EUR";
    b.DCIMPO = 1500;
    b.IDCREDITO = "IBAN: DE89370400440532013000 €";
    b.COI = 0;
    b.TRC = 1;
    // Identifier of an earlier comunicazione; the record carries it at 2481 only when ADACOT marks
    // a correction, as the variant cases show.
    b.IDREC = Identificativo(Ocod, "2007", 2);
    return b;
}

} // namespace

class TestTracciato : public QObject {
    Q_OBJECT
private slots:
    // La descrizione del tracciato contro le posizioni del file: ogni campo, nell'ordine,
    // con il suo inizio e la sua fine; nessun campo si sovrappone a un altro.
    void descrizioneDelTracciato() {
        // Inclusive (start, end) pairs in layout order: 21 head fields ending with the single
        // character at 2898.
        const QList<std::pair<int, int>> testa{
            {1, 8},     {9, 24},    {25, 59},   {60, 94},   {95, 102},  {103, 137}, {138, 139},
            {140, 141}, {142, 211}, {212, 246}, {247, 248}, {249, 318}, {319, 327}, {328, 329},
            {330, 333}, {334, 341}, {342, 342}, {343, 377}, {378, 412}, {413, 512}, {2898, 2898}};
        // 44 beneficiary fields, with gaps left between them.
        const QList<std::pair<int, int>> beneficiario{
            {1, 1},       {2, 3},       {4, 23},      {48, 55},     {56, 56},     {57, 126},
            {127, 196},   {268, 302},   {338, 339},   {762, 762},   {763, 763},   {764, 833},
            {834, 868},   {904, 912},   {913, 914},   {915, 915},   {916, 916},   {917, 986},
            {987, 1021},  {1022, 1056}, {1057, 1065}, {1066, 1067}, {1112, 1112}, {1113, 1182},
            {1183, 1252}, {1323, 1323}, {1324, 1393}, {1394, 1428}, {1464, 1472}, {1473, 1474},
            {2299, 2302}, {2303, 2304}, {2305, 2306}, {2311, 2312}, {2315, 2317}, {2318, 2335},
            {2411, 2442}, {2481, 2512}, {2551, 2655}, {2656, 2657}, {2761, 2761}, {2762, 2777},
            {2778, 2778}, {2898, 2898}};
        for (const auto& [campi, attese] :
             {std::pair{CampiTesta(), testa}, std::pair{CampiBeneficiario(), beneficiario}}) {
            // Same count, same order and the same bounds; each field starts strictly after the
            // previous one ends, so none overlap.
            QCOMPARE(campi.size(), attese.size());
            for (qsizetype i = 0; i < campi.size(); ++i) {
                QCOMPARE(std::pair(campi.at(i).da, campi.at(i).a), attese.at(i));
                if (i > 0)
                    QVERIFY(campi.at(i).da > campi.at(i - 1).a);
            }
        }
        // Il record scritto ha spazi dove nessun campo scrive.
        const QString testaScritta = CreaRecordTesta(PersonaFisica(), "2008", Oggi);
        const QString record =
            CreaRecordBeneficiario(Tedesco(), testaScritta, Identificativo(Ocod, "2008", 1));
        // Every gap PosizioniVuote reports must be spaces in a fully populated record.
        for (const auto& [da, a] : PosizioniVuote(CampiBeneficiario()))
            QCOMPARE(record.mid(da - 1, a - da + 1), QString(a - da + 1, ' '));
        // Parte reads a field back through its description, so the Cognome index and the write
        // positions agree.
        QCOMPARE(Parte(record, CampiBeneficiario().at(CampoBeneficiario::Cognome)).trimmed(),
                 Tedesco().ACOG);
    }

    void testaPersonaFisica() {
        const QString testa = CreaRecordTesta(PersonaFisica(), "2008", Oggi);
        // Birth date goes at 95 as day-month-year ("31121965"), while the beneficiary record
        // writes its birth date at 48 as year-month-day.
        QCOMPARE(testa, Record({{1, "0EUSDI28"},
                                {9, Ocod},
                                {25, "ROSSI"},
                                {60, "MARIO"},
                                {95, "31121965"},
                                {103, "ROMA"},
                                {138, "RM"},
                                {140, "IT"},
                                {212, "ROMA"},
                                {247, "RM"},
                                {249, "VIA DEL CORSO 1"},
                                {319, "00100"},
                                {328, "IT"},
                                {330, "2008"},
                                {334, "01042009"},
                                {342, "1"},
                                {343, "BIANCHI"},
                                {378, "LUCA"},
                                {413, "LUCA.BIANCHI@ESEMPIO.IT"},
                                {2898, "A"}}));
        // The tail is the head with only the first character changed to '9'.
        const QString coda = CreaRecordCoda(testa);
        QCOMPARE(coda.at(0), QChar('9'));
        QCOMPARE(coda.mid(1), testa.mid(1));
    }

    void beneficiarioDiUnaPersonaFisica() {
        const QString testa = CreaRecordTesta(PersonaFisica(), "2008", Oggi);
        const QString id = Identificativo(Ocod, "2008", 4);
        // Identifier: soggetto code, year and a five-digit number, left-justified to 32
        // characters.
        QCOMPARE(id, QString(Ocod + "-2008-00004").leftJustified(32));
        // Positions 1113–1473 repeat the soggetto's surname, name and address from the head.
        // DCTIPO "2" gives "B2" at 2311; 1500 becomes 18 zero-padded digits; COI 0 gives "1x".
        QCOMPARE(CreaRecordBeneficiario(Tedesco(), testa, id),
                 Record({{1, "1"},
                         {2, "DE"},
                         {4, "DE123456789"},
                         {48, "19651231"},
                         {56, "0"},
                         {57, "MÜLLER"},
                         {127, "ANDRÈ"},
                         {268, "BERLINO"},
                         {338, "DE"},
                         {762, "0"},
                         {763, "0"},
                         {764, "HAUPTSTRASSE 5"},
                         {834, "BERLINO"},
                         {904, "10115"},
                         {913, "DE"},
                         {915, "0"},
                         {916, "0"},
                         {917, "RING 2"},
                         {987, "MONACO"},
                         {1022, "BAVIERA"},
                         {1057, "80331"},
                         {1066, "DE"},
                         {1112, "0"},
                         {1113, "ROSSI"},
                         {1183, "MARIO"},
                         {1323, "0"},
                         {1324, "VIA DEL CORSO 1"},
                         {1394, "ROMA"},
                         {1464, "00100"},
                         {1473, "IT"},
                         {2299, "2008"},
                         {2303, "06"},
                         {2305, "30"},
                         {2311, "B2"},
                         {2315, "EUR"},
                         {2318, "000000000000001500"},
                         {2411, id},
                         {2551, "IBAN: DE89370400440532013000 €"},
                         {2656, "1x"},
                         {2761, "0"},
                         {2778, "1"},
                         {2898, "A"}}));
    }

    void soggettoNonPersonaFisica() {
        const Soggetto banca = Banca();
        const QString testa = CreaRecordTesta(banca, "2008", Oggi);
        // With no birth date the date field is "00000000"; the name goes in the company field at
        // 142 instead of 25/60, and 342 reads "0".
        QCOMPARE(testa, Record({{1, "0EUSDI28"},
                                {9, "01234567890"},
                                {95, "00000000"},
                                {142, banca.ORAG},
                                {212, "MILANO"},
                                {247, "MI"},
                                {249, "PIAZZA DEGLI AFFARI 3"},
                                {319, "20121"},
                                {328, "IT"},
                                {330, "2008"},
                                {334, "01042009"},
                                {342, "0"},
                                {2898, "A"}}));
        const QString record =
            CreaRecordBeneficiario(Tedesco(), testa, Identificativo("X", "2008", 1));
        // Zero-based 1112 is position 1113: for a company the beneficiary record puts ORAG where a
        // person's surname would go, leaves the name field blank, and keeps the address.
        QCOMPARE(record.mid(1112, 70), banca.ORAG.leftJustified(70));
        QCOMPARE(record.mid(1182, 70), QString(70, ' '));
        QCOMPARE(record.mid(1323, 70), banca.OSIND.leftJustified(70));
    }

    void variantiDelBeneficiario() {
        struct Caso {
            const char* nome;
            std::function<void(Beneficiario&)> cambia;
            int da;
            QString atteso;
        };
        const QString vecchio = Identificativo(Ocod, "2007", 2);
        // Each case changes the sample beneficiary and checks one stretch of the record from
        // 1-based position da for the length of the expected text.
        const QList<Caso> casi{
            {"nascita Null", [](Beneficiario& b) { b.ANASD = QVariant(); }, 48, "00000000"},
            {"nascita data zero", [](Beneficiario& b) { b.ANASD = QDate(1899, 12, 30); }, 48,
             "00000000"},
            {"residuale: nessun tipo", [](Beneficiario& b) { b.TIPOSOG = "0"; }, 2311, "  "},
            {"residuale: tipo soggetto", [](Beneficiario& b) { b.TIPOSOG = "0"; }, 2761, "1"},
            {"tipo 1", [](Beneficiario& b) { b.DCTIPO = "1"; }, 2311, "A1"},
            {"tipo 3", [](Beneficiario& b) { b.DCTIPO = "3"; }, 2311, "C1"},
            {"tipo ignoto", [](Beneficiario& b) { b.DCTIPO = "9"; }, 2311, "  "},
            {"ATP2 vuoto con libero",
             [](Beneficiario& b) {
                 b.ATP2 = "";
                 b.A2LIBERO = "VIA LIBERA";
             },
             915, "  "},
            {"ATP2 1 con libero", [](Beneficiario& b) { b.A2LIBERO = "VIA LIBERA"; }, 915, "01"},
            {"cointestato", [](Beneficiario& b) { b.COI = 1; }, 2656, "2c"},
            {"TRC 0", [](Beneficiario& b) { b.TRC = 0; }, 2778, "0"},
            {"prima comunicazione", [](Beneficiario&) {}, 2481, QString(32, ' ')},
            {"correzione", [](Beneficiario& b) { b.ADACOT = "2"; }, 2481, vecchio},
            {"correzione: tipo", [](Beneficiario& b) { b.ADACOT = "2"; }, 1, "2"},
            {"decimali", [](Beneficiario& b) { b.DCIMPO = 1234.5; }, 2318, "0000000000001234,5"},
            // Il numero conservato vale come il suo testo decimale più breve.
            {"18 cifre", [](Beneficiario& b) { b.DCIMPO = 999999999999999872.0; }, 2318,
             "999999999999999900"},
            // I centesimi restano anche con 15 cifre intere.
            {"15 cifre intere e decimali", [](Beneficiario& b) { b.DCIMPO = 450000000000000.25; },
             2318, "450000000000000,25"},
            {"15 cifre intere e un decimale", [](Beneficiario& b) { b.DCIMPO = 100000000000000.5; },
             2318, "0100000000000000,5"},
            {"intero di 15 cifre", [](Beneficiario& b) { b.DCIMPO = 100000000000000.0; }, 2318,
             "000100000000000000"},
            // Il testo più breve del numero conservato decide i centesimi.
            {"sedici cifre", [](Beneficiario& b) { b.DCIMPO = 99999999999999.99; }, 2318,
             "099999999999999,98"},
            {"zeri dopo la virgola", [](Beneficiario& b) { b.DCIMPO = 1000.5; }, 2318,
             "0000000000001000,5"},
            {"valuta lunga", [](Beneficiario& b) { b.DCVAL = "EURO"; }, 2315, "EUR0"},
            {"spazi finali", [](Beneficiario& b) { b.ACOG = "DE   "; }, 57, "DE      "},
            {"comune lungo", [](Beneficiario& b) { b.ANASCOM = QString(40, 'X'); }, 268,
             QString(35, 'X') + " "},
        };
        const QString testa = CreaRecordTesta(PersonaFisica(), "2008", Oggi);
        for (const Caso& caso : casi) {
            Beneficiario b = Tedesco();
            caso.cambia(b);
            const QString record =
                CreaRecordBeneficiario(b, testa, Identificativo(Ocod, "2008", 4));
            // Every variant must still produce a 2900-character record.
            QCOMPARE(record.size(), 2900);
            QVERIFY2(record.mid(caso.da - 1, caso.atteso.size()) == caso.atteso,
                     qPrintable(QString("%1: \"%2\"")
                                    .arg(caso.nome, record.mid(caso.da - 1, caso.atteso.size()))));
        }
    }

    void comuneDiNascitaLungoNellaTesta() {
        Soggetto s = PersonaFisica();
        s.ONCOM = QString(40, 'Y');
        // Positions 103–138: the town is cut to 35 characters, and 138 keeps the 'R' of the
        // province "RM", so nothing spills into the next field.
        QCOMPARE(CreaRecordTesta(s, "2008", Oggi).mid(102, 36), QString(35, 'Y') + "R");
    }

    void valoriCheNonSiScrivono() {
        const QString testa = CreaRecordTesta(PersonaFisica(), "2008", Oggi);
        // An amount too long for 18 characters, a negative one and a huge one must each raise
        // ErroreVelta.
        for (double importo : {1e18, -1e17, 1e300}) {
            Beneficiario b = Tedesco();
            b.DCIMPO = importo;
            try {
                CreaRecordBeneficiario(b, testa, Identificativo(Ocod, "2008", 1));
                QFAIL(qPrintable(QString("importo %1 accettato").arg(importo)));
            } catch (const ErroreVelta& e) {
                // The message must name the beneficiary by APROG and by surname and name, and the
                // field concerned.
                QVERIFY2(e.messaggio().contains("Beneficiario n. 7 (MÜLLER ANDRÈ)") &&
                             e.messaggio().contains("Importo"),
                         qPrintable(e.messaggio()));
            }
        }
        // Only a year of exactly four digits passes: short, long, with a letter, empty or with a
        // trailing space all throw.
        for (const char* anno : {"08", "20O8", "", "20080", "2008 "})
            QVERIFY_THROWS_EXCEPTION(ErroreVelta, CreaRecordTesta(PersonaFisica(), anno, Oggi));
    }

    void dateDiOttoCifre() {
        QCOMPARE(DataGGMMAAAA(QDate(1970, 3, 5)), QString("05031970"));
        QCOMPARE(DataAAAAMMGG(QDate(1970, 3, 5)), QString("19700305"));
        // Null, empty text and the zero date 1899-12-30 all come out as eight zeros in either
        // order.
        QCOMPARE(DataGGMMAAAA(QVariant()), QString("00000000"));
        QCOMPARE(DataAAAAMMGG(QVariant("")), QString("00000000"));
        QCOMPARE(DataAAAAMMGG(QDate(1899, 12, 30)), QString("00000000"));
    }

    void righeDelFile() {
        const QString testa = CreaRecordTesta(PersonaFisica(), "2008", Oggi);
        const QByteArray riga =
            RigaDelFile(CreaRecordBeneficiario(Tedesco(), testa, Identificativo(Ocod, "2008", 1)));
        // 2900 characters plus CRLF.
        QCOMPARE(riga.size(), 2902);
        QVERIFY(riga.endsWith("\r\n"));
        // Each character becomes one byte, so È, Ü and € are checked as single bytes.
        QCOMPARE(riga.mid(126, 5), QByteArray("ANDR\xC8"));
        QCOMPARE(riga.mid(56, 6), QByteArray("M\xDCLLER"));
        // € is the 30th character of the IBAN text that starts at 2551, so it sits at zero-based
        // offset 2550 + 29.
        QCOMPARE(riga.at(2550 + 29), '\x80');
        // The head line has the same length as a beneficiary line.
        QCOMPARE(RigaDelFile(testa).size(), 2902);
    }
};

QTEST_GUILESS_MAIN(TestTracciato)
#include "tst_tracciato.moc"
