/*
 * Tests the creation of a communication file from the DANA rows of one subject, run once per
 * database engine named in each row's "motore" column. Each test gets a fresh test database
 * holding subject Ocod and a fresh temporary output folder. It fills beneficiaries, calls
 * CreaComunicazione with a request built by Richiesta, and then checks three things: the
 * fixed-width lines of the written file, the DANA and DSTO columns and the DTAB identifier
 * counter, and the register entry with the rebuilt or kept file. Failure tests take a Fotografia
 * snapshot first and require it unchanged afterwards, with no output file left behind.
 */
#include "base/errore.h"
#include "base/valori.h"
#include "comunicazione/completamento.h"
#include "comunicazione/creazione.h"
#include "comunicazione/filecomunicazione.h"
#include "comunicazione/fileconservato.h"
#include "comunicazione/registro.h"
#include "dati/recordset.h"
#include "supporto/bancadatiprova.h"
#include "supporto/righeprova.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <sys/mount.h>

namespace {

// Creation options with both flags off, passed to every test database built in init.
const OpzioniCreazione SenzaRiferimenti{false, false};
// Eleven-character subject code; it opens every identifier that Id builds.
const QString Ocod = "01234567890";
// A null QVariant that still carries the QDate type, so the column receives a typed Null date
// rather than an untyped Null.
const QVariant DataNulla = QVariant(QMetaType::fromType<QDate>());

// Returns the file's lines split on '\n', each still ending with its CR, which is why records are
// checked as 2901 bytes long; a file that cannot be opened yields an empty list.
QList<QByteArray> Righe(const QString& percorso) {
    QFile file(percorso);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> righe = file.readAll().split('\n');
    // The split leaves an empty piece after the final newline; dropping it makes the list size
    // equal the record count.
    righe.removeLast(); // dopo l'ultimo CR LF
    return righe;
}

// Takes the field between 1-based inclusive positions da and a, as a record layout numbers them:
// Campo(r, 57, 65) is r.mid(56, 9).
QByteArray Campo(const QByteArray& riga, int da, int a) {
    return riga.mid(da - 1, a - da + 1);
}

// Builds the expected record identifier: Id("2008", 1) is "01234567890-2008-00001" (22 characters)
// padded with ten spaces to 32.
QString Id(const QString& anno, int numero) {
    return (Ocod + "-" + anno + "-" + QString("%1").arg(numero, 5, 10, QChar('0')))
        .leftJustified(32);
}

} // namespace

// Every test method has a _data companion supplying at least the "motore" column, because init
// fetches it for every row.
class TestCreazione : public QObject {
    Q_OBJECT
    std::unique_ptr<BancaDatiProva> db;
    // Output folder for the written files, replaced in each init so that file names such as c.TXT
    // never collide between tests.
    std::unique_ptr<QTemporaryDir> uscita;

    // Default request: year 2008, file c.TXT in the output folder, and the log file of the test
    // program. oggi is fixed at 1 April 2009, so the creation date written in the header is always
    // "01042009".
    RichiestaComunicazione Richiesta(const QString& anno = "2008", const QString& nome = "c.TXT") {
        RichiestaComunicazione r;
        r.ocod = Ocod;
        r.anno = anno;
        r.percorso = uscita->path() + "/" + nome;
        r.fileLog = db->programma().Log();
        r.oggi = QDate(2009, 4, 1);
        return r;
    }
    // Reads one column of the first row of the table for Ocod and the given APROG; the text
    // "<nessuna riga>" stands for no such row, so tests can compare it like any value.
    QVariant Valore(const QString& tabella, int aprog, const QString& colonna) {
        RecordSet rs =
            db->c().Apri("SELECT * FROM " + tabella + " WHERE OCOD=? AND APROG=?", {Ocod, aprog});
        return rs.Fine() ? QVariant("<nessuna riga>") : rs.Campo(colonna);
    }
    // Current DES of the IDFUNI counter row for Ocod in DTAB, or "<nessuno>" if that row does not
    // exist. The tests show it holds the last number issued, zero-padded to five digits.
    QString Contatore() {
        RecordSet rs = db->c().Apri("SELECT DES FROM DTAB WHERE TIPO='IDFUNI' AND COD=?", {Ocod});
        return rs.Fine() ? QString("<nessuno>") : rs.Campo(0).toString();
    }

private slots:
    // A new database and folder for each data row, with the subject already present so that
    // CreaComunicazione finds it.
    void init() {
        QFETCH(QString, motore);
        db = std::make_unique<BancaDatiProva>(motore, &SenzaRiferimenti);
        uscita = std::make_unique<QTemporaryDir>();
        InserisciSoggetto(db->c(), Ocod);
    }
    // Releasing the database here makes the next row start from an empty one.
    void cleanup() { db.reset(); }

