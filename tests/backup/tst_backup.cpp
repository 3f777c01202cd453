// Il file di backup di un soggetto e il suo ripristino, sui due motori: il formato byte per
// byte, l'andata e ritorno, i file difettosi che non cambiano nulla, un guasto a metà e il
// ripristino mentre un'altra postazione lavora sul soggetto.
#include "backup/formato.h"
#include "backup/lettura.h"
#include "backup/ripristino.h"
#include "backup/scrittura.h"
#include "base/cp1252.h"
#include "base/errore.h"
#include "base/formati.h"
#include "dati/recordset.h"
#include "supporto/altrapostazione.h"
#include "supporto/bancadatiprova.h"
#include "supporto/righeprova.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <sys/mount.h>

namespace {

const OpzioniCreazione SenzaRiferimenti{false, false};
const QString Ocod = "A1";
// Passed as the day of the restore; it goes into the name of the safety copy.
const QDate Oggi(2009, 4, 1);

// Encodes the text with Cp1252 before writing, the same single-byte encoding the tests decode
// backup files with.
void Scrivi(const QString& percorso, const QString& testo) {
    QFile f(percorso);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(Cp1252::Codifica(testo));
}

// Ogni Null delle tabelle salvate prende il valore in cui il ripristino lo trasforma:
// testo vuoto, 0, data zero. Così l'andata e ritorno si confronta riga per riga.
void TogliNull(Connessione& c) {
    for (const QString& tabella : Backup::Tabelle())
        for (const Colonna& colonna : Backup::Colonne(tabella)) {
            // Null dates become the zero date, numbers and check boxes 0, and text an empty
            // string. The date goes through ValoreDaScrivere because each engine stores dates in
            // its own form; the other values are bound as they are.
            const QVariant vuoto = colonna.tipo == TipoColonna::Data ? QVariant(QDate(1899, 12, 30))
                                   : colonna.tipo == TipoColonna::Doppio ||
                                           colonna.tipo == TipoColonna::Intero ||
                                           colonna.tipo == TipoColonna::Check
                                       ? QVariant(0)
                                       : QVariant(QString(""));
            c.Esegui("UPDATE " + tabella + " SET " + colonna.nome + "=? WHERE " + colonna.nome +
                         " IS NULL",
                     {colonna.tipo == TipoColonna::Data
                          ? c.dialetto().ValoreDaScrivere(vuoto, TipoColonna::Data)
                          : vuoto});
        }
}

// Una riga del file: separatore, tabella, poi i valori dati per posizione (gli altri vuoti).
QString RigaFile(const QString& tabella, const QMap<int, QString>& valori, QChar s = QChar(0xA6),
                 int colonne = -1) {
    // A negative count means the table's full column count from Backup::Colonne; a smaller count
    // builds rows that lack values, for the error tests.
    if (colonne < 0)
        colonne = int(Backup::Colonne(tabella).size());
    // The separator precedes the table name and each value, with none at the end. With DTAB's
    // three columns, {{0,"IDFUNI"},{1,"A1"},{2,"00001"}} gives ¦DTAB¦IDFUNI¦A1¦00001.
    QString riga = s + tabella;
    for (int i = 0; i < colonne; ++i)
        riga += s + valori.value(i);
    return riga;
}

// Adds the IDFUNI row of DTAB that holds a subject's counter; the backup writes it as the
// subject's DTAB line.
void Contatore(Connessione& c, const QString& ocod, const QString& valore) {
    c.Esegui("INSERT INTO DTAB (TIPO, COD, DES) VALUES ('IDFUNI', ?, ?)", {ocod, valore});
}

// Un soggetto con accenti, apostrofi, importi con decimali, storico e contatore, e un
// altro soggetto che il ripristino non deve toccare.
void Archivio(Connessione& c) {
    InserisciSoggetto(c, Ocod);
    c.Esegui("UPDATE DOPE SET ORAG=?, ONDT=? WHERE OCOD=?",
             {"BANCA DELL'ÀNGELO & C. S.P.A.",
              c.dialetto().ValoreDaScrivere(QDate(1950, 1, 2), TipoColonna::Data), Ocod});
    InserisciBeneficiario(c, Ocod, 1, {{"ACOG", "D'ARGENTÒ"}, {"DCIMPO", 1234.5}});
    InserisciBeneficiario(c, Ocod, 2, {{"ACOG", "MÜLLER"}, {"DCIMPO", 0.25}, {"COI", 1}});
    InserisciBeneficiario(c, Ocod, 3, {{"DCIMPO", 0.0}, {"IDREC", "A1-2008-00001"}});
    // History rows copy beneficiaries 1 and 2 into DSTO and all get the same UCANNO, so the
    // subject has two history rows.
    c.Esegui("INSERT INTO DSTO SELECT * FROM DANA WHERE OCOD=? AND APROG<3", {Ocod});
    c.Esegui("UPDATE DSTO SET UCANNO='2008'");
    Contatore(c, Ocod, "00002");
    // The second subject and its counter are data the restore of A1 must leave untouched.
    InserisciSoggetto(c, "ALTRO");
    InserisciBeneficiario(c, "ALTRO", 1);
    Contatore(c, "ALTRO", "00007");
}

} // namespace

