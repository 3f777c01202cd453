// Le righe di comando di velta-cli e di velta, e la scelta della cartella del programma.
#include "avvio/cartellaprogramma.h"
#include "avvio/versione.h"
#include "principale/rigadicomando.h"
#include "supporto/bancadatiprova.h"
#include "supporto/rigadicomando.h"
#include "supporto/righeprova.h"

#include <QFile>
#include <QProcess>
#include <QTest>

namespace {

// Same creation options as the other test files: both flags off.
const OpzioniCreazione SenzaRiferimenti{false, false};

// A failing QVERIFY here returns from Scrivi only, so the calling test goes on and fails later on
// the missing file.
void Scrivi(const QString& percorso, const QByteArray& testo) {
    QFile f(percorso);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(testo);
}

} // namespace

class TestRigaDiComando : public QObject {
    Q_OBJECT
private slots:
    // velta-cli: le due forme delle opzioni; gli errori della riga con stato 2 e l'uso
    // sullo standard error; --help e --version.
    void velta_cli_data() {
        QTest::addColumn<QStringList>("argomenti");
        QTest::addColumn<int>("stato");
        QTest::addColumn<QString>("uscita");
        QTest::addColumn<QString>("errori");
        // Every usage line begins with this prefix; errors end with it, followed by the command's
        // name or COMANDO, so each row checks which usage was printed.
        const QString uso = "Uso: velta-cli [--cartella CARTELLA] ";
        // The `--opzione=valore` and `--opzione valore` forms must be accepted alike.
        QTest::newRow("--opzione=valore")
            << QStringList{"comunicazioni", "--soggetto=A1"} << 0 << "Nessuna comunicazione"
            << "";
        QTest::newRow("--opzione valore")
            << QStringList{"comunicazioni", "--soggetto", "A1"} << 0 << "Nessuna comunicazione"
            << "";
        // A repeated option is rejected even when its two occurrences use different forms.
        QTest::newRow("ripetuta") << QStringList{"comunicazioni", "--soggetto=A1", "--soggetto",
                                                 "B"}
                                  << 2 << ""
                                  << "velta-cli: Opzione ripetuta: --soggetto\n" + uso;
        QTest::newRow("sconosciuta")
            << QStringList{"comunicazioni", "--tutti"} << 2 << ""
            << "velta-cli: Opzione sconosciuta: --tutti\n" + uso + "comunicazioni";
        QTest::newRow("senza valore") << QStringList{"verifica", "--file"} << 2 << ""
                                      << "velta-cli: Manca il valore di --file\n" + uso;
        // A positional argument after the command is rejected with state 2.
        QTest::newRow("argomento in più") << QStringList{"comunicazioni", "A1"} << 2 << ""
                                          << "Argomento inatteso: A1";
        QTest::newRow("obbligatoria mancante") << QStringList{"verifica"} << 2 << ""
                                               << "velta-cli: Manca l'opzione --file\n" + uso;
        // A general option given before the command is unknown, so the generic usage with the
        // COMANDO placeholder is printed.
        QTest::newRow("generale sconosciuta")
            << QStringList{"--forza", "comunicazioni"} << 2 << ""
            << "velta-cli: Opzione sconosciuta: --forza\n" + uso + "COMANDO";
        QTest::newRow("comando sconosciuto") << QStringList{"cancella-tutto"} << 2 << ""
                                             << "comando sconosciuto: cancella-tutto";
        // With no command there is no output; the command list goes to standard error with state
        // 2.
        QTest::newRow("nessun comando") << QStringList{} << 2 << ""
                                        << "Comandi";
        QTest::newRow("--help") << QStringList{"--help"} << 0 << "  comunicazioni    "
                                << "";
        QTest::newRow("-h") << QStringList{"-h"} << 0 << "--version"
                            << "";
        // VELTA_VERSIONE is a string literal macro, so it joins the adjacent literals into one
        // expected string.
        QTest::newRow("--version")
            << QStringList{"--version"} << 0 << "velta-cli " VELTA_VERSIONE "\n"
            << "";
        // Help for a single command prints that command's usage on standard output, with state 0.
        QTest::newRow("comando --help") << QStringList{"verifica", "--help"} << 0
                                        << uso + "verifica --file PERCORSO [--soggetto OCOD]\n"
                                        << "";
    }
    void velta_cli() {
        QFETCH(QStringList, argomenti);
        BancaDatiProva db("sqlite", &SenzaRiferimenti);
        // The test's own connection is closed before the separate command runs on the same folder.
        db.Chiudi();
        const EsitoComando e =
            EseguiComando(QStringList{"--cartella=" + db.cartella()} + argomenti);
        QTEST(e.stato, "stato");
        QFETCH(QString, uscita);
        QFETCH(QString, errori);
        // An empty expected text means the stream must be empty; otherwise it only has to contain
        // the expected text.
        QVERIFY2(uscita.isEmpty() ? e.uscita.isEmpty() : e.uscita.contains(uscita),
                 qPrintable(e.uscita));
        QVERIFY2(errori.isEmpty() ? e.errori.isEmpty() : e.errori.contains(errori),
                 qPrintable(e.errori));
    }