    void primaComunicazione_data() { Prova::RighePerMotore(); }
    // Three rows, with row 3 left out by ADACO "0", so two records go to the file. The progress
    // callback must be called once per record, with fatti counting 1, 2 against a total of 2.
    void primaComunicazione() {
        InserisciBeneficiario(db->c(), Ocod, 2);
        InserisciBeneficiario(db->c(), Ocod, 1, {{"ANASD", DataNulla}});
        InserisciBeneficiario(db->c(), Ocod, 3, {{"ADACO", "0"}});
        QCOMPARE(ContaDaComunicare(db->c(), Ocod), 2);
        int avanzamenti = 0;
        const EsitoComunicazione esito =
            CreaComunicazione(db->c(), Richiesta(), [&](int fatti, int totale) {
                QCOMPARE(totale, 2);
                QCOMPARE(fatti, ++avanzamenti);
            });
        QCOMPARE(esito.beneficiari, 2);
        QCOMPARE(avanzamenti, 2);

        // Expected file: a header, two records and a trailer, each 2900 characters followed by CR
        // LF.
        const QList<QByteArray> righe = Righe(Richiesta().percorso);
        QCOMPARE(righe.size(), 4);
        for (const QByteArray& r : righe)
            QCOMPARE(r.size(), 2901); // 2900 caratteri e CR
        // The header and trailer are told apart by their leading characters.
        QCOMPARE(righe[0].left(8), QByteArray("0EUSDI28"));
        QCOMPARE(righe[3].left(1), QByteArray("9"));
        // In ordine di APROG; la data Null diventa zeri.
        QCOMPARE(Campo(righe[1], 57, 65), QByteArray("COGNOME1 "));
        QCOMPARE(Campo(righe[1], 48, 55), QByteArray("00000000"));
        QCOMPARE(Campo(righe[2], 48, 55), QByteArray("19700305"));
        QCOMPARE(Campo(righe[1], 2411, 2442), Id("2008", 1).toLatin1());
        QCOMPARE(Campo(righe[2], 2411, 2442), Id("2008", 2).toLatin1());
        // Two identifiers issued, so the counter now reads 00002.
        QCOMPARE(Contatore(), QString("00002"));

        // After creation the DANA row and its DSTO copy agree: the new identifier and year are
        // set, ADACO is back to "0", and the Null ANASD and A2VIA are stored as 1899-12-30 and an
        // empty string.
        for (const QString& tabella : {QString("DANA"), QString("DSTO")}) {
            QCOMPARE(Valore(tabella, 1, "IDREC").toString(), Id("2008", 1));
            QCOMPARE(Valore(tabella, 1, "UCANNO").toString(), QString("2008"));
            QCOMPARE(Valore(tabella, 1, "ADACO").toString(), QString("0"));
            QCOMPARE(Valore(tabella, 1, "ANASD"), QVariant(QDate(1899, 12, 30)));
            QCOMPARE(Valore(tabella, 1, "A2VIA"), QVariant(QString("")));
            QCOMPARE(Valore(tabella, 1, "ADACOT").toString(), QString("1"));
        }
        // The unmarked row 3 gets no history row.
        QCOMPARE(Valore("DSTO", 3, "APROG").toString(), QString("<nessuna riga>"));

        // La creazione seguente continua il contatore.
        db->c().Esegui("UPDATE DANA SET ADACO='1' WHERE APROG=3");
        CreaComunicazione(db->c(), Richiesta("2008", "d.TXT"));
        QCOMPARE(Valore("DANA", 3, "IDREC").toString(), Id("2008", 3));
        QCOMPARE(Contatore(), QString("00003"));
    }

    void correzioneEStoricoDiUnaRiga_data() { Prova::RighePerMotore(); }
    // Row 1 is first sent in 2007, then marked again with ADACOT "2" and a changed ACOG. The 2008
    // record starts with type "2", carries the old 2007 identifier at 2481–2512 and a new one at
    // 2411–2442.
    void correzioneEStoricoDiUnaRiga() {
        InserisciBeneficiario(db->c(), Ocod, 1);
        CreaComunicazione(db->c(), Richiesta("2007"));
        QCOMPARE(Valore("DSTO", 1, "UCANNO").toString(), QString("2007"));
        const QString vecchio = Id("2007", 1);
        db->c().Esegui("UPDATE DANA SET ADACO='1', ADACOT='2', ACOG='CORRETTO'");
        CreaComunicazione(db->c(), Richiesta("2008", "d.TXT"));
        const QList<QByteArray> righe = Righe(Richiesta("2008", "d.TXT").percorso);
        QCOMPARE(Campo(righe[1], 1, 1), QByteArray("2"));
        QCOMPARE(Campo(righe[1], 2481, 2512), vecchio.toLatin1());
        // The counter is shared across years for the subject: the 2007 run used 1, so the 2008 run
        // issues 2.
        QCOMPARE(Campo(righe[1], 2411, 2442), Id("2008", 2).toLatin1());
        QCOMPARE(Valore("DANA", 1, "IDREC").toString(), Id("2008", 2));
        // The 2007 history row is replaced, not joined: DSTO ends with one row holding the 2008
        // year, the corrected ACOG and the new identifier.
        RecordSet storico = db->c().Apri("SELECT * FROM DSTO");
        QCOMPARE(storico.Conteggio(), 1);
        QCOMPARE(storico.Campo("UCANNO").toString(), QString("2008"));
        QCOMPARE(storico.Campo("ACOG").toString(), QString("CORRETTO"));
        QCOMPARE(storico.Campo("IDREC").toString(), Id("2008", 2));
    }