class TestBackup : public QObject {
    Q_OBJECT
private slots:
    // Gli importi ai centesimi dal loro testo decimale, metà lontano da zero, nei due versi:
    // il numero conservato scritto nel file e il testo del file letto (anche con tre
    // decimali, da un file di un altro programma).
    void numeri_data() {
        QTest::addColumn<double>("numero");
        QTest::addColumn<QString>("testo");
        QTest::addColumn<double>("letto");
        // The text drops a zero integer part and zero decimals: 0 gives ",", 1234 gives "1234,",
        // 0.25 gives ",25" and -0.5 gives "-,5". Rounding works from the decimal text, so 1.005,
        // whose double lies just below 1.005, still rounds up to 1,01.
        QTest::newRow("zero") << 0.0 << "," << 0.0;
        QTest::newRow("decimale") << 1234.5 << "1234,5" << 1234.5;
        QTest::newRow("intero") << 1234.0 << "1234," << 1234.0;
        QTest::newRow("sotto l'unità") << 0.25 << ",25" << 0.25;
        QTest::newRow("negativo") << -1500.75 << "-1500,75" << -1500.75;
        QTest::newRow("negativo sotto l'unità") << -0.5 << "-,5" << -0.5;
        QTest::newRow("arrotondato a due decimali") << 2.499 << "2,5" << 2.5;
        QTest::newRow("metà di 1,005") << 1.005 << "1,01" << 1.01;
        QTest::newRow("metà di 12345,675") << 12345.675 << "12345,68" << 12345.68;
    }
    void numeri() {
        QFETCH(double, numero);
        QFETCH(QString, testo);
        QFETCH(double, letto);
        // Three checks per row: the number written as text, that text read back, and the text of
        // TestoImporto with every '.' removed, since the reader refuses a '.'.
        QCOMPARE(Backup::TestoNumero(numero), testo);
        QString problema;
        const Colonna importo{"DCIMPO", TipoColonna::Doppio};
        QCOMPARE(Backup::ValoreDaTesto(testo, importo, &problema).toDouble(), letto);
        QCOMPARE(
            Backup::ValoreDaTesto(TestoImporto(numero).remove('.'), importo, &problema).toDouble(),
            letto);
    }

    // Each row reads one text into a DANA column; an invalid QVariant means the text is refused.
    // Blank amounts and check boxes give 0, and blank or "00:00:00" dates give the zero date. A
    // date that does not exist, a decimal progressive number and a check box other than 0 or 1 are
    // refused. Text keeps its spaces but may not exceed the column width, as ASTATO shows by
    // refusing three characters.
    void valoriLetti_data() {
        QTest::addColumn<QString>("colonna");
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QVariant>("valore"); // non valido: il testo è rifiutato
        QTest::newRow("importo vuoto") << "DCIMPO"
                                       << "" << QVariant(0.0);
        QTest::newRow("importo di spazi") << "DCIMPO"
                                          << "  " << QVariant(0.0);
        QTest::newRow("importo non numerico") << "DCIMPO"
                                              << "12a" << QVariant();
        QTest::newRow("importo col punto") << "DCIMPO"
                                           << "12.5" << QVariant();
        QTest::newRow("data") << "ANASD"
                              << "05/03/1970" << QVariant(QDate(1970, 3, 5));
        QTest::newRow("data vuota") << "ANASD"
                                    << "" << QVariant(QDate(1899, 12, 30));
        QTest::newRow("data zero") << "ANASD"
                                   << "00:00:00" << QVariant(QDate(1899, 12, 30));
        QTest::newRow("data impossibile") << "ANASD"
                                          << "31/02/1970" << QVariant();
        QTest::newRow("casella") << "COI"
                                 << "1" << QVariant(1);
        QTest::newRow("casella vuota") << "COI"
                                       << "" << QVariant(0);
        QTest::newRow("casella fuori da 0 e 1") << "COI"
                                                << "7" << QVariant();
        QTest::newRow("progressivo non intero") << "APROG"
                                                << "1,5" << QVariant();
        QTest::newRow("testo di spazi resta") << "ACOG"
                                              << "  " << QVariant(QString("  "));
        QTest::newRow("testo troppo lungo") << "ASTATO"
                                            << "ITA" << QVariant();
        // I limiti: U+001F, U+007F, U+009F e U+FFFD (il byte non definito) no; U+007E e U+00A0 sì.
        const auto conCarattere = [](char16_t c) { return QString("A") + QChar(c); };
        for (char16_t c : {u'\x1F', u'\x7F', u'\x9F', u'\xFFFD'})
            QTest::newRow(qPrintable(QString("U+%1").arg(int(c), 4, 16, QChar('0'))))
                << "ACOG" << conCarattere(c) << QVariant();
        for (char16_t c : {u'~', u'\xA0'})
            QTest::newRow(qPrintable(QString("U+%1").arg(int(c), 4, 16, QChar('0'))))
                << "ACOG" << conCarattere(c) << QVariant(conCarattere(c));
    }
    void valoriLetti() {
        QFETCH(QString, colonna);
        QFETCH(QString, testo);
        QFETCH(QVariant, valore);
        QString problema;
        const QVariant letto =
            Backup::ValoreDaTesto(testo, *Schema::TrovaColonna("DANA", colonna), &problema);
        QCOMPARE(letto, valore);
        // A valid value comes with no problem text, and a refused value always with some.
        QCOMPARE(problema.isEmpty(), valore.isValid());
    }

    // Adds the global rows that run every test once per engine; each test reads its engine with
    // QFETCH_GLOBAL(QString, motore).
    void initTestCase_data() { Prova::RighePerMotore(); }

