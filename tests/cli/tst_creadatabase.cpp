/*
 * Exercises the crea-database command: each test builds a BancaDatiProva in a scratch folder and
 * runs the command through EseguiComando or, when VELTA_CLI names it, as a separate process. It
 * then checks the exit status, the error text and the database contents through Connessione and
 * RecordSet. The reference tables DTAB, T_COMUNI, T_COMUNICF and T_STATICF are checked by sample
 * rows and row counts, while DOPE, DANA and DSTO must exist and be empty. Other cases check that
 * an existing database is left as it was, that the folder can come from VELTA_HOME, and that
 * malformed command lines create no database.
 */
#include "avvio/dichiarazioni.h"
#include "dati/recordset.h"
#include "supporto/bancadatiprova.h"
#include "supporto/rigadicomando.h"

#include <QFile>
#include <QProcess>
#include <QTest>

namespace {

// Returns the first column of the first row the query yields, or a null QString when it yields no
// rows; the comparisons below rely on that empty result to assert that a row is absent.
QString Descrizione(Connessione& c, const QString& sql, const QVariantList& parametri) {
    RecordSet rs = c.Apri(sql, parametri);
    return rs.Fine() ? QString() : rs.Campo(0).toString();
}

} // namespace

class TestCreaDatabase : public QObject {
    Q_OBJECT
private slots:
    // Prova::RighePerMotore supplies the motore column that QFETCH reads, so this test runs once
    // per database engine.
    void creaConIRiferimenti_data() { Prova::RighePerMotore(); }
    void creaConIRiferimenti() {
        QFETCH(QString, motore);
        BancaDatiProva db(motore);
        // The folder is passed explicitly with --cartella; stato 0 means success, and errori is
        // printed as the failure message otherwise.
        const EsitoComando esito = EseguiComando({"--cartella", db.cartella(), "crea-database"});
        QVERIFY2(esito.stato == 0, qPrintable(esito.errori));

        Connessione& c = db.c();
        const QString dtab = "SELECT DES FROM DTAB WHERE TIPO = ? AND COD = ?";
        QCOMPARE(Descrizione(c, dtab, {"STA", "IT"}), QString("ITALIA"));
        QCOMPARE(Descrizione(c, dtab, {"STA", "CI"}), QString("COSTA D'AVORIO"));
        QCOMPARE(Descrizione(c, dtab, {"SEU", "DE"}), QString("GERMANIA"));
        QCOMPARE(Descrizione(c, dtab, {"SEU", "IT"}), QString("ITALIA"));
        // Gli stati membri negli anni della direttiva: anche il Regno Unito.
        QCOMPARE(Descrizione(c, dtab, {"SEU", "GB"}), QString("REGNO UNITO"));
        // No row for CH under SEU: Descrizione returns an empty string when the lookup finds
        // nothing, so this asserts that the row is absent.
        QCOMPARE(Descrizione(c, dtab, {"SEU", "CH"}), QString());
        QCOMPARE(c.Apri("SELECT COUNT(*) FROM DTAB WHERE TIPO = 'SEU'").Campo(0).toInt(), 28);
        QCOMPARE(Descrizione(c, dtab, {"VAL", "EUR"}), QString("EURO"));
        QCOMPARE(Descrizione(c, dtab, {"VAL", "SIT"}), QString("TALLERO SLOVENO"));
        // Each listed currency must have a non-empty description; the code itself is the failure
        // message, so a missing currency is named in the report.
        for (const char* valuta : {"CYP", "MTL", "SKK", "EEK", "LVL", "LTL", "HRK", "GBP"})
            QVERIFY2(!Descrizione(c, dtab, {"VAL", valuta}).isEmpty(), valuta);
        QVERIFY(c.Apri("SELECT COUNT(*) FROM DTAB WHERE TIPO = 'STA'").Campo(0).toInt() >= 249);

        const QString comune = "SELECT PRO, CAP FROM T_COMUNI WHERE COMUNE = ?";
        RecordSet roma = c.Apri(comune, {"ROMA"});
        // PRO and CAP are joined so that one comparison checks both columns of the row found for
        // ROMA.
        QCOMPARE(roma.Campo("PRO").toString() + roma.Campo("CAP").toString(), QString("RM00100"));
        RecordSet milano = c.Apri(comune, {"MILANO"});
        QCOMPARE(milano.Campo("PRO").toString() + milano.Campo("CAP").toString(),
                 QString("MI20100"));
        // The lookup key is built from UTF-8 with an accented letter, so the name must be stored
        // and matched with its accent intact.
        QCOMPARE(Descrizione(c, comune, {QString::fromUtf8("CANTÙ")}), QString("CO"));
        QVERIFY(c.Apri("SELECT COUNT(*) FROM T_COMUNI").Campo(0).toInt() > 7800);

        const QString catasto = "SELECT DESCRIZION, CD_PROV FROM T_COMUNICF WHERE key_tab = ?";
        QCOMPARE(Descrizione(c, catasto, {"H501"}), QString("ROMA"));
        QCOMPARE(Descrizione(c, catasto, {"F205"}), QString("MILANO"));
        // Un comune soppresso resta, perché i codici fiscali di chi vi è nato si leggano.
        QVERIFY(c.Apri("SELECT COUNT(*) FROM T_COMUNICF").Campo(0).toInt() > 9000);
        const QString estero = "SELECT CD_STATO FROM T_STATICF WHERE key_tab = ?";
        QCOMPARE(Descrizione(c, estero, {"Z114"}), QString("GB"));
        QCOMPARE(Descrizione(c, estero, {"Z404"}), QString("US"));
        QVERIFY(c.Apri("SELECT COUNT(*) FROM T_STATICF").Campo(0).toInt() > 200);

        // The working tables must exist and hold no rows; the check after the loop confirms that
        // they also have the expected columns.
        for (const char* tabella : {"DOPE", "DANA", "DSTO"})
            QCOMPARE(c.Apri(QString("SELECT COUNT(*) FROM ") + tabella).Campo(0).toInt(), 0);
        QVERIFY(c.EsisteColonna("DANA", "DCANNO") && c.EsisteColonna("DSTO", "DCGIO"));
    }