    void storicoDelleRigheNonSegnateResta_data() { Prova::RighePerMotore(); }
    // Only row 2 is marked at first, so it receives number 1. Afterwards rows 1 and 3 get numbers
    // 2 and 3 while row 2's history keeps its old ACOG and identifier, even though DANA changed.
    void storicoDelleRigheNonSegnateResta() {
        for (int p = 1; p <= 3; ++p)
            InserisciBeneficiario(db->c(), Ocod, p, {{"ADACO", p == 2 ? "1" : "0"}});
        CreaComunicazione(db->c(), Richiesta());
        // La riga 2, comunicata, viene cambiata senza segnarla; le sue vicine si comunicano.
        db->c().Esegui("UPDATE DANA SET ACOG='MODIFICATO' WHERE APROG=2");
        db->c().Esegui("UPDATE DANA SET ADACO='1' WHERE APROG<>2");
        CreaComunicazione(db->c(), Richiesta("2008", "d.TXT"));
        QCOMPARE(Valore("DSTO", 2, "ACOG").toString(), QString("COGNOME2"));
        QCOMPARE(Valore("DSTO", 2, "IDREC").toString(), Id("2008", 1));
        QCOMPARE(Valore("DSTO", 3, "IDREC").toString(), Id("2008", 3));
    }

    void annoScelto_data() { Prova::RighePerMotore(); }
    // NomeFileProposto builds "CDR", the code, an underscore and the year. The chosen year goes to
    // header positions 330–333, the creation date to 334–341 as day, month and year, and the year
    // into the identifier and UCANNO.
    void annoScelto() {
        InserisciBeneficiario(db->c(), Ocod, 1);
        QCOMPARE(NomeFileProposto(Ocod, "2007"), "CDR" + Ocod + "_2007.TXT");
        CreaComunicazione(db->c(), Richiesta("2007"));
        // Richiesta() and Richiesta("2007") name the same c.TXT, so the default request reads the
        // file just written.
        const QList<QByteArray> righe = Righe(Richiesta().percorso);
        QCOMPARE(Campo(righe[0], 330, 333), QByteArray("2007"));
        QCOMPARE(Campo(righe[0], 334, 341), QByteArray("01042009"));
        QCOMPARE(Campo(righe[1], 2411, 2442), Id("2007", 1).toLatin1());
        QCOMPARE(Valore("DANA", 1, "UCANNO").toString(), QString("2007"));
        // A two-digit year is refused with ErroreVelta.
        QVERIFY_THROWS_EXCEPTION(ErroreVelta, CreaComunicazione(db->c(), Richiesta("07", "e.TXT")));
    }

    // Il nome predefinito è già il file di una comunicazione del registro: si propone il
    // primo nome libero, perché un Invio non sostituisca quel file.
    void nomeLiberoDopoUnaComunicazione_data() { Prova::RighePerMotore(); }
    // PercorsoProposto skips both names recorded in the register and names already present on
    // disk. With nothing recorded it proposes the default name; once c is written it proposes _2,
    // and once _2 exists as a file it proposes _3.
    void nomeLiberoDopoUnaComunicazione() {
        InserisciBeneficiario(db->c(), Ocod, 1);
        const QString predefinito = NomeFileProposto(Ocod, "2007");
        QCOMPARE(PercorsoProposto(db->c(), uscita->path(), Ocod, "2007"),
                 uscita->filePath(predefinito));
        CreaComunicazione(db->c(), Richiesta("2007", predefinito));
        QCOMPARE(PercorsoProposto(db->c(), uscita->path(), Ocod, "2007"),
                 uscita->filePath("CDR" + Ocod + "_2007_2.TXT"));
        // Only creates the empty file, so that the next proposal must step past it.
        QFile(uscita->filePath("CDR" + Ocod + "_2007_2.TXT")).open(QIODevice::WriteOnly);
        QCOMPARE(PercorsoProposto(db->c(), uscita->path(), Ocod, "2007"),
                 uscita->filePath("CDR" + Ocod + "_2007_3.TXT"));
    }

    void nessunaRigaSegnata_data() { Prova::RighePerMotore(); }
    // With no row marked, creation still writes a file of header and trailer only. The two lines
    // differ only in their first character, and the database stays exactly as the snapshot.
    void nessunaRigaSegnata() {
        InserisciBeneficiario(db->c(), Ocod, 1, {{"ADACO", "0"}});
        const QStringList prima = Fotografia(db->c());
        QCOMPARE(CreaComunicazione(db->c(), Richiesta()).beneficiari, 0);
        const QList<QByteArray> righe = Righe(Richiesta().percorso);
        QCOMPARE(righe.size(), 2);
        QCOMPARE(righe[1].mid(1), righe[0].mid(1));
        QCOMPARE(Fotografia(db->c()), prima);
    }