    // Il file di un piccolo soggetto, confrontato con quello scritto a mano.
    void fileByteAByte() {
        QFETCH_GLOBAL(QString, motore);
        BancaDatiProva db(motore, &SenzaRiferimenti);
        Connessione& c = db.c();
        InserisciSoggetto(c, Ocod);
        c.Esegui("INSERT INTO DANA (OCOD, APROG, ACF, ACOG, ANASD, COI, TRC, DCIMPO, ADACO) "
                 "VALUES (?, 7, 'X1', 'NOVÈ', ?, 0, 1, 1234.5, '1')",
                 {Ocod, c.dialetto().ValoreDaScrivere(QDate(1970, 3, 5), TipoColonna::Data)});
        Contatore(c, Ocod, "00012");
        const QString file = db.cartella() + "/b.DRS";
        // CreaBackup returns the rows written per table; a table with no rows gives 0.
        const RighePerTabella righe = CreaBackup(c, Ocod, file);
        QCOMPARE(righe.value("DANA"), 1);
        QCOMPARE(righe.value("DSTO"), 0);

        // Le colonne nell'ordine della tabella: 0 OCOD, 1 APROG, 2 ACF, 4 ACOG, 7 ANASD,
        // 11 COI, 12 TRC, 27 DCIMPO, 34 ADACO.
        QStringList dana(47);
        dana[0] = Ocod, dana[1] = "7", dana[2] = "X1", dana[4] = "NOVÈ", dana[7] = "05/03/1970";
        dana[11] = "0", dana[12] = "1", dana[27] = "1234,5", dana[34] = "1";
        const QString s = QString(QChar(0xA6));
        // The DOPE row has 19 values: four set, six empty, six set and three empty. DANA and DTAB
        // follow, and each row ends with CR LF.
        const QString atteso = s + "DOPE" + s + "A1" + s + "1" + s + "BANCA DI PROVA" + s +
                               "BANCA DI PROVA" + QString(7, QChar(0xA6)) + "VIA ROMA 1" + s +
                               "MILANO" + s + "MI" + s + "20121" + s + "IT" + s + "0" + s + s + s +
                               "\r\n" + s + "DANA" + s + dana.join(s) + "\r\n" + s + "DTAB" + s +
                               "IDFUNI" + s + "A1" + s + "00012\r\n";
        QCOMPARE(Cp1252::Decodifica(ContenutoDelFile(file)), atteso);
        // One 0xA6 byte per value plus one before the table name: 20 for DOPE, 48 for DANA and 4
        // for DTAB, 72 in all. This also shows that ¦ is written as a single byte.
        QCOMPARE(ContenutoDelFile(file).count('\xA6'), 19 + 1 + 47 + 1 + 3 + 1);
    }

    // Senza beneficiari né storico: la riga del soggetto e quella del contatore.
    void soggettoSenzaBeneficiari() {
        QFETCH_GLOBAL(QString, motore);
        BancaDatiProva db(motore, &SenzaRiferimenti);
        InserisciSoggetto(db.c(), Ocod);
        Contatore(db.c(), Ocod, "00000");
        const QString file = db.cartella() + "/b.DRS";
        CreaBackup(db.c(), Ocod, file);
        const QList<QByteArray> righe = ContenutoDelFile(file).split('\n');
        QCOMPARE(righe.size(), 3); // due righe e il vuoto dopo l'ultimo a capo
        QVERIFY(righe.at(0).startsWith("\xA6"
                                       "DOPE\xA6"
                                       "A1\xA6"));
        QCOMPARE(righe.at(1), QByteArray("\xA6"
                                         "DTAB\xA6"
                                         "IDFUNI\xA6"
                                         "A1\xA6"
                                         "00000\r"));
    }

    // Salva, cancella il soggetto, ripristina: ogni tabella torna uguale.
    void andataERitorno() {
        QFETCH_GLOBAL(QString, motore);
        BancaDatiProva db(motore, &SenzaRiferimenti);
        Connessione& c = db.c();
        Archivio(c);
        // TogliNull runs first because the restore turns Null into empty text, 0 or the zero date,
        // and the snapshot taken before the backup must already hold those values.
        TogliNull(c);
        const QStringList prima = Fotografia(c);
        const QString file = db.cartella() + "/b.DRS";
        CreaBackup(c, Ocod, file);
        // Only A1's rows and counter are deleted, so the restore starts with no A1 data while the
        // other subject stays.
        for (const char* tabella : {"DOPE", "DANA", "DSTO"})
            c.Esegui(QString("DELETE FROM ") + tabella + " WHERE OCOD=?", {Ocod});
        c.Esegui("DELETE FROM DTAB WHERE COD=?", {Ocod});

        const EsitoRipristino esito = RipristinaBackup(c, file, db.programma(), Oggi);
        QCOMPARE(Fotografia(c), prima);
        QCOMPARE(esito.contenuto.ocod, Ocod);
        // prima counts the subject's rows before the restore, dopo the rows after it.
        QCOMPARE(esito.prima.value("DANA"), 0);
        QCOMPARE(esito.dopo.value("DANA"), 3);
        QCOMPARE(esito.dopo.value("DSTO"), 2);
        // La copia di sicurezza di un soggetto che non c'era: un file vuoto.
        QCOMPARE(esito.copia, db.cartella() + "/BFRR_A1_20090401.COR");
        QVERIFY(QFile::exists(esito.copia));
        QCOMPARE(QFile(esito.copia).size(), 0);
    }

    // Nello stesso file righe di soli caratteri Latin-1 e righe con caratteri che Windows-1252
    // scrive fra 0x80 e 0x9F, numeri negativi, date zero: ogni riga con i byte giusti, e il
    // ripristino di un file di cui il controllo tiene in memoria solo la prima riga (il resto
    // si rilegge) dà le stesse tabelle.
    void righeDiOgniFormaEMemoriaPiena() {
        QFETCH_GLOBAL(QString, motore);
        BancaDatiProva db(motore, &SenzaRiferimenti);
        Connessione& c = db.c();
        Archivio(c);
        // Characters that Windows-1252 places between 0x80 and 0x9F, a negative amount and,
        // further down, a zero date.
        InserisciBeneficiario(c, Ocod, 4, {{"ACOG", "ŠŽ€ ÿ"}, {"DCIMPO", -7.5}, {"COI", 1}});
        InserisciBeneficiario(c, Ocod, 5, {{"ACOG", "ÀÉÎÕÜ ß"}});
        c.Esegui("UPDATE DANA SET ANASD=? WHERE APROG=5",
                 {c.dialetto().ValoreDaScrivere(QDate(1899, 12, 30), TipoColonna::Data)});
        TogliNull(c);
        const QString file = db.cartella() + "/b.DRS";
        CreaBackup(c, Ocod, file);
        // I valori (0 OCOD, 1 APROG, 4 ACOG, 7 ANASD, 27 DCIMPO) della riga di DANA.
        const auto valori = [&](const QString& aprog) {
            const QString s = QString(QChar(0xA6));
            for (const QString& riga : Cp1252::Decodifica(ContenutoDelFile(file)).split("\r\n"))
                if (riga.startsWith(s + "DANA" + s + Ocod + s + aprog + s))
                    return riga.split(s).mid(2);
            return QStringList();
        };
        QCOMPARE(valori("4").value(4), QString("ŠŽ€ ÿ"));
        QCOMPARE(valori("4").value(27), QString("-7,5"));
        QCOMPARE(valori("5").value(4), QString("ÀÉÎÕÜ ß"));
        // A zero date is written as "00:00:00".
        QCOMPARE(valori("5").value(7), QString("00:00:00"));
        QCOMPARE(valori("1").value(4), QString("D'ARGENTÒ"));
        // The raw bytes show the first four characters of that name written as one byte each.
        QVERIFY(ContenutoDelFile(file).contains("\x8A\x8E\x80 \xFF"));

        const QStringList prima = Fotografia(c);
        // ByteTenutiNelRipristino is a global setting that the test sets to 1; the scope guard
        // puts back the old value even when a failed check returns early.
        qsizetype& tenuti = ByteTenutiNelRipristino();
        const qsizetype tenutiPrima = std::exchange(tenuti, 1);
        const auto ripristina = qScopeGuard([&] { tenuti = tenutiPrima; });
        c.Esegui("DELETE FROM DANA WHERE OCOD=?", {Ocod});
        const EsitoRipristino esito = RipristinaBackup(c, file, db.programma(), Oggi);
        QCOMPARE(esito.dopo.value("DANA"), 5);
        QCOMPARE(Fotografia(c), prima);
    }

