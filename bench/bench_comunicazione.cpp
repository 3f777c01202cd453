// Creazione della comunicazione su N beneficiari segnati, accanto alla shell sqlite3 che fa
// lo stesso lavoro a insiemi (aggiorna le righe, le copia nello storico, scrive N+2 righe
// di 2902 byte e le porta sul disco, come fa la creazione prima di confermare).
// Uso: bench_comunicazione [N] [--server]
//   --server: sull'origine dati ODBC VELTA (utente e password in VELTA_PROVA_PG_UTENTE e
//   VELTA_PROVA_PG_PASSWORD); le tabelle del programma vengono ricreate.
#include "generatore.h"
#include "misure.h"
#include "pavimento.h"

#include "comunicazione/creazione.h"
#include "comunicazione/verifica.h"
#include "dati/connessione.h"
#include "dati/contenuti.h"
#include "dati/creadatabase.h"
#include "dati/schema.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>
#include <memory>

namespace {

// The subject code used for the generated rows and in every creation request.
const QString Ocod = "01234567890";

// A fresh request is built at each use, but it always points at the same CDR.TXT and log in the
// folder. Every run therefore checks and overwrites the same file.
RichiestaComunicazione Richiesta(const QString& cartella) {
    RichiestaComunicazione r;
    r.ocod = Ocod;
    r.anno = "2008";
    r.percorso = cartella + "/CDR.TXT";
    r.fileLog = cartella + "/VELTALOG.txt";
    r.sovrascrivi = true; // le prove ripetute scrivono sullo stesso file
    return r;
}

// A correct file has one 2902-byte record per beneficiary plus two more. For n = 20000 that is
// 20002 × 2902 = 58045804 bytes. The qint64 cast makes the product the same type as size().
void Controlla(const QString& file, int n) {
    if (QFile(file).size() != qint64(n + 2) * 2902)
        qFatal("il file %s non ha %d righe di 2902 byte", qPrintable(file), n + 2);
}

// Every call truncates and rewrites the same script.sql and returns its path. Each script must
// therefore be used before the next call.
QString Script(const QString& cartella, const QString& testo) {
    QFile script(cartella + "/script.sql");
    script.open(QIODevice::WriteOnly | QIODevice::Truncate);
    script.write(testo.toUtf8());
    return script.fileName();
}

// Quanto costa conservare il file nel database: i suoi byte scritti come li scrive la
// creazione (riga per riga, nella sua transazione, poi annullata) e quanto vi occupano.
void CostoDelFileConservato(Connessione& c, const QString& file, double creazione,
                            QTextStream& out) {
    // The whole file is read into memory. The 2902-byte slices below are only complete because
    // Controlla has already checked that the size is a multiple of 2902.
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    const QByteArray byte = f.readAll();
    const double conservare = Misure::Migliore(3, [&] {
        Transazione t(c);
        ScritturaContenuto s(c, Contenuti::FileComunicazioni(), 999999);
        for (qsizetype i = 0; i < byte.size(); i += 2902)
            s.Aggiungi(QByteArrayView(byte).sliced(i, 2902));
        s.Completa();
    });
    // The percentage compares stored bytes with file bytes; for example, 580000 stored of 58045804
    // prints 1.00. The last figure is the storing time as a percentage of the measured creation
    // time.
    const qint64 conservati = ByteConservati(c, Contenuti::FileComunicazioni(), 1);
    out << QString("  file conservato nel database: %1 byte per un file di %2 (%3 %); "
                   "conservarlo da solo costa %4 ms, %5 % della creazione (nella creazione la "
                   "compressione va su un altro filo)\n")
               .arg(conservati)
               .arg(byte.size())
               .arg(100.0 * double(conservati) / double(byte.size()), 0, 'f', 2)
               .arg(conservare, 0, 'f', 0)
               .arg(100.0 * conservare / creazione, 0, 'f', 1);
}

// Sul server: le tabelle ricreate e riempite; senza statistiche (l'autovacuum non le
// raccoglie durante la prova) oppure dopo ANALYZE.
void PreparaServer(Connessione& c, int n, bool statistiche) {
    // Every program table is dropped so CreaDatabase starts from an empty schema on the server.
    for (const Tabella& t : Schema::Tabelle())
        c.Esegui("DROP TABLE IF EXISTS " + t.nome);
    CreaDatabase(c, {false, false});
    // Only DANA, DSTO and DTAB have autovacuum switched off.
    for (const char* t : {"DANA", "DSTO", "DTAB"})
        c.Esegui(QString("ALTER TABLE ") + t + " SET (autovacuum_enabled = false)");
    GeneraBeneficiari(c, Ocod, n, true);
    if (statistiche)
        c.Esegui("ANALYZE");
}

// Each of the two rounds below rebuilds and refills the tables. Both the psql script and the
// creation therefore start from the same freshly generated data.
int Server(int n, QTextStream& out) {
    QTemporaryDir dir;
    std::unique_ptr<Connessione> c(
        Connessione::ApriOdbc("VELTA", qEnvironmentVariable("VELTA_PROVA_PG_UTENTE"),
                              qEnvironmentVariable("VELTA_PROVA_PG_PASSWORD")));
    // psql reads PGPASSWORD from the environment, so the child processes connect without
    // prompting. -X skips the user's startup file, and the port defaults to 54329.
    qputenv("PGPASSWORD", qgetenv("VELTA_PROVA_PG_PASSWORD"));
    const QStringList psql{"-X", "-q",
                           "-h", "127.0.0.1",
                           "-p", qEnvironmentVariable("VELTA_PROVA_PG_PORTA", "54329"),
                           "-U", qEnvironmentVariable("VELTA_PROVA_PG_UTENTE"),
                           "-d", "velta"};
    out << QString("Comunicazione di %1 beneficiari (PostgreSQL via ODBC)\n").arg(n);
    for (bool statistiche : {false, true}) {
        PreparaServer(*c, n, statistiche);
        const QString pavimento = dir.path() + "/psql.TXT";
        // The shell script runs once and writes its own file, which Controlla then checks for the
        // same record shape as the program's output.
        const double shell = Misure::ComandoMigliore(
            1, "psql", psql, Script(dir.path(), Pavimento::ScriptPsql(Ocod, n, pavimento)));
        Controlla(pavimento, n);
        const double memoriaPrima = Misure::PiccoMemoriaMB();
        // Only one creation per round, because the tables are not regenerated between tries.
        const double creazione =
            Misure::Migliore(1, [&] { CreaComunicazione(*c, Richiesta(dir.path())); });
        Controlla(Richiesta(dir.path()).percorso, n);
        out << Misure::Confronto(statistiche ? "creazione, dopo ANALYZE"
                                             : "creazione, tabelle senza statistiche",
                                 creazione, shell, 0);
        CostoDelFileConservato(*c, Richiesta(dir.path()).percorso, creazione, out);
        out << QString("  memoria di picco: %1 MB (prima della creazione %2 MB)\n")
                   .arg(Misure::PiccoMemoriaMB(), 0, 'f', 0)
                   .arg(memoriaPrima, 0, 'f', 0);
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList argomenti = app.arguments();
    const bool server = argomenti.contains("--server");
    // The first argument is read as N only if it does not start with '-', so "--server" alone
    // keeps 20000.
    const int n = argc > 1 && argv[1][0] != '-' ? atoi(argv[1]) : 20000;
    QTextStream out(stdout);
    QTemporaryDir dir;

    // Values outside 1 to 32766 exit with status 2 before any database is built.
    if (n < 1 || n > 32766) {
        QTextStream(stderr) << "bench_comunicazione: N va da 1 a 32766 (i numeri progressivi e il "
                               "contatore degli identificativi arrivano a 32767)\n";
        return 2;
    }
    if (server)
        return Server(n, out);

    // The untouched database is generated once. Every timed run works on a fresh copy, because
    // both the shell script and the creation change the rows.
    const QString intatto = dir.path() + "/intatto.sqlite";
    const QString lavoro = dir.path() + "/lavoro.sqlite";
    {
        std::unique_ptr<Connessione> c(Connessione::ApriSqlite(intatto, true));
        CreaDatabase(*c, {false, false});
        GeneraBeneficiari(*c, Ocod, n, true);
    }
    // The old copy is removed first because QFile::copy does not overwrite an existing file.
    auto copia = [&] {
        QFile::remove(lavoro);
        QFile::copy(intatto, lavoro);
    };

    const QString pavimento = dir.path() + "/shell.TXT";
    const QString script = Script(dir.path(), Pavimento::ScriptSqlite(Ocod, n, pavimento));
    // Starting from 1e300 lets the first qMin take the first measured time.
    double shell = 1e300;
    for (int i = 0; i < 3; ++i) {
        copia();
        shell = qMin(shell, Misure::ComandoMigliore(1, "sqlite3", {lavoro}, script));
    }
    Controlla(pavimento, n);

    const double memoriaPrima = Misure::PiccoMemoriaMB();
    double creazione = 1e300;
    for (int i = 0; i < 3; ++i) {
        copia();
        // Each connection is opened on the new copy and closed at the end of its iteration, before
        // the next copy replaces the file.
        std::unique_ptr<Connessione> c(Connessione::ApriSqlite(lavoro));
        creazione = qMin(
            creazione, Misure::Migliore(1, [&] { CreaComunicazione(*c, Richiesta(dir.path())); }));
    }
    Controlla(Richiesta(dir.path()).percorso, n);
    // The two sizes compare the generated database with the working copy left by the last
    // creation.
    const qint64 databasePrima = QFileInfo(intatto).size();
    const qint64 databaseDopo = QFileInfo(lavoro).size();
    // Il controllo del file da solo, come lo fa la creazione prima di confermare.
    const double controllo = Misure::Migliore(3, [&] {
        QFile file(Richiesta(dir.path()).percorso);
        file.open(QIODevice::ReadOnly);
        if (!VerificaComunicazione(file, {}).Pulito())
            qFatal("il file creato non passa il controllo");
    });

    out << QString("Comunicazione di %1 beneficiari (SQLite)\n").arg(n);
    out << Misure::Confronto("creazione (controlli prima e dopo la scrittura e quick_check "
                             "compresi)",
                             creazione, shell, 0);
    // The ratio is printed with two decimals; for example, 120 ms against a 600 ms creation prints
    // 0.20.
    out << QString("  controllo del file da solo: %1 ms, %2 della creazione\n")
               .arg(controllo, 0, 'f', 0)
               .arg(controllo / creazione, 0, 'f', 2);
    out << QString("  memoria di picco: %1 MB (prima della creazione %2 MB)\n")
               .arg(Misure::PiccoMemoriaMB(), 0, 'f', 0)
               .arg(memoriaPrima, 0, 'f', 0);
    out << QString("  database: %1 KB prima della creazione, %2 KB dopo\n")
               .arg(databasePrima / 1024)
               .arg(databaseDopo / 1024);
    // Reopens the working copy as the last creation left it, to measure storing the file in its
    // own transaction.
    std::unique_ptr<Connessione> c(Connessione::ApriSqlite(lavoro));
    CostoDelFileConservato(*c, Richiesta(dir.path()).percorso, creazione, out);
    return 0;
}
