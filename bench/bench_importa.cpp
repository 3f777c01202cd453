// Importazione di N beneficiari da un file CSV (controllo del file compreso, con --includi),
// accanto alla shell sqlite3 che importa lo stesso file con .import in una tabella con le
// stesse colonne, in una transazione.
// Uso: bench_importa [N]   (al più 32.766: i numeri progressivi di un soggetto arrivano a 32.767)
#include "misure.h"

#include "beneficiari/importazione.h"
#include "dati/connessione.h"
#include "dati/creadatabase.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>
#include <memory>

namespace {

// The subject code that the imported rows belong to and that the DOPE row registers.
const QString Ocod = "01234567890";
// The three lists run in parallel: one index k picks a matching surname, name and state. The
// accents and the apostrophe put non-ASCII text and quotes in the file.
const QStringList Cognomi{"MÜLLER", "DUPONT", "GARCÍA", "SCHMIDT", "DE JONG", "NOWAK", "O'BRIEN"};
const QStringList Nomi{"HANS", "MARIE", "JOSÉ", "ANNA", "PIET", "ZOFIA", "SEÁN"};
const QStringList Stati{"DE", "FR", "ES", "AT", "NL", "PL", "IE"};

// Writes a semicolon-separated file with a 20-column header and CRLF line ends. The fixed seed
// makes every run produce the same rows.
void ScriviFile(const QString& percorso, int n) {
    QFile file(percorso);
    file.open(QIODevice::WriteOnly);
    QTextStream out(&file);
    out << "ACOG;ANOME;ACF;ASTATO;ANASD;ANASSTA;TIPOSOG;TRC;ATP1;A1VIA;A1CITTA;A1CAP;A1STATO;"
           "DCTIPO;DCIMPO;DCVAL;DCANNO;DCMESE;DCGIO;IDCREDITO\r\n";
    QRandomGenerator caso(20090401);
    for (int i = 0; i < n; ++i) {
        // k is in 0 to 6, one entry of each list.
        const int k = int(caso.bounded(7));
        // Una riga su venti senza indirizzo: con --includi viene segnalata.
        const QString via = i % 20 ? QString("STRASSE %1").arg(i) : QString();
        // The birth date is dd/mm/19yy; for example, i = 0 gives 01/01/1940 and i = 13 gives
        // 14/02/1953. The amount is quoted because it uses a decimal comma, and the IBAN field is
        // quoted too. With n = 30000, the rows with i divisible by 20 give 1500 rows without a
        // street.
        out << Cognomi[k] << ";" << Nomi[k] << ";TIN" << i << ";" << Stati[k] << ";"
            << QString("%1/%2/19%3")
                   .arg(1 + i % 28, 2, 10, QChar('0'))
                   .arg(1 + i % 12, 2, 10, QChar('0'))
                   .arg(40 + i % 50)
            << ";" << Stati[k] << ";1;1;0;" << via << ";CITTÀ " << k << ";" << 10000 + i % 9000
            << ";" << Stati[k] << ";2;\"" << QString::number(caso.bounded(100000)) << ","
            << caso.bounded(100) << "\";EUR;2008;" << 1 + i % 12 << ";" << 1 + i % 28
            << ";\"IBAN: DE" << i << "\"\r\n";
    }
}

// Builds a table with the same 20 columns as the file. --skip 1 leaves out the header, and BEGIN
// and COMMIT make the whole load one transaction.
QString ScriptShell(const QString& file) {
    return QString(R"(CREATE TABLE I (ACOG TEXT, ANOME TEXT, ACF TEXT, ASTATO TEXT, ANASD TEXT,
  ANASSTA TEXT, TIPOSOG TEXT, TRC INTEGER, ATP1 TEXT, A1VIA TEXT, A1CITTA TEXT, A1CAP TEXT,
  A1STATO TEXT, DCTIPO TEXT, DCIMPO TEXT, DCVAL TEXT, DCANNO TEXT, DCMESE TEXT, DCGIO TEXT,
  IDCREDITO TEXT);
BEGIN;
.mode csv
.separator ;
.import --skip 1 %1 I
COMMIT;
)")
        .arg(file);
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    // Any first argument is parsed. A non-number gives 0 through atoi, and the range check rejects
    // it.
    const int n = argc > 1 ? atoi(argv[1]) : 30000;
    QTextStream out(stdout);
    if (n < 1 || n > 32766) {
        QTextStream(stderr) << "bench_importa: N va da 1 a 32766\n";
        return 2;
    }
    QTemporaryDir dir;
    const QString csv = dir.path() + "/beneficiari.csv";
    ScriviFile(csv, n);
    // The script is written once and closed before sqlite3 reads it.
    QFile script(dir.path() + "/script.sql");
    script.open(QIODevice::WriteOnly);
    script.write(ScriptShell(csv).toUtf8());
    script.close();
    double shell = 1e300;
    for (int i = 0; i < 3; ++i) {
        QFile::remove(dir.path() + "/shell.sqlite");
        shell = qMin(shell, Misure::ComandoMigliore(1, "sqlite3", {dir.path() + "/shell.sqlite"},
                                                    script.fileName()));
    }
    const double memoriaPrima = Misure::PiccoMemoriaMB();
    double importazione = 1e300;
    EsitoImportazione esito;
    for (int i = 0; i < 3; ++i) {
        // Each run imports into its own new database (VELTA0, VELTA1, VELTA2) after registering
        // the subject in DOPE. No run finds rows from an earlier one.
        const QString database = dir.path() + QString("/VELTA%1.sqlite").arg(i);
        std::unique_ptr<Connessione> c(Connessione::ApriSqlite(database, true));
        CreaDatabase(*c, {false, false});
        c->Esegui("INSERT INTO DOPE (OCOD, OSTP, ORAG, OOPZ) VALUES (?, '1', 'BANCA', 0)", {Ocod});
        importazione = qMin(importazione, Misure::Migliore(1, [&] {
                                esito = ImportaBeneficiari(*c, Ocod, csv, {true, false});
                            }));
    }
    // The check of the file alone runs against the first run's database.
    std::unique_ptr<Connessione> c(Connessione::ApriSqlite(dir.path() + "/VELTA0.sqlite"));
    const double controllo = Misure::Migliore(3, [&] { EsaminaImportazione(*c, "ALTRO", csv); });
    // The last import must report all n rows imported, or the run aborts.
    if (esito.importate != n)
        qFatal("importate %d righe su %d", esito.importate, n);
    out << QString("Importazione di %1 beneficiari da CSV (SQLite, con --includi: %2 incluse, %3 "
                   "segnalate)\n")
               .arg(n)
               .arg(esito.incluse)
               .arg(esito.segnalate);
    out << Misure::Confronto("controllo e importazione", importazione, shell, 0);
    out << QString("  di cui il solo controllo del file: %1 ms\n").arg(controllo, 0, 'f', 0);
    out << QString("  file: %1 MB; memoria di picco: %2 MB (prima %3 MB)\n")
               .arg(QFile(csv).size() / 1048576.0, 0, 'f', 1)
               .arg(Misure::PiccoMemoriaMB(), 0, 'f', 0)
               .arg(memoriaPrima, 0, 'f', 0);
    return 0;
}