    // Null: testo vuoto, numero 0, data zero (che le liste mostrano vuota).
    void nullScrittiVuotiERipristinati() {
        QFETCH_GLOBAL(QString, motore);
        BancaDatiProva db(motore, &SenzaRiferimenti);
        Connessione& c = db.c();
        InserisciSoggetto(c, Ocod);
        c.Esegui("INSERT INTO DANA (OCOD, APROG) VALUES (?, 1)", {Ocod});
        const QString file = db.cartella() + "/b.DRS";
        CreaBackup(c, Ocod, file);
        // A row with only OCOD and APROG set: 45 more separators follow, one per empty column, 47
        // values in all.
        QVERIFY(ContenutoDelFile(file).contains("\xA6"
                                                "DANA\xA6"
                                                "A1\xA6"
                                                "1" +
                                                QByteArray(45, '\xA6') + "\r\n"));
        RipristinaBackup(c, file, db.programma(), Oggi);
        RecordSet r = c.Apri("SELECT ACOG, DCIMPO, ANASD, COI, ONDT FROM DANA, DOPE WHERE "
                             "DANA.OCOD=DOPE.OCOD");
        QCOMPARE(r.Campo("ACOG"), QVariant(QString("")));
        QCOMPARE(r.Campo("DCIMPO").toDouble(), 0.0);
        // Dates are read through ValoreLetto because each engine returns its own stored form; both
        // the DANA date and the DOPE date come back as the zero date.
        QCOMPARE(c.dialetto().ValoreLetto(r.Campo("ANASD"), TipoColonna::Data).toDate(),
                 QDate(1899, 12, 30));
        QCOMPARE(c.dialetto().ValoreLetto(r.Campo("ONDT"), TipoColonna::Data).toDate(),
                 QDate(1899, 12, 30));
        QCOMPARE(r.Campo("COI").toInt(), 0);
    }

    // Sopra un soggetto che esiste: le sue righe sostituite, il contatore aggiornato (non
    // raddoppiato), l'altro soggetto intatto; la forma con "#" e le righe vuote accettate,
    // lo storico dello stesso beneficiario in due anni.
    void ripristinoSopraUnSoggettoEsistente() {
        QFETCH_GLOBAL(QString, motore);
        BancaDatiProva db(motore, &SenzaRiferimenti);
        Connessione& c = db.c();
        Archivio(c);
        const QStringList altro = Fotografia(c).filter("ALTRO");
        const QString file = db.cartella() + "/vecchio.DRS";
        // This file uses '#' as its separator instead of 0xA6.
        const QChar v('#');
        // Blank lines, a line of spaces and a trailing empty line sit between and after the rows
        // and must be skipped. The two DSTO rows are the same beneficiary in two different years.
        Scrivi(file,
               RigaFile("DOPE", {{0, Ocod}, {1, "0"}, {2, "ROSSI MARIO"}, {6, "02/01/1950"}}, v) +
                   "\r\n\r\n   \r\n" +
                   RigaFile("DANA", {{0, Ocod}, {1, "9"}, {4, "VERDI"}, {27, "1500,"}}, v) +
                   "\r\n" + RigaFile("DSTO", {{0, Ocod}, {1, "9"}, {39, "2008"}}, v) + "\r\n" +
                   RigaFile("DSTO", {{0, Ocod}, {1, "9"}, {39, "2009"}}, v) + "\r\n" +
                   RigaFile("DTAB", {{0, "IDFUNI"}, {1, Ocod}, {2, "00044"}}, v) + "\r\n\r\n");
        const EsitoRipristino esito = RipristinaBackup(c, file, db.programma(), Oggi);
        QCOMPARE(esito.prima.value("DANA"), 3);
        QCOMPARE(esito.dopo.value("DANA"), 1);
        QCOMPARE(esito.dopo.value("DSTO"), 2);
        // Matches the second DOPE value written above.
        QCOMPARE(esito.contenuto.secondo, QString("0"));
        QCOMPARE(c.Apri("SELECT ORAG FROM DOPE WHERE OCOD=?", {Ocod}).Campo(0).toString(),
                 QString("ROSSI MARIO"));
        QCOMPARE(c.Apri("SELECT APROG, DCIMPO FROM DANA WHERE OCOD=?", {Ocod}).Campo(1).toDouble(),
                 1500.0);
        // Exactly one IDFUNI row remains for the subject, holding the file's counter: the old row
        // was replaced, not kept beside the new one.
        RecordSet contatori = c.Apri("SELECT DES FROM DTAB WHERE TIPO='IDFUNI' AND COD=?", {Ocod});
        QCOMPARE(contatori.Riga().value(0).toString(), QString("00044"));
        contatori.Successivo();
        QVERIFY(contatori.Fine());
        QCOMPARE(Fotografia(c).filter("ALTRO"), altro);
    }

