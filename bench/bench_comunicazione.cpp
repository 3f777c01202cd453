// Creazione della comunicazione su N beneficiari segnati, accanto alla shell sqlite3 che fa
// lo stesso lavoro a insiemi (aggiorna le righe, le copia nello storico, scrive N+2 righe
// di 2902 byte e le porta sul disco, come fa la creazione prima di confermare).
// Uso: bench_comunicazione [N] [--server]
//   --server: sull'origine dati ODBC VELTA (utente e password in VELTA_PROVA_PG_UTENTE e
//   VELTA_PROVA_PG_PASSWORD); le tabelle del programma vengono ricreate.
#include "generatore.h"
#include "misure.h"

#include "communication/creazione.h"
#include "data/connessione.h"
#include "data/creadatabase.h"
#include "data/schema.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <memory>

namespace {

const QString Ocod = "01234567890";

QString ScriptShell(int n, const QString& uscita) {
    return QString(R"(BEGIN IMMEDIATE;
UPDATE DANA SET IDREC = printf('%-32s', OCOD || '-2008-' || printf('%05d', APROG)),
  UCANNO = '2008', ADACO = '0' WHERE OCOD = '%1' AND ADACO = '1' AND AERR = '0';
DELETE FROM DSTO WHERE OCOD = '%1' AND APROG IN (SELECT APROG FROM DANA WHERE OCOD = '%1');
INSERT INTO DSTO SELECT * FROM DANA WHERE OCOD = '%1';
INSERT INTO DTAB (TIPO, COD, DES) VALUES ('IDFUNI', '%1', printf('%05d', %2));
COMMIT;
.output %3
SELECT printf('%-2900s', '0EUSDI28' || OCOD) || char(13) FROM DOPE WHERE OCOD = '%1';
SELECT printf('%-2900s', ADACOT || ASTATO || ACF || ACOG || ANOME || IDREC) || char(13)
  FROM DANA WHERE OCOD = '%1' ORDER BY APROG;
SELECT printf('%-2900s', '9EUSDI28' || OCOD) || char(13) FROM DOPE WHERE OCOD = '%1';
.output stdout
.system sync %3
)")
        .arg(Ocod)
        .arg(n)
        .arg(uscita);
}

RichiestaComunicazione Richiesta(const QString& cartella) {
    RichiestaComunicazione r;
    r.ocod = Ocod;
    r.anno = "2008";
    r.percorso = cartella + "/CDR.TXT";
    r.fileLog = cartella + "/VELTALOG.txt";
    return r;
}

void Controlla(const QString& file, int n) {
    if (QFile(file).size() != qint64(n + 2) * 2902)
        qFatal("il file %s non ha %d righe di 2902 byte", qPrintable(file), n + 2);
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList argomenti = app.arguments();
    const bool server = argomenti.contains("--server");
    const int n = argc > 1 && argv[1][0] != '-' ? atoi(argv[1]) : 20000;
    QTextStream out(stdout);
    QTemporaryDir dir;

    if (server) {
        std::unique_ptr<Connessione> c(
            Connessione::ApriOdbc("VELTA", qEnvironmentVariable("VELTA_PROVA_PG_UTENTE"),
                                  qEnvironmentVariable("VELTA_PROVA_PG_PASSWORD")));
        for (const Tabella& t : Schema::Tabelle())
            c->Esegui("DROP TABLE IF EXISTS " + t.nome);
        CreaDatabase(*c, {false, false});
        GeneraBeneficiari(*c, Ocod, n, true);
        const double memoriaPrima = Misure::PiccoMemoriaMB();
        const double creazione =
            Misure::Migliore(1, [&] { CreaComunicazione(*c, Richiesta(dir.path())); });
        Controlla(Richiesta(dir.path()).percorso, n);
        out << QString("Comunicazione di %1 beneficiari (PostgreSQL via ODBC)\n").arg(n);
        out << QString("  creazione: %1 ms\n").arg(creazione, 0, 'f', 0);
        out << QString("  memoria di picco: %1 MB (prima della creazione %2 MB)\n")
                   .arg(Misure::PiccoMemoriaMB(), 0, 'f', 0)
                   .arg(memoriaPrima, 0, 'f', 0);
        return 0;
    }

    const QString intatto = dir.path() + "/intatto.sqlite";
    const QString lavoro = dir.path() + "/lavoro.sqlite";
    {
        std::unique_ptr<Connessione> c(Connessione::ApriSqlite(intatto, true));
        CreaDatabase(*c, {false, false});
        GeneraBeneficiari(*c, Ocod, n, true);
    }
    auto copia = [&] {
        QFile::remove(lavoro);
        QFile::copy(intatto, lavoro);
    };

    QFile script(dir.path() + "/script.sql");
    script.open(QIODevice::WriteOnly);
    script.write(ScriptShell(n, dir.path() + "/shell.TXT").toUtf8());
    script.close();
    double shell = 1e300;
    for (int i = 0; i < 3; ++i) {
        copia();
        shell = qMin(shell, Misure::ComandoMigliore(1, "sqlite3", {lavoro}, script.fileName()));
    }
    Controlla(dir.path() + "/shell.TXT", n);

    const double memoriaPrima = Misure::PiccoMemoriaMB();
    double creazione = 1e300;
    for (int i = 0; i < 3; ++i) {
        copia();
        std::unique_ptr<Connessione> c(Connessione::ApriSqlite(lavoro));
        creazione = qMin(
            creazione, Misure::Migliore(1, [&] { CreaComunicazione(*c, Richiesta(dir.path())); }));
    }
    Controlla(Richiesta(dir.path()).percorso, n);

    out << QString("Comunicazione di %1 beneficiari (SQLite)\n").arg(n);
    out << QString("  shell sqlite3, lavoro a insiemi: %1 ms\n").arg(shell, 0, 'f', 0);
    out << QString("  creazione:                       %1 ms (%2 volte la shell)\n")
               .arg(creazione, 0, 'f', 0)
               .arg(creazione / shell, 0, 'f', 2);
    out << QString("  memoria di picco: %1 MB (prima della creazione %2 MB)\n")
               .arg(Misure::PiccoMemoriaMB(), 0, 'f', 0)
               .arg(memoriaPrima, 0, 'f', 0);
    return 0;
}
