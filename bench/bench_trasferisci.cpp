// Trasferimento al server di un archivio monoutente con N beneficiari e N righe di storico
// (e i dati di riferimento), accanto a psql che carica le stesse righe da file con \copy in
// una transazione; poi il ritorno dal server a un file nuovo.
// Uso: bench_trasferisci [N]
//   Sull'origine dati ODBC VELTA (utente e password in VELTA_PROVA_PG_UTENTE e
//   VELTA_PROVA_PG_PASSWORD, porta in VELTA_PROVA_PG_PORTA): le tabelle del programma vengono
//   ricreate, solo su un server di prova.
#include "generatore.h"
#include "misure.h"

#include "avvio/cartellaprogramma.h"
#include "avvio/trasferimento.h"
#include "dati/connessione.h"
#include "dati/creadatabase.h"
#include "dati/improntatabella.h"
#include "dati/schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <memory>

namespace {

constexpr int Soggetti = 4;

QString Utente() {
    return qEnvironmentVariable("VELTA_PROVA_PG_UTENTE");
}

// La cartella del programma con il database monoutente e la configurazione del server.
void PreparaCartella(const QString& cartella, int n) {
    QDir(cartella).mkpath("DataBase");
    QFile ini(cartella + "/configurazione_VELTA.ini");
    ini.open(QIODevice::WriteOnly);
    ini.write(QString("[opzioni]\r\nTipoDb=M\r\nServer_Utente=%1\r\nServer_Password=%2\r\n")
                  .arg(Utente(), qEnvironmentVariable("VELTA_PROVA_PG_PASSWORD"))
                  .toLatin1());
    ini.close();
    std::unique_ptr<Connessione> c(
        Connessione::ApriSqlite(CartellaProgramma(cartella).Database(), true));
    CreaDatabase(*c);
    for (int s = 0; s < Soggetti; ++s)
        GeneraBeneficiari(*c, QString("0123456789%1").arg(s), n / Soggetti + (s < n % Soggetti),
                          false);
    c->Esegui("INSERT INTO DSTO SELECT * FROM DANA");
}

void SvuotaServer() {
    std::unique_ptr<Connessione> c(
        Connessione::ApriOdbc("VELTA", Utente(), qEnvironmentVariable("VELTA_PROVA_PG_PASSWORD")));
    for (const Tabella& t : Schema::Tabelle())
        c->Esegui("DROP TABLE IF EXISTS " + t.nome);
}

QStringList Psql() {
    return {"-X", "-q",        "-v", "ON_ERROR_STOP=1",
            "-h", "127.0.0.1", "-p", qEnvironmentVariable("VELTA_PROVA_PG_PORTA", "54329"),
            "-U", Utente(),    "-d", "velta"};
}

QString Script(const QString& cartella, const QString& nome, const QString& testo) {
    QFile f(cartella + "/" + nome);
    f.open(QIODevice::WriteOnly);
    f.write(testo.toUtf8());
    return f.fileName();
}

// Le stesse righe, scaricate dal server in un file per tabella, e lo script che le ricarica
// tutte in una transazione.
QString PreparaPavimento(const QString& cartella) {
    QString scarico, carico = "BEGIN;\n";
    QStringList tabelle;
    for (const Tabella& t : Schema::Tabelle())
        tabelle << t.nome;
    carico += "TRUNCATE " + tabelle.join(", ") + ";\n";
    for (const QString& t : tabelle) {
        const QString file = cartella + "/" + t + ".copia";
        scarico += "\\copy " + t + " TO '" + file + "'\n";
        carico += "\\copy " + t + " FROM '" + file + "'\n";
    }
    carico += "COMMIT;\n";
    Misure::ComandoMigliore(1, "psql", Psql(), Script(cartella, "scarico.sql", scarico));
    return Script(cartella, "carico.sql", carico);
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const int n = argc > 1 && argv[1][0] != '-' ? atoi(argv[1]) : 100000;
    QTextStream out(stdout);
    qputenv("PGPASSWORD", qgetenv("VELTA_PROVA_PG_PASSWORD"));
    QTemporaryDir dir;
    PreparaCartella(dir.path(), n);
    const CartellaProgramma cartella(dir.path());
    SvuotaServer();

    const double memoriaPrima = Misure::PiccoMemoriaMB();
    qint64 righe = 0;
    const double alServer =
        Misure::Migliore(3, [&] { righe = Trasferisci(cartella, Verso::Server, true).Righe(); });
    const double memoriaAlServer = Misure::PiccoMemoriaMB();
    // Il controllo che il trasferimento fa alla fine: l'impronta di ogni tabella sul server.
    const double controllo = Misure::Migliore(3, [&] {
        std::unique_ptr<Connessione> c(Connessione::ApriOdbc(
            "VELTA", Utente(), qEnvironmentVariable("VELTA_PROVA_PG_PASSWORD")));
        for (const Tabella& t : Schema::Tabelle())
            ImprontaDi(*c, t);
    });
    const QString carico = PreparaPavimento(dir.path());
    const double shell = Misure::ComandoMigliore(3, "psql", Psql(), carico);

    QFile::rename(cartella.Database(), dir.path() + "/originale.sqlite");
    const double inFile = Misure::Migliore(3, [&] {
        QFile::remove(cartella.Database());
        Trasferisci(cartella, Verso::File, false);
    });

    out << QString("Trasferimento di un archivio con %1 beneficiari e %1 righe di storico "
                   "(%2 righe in tutto, PostgreSQL via ODBC)\n")
               .arg(n)
               .arg(righe);
    out << Misure::Confronto("al server (copia e controllo)", alServer, shell, 0);
    out << QString("  di cui impronte sul server: %1 ms\n").arg(controllo, 0, 'f', 0);
    out << QString("  dal server a un file nuovo: %1 ms, %2 del trasferimento al server\n")
               .arg(inFile, 0, 'f', 0)
               .arg(inFile / alServer, 0, 'f', 2);
    out << QString("  memoria di picco: %1 MB dopo il trasferimento al server, %2 MB alla fine "
                   "(prima %3 MB)\n")
               .arg(memoriaAlServer, 0, 'f', 0)
               .arg(Misure::PiccoMemoriaMB(), 0, 'f', 0)
               .arg(memoriaPrima, 0, 'f', 0);
    return 0;
}