    // Ogni difetto rifiuta il file con la sua riga e non cambia nulla.
    void fileDifettosi_data() {
        QTest::addColumn<QString>("righe"); // dopo la riga del soggetto
        QTest::addColumn<QString>("atteso");
        // Builds a full DANA row for A1 with progressive 5 and overrides the given positions.
        const auto dana = [](const QMap<int, QString>& valori) {
            QMap<int, QString> v{{0, "A1"}, {1, "5"}};
            v.insert(valori);
            return RigaFile("DANA", v);
        };
        QTest::newRow("tabella sconosciuta") << "¦DANX¦A1"
                                             << "riga 2 (DANX): «DANX» non è";
        QTest::newRow("valori mancanti") << RigaFile("DANA", {{0, "A1"}}, QChar(0xA6), 3)
                                         << "riga 2 (DANA): 3 valori invece di 47";
        QTest::newRow("valori in più") << dana({}) + "¦"
                                       << "48 valori invece di 47";
        QTest::newRow("riga di un altro soggetto")
            << dana({{0, "ALTRO"}}) << "la riga è del soggetto «ALTRO», non di «A1»";
        QTest::newRow("contatore di un altro soggetto")
            << RigaFile("DTAB", {{0, "IDFUNI"}, {1, "ALTRO"}, {2, "00001"}})
            << "riga 2 (DTAB): la riga è del soggetto «ALTRO»";
        QTest::newRow("secondo soggetto")
            << RigaFile("DOPE", {{0, "A1"}}) << "riga 2 (DOPE): una seconda riga del soggetto";
        QTest::newRow("numero progressivo ripetuto")
            << dana({}) + "\r\n" + dana({})
            << "riga 3 (DANA): il numero progressivo 5 compare già alla riga 2";
        QTest::newRow("numero progressivo ripetuto fuori ordine")
            << dana({}) + "\r\n" + dana({{1, "3"}}) + "\r\n" + dana({{1, "6"}}) + "\r\n" +
                   dana({{1, "3"}})
            << "riga 5 (DANA): il numero progressivo 3 compare già alla riga 3";
        QTest::newRow("importo illeggibile")
            << dana({{27, "12a"}}) << "colonna DCIMPO: «12a» non è un numero";
        QTest::newRow("data illeggibile")
            << dana({{7, "32/01/1970"}}) << "colonna ANASD: «32/01/1970»";
        QTest::newRow("casella illeggibile") << dana({{11, "2"}}) << "colonna COI: «2» non è 0 o 1";
        QTest::newRow("testo troppo lungo") << dana({{3, "ITA"}}) << "colonna ASTATO: 3 caratteri";
        // Character positions count from 1, so the NUL after "VIA" is character 4.
        QTest::newRow("NUL in un testo") << dana({{15, QString("VIA") + QChar(0) + "X"}})
                                         << "riga 2 (DANA): colonna A1VIA: contiene un carattere "
                                            "nullo (NUL) al carattere 4";
        QTest::newRow("carattere di controllo in un testo")
            << dana({{4, "ROSSI\x7F"}})
            << "colonna ACOG: contiene il carattere di controllo U+007F al carattere 6";
        QTest::newRow("tabulazione in un importo")
            << dana({{27, "\t12,5"}}) << "colonna DCIMPO: contiene una tabulazione (TAB)";
        const QString storico = RigaFile("DSTO", {{0, "A1"}, {1, "5"}, {39, "2008"}});
        QTest::newRow("storico ripetuto")
            << storico + "\r\n" + storico
            << "riga 3 (DSTO): il beneficiario 5 dell'anno 2008 compare già alla riga 2";
        const QString contatore = RigaFile("DTAB", {{0, "IDFUNI"}, {1, "A1"}, {2, "00001"}});
        QTest::newRow("secondo contatore")
            << contatore + "\r\n" + contatore
            << "riga 3 (DTAB): il contatore degli identificativi compare già alla riga 2";
    }
    void fileDifettosi() {
        QFETCH_GLOBAL(QString, motore);
        QFETCH(QString, righe);
        QFETCH(QString, atteso);
        BancaDatiProva db(motore, &SenzaRiferimenti);
        Connessione& c = db.c();
        Archivio(c);
        const QStringList prima = Fotografia(c);
        const QString file = db.cartella() + "/b.DRS";
        Scrivi(file, RigaFile("DOPE", {{0, Ocod}}) + "\r\n" + righe + "\r\n");
        // VerificaFileBackup classifies the file without the database and must already call it
        // faulty.
        QVERIFY(VerificaFileBackup(file).esito == VerificaBackup::Esito::Difettoso);
        try {
            RipristinaBackup(c, file, db.programma(), Oggi);
            QFAIL("ripristinato un file difettoso");
        } catch (const ErroreVelta& e) {
            QVERIFY2(e.messaggio().contains(atteso), qPrintable(e.messaggio()));
            QVERIFY(e.messaggio().contains("Il database non è stato modificato"));
        }
        // Neither the data nor the safety copy exists afterwards: the file is refused before
        // anything is written.
        QCOMPARE(Fotografia(c), prima);
        QVERIFY(!QFile::exists(db.programma().CopiaDiSicurezza(Ocod, Oggi)));
    }