    // velta: --help e --version rispondono ed escono, gli errori con stato 2.
    void velta_data() {
        QTest::addColumn<QStringList>("argomenti");
        QTest::addColumn<int>("stato");
        QTest::addColumn<QString>("testo");
        QTest::newRow("--help") << QStringList{"--help"} << 0 << "Uso: velta [--cartella CARTELLA]";
        QTest::newRow("--version") << QStringList{"--version"} << 0 << "velta " VELTA_VERSIONE;
        QTest::newRow("sconosciuta") << QStringList{"--boh"} << 2 << "opzione sconosciuta: boh";
        QTest::newRow("ripetuta") << QStringList{"--cartella=a", "--cartella", "b"} << 2
                                  << "opzione ripetuta: --cartella";
        QTest::newRow("senza valore") << QStringList{"--cartella"} << 2 << "manca la cartella";
        QTest::newRow("argomento") << QStringList{"a"} << 2 << "argomento inatteso: a";
        // A start that is allowed makes AnalizzaRigaDiComando return no value; value_or(-1) turns
        // that into -1, and the chosen folder must then be /x.
        QTest::newRow("parte") << QStringList{"--cartella=/x"} << -1 << "";
    }
    void velta() {
        QFETCH(QStringList, argomenti);
        QFETCH(int, stato);
        QFETCH(QString, testo);
        QString uscita, errori, cartella;
        // The streams write into the QStrings, and they must be flushed before the strings are
        // read.
        QTextStream u(&uscita), e(&errori);
        const std::optional<int> esito = AnalizzaRigaDiComando(argomenti, cartella, u, e);
        u.flush();
        e.flush();
        QCOMPARE(esito.value_or(-1), stato);
        QVERIFY2((stato == 0   ? uscita
                  : stato == 2 ? errori
                               : cartella)
                     .contains(testo),
                 qPrintable(uscita + errori));
        if (stato < 0)
            QCOMPARE(cartella, "/x");
    }

    // La cartella: --cartella, poi VELTA_HOME, poi quella dell'eseguibile se ha la
    // configurazione, poi quella dei dati dell'utente, creata con la configurazione.
    void cartellaDelProgramma_data() {
        // Each row turns off one more source, so the expected folder is the first remaining one in
        // order of priority.
        QTest::addColumn<bool>("opzione");
        QTest::addColumn<bool>("variabile");
        QTest::addColumn<bool>("iniAccanto");
        QTest::addColumn<QString>("attesa");
        QTest::newRow("--cartella") << true << true << true << "indicata";
        QTest::newRow("VELTA_HOME") << false << true << true << "casa";
        QTest::newRow("eseguibile") << false << false << true << "bin";
        QTest::newRow("dati dell'utente") << false << false << false << "dati/VELTA";
    }
    void cartellaDelProgramma() {
        // VELTA_CLI names the built program; without it the test is skipped.
        const QString programma = qEnvironmentVariable("VELTA_CLI");
        if (programma.isEmpty())
            QSKIP("VELTA_CLI non indicato");
        QFETCH(bool, opzione);
        QFETCH(bool, variabile);
        QFETCH(bool, iniAccanto);
        QTemporaryDir dir;
        for (const char* c : {"bin", "indicata", "casa"})
            QVERIFY(QDir(dir.path()).mkpath(c));
        // Copying the program into bin makes the temporary bin folder the executable's folder.
        const QString copia = dir.filePath("bin/velta-cli");
        QVERIFY(QFile::copy(programma, copia));
        if (iniAccanto)
            Scrivi(dir.filePath("bin/configurazione_VELTA.ini"), "[opzioni]\r\nTipoDb=M\r\n");
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        // An inherited VELTA_HOME is removed so that only the row decides whether it is set.
        ambiente.remove("VELTA_HOME");
        if (variabile)
            ambiente.insert("VELTA_HOME", dir.filePath("casa"));
        // XDG_DATA_HOME inside the temporary folder puts the user-data fallback at dati/VELTA.
        ambiente.insert("XDG_DATA_HOME", dir.filePath("dati"));
        QProcess p;
        p.setProcessEnvironment(ambiente);
        // crea-database creates the database in whichever folder was chosen, so checking where it
        // exists shows the choice.
        p.start(copia,
                (opzione ? QStringList{"--cartella", dir.filePath("indicata")} : QStringList{}) +
                    QStringList{"crea-database"});
        QVERIFY(p.waitForFinished(60000));
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
        QFETCH(QString, attesa);
        // CartellaProgramma on the expected folder gives the paths where the database and the
        // configuration should be.
        const CartellaProgramma scelta(dir.filePath(attesa));
        QVERIFY2(QFile::exists(scelta.Database()), qPrintable(p.readAllStandardOutput()));
        // La cartella dei dati dell'utente nasce con una configurazione monoutente.
        if (attesa.startsWith("dati"))
            QVERIFY(ContenutoDelFile(scelta.Configurazione()).contains("TipoDb=M"));
    }
};

// QTEST_GUILESS_MAIN runs the slots without creating a graphical application.
QTEST_GUILESS_MAIN(TestRigaDiComando)
#include "tst_rigadicomando.moc"
