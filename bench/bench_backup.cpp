// Salvataggio e ripristino di un soggetto con N beneficiari e N righe di storico, accanto alla
// shell sqlite3 che scarica le stesse righe in un file e le ricarica in una transazione.
// Uso: bench_backup [N]
#include "generatore.h"
#include "misure.h"

#include "avvio/cartellaprogramma.h"
#include "backup/ripristino.h"
#include "backup/scrittura.h"
#include "dati/connessione.h"
#include "dati/creadatabase.h"
#include "dati/recordset.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <memory>

namespace {

// The subject code used for every generated row, for the program calls and, spliced in quotes, for
// both shell scripts.
const QString Ocod = "01234567890";

// Builds the sqlite3 script that dumps this subject's DANA rows to dana.txt and its DSTO rows to
// dsto.txt, pipe-separated and in key order. The multi-argument arg puts Ocod in %1 and the folder
// in %2. The final .output stdout sends later output back to the terminal.
QString ScriptScarico(const QString& cartella) {
    return QString(R"(.mode list
.separator "|"
.output %2/dana.txt
SELECT * FROM DANA WHERE OCOD = '%1' ORDER BY APROG;
.output %2/dsto.txt
SELECT * FROM DSTO WHERE OCOD = '%1' ORDER BY APROG, UCANNO;
.output stdout
)")
        .arg(Ocod, cartella);
}

// The shell counterpart of the restore. BEGIN IMMEDIATE takes the write lock before the deletes.
// The subject's rows are removed and then reloaded from the dumped files, all inside one
// transaction that COMMIT closes.
QString ScriptCarico(const QString& cartella) {
    return QString(R"(.separator "|"
BEGIN IMMEDIATE;
DELETE FROM DANA WHERE OCOD = '%1';
DELETE FROM DSTO WHERE OCOD = '%1';
.import %2/dana.txt DANA
.import %2/dsto.txt DSTO
COMMIT;
)")
        .arg(Ocod, cartella);
}

// Writes the script text as UTF-8 and returns the full path, which is passed to sqlite3 as its
// input.
QString Script(const QString& cartella, const QString& nome, const QString& testo) {
    QFile f(cartella + "/" + nome);
    f.open(QIODevice::WriteOnly);
    f.write(testo.toUtf8());
    return f.fileName();
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    // Takes N from the first argument only when it does not start with '-'. So "bench_backup
    // --solo-salvataggio" keeps 100000, and a non-numeric argument gives 0 through atoi.
    const int n = argc > 1 && argv[1][0] != '-' ? atoi(argv[1]) : 100000;
    QTextStream out(stdout);
    QTemporaryDir dir;
    const QString database = dir.path() + "/VELTA.sqlite";
    std::unique_ptr<Connessione> c(Connessione::ApriSqlite(database, true));
    CreaDatabase(*c, {false, false});
    GeneraBeneficiari(*c, Ocod, n, false);
    // Copies every DANA row into DSTO, so the history holds the same n rows. The count check after
    // the restore relies on this.
    c->Esegui("INSERT INTO DSTO SELECT * FROM DANA");

    const QString scarico = Script(dir.path(), "scarico.sql", ScriptScarico(dir.path()));
    const QString carico = Script(dir.path(), "carico.sql", ScriptCarico(dir.path()));
    // With --solo-salvataggio both shell timings are skipped, and main returns right after the
    // save is timed.
    const bool soloSalvataggio = app.arguments().contains("--solo-salvataggio");
    const double shellScarico =
        soloSalvataggio ? 1 : Misure::ComandoMigliore(3, "sqlite3", {database}, scarico);
    const double shellCarico =
        soloSalvataggio ? 1 : Misure::ComandoMigliore(3, "sqlite3", {database}, carico);

    // Taken before any backup work, so the report can show how much the peak grew during save and
    // restore.
    const double memoriaPrima = Misure::PiccoMemoriaMB();
    const QString file = dir.path() + "/SAVE.DRS";
    // Best of three saves, each one writing the same file path.
    const double salvataggio = Misure::Migliore(3, [&] { CreaBackup(*c, Ocod, file); });
    if (app.arguments().contains("--solo-salvataggio"))
        return 0;
    // Times the file check on its own, so its share of the restore can be reported.
    const double controllo = Misure::Migliore(3, [&] { VerificaFileBackup(file); });
    const CartellaProgramma cartella(dir.path());
    // Each of the three restores applies the same file to the same connection.
    const double ripristino = Misure::Migliore(3, [&] { RipristinaBackup(*c, file, cartella); });
    // After the restores DSTO must again hold exactly n rows, or the run aborts.
    if (c->Apri("SELECT COUNT(*) FROM DSTO").Campo(0).toInt() != n)
        qFatal("ripristino incompleto");

    out << QString("Backup di un soggetto con %1 beneficiari e %1 righe di storico (SQLite)\n")
               .arg(n);
    out << Misure::Confronto("salvataggio nel file", salvataggio, shellScarico, 0);
    out << Misure::Confronto("ripristino (controllo, copia, righe)", ripristino, shellCarico, 0);
    out << QString("  di cui controllo del file: %1 ms\n").arg(controllo, 0, 'f', 0);
    // Converts bytes to MB with one decimal, for example 5242880 bytes prints as 5.0.
    out << QString("  file di backup: %1 MB\n").arg(QFile(file).size() / 1048576.0, 0, 'f', 1);
    out << QString("  memoria di picco: %1 MB (prima del backup %2 MB)\n")
               .arg(Misure::PiccoMemoriaMB(), 0, 'f', 0)
               .arg(memoriaPrima, 0, 'f', 0);
    return 0;
}