    // A first line that is not a DOPE line, or any other text, means the file is not a backup; an
    // empty file is unreadable. A subject code holding "../" makes the file faulty, since the code
    // goes into file names such as the safety copy's.
    void fileNonDiBackup_data() {
        QTest::addColumn<QByteArray>("contenuto");
        QTest::addColumn<int>("esito");
        QTest::newRow("prima riga di beneficiari") << QByteArray("\xA6"
                                                                 "DANA\xA6"
                                                                 "A1\xA6"
                                                                 "1\r\n")
                                                   << int(VerificaBackup::Esito::NonBackup);
        QTest::newRow("un altro testo")
            << QByteArray("ciao\r\n") << int(VerificaBackup::Esito::NonBackup);
        QTest::newRow("vuoto") << QByteArray() << int(VerificaBackup::Esito::Illeggibile);
        QTest::newRow("codice che esce dalla cartella") << QByteArray("\xA6"
                                                                      "DOPE\xA6"
                                                                      "../x") +
                                                               QByteArray(18, '\xA6') + "\r\n"
                                                        << int(VerificaBackup::Esito::Difettoso);
    }
    void fileNonDiBackup() {
        QFETCH_GLOBAL(QString, motore);
        QFETCH(QByteArray, contenuto);
        QFETCH(int, esito);
        // Runs only on the sqlite row, because no database is used.
        if (motore != "sqlite")
            QSKIP("non tocca il database");
        QTemporaryDir dir;
        const QString file = dir.filePath("b.DRS");
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(contenuto);
        f.close();
        const VerificaBackup v = VerificaFileBackup(file);
        QCOMPARE(int(v.esito), esito);
        if (esito == int(VerificaBackup::Esito::NonBackup))
            QCOMPARE(v.messaggio, TestoNonBackup);
        // A path with no file is also unreadable.
        QVERIFY(VerificaFileBackup(dir.filePath("manca.DRS")).esito ==
                VerificaBackup::Esito::Illeggibile);
    }

    // Un guasto dopo la copia di sicurezza (alla prima cancellazione, o a metà delle righe)
    // lascia il database com'era; la copia c'è già e si ripristina come ogni backup.
    void guastoDuranteIlRipristino_data() {
        QTest::addColumn<QString>("evento");
        QTest::newRow("prima cancellazione") << "DELETE ON DOPE";
        // The triggers fire before the first DOPE delete or before the first DSTO insert, both
        // after the safety copy is written.
        QTest::newRow("a metà delle righe") << "INSERT ON DSTO";
    }
    void guastoDuranteIlRipristino() {
        QFETCH_GLOBAL(QString, motore);
        QFETCH(QString, evento);
        BancaDatiProva db(motore, &SenzaRiferimenti);
        Connessione& c = db.c();
        Archivio(c);
        TogliNull(c);
        const QString file = db.cartella() + "/b.DRS";
        CreaBackup(c, Ocod, file);
        // Changing the data after the backup makes the database differ from the file, so the
        // safety copy must hold CAMBIATO and each later step can be told apart.
        c.Esegui("UPDATE DANA SET ACOG='CAMBIATO' WHERE OCOD=? AND APROG=1", {Ocod});
        const QStringList prima = Fotografia(c);
        // On the server the trigger needs a PL/pgSQL function; on SQLite, RAISE(ABORT) inside the
        // trigger is enough. Both make the statement fail with the same text.
        if (db.server()) {
            c.Esegui("CREATE FUNCTION guasto() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION "
                     "'guasto del disco'; END $$ LANGUAGE plpgsql");
            c.Esegui("CREATE TRIGGER guasto BEFORE " + evento +
                     " FOR EACH ROW EXECUTE FUNCTION guasto()");
        } else {
            c.Esegui("CREATE TRIGGER guasto BEFORE " + evento +
                     " BEGIN SELECT RAISE(ABORT, 'guasto del disco'); END");
        }
        try {
            RipristinaBackup(c, file, db.programma(), Oggi);
            QFAIL("il guasto non ha fermato il ripristino");
        } catch (const ErroreVelta& e) {
            QVERIFY2(e.messaggio().contains("guasto del disco"), qPrintable(e.messaggio()));
            QVERIFY(e.messaggio().contains("com'era prima del ripristino"));
        }
        // CASCADE also drops the trigger that depends on the function.
        c.Esegui(db.server() ? "DROP FUNCTION guasto() CASCADE" : "DROP TRIGGER guasto");
        QCOMPARE(Fotografia(c), prima);

        const QString copia = db.programma().CopiaDiSicurezza(Ocod, Oggi);
        QVERIFY(ContenutoDelFile(copia).contains("CAMBIATO"));
        // Restoring the backup removes CAMBIATO; restoring the safety copy like any backup brings
        // it back.
        RipristinaBackup(c, file, db.programma(), Oggi.addDays(1));
        QVERIFY(!Fotografia(c).join("\n").contains("CAMBIATO"));
        RipristinaBackup(c, copia, db.programma(), Oggi.addDays(1));
        QCOMPARE(Fotografia(c), prima);
    }

    // Due ripristini nello stesso giorno: la copia del primo (i dati di prima di tutto)
    // resta, con un numero; la più recente ha il nome solito.
    void dueRipristiniNelloStessoGiorno() {
        QFETCH_GLOBAL(QString, motore);
        BancaDatiProva db(motore, &SenzaRiferimenti);
        Connessione& c = db.c();
        Archivio(c);
        const QString file = db.cartella() + "/b.DRS";
        CreaBackup(c, Ocod, file);
        c.Esegui("UPDATE DANA SET ACOG='ORIGINALE' WHERE OCOD=?", {Ocod});
        // The first restore copies the data holding ORIGINALE. The second, on the same day, takes
        // the usual name for its copy, and the first copy stays under the name with "-1".
        RipristinaBackup(c, file, db.programma(), Oggi);
        RipristinaBackup(c, file, db.programma(), Oggi);
        const QString copia = db.programma().CopiaDiSicurezza(Ocod, Oggi);
        QVERIFY(!ContenutoDelFile(copia).contains("ORIGINALE"));
        QVERIFY(ContenutoDelFile(db.cartella() + "/BFRR_A1_20090401-1.COR").contains("ORIGINALE"));
    }