    void righeConErroriRestanoFuori_data() { Prova::RighePerMotore(); }
    // A row with AERR "1" is counted as excluded and stays out: three file lines, still marked, no
    // identifier and no history.
    void righeConErroriRestanoFuori() {
        InserisciBeneficiario(db->c(), Ocod, 1);
        InserisciBeneficiario(db->c(), Ocod, 2, {{"AERR", "1"}});
        QCOMPARE(ContaEsclusePerErrori(db->c(), Ocod), 1);
        QCOMPARE(CreaComunicazione(db->c(), Richiesta()).beneficiari, 1);
        QCOMPARE(Righe(Richiesta().percorso).size(), 3);
        QCOMPARE(Valore("DANA", 2, "ADACO").toString(), QString("1"));
        QCOMPARE(Valore("DANA", 2, "IDREC").toString(), QString(""));
        QCOMPARE(Valore("DSTO", 2, "APROG").toString(), QString("<nessuna riga>"));
    }

    void registro_data() { Prova::RighePerMotore(); }
    // With debug set, the log prepared by Registro::Prepara receives its header line, one "Legge"
    // line for the single marked beneficiary (row 2 is unmarked), and one "Storico" line per DANA
    // column. The trailing CR LF leaves one empty piece, hence 2 + colonne + 1.
    void registro() {
        InserisciBeneficiario(db->c(), Ocod, 1);
        InserisciBeneficiario(db->c(), Ocod, 2);
        db->c().Esegui("UPDATE DANA SET ADACO='0' WHERE APROG=2");
        Registro::Prepara(db->programma().Log());
        RichiestaComunicazione r = Richiesta();
        r.debug = true;
        CreaComunicazione(db->c(), r);
        QFile file(db->programma().Log());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList righe = QString::fromLatin1(file.readAll()).split("\r\n");
        const int colonne = db->c().Apri("SELECT * FROM DANA").NumeroCampi();
        QCOMPARE(righe.size(), 2 + colonne + 1);
        QCOMPARE(righe[0], QString("log VELTA"));
        QCOMPARE(righe[1], QString(" Legge : COGNOME1 NOME"));
        QCOMPARE(righe[2], QString("Storico - Campo 0 Valore: ") + Ocod);
        QCOMPARE(righe[3], QString("Storico - Campo 1 Valore: 1"));
        // The last column line sits at index 1 + colonne and names field colonne - 1, whose value
        // is empty.
        QCOMPARE(righe[1 + colonne], QString("Storico - Campo %1 Valore: ").arg(colonne - 1));
        QCOMPARE(righe.last(), QString());

        // Without debug the log keeps only the header written by Prepara.
        Registro::Prepara(db->programma().Log());
        db->c().Esegui("UPDATE DANA SET ADACO='1'");
        CreaComunicazione(db->c(), Richiesta("2008", "d.TXT"));
        file.close();
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("log VELTA\r\n"));
    }

    // Il registro ricorda la comunicazione: record per tipo, importi per valuta, impronta del
    // file. Rifatta dallo storico è uguale, salvo la data di creazione se la si cambia.
    void registroDelleComunicazioni_data() { Prova::RighePerMotore(); }
    // Rows 1 and 3 have no DCVAL, so their amounts sum under EUR: 1500.5 + 0.25 gives "1.500,75",
    // while row 2 gives "USD 20,00". Two rows have ADACOT 1 and row 3 has 2, so record1 is 2 and
    // record2 is 1.
    void registroDelleComunicazioni() {
        InserisciBeneficiario(db->c(), Ocod, 1, {{"DCIMPO", 1500.5}});
        InserisciBeneficiario(db->c(), Ocod, 2, {{"DCIMPO", 20.0}, {"DCVAL", "USD"}});
        InserisciBeneficiario(db->c(), Ocod, 3,
                              {{"ADACOT", "2"}, {"IDREC", Id("2007", 4)}, {"DCIMPO", 0.25}});
        const EsitoComunicazione e = CreaComunicazione(db->c(), Richiesta());
        const QString file = Richiesta().percorso;
        const VoceRegistro v = *RegistroComunicazioni::Voce(db->c(), e.voce.id);
        QCOMPARE(v.stato, QString("completata"));
        QCOMPARE(v.file, file);
        QCOMPARE(QList<int>({v.primo, v.ultimo, v.record1, v.record2}), QList<int>({1, 3, 2, 1}));
        QCOMPARE(v.totali, QString("EUR 1.500,75; USD 20,00"));
        QCOMPARE(v.sha256, ImprontaDelFile(file));
        // The folder must contain only the final file, with no temporary or hidden files left by
        // writing.
        QCOMPARE(QDir(uscita->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"c.TXT"});

        // Rebuilding from the history without a date must reproduce the written bytes exactly.
        QFile scritto(file);
        QVERIFY(scritto.open(QIODevice::ReadOnly));
        const QByteArray originale = scritto.readAll();
        QCOMPARE(RicostruisciComunicazione(db->c(), v), originale);
        // With a new date only the creation date may differ, once in the header and once in the
        // trailer. Lines are 2902 bytes with CR LF, so in this five-line file of 14510 bytes the
        // trailer begins at 11608, and its date occupies bytes 11941–11948.
        const QByteArray rifatto = RicostruisciComunicazione(db->c(), v, QDate(2010, 1, 2));
        QCOMPARE(rifatto.size(), originale.size());
        for (qsizetype i = 0; i < rifatto.size(); ++i)
            if (rifatto.at(i) != originale.at(i))
                QVERIFY2((i >= 333 && i < 341) ||
                             (i >= rifatto.size() - 2902 + 333 && i < rifatto.size() - 2902 + 341),
                         qPrintable(QString("byte %1 diverso").arg(i)));
        // The header's 0-based bytes 333–340 are positions 334–341, now holding 2 January 2010.
        QCOMPARE(rifatto.mid(333, 8), QByteArray("02012010"));

        // Una riga che non è più nello storico: il file non si rifà e lo dice.
        db->c().Esegui("DELETE FROM DSTO WHERE APROG=2");
        // Once a history row of the communication is missing, the rebuild must throw, and its
        // message must name the missing record's identifier.
        try {
            RicostruisciComunicazione(db->c(), v);
            QFAIL("rifatta una comunicazione senza una sua riga");
        } catch (const ErroreVelta& errore) {
            QVERIFY2(errore.messaggio().contains(Id("2008", 2).trimmed()),
                     qPrintable(errore.messaggio()));
        }
    }

    // Un valore che il file non può portare: la creazione si rifiuta nominando riga e campo,
    // e nulla cambia (database, registro, file).
    void righeDaCorreggereFermanoLaCreazione_data() {
        // Each data row names a column, a value the file cannot carry, and the message fragment
        // expected after the beneficiary's name.
        QTest::addColumn<QString>("motore");
        QTest::addColumn<QString>("colonna");
        QTest::addColumn<QVariant>("valore");
        QTest::addColumn<QString>("atteso");
        for (const QString& m : Prova::Motori()) {
            QTest::addRow("%s a capo", qPrintable(m))
                << m << "A1VIA" << QVariant("VIA\r\nROMA") << "campo A1VIA";
            QTest::addRow("%s importo negativo", qPrintable(m))
                << m << "DCIMPO" << QVariant(-1500.0) << "campo DCIMPO: importo negativo";
            QTest::addRow("%s tipo 3", qPrintable(m))
                << m << "ADACOT" << QVariant("3") << "campo ADACOT";
        }
    }
    // Row 2 gets the bad value while row 1 is valid, so the refusal must name row 2 specifically.
    // Nothing may change: not the snapshot, not DCOM, where no entry may exist, and not the output
    // folder, which stays empty.
    void righeDaCorreggereFermanoLaCreazione() {
        QFETCH(QString, colonna);
        QFETCH(QVariant, valore);
        QFETCH(QString, atteso);
        InserisciBeneficiario(db->c(), Ocod, 1);
        InserisciBeneficiario(db->c(), Ocod, 2, {{colonna, valore}});
        const QStringList prima = Fotografia(db->c());
        try {
            CreaComunicazione(db->c(), Richiesta());
            QFAIL("creata una comunicazione con un valore da correggere");
        } catch (const ErroreVelta& e) {
            QVERIFY2(e.messaggio().contains("Beneficiario 2 (COGNOME2 NOME), " + atteso),
                     qPrintable(e.messaggio()));
        }
        QCOMPARE(Fotografia(db->c()), prima);
        QCOMPARE(db->c().Apri("SELECT COUNT(*) FROM DCOM").Campo(0).toInt(), 0);
        QVERIFY(QDir(uscita->path()).isEmpty());
    }

    // Di un beneficiario con due righe di storico (2006 e 2007) se ne sostituisce una sola;
    // una riga con AERR Null va nella comunicazione come una senza errori.
    void storicoPerChiaveEAerrNull_data() { Prova::RighePerMotore(); }
    // Row 1 is given two history rows with years 2006 and 2007. The second copy arrives with a
    // Null UCANNO, which the WHERE clause tells apart. Row 2 has a Null AERR and must still be
    // counted and sent.
    void storicoPerChiaveEAerrNull() {
        InserisciBeneficiario(db->c(), Ocod, 1);
        db->c().Esegui("INSERT INTO DSTO SELECT * FROM DANA");
        db->c().Esegui("UPDATE DSTO SET UCANNO='2006'");
        db->c().Esegui("INSERT INTO DSTO SELECT * FROM DANA");
        db->c().Esegui("UPDATE DSTO SET UCANNO='2007' WHERE UCANNO IS NULL");
        InserisciBeneficiario(db->c(), Ocod, 2, {{"AERR", QVariant()}});
        QCOMPARE(ContaDaComunicare(db->c(), Ocod), 2);
        QCOMPARE(CreaComunicazione(db->c(), Richiesta()).beneficiari, 2);
        QStringList anni;
        for (RecordSet r = db->c().Apri("SELECT UCANNO FROM DSTO WHERE APROG=1 ORDER BY UCANNO");
             !r.Fine(); r.Successivo())
            anni << r.Campo(0).toString();
        // Afterwards only one old history row is gone: 2007 remains beside the new 2008 row.
        QCOMPARE(anni, QStringList({"2007", "2008"}));
        QCOMPARE(Valore("DSTO", 2, "IDREC").toString(), Id("2008", 2));
    }

    // Un codice con lettere accentate: identificativi allineati per caratteri, nessuna riga
    // persa nello storico.
    void codiceConAccenti_data() { Prova::RighePerMotore(); }
    // The 15-character code with accented letters gives "…-2008-00001" of 26 characters, padded to
    // 32 by characters, and both rows must reach the history.
    void codiceConAccenti() {
        const QString codice = QString::fromUtf8("ÀÈÌÒÙ1234567890");
        InserisciSoggetto(db->c(), codice);
        InserisciBeneficiario(db->c(), codice, 1);
        InserisciBeneficiario(db->c(), codice, 2);
        RichiestaComunicazione r = Richiesta();
        r.ocod = codice;
        QCOMPARE(CreaComunicazione(db->c(), r).beneficiari, 2);
        RecordSet storico =
            db->c().Apri("SELECT IDREC FROM DSTO WHERE OCOD=? ORDER BY APROG", {codice});
        QCOMPARE(storico.Conteggio(), 2);
        QCOMPARE(storico.Campo(0).toString(), (codice + "-2008-00001").leftJustified(32));
    }

    // Un database danneggiato si rifiuta prima di scrivere qualcosa.
    void databaseDanneggiato_data() {
        QTest::addColumn<QString>("motore");
        QTest::newRow("sqlite") << "sqlite";
    }
    void databaseDanneggiato() {
        // Three hundred rows give the key index of DANA a root page of its own, whose number is
        // read from sqlite_master.
        for (int p = 1; p <= 300; ++p)
            InserisciBeneficiario(db->c(), Ocod, p);
        const int pagina = db->c()
                               .Apri("SELECT rootpage FROM sqlite_master WHERE name LIKE "
                                     "'sqlite_autoindex_DANA%'")
                               .Campo(0)
                               .toInt();
        const int dimensione = db->c().Apri("PRAGMA page_size").Campo(0).toInt();
        QVERIFY(pagina > 0);
        // The database is closed before the file is edited by hand.
        db->Chiudi();
        QFile file(db->programma().Database());
        QVERIFY(file.open(QIODevice::ReadWrite));
        // La radice dell'indice della chiave, tutta rovinata: la tabella resta leggibile.
        QVERIFY(file.seek(qint64(pagina - 1) * dimensione));
        file.write(QByteArray(dimensione, '\x5A'));
        file.close();
        // The damage must be detected before anything is written: no output file, and all 300 rows
        // still marked.
        try {
            CreaComunicazione(db->c(), Richiesta());
            QFAIL("creata la comunicazione su un database danneggiato");
        } catch (const ErroreVelta& e) {
            QVERIFY2(e.messaggio().contains("danneggiato"), qPrintable(e.messaggio()));
        }
        QVERIFY(!QFile::exists(Richiesta().percorso));
        QCOMPARE(db->c().Apri("SELECT COUNT(*) FROM DANA WHERE ADACO='1'").Campo(0).toInt(), 300);
    }

    // Three counter values that must stop creation: one at 32767 where one more row would exceed
    // it, one that is not numeric, and one that is negative.
    void contatoreEsaurito_data() {
        QTest::addColumn<QString>("motore");
        QTest::addColumn<QString>("contatore");
        QTest::addColumn<QString>("messaggio");
        for (const QString& m : Prova::Motori()) {
            QTest::addRow("%s 32767", qPrintable(m))
                << m << "32767"
                << "è a 32767: con 1 righe da comunicare supererebbe";
            QTest::addRow("%s non numero", qPrintable(m)) << m << "ABCDE"
                                                          << "non numerico (\"ABCDE\")";
            QTest::addRow("%s negativo", qPrintable(m)) << m << "-5"
                                                        << "negativo (-5)";
        }
    }
    // The counter row is inserted before the snapshot, so the comparison checks that it was not
    // advanced. No transaction may be left open after the failure.
    void contatoreEsaurito() {
        QFETCH(QString, contatore);
        InserisciBeneficiario(db->c(), Ocod, 1);
        db->c().Esegui("INSERT INTO DTAB (TIPO, COD, DES) VALUES ('IDFUNI', ?, ?)",
                       {Ocod, contatore});
        const QStringList prima = Fotografia(db->c());
        try {
            CreaComunicazione(db->c(), Richiesta());
            QFAIL("il contatore esaurito doveva fermare la creazione");
        } catch (const ErroreVelta& e) {
            QFETCH(QString, messaggio);
            QVERIFY2(e.messaggio().contains("Contatore degli identificativi del soggetto " + Ocod +
                                            " (DTAB, IDFUNI): ") &&
                         e.messaggio().contains(messaggio),
                     qPrintable(e.messaggio()));
        }
        QCOMPARE(Fotografia(db->c()), prima);
        QVERIFY(!QFile::exists(Richiesta().percorso));
        QVERIFY(!db->c().InTransazione());
    }

    void cartellaNonScrivibile_data() { Prova::RighePerMotore(); }
    // A path under /proc whose folder cannot be created; creation must fail without touching the
    // database or leaving the file.
    void cartellaNonScrivibile() {
        InserisciBeneficiario(db->c(), Ocod, 1);
        const QStringList prima = Fotografia(db->c());
        RichiestaComunicazione r = Richiesta();
        r.percorso = "/proc/velta-non-scrivibile/c.TXT";
        QVERIFY_THROWS_EXCEPTION(ErroreVelta, CreaComunicazione(db->c(), r));
        QCOMPARE(Fotografia(db->c()), prima);
        QVERIFY(!QFile::exists(r.percorso));
    }

    void discoPieno_data() { Prova::RighePerMotore(); }
    // A 64 KiB tmpfs cannot hold 62 lines of 2902 bytes (179,924 bytes), so writing must fail
    // partway through.
    void discoPieno() {
        QTemporaryDir piccolo;
        if (::mount("tmpfs", qPrintable(piccolo.path()), "tmpfs", 0, "size=64k") != 0)
            QSKIP("non si può montare un tmpfs di prova (servono i permessi di root)");
        for (int p = 1; p <= 60; ++p)
            InserisciBeneficiario(db->c(), Ocod, p);
        const QStringList prima = Fotografia(db->c());
        RichiestaComunicazione r = Richiesta();
        r.percorso = piccolo.path() + "/c.TXT";
        QString messaggio;
        // The error is caught instead of expected with QVERIFY_THROWS_EXCEPTION, so that the
        // unmount below always runs before any check can return from the test.
        try {
            CreaComunicazione(db->c(), r);
        } catch (const ErroreVelta& e) {
            messaggio = e.messaggio();
        }
        // The folder is listed before unmounting, because after that the empty underlying folder
        // would be seen instead.
        const QStringList rimasti = QDir(piccolo.path()).entryList(QDir::Files | QDir::Hidden);
        ::umount(qPrintable(piccolo.path()));
        QVERIFY2(!messaggio.isEmpty(), "il disco pieno doveva fermare la creazione");
        QVERIFY(rimasti.isEmpty());
        QCOMPARE(Fotografia(db->c()), prima);
    }

    // Righe per più blocchi (l'ultimo non pieno): ogni blocco si registra mentre il successivo
    // si scrive nel file. Identificativi in ordine, i Null di ogni blocco sostituiti, lo
    // storico completo, il file conservato uguale a quello scritto, l'avanzamento riga per riga.
    void piuBlocchi_data() { Prova::RighePerMotore(); }
    // Rows 1 to 4500 are created by copying row 1, with Nulls in rows 3000 and 4400 and a
    // correction in row 2500 carrying an older identifier. The count of progress calls must match
    // the number of records.
    void piuBlocchi() {
        InserisciBeneficiario(db->c(), Ocod, 1);
        CopieDellaPrimaRiga(db->c(), Ocod, 4500);
        db->c().Esegui("UPDATE DANA SET ANASD=NULL WHERE APROG=3000");
        db->c().Esegui("UPDATE DANA SET A2CITTA=NULL WHERE APROG=4400");
        db->c().Esegui("UPDATE DANA SET ADACOT='2', IDREC=? WHERE APROG=2500", {Id("2007", 9)});
        const QVariant nascita = Valore("DANA", 2999, "ANASD");
        int avanzamenti = 0;
        const EsitoComunicazione e = CreaComunicazione(
            db->c(), Richiesta(), [&](int fatti, int) { QCOMPARE(fatti, ++avanzamenti); });
        QCOMPARE(e.beneficiari, 4500);
        QCOMPARE(avanzamenti, 4500);

        const QList<QByteArray> righe = Righe(Richiesta().percorso);
        QCOMPARE(righe.size(), 4502);
        for (int aprog : {1, 2000, 2001, 2500, 4000, 4001, 4500}) {
            QCOMPARE(Valore("DANA", aprog, "IDREC").toString(), Id("2008", aprog));
            QVERIFY2(righe.at(aprog).contains(Id("2008", aprog).trimmed().toLatin1()),
                     qPrintable(QString::number(aprog)));
        }
        QVERIFY(righe.at(2500).contains(Id("2007", 9).trimmed().toLatin1()));
        // Null ANASD and A2CITTA are replaced with DataZero and an empty string in their own rows
        // only; row 2999 beside them keeps its date.
        QCOMPARE(Valore("DANA", 3000, "ANASD").toDate(), DataZero());
        QCOMPARE(Valore("DANA", 4400, "A2CITTA"), QVariant(""));
        QCOMPARE(Valore("DANA", 2999, "ANASD"), nascita);
        QCOMPARE(db->c()
                     .Apri("SELECT COUNT(*) FROM DANA WHERE ADACO='0' AND UCANNO='2008'")
                     .Campo(0)
                     .toInt(),
                 4500);
        QCOMPARE(db->c().Apri("SELECT COUNT(*) FROM DSTO").Campo(0).toInt(), 4500);
        // The file kept with the register entry must match the written file byte for byte.
        QCOMPARE(LeggiFileConservato(db->c(), e.voce), ContenutoDelFile(Richiesta().percorso));
    }

    // Un guasto nel registrare un blocco mentre il successivo si scrive nel file, o una riga
    // del blocco successivo, già letta, che nel frattempo esce dalla comunicazione: nulla cambia
    // e il file non resta.
    void guastoInUnBloccoDopo_data() {
        // Each engine gets two rows: a trigger error, and a row that leaves the communication
        // while creation is running.
        QTest::addColumn<QString>("motore");
        QTest::addColumn<QString>("guasto");
        QTest::addColumn<QString>("messaggio");
        for (const QString& m : Prova::Motori()) {
            QTest::newRow(qPrintable(m + ", errore")) << m << "errore"
                                                      << "guasto di prova";
            QTest::newRow(qPrintable(m + ", riga uscita"))
                << m << "uscita"
                << "Le righe da comunicare sono cambiate durante la creazione.";
        }
    }
    void guastoInUnBloccoDopo() {
        QFETCH(QString, guasto);
        QFETCH(QString, messaggio);
        InserisciBeneficiario(db->c(), Ocod, 1);
        CopieDellaPrimaRiga(db->c(), Ocod, 4500);
        const QStringList prima = Fotografia(db->c());
        // L'errore quando lo storico riceve il secondo blocco; la riga esce quando lo storico
        // riceve il primo, e il secondo blocco è già stato letto.
        const QString quando = guasto == "errore" ? "NEW.APROG > 2000" : "NEW.APROG = 1";
        const QString azione = guasto == "errore"
                                   ? "RAISE EXCEPTION 'guasto di prova'"
                                   : "UPDATE DANA SET ADACO = '0' WHERE APROG = 3000";
        // On the server engine a plpgsql trigger on DSTO either raises for APROG above 2000 or,
        // when APROG 1 is inserted, unmarks row 3000. On SQLite a single trigger fires for APROG
        // 2000 and 2001 with either RAISE(ABORT) or the same update.
        if (db->server()) {
            db->c().Esegui("CREATE FUNCTION guasto() RETURNS trigger AS $$ BEGIN IF " + quando +
                           " THEN " + azione + "; END IF; RETURN NEW; END $$ LANGUAGE plpgsql");
            db->c().Esegui("CREATE TRIGGER guasto BEFORE INSERT ON DSTO FOR EACH ROW EXECUTE "
                           "FUNCTION guasto()");
        } else {
            db->c().Esegui(
                "CREATE TRIGGER guasto BEFORE INSERT ON DSTO WHEN NEW.APROG BETWEEN "
                "2000 AND 2001 BEGIN " +
                (guasto == "errore" ? QString("SELECT RAISE(ABORT, 'guasto di prova')") : azione) +
                "; END");
        }
        // The error is caught so that the trigger can be dropped before any check.
        QString ricevuto;
        try {
            CreaComunicazione(db->c(), Richiesta());
        } catch (const ErroreVelta& e) {
            ricevuto = e.messaggio();
        }
        // prima was taken before the trigger existed, so the trigger is dropped before the
        // snapshot is compared.
        if (db->server())
            db->c().Esegui("DROP FUNCTION guasto() CASCADE");
        else
            db->c().Esegui("DROP TRIGGER guasto");
        // Either failure must report its message, leave the database as the snapshot, and leave
        // the output folder empty, including hidden files.
        QVERIFY2(ricevuto.contains(messaggio), qPrintable(ricevuto));
        QCOMPARE(Fotografia(db->c()), prima);
        QCOMPARE(QDir(uscita->path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    void soggettoInesistente_data() { Prova::RighePerMotore(); }
    // For an unknown subject, creation reports soggettoTrovato false instead of throwing, and
    // writes no file.
    void soggettoInesistente() {
        RichiestaComunicazione r = Richiesta();
        r.ocod = "NESSUNO";
        QVERIFY(!CreaComunicazione(db->c(), r).soggettoTrovato);
        QVERIFY(!QFile::exists(r.percorso));
    }
};

// Test entry point without a GUI application; the moc include is needed because the Q_OBJECT class
// is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestCreazione)
#include "tst_creazione.moc"