    void databaseEsistenteNonSiTocca_data() { Prova::RighePerMotore(); }
    void databaseEsistenteNonSiTocca() {
        QFETCH(QString, motore);
        // With these options the new database gets no reference rows, which is why DTAB is still
        // expected to be empty after the second creation is refused.
        const OpzioniCreazione senzaRiferimenti{false, false};
        BancaDatiProva db(motore, &senzaRiferimenti);
        db.c().Esegui("INSERT INTO DOPE (OCOD, ODES) VALUES ('A', 'UNO')");
        // The connection is closed before the command runs; db.c() is used again afterwards to
        // read what the command left behind.
        db.Chiudi();
        const EsitoComando esito = EseguiComando({"--cartella", db.cartella(), "crea-database"});
        // Stato 1 with an "esiste già" message is the refusal; the inserted row still reading UNO
        // and DTAB staying empty show that nothing was rewritten.
        QCOMPARE(esito.stato, 1);
        QVERIFY(esito.errori.contains("esiste già"));
        QCOMPARE(db.c().Apri("SELECT ODES FROM DOPE").Campo(0).toString(), QString("UNO"));
        QCOMPARE(db.c().Apri("SELECT COUNT(*) FROM DTAB").Campo(0).toInt(), 0);
    }

    void cartellaDaVariabileDAmbiente() {
        BancaDatiProva db("sqlite");
        // Without --cartella the command must take the folder from VELTA_HOME; the variable is
        // unset right after the run so later tests are unaffected.
        qputenv("VELTA_HOME", db.cartella().toLocal8Bit());
        const EsitoComando esito = EseguiComando({"crea-database"});
        qunsetenv("VELTA_HOME");
        QCOMPARE(esito.stato, 0);
        // Success is judged by the database file appearing at the path db.programma().Database()
        // gives for that folder.
        QVERIFY(QFile::exists(db.programma().Database()));
    }

    void righeDiComandoSbagliate_data() {
        QTest::addColumn<QStringList>("argomenti");
        QTest::newRow("nessun comando") << QStringList{};
        QTest::newRow("sconosciuto") << QStringList{"cancella-tutto"};
        QTest::newRow("cartella senza valore") << QStringList{"--cartella"};
        QTest::newRow("opzione in più") << QStringList{"crea-database", "--forza"};
    }
    void righeDiComandoSbagliate() {
        QFETCH(QStringList, argomenti);
        QTemporaryDir dir;
        // VELTA_HOME points at an empty temporary folder, so a database created by mistake would
        // land there and the final check would catch it.
        qputenv("VELTA_HOME", dir.path().toLocal8Bit());
        const EsitoComando esito = EseguiComando(argomenti);
        qunsetenv("VELTA_HOME");
        QVERIFY(esito.stato != 0);
        QVERIFY(!QFile::exists(CartellaProgramma(dir.path()).Database()));
    }

    void eseguibile() {
        const QString programma = qEnvironmentVariable("VELTA_CLI");
        // The executable is tested only when VELTA_CLI gives its path; otherwise the test is
        // skipped rather than failed.
        if (programma.isEmpty())
            QSKIP("VELTA_CLI non indicato");
        QProcess aiuto;
        aiuto.start(programma, {"--help"});
        QVERIFY(aiuto.waitForFinished());
        QCOMPARE(aiuto.exitCode(), 0);
        QVERIFY(QString::fromUtf8(aiuto.readAllStandardOutput()).contains("crea-database"));

        QProcess sconosciuto;
        // An unknown command with a nonexistent folder must end with a non-zero code and report
        // "sconosciuto" on standard error.
        sconosciuto.start(programma, {"--cartella", "/nonesiste", "boh"});
        QVERIFY(sconosciuto.waitForFinished());
        QVERIFY(sconosciuto.exitCode() != 0);
        QVERIFY(QString::fromUtf8(sconosciuto.readAllStandardError()).contains("sconosciuto"));
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, so no graphical application is
// created.
QTEST_GUILESS_MAIN(TestCreaDatabase)
#include "tst_creadatabase.moc"