    // Il database bloccato da un'altra postazione: il ripristino non parte e lo dice.
    void databaseBloccato() {
        QFETCH_GLOBAL(QString, motore);
        if (motore != "sqlite")
            QSKIP("il blocco del file è di SQLite");
        BancaDatiProva db(motore, &SenzaRiferimenti);
        Archivio(db.c());
        const QString file = db.cartella() + "/b.DRS";
        CreaBackup(db.c(), Ocod, file);
        const QStringList prima = Fotografia(db.c());
        // Two more SQLite connections to the same file. The other one keeps an uncommitted update,
        // so the restore on the third connection cannot get the file's lock.
        std::unique_ptr<Connessione> altra(
            Connessione::ApriSqlite(db.programma().Database(), false, 200));
        std::unique_ptr<Connessione> mia(
            Connessione::ApriSqlite(db.programma().Database(), false, 200));
        altra->Inizia();
        altra->Esegui("UPDATE DOPE SET ORAG='ALTRA' WHERE OCOD=?", {Ocod});
        try {
            RipristinaBackup(*mia, file, db.programma(), Oggi);
            QFAIL("ripristino eseguito con il database bloccato");
        } catch (const ErroreVelta& e) {
            QVERIFY2(e.messaggio().contains("com'era prima del ripristino"),
                     qPrintable(e.messaggio()));
        }
        // Rolling back the other change must leave the snapshot taken before, which shows the
        // failed restore wrote nothing.
        altra->Annulla();
        QCOMPARE(Fotografia(db.c()), prima);
    }

    // Il ripristino mentre un'altra postazione sta importando beneficiari del soggetto (il
    // soggetto è bloccato, due righe scritte e non ancora confermate): il ripristino aspetta
    // che finisca, così la copia di sicurezza dei dati sostituiti contiene anche quelle righe.
    void aspettaChiLavoraSulSoggetto() {
        QFETCH_GLOBAL(QString, motore);
        BancaDatiProva db(motore, &SenzaRiferimenti);
        Archivio(db.c());
        const QString file = db.cartella() + "/b.DRS";
        CreaBackup(db.c(), Ocod, file);
        Connessione& altra = db.c();
        // On the test's connection, a transaction locks A1's DOPE row with the engine's row-lock
        // clause and adds two uncommitted beneficiaries.
        Transazione lavoro(altra);
        altra.Apri("SELECT * FROM DOPE WHERE OCOD=?" + altra.dialetto().BloccoRighe(), {Ocod});
        InserisciBeneficiario(altra, Ocod, 4);
        InserisciBeneficiario(altra, Ocod, 5);
        EsitoRipristino esito;
        // AltraPostazione runs the restore on its own connection; before the commit,
        // QualcunoAspetta must report it waiting.
        AltraPostazione ripristino(db.programma(), [&](Connessione& c) {
            esito = RipristinaBackup(c, file, db.programma(), Oggi);
        });
        QVERIFY(AltraPostazione::QualcunoAspetta(db.programma()));
        lavoro.Conferma();
        // After the commit the restore goes on, and Fine must give an empty string.
        QCOMPARE(ripristino.Fine(), QString());
        // The restore saw 5 beneficiaries, the 3 that were there plus the 2 just committed, and
        // its safety copy holds all 5.
        QCOMPARE(esito.prima.value("DANA"), 5);
        const VerificaBackup copia = VerificaFileBackup(esito.copia);
        QCOMPARE(copia.contenuto.righe.value("DANA"), 5);
        QCOMPARE(esito.dopo.value("DANA"), 3);
    }

    // Disco pieno a metà del salvataggio: il file di prima resta, nessun pezzo accanto.
    void discoPieno() {
        QFETCH_GLOBAL(QString, motore);
        if (motore != "sqlite")
            QSKIP("il disco è quello del file, non del motore");
        QTemporaryDir piccolo;
        // A 64 KiB tmpfs is mounted over the temporary folder; mount needs root, so the test is
        // skipped otherwise.
        if (::mount("tmpfs", qPrintable(piccolo.path()), "tmpfs", 0, "size=64k") != 0)
            QSKIP("non si può montare un tmpfs di prova (servono i permessi di root)");
        BancaDatiProva db(motore, &SenzaRiferimenti);
        InserisciSoggetto(db.c(), Ocod);
        // 600 beneficiaries make a backup too large for the 64 KiB disk.
        for (int p = 1; p <= 600; ++p)
            InserisciBeneficiario(db.c(), Ocod, p);
        const QString file = piccolo.path() + "/b.DRS";
        Scrivi(file, "il backup di ieri");
        QString messaggio;
        try {
            CreaBackup(db.c(), Ocod, file);
        } catch (const ErroreVelta& e) {
            messaggio = e.messaggio();
        }
        const QByteArray rimasto = ContenutoDelFile(file);
        // Read before unmounting, because the files vanish with the tmpfs; Hidden also lists
        // dot-files that a temporary write could leave.
        const QStringList presenti = QDir(piccolo.path()).entryList(QDir::Files | QDir::Hidden);
        ::umount(qPrintable(piccolo.path()));
        // If CreaBackup did not throw, messaggio stays empty and this check fails.
        QVERIFY2(messaggio.contains("b.DRS"), qPrintable(messaggio));
        QCOMPARE(rimasto, QByteArray("il backup di ieri"));
        QCOMPARE(presenti, QStringList{"b.DRS"});
    }

    // Un valore che il file non può portare, o che il ripristino rifiuterebbe, ferma il
    // salvataggio con la riga e la colonna: il file che c'era resta. La copia di sicurezza si
    // scrive allo stesso modo, e allora il ripristino non parte. Solo SQLite conserva alcuni
    // di questi valori (larghezze non imposte, testi e numeri nelle date).
    void valoriNonScrivibili_data() {
        QTest::addColumn<QString>("colonna");
        QTest::addColumn<QVariant>("valore");
        QTest::addColumn<bool>("soloSqlite");
        QTest::addColumn<QString>("atteso");
        const QString aCapo = "un a capo o il carattere ¦";
        const QString controllo = "contiene ";
        QTest::newRow("separatore") << "A1VIA" << QVariant("A¦B") << false << aCapo;
        QTest::newRow("a capo") << "A1VIA" << QVariant("A\r\nB") << false << aCapo;
        QTest::newRow("fuori da Windows-1252")
            << "A1VIA" << QVariant("ŁÓDŹ") << false << "fuori da Windows-1252";
        QTest::newRow("tabulazione")
            << "A1VIA" << QVariant("A\tB") << false << controllo + "una tabulazione (TAB)";
        QTest::newRow("NUL") << "A1VIA" << QVariant(QString("A") + QChar(0) + "B") << true
                             << controllo + "un carattere nullo (NUL)";
        // 1 << 20 = 1048576 characters, against the 70 allowed for ACOG.
        QTest::newRow("cognome di 1 MB") << "ACOG" << QVariant(QString(1 << 20, 'X')) << true
                                         << "1048576 caratteri, al massimo 70";
        QTest::newRow("indirizzo libero di 100 000 caratteri")
            << "A2LIBERO" << QVariant(QString(100000, 'Y')) << true
            << "100000 caratteri, al massimo 149";
        QTest::newRow("casella a 7") << "TRC" << QVariant(7) << false << "«7» non è 0 o 1";
        QTest::newRow("testo in una data")
            << "ANASD" << QVariant("ieri") << true << "«ieri» non è una data";
        QTest::newRow("numero in una data")
            << "ANASD" << QVariant(12345) << true << "«12345» non è una data";
        QTest::newRow("testo lungo in una data")
            << "DCDATA" << QVariant(QString(100000, 'x')) << true << "xxxxx…» non è una data";
    }
    void valoriNonScrivibili() {
        QFETCH_GLOBAL(QString, motore);
        QFETCH(QString, colonna);
        QFETCH(QVariant, valore);
        QFETCH(bool, soloSqlite);
        QFETCH(QString, atteso);
        if (soloSqlite && motore != "sqlite")
            QSKIP("il server non conserva questo valore");
        BancaDatiProva db(motore, &SenzaRiferimenti);
        Connessione& c = db.c();
        InserisciSoggetto(c, Ocod);
        InserisciBeneficiario(c, Ocod, 4, {{colonna, valore}});
        // Riga, colonna e problema; il nome, se non è lui il valore sbagliato; mai un valore
        // lungo per intero.
        const auto nomina = [&](const QString& messaggio) {
            return messaggio.contains("colonna " + colonna + " del beneficiario 4") &&
                   messaggio.contains("(DANA)") && messaggio.contains(atteso) &&
                   (colonna == "ACOG" || messaggio.contains("«COGNOME4 NOME»")) &&
                   messaggio.size() < 1000;
        };
        const QString file = db.cartella() + "/b.DRS";
        Scrivi(file, "il backup di ieri");
        try {
            CreaBackup(c, Ocod, file);
            QFAIL("scritto un valore che il file non può portare");
        } catch (const ErroreVelta& e) {
            QVERIFY2(nomina(e.messaggio()), qPrintable(e.messaggio().left(1000)));
        }
        QCOMPARE(ContenutoDelFile(file), QByteArray("il backup di ieri"));
        // Only one file matching b.DRS* remains: no temporary piece beside it.
        QCOMPARE(QDir(db.cartella()).entryList({"b.DRS*"}, QDir::Files | QDir::Hidden).size(), 1);

        const QStringList prima = Fotografia(c);
        // The file now holds just a valid DOPE line. The restore must still fail, because the
        // safety copy of the current data meets the same bad value. The database must stay as it
        // was, with no copy file left.
        Scrivi(file, RigaFile("DOPE", {{0, Ocod}}) + "\r\n");
        try {
            RipristinaBackup(c, file, db.programma(), Oggi);
            QFAIL("ripristino eseguito senza una copia di sicurezza fedele");
        } catch (const ErroreVelta& e) {
            QVERIFY2(nomina(e.messaggio()), qPrintable(e.messaggio().left(1000)));
            QVERIFY(e.messaggio().contains("com'era prima del ripristino"));
        }
        QCOMPARE(Fotografia(c), prima);
        QVERIFY(!QFile::exists(db.programma().CopiaDiSicurezza(Ocod, Oggi)));
    }

    // Lo storico tiene una riga per beneficiario e anno: due righe dello stesso anno non
    // entrano nel file (il ripristino le rifiuterebbe), due anni diversi sì.
    void storicoRipetuto_data() {
        QTest::addColumn<QString>("anno");
        QTest::addColumn<bool>("scritto");
        QTest::newRow("stesso anno") << "2008" << false;
        QTest::newRow("anni diversi") << "2009" << true;
    }
    void storicoRipetuto() {
        QFETCH_GLOBAL(QString, motore);
        QFETCH(QString, anno);
        QFETCH(bool, scritto);
        BancaDatiProva db(motore, &SenzaRiferimenti);
        Connessione& c = db.c();
        InserisciSoggetto(c, Ocod);
        // Beneficiary 4 gets two DSTO rows copied from DANA, the second after UCANNO becomes
        // "anno"; with the same year the two rows repeat.
        InserisciBeneficiario(c, Ocod, 4, {{"UCANNO", "2008"}});
        c.Esegui("INSERT INTO DSTO SELECT * FROM DANA");
        c.Esegui("UPDATE DANA SET UCANNO=?", {anno});
        c.Esegui("INSERT INTO DSTO SELECT * FROM DANA");
        const QString file = db.cartella() + "/b.DRS";
        Scrivi(file, "il backup di ieri");
        try {
            CreaBackup(c, Ocod, file);
            QVERIFY2(scritto, "scritte due righe di storico dello stesso anno");
            // A file that was written must also verify as valid.
            QVERIFY(VerificaFileBackup(file).esito == VerificaBackup::Esito::Valido);
        } catch (const ErroreVelta& e) {
            QVERIFY2(!scritto, qPrintable(e.messaggio()));
            QVERIFY2(e.messaggio().contains("beneficiario 4 «COGNOME4 NOME» (DSTO)") &&
                         e.messaggio().contains("dell'anno 2008"),
                     qPrintable(e.messaggio()));
            // After the refusal the earlier file is still there, unchanged.
            QCOMPARE(ContenutoDelFile(file), QByteArray("il backup di ieri"));
        }
    }
};

QTEST_GUILESS_MAIN(TestBackup)
#include "tst_backup.moc"
