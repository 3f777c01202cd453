/*
 * Prepares one test database per engine. Motori lists the engines to test and RighePerMotore turns
 * them into data rows. BancaDatiProva writes the program's configuration file, either emptying the
 * server's tables or creating the DataBase folder, and creates the schema when options are given.
 * The connection is opened by the first c() call and reused afterwards.
 */
#include "supporto/bancadatiprova.h"

#include "avvio/dichiarazioni.h"
#include "avvio/riservatezza.h"
#include "dati/connessione.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace Prova {

QStringList Motori() {
    QStringList motori{"sqlite"};
    // sqlite is always listed; postgresql only when VELTA_PROVA_PG is exactly "1".
    if (qEnvironmentVariable("VELTA_PROVA_PG") == "1")
        motori << "postgresql";
    return motori;
}

void RighePerMotore() {
    QTest::addColumn<QString>("motore");
    for (const QString& m : Motori())
        QTest::newRow(qPrintable(m)) << m;
}

QString UtentePg() {
    return qEnvironmentVariable("VELTA_PROVA_PG_UTENTE");
}
QString PasswordPg() {
    return qEnvironmentVariable("VELTA_PROVA_PG_PASSWORD");
}

void SvuotaServer() {
    std::unique_ptr<Connessione> c(
        Connessione::ApriOdbc(CartellaProgramma::Dsn(), UtentePg(), PasswordPg()));
    // The server keeps its tables between runs, so every schema table is dropped before each
    // PostgreSQL database is created.
    for (const Tabella& t : Schema::Tabelle())
        c->Esegui("DROP TABLE IF EXISTS " + t.nome);
}

} // namespace Prova

BancaDatiProva::BancaDatiProva(const QString& m, const OpzioniCreazione* opzioni) : motore(m) {
    // La prova fa la parte del programma: i file che crea sono solo dell'utente.
    SoloPerLUtente();
    if (server()) {
        Prova::SvuotaServer();
        ScriviConfigurazione("[opzioni]\nTipoDb=S\nServer_Utente=" + Prova::UtentePg() +
                             "\nServer_Password=" + Prova::PasswordPg() + "\n");
    } else {
        ScriviConfigurazione("[opzioni]\nTipoDb=M\n");
        QDir(cartella()).mkpath("DataBase");
    }
    // With null options the database is left uncreated.
    if (opzioni) {
        CreaDatabase(c(), *opzioni);
    }
}

BancaDatiProva::~BancaDatiProva() = default;

Connessione& BancaDatiProva::c() {
    // The configuration is read at this first call, so it must already have been written.
    if (!conn)
        conn = ApriConnessione(programma(), Configurazione::Leggi(programma()), true);
    return *conn;
}

std::unique_ptr<ContestoFinestre> BancaDatiProva::NuovoContesto() {
    auto contesto = std::make_unique<ContestoFinestre>(c());
    contesto->programma.cartella = cartella();
    return contesto;
}

void BancaDatiProva::ScriviConfigurazione(const QString& testo) {
    QFile file(cartella() + "/configurazione_VELTA.ini");
    // A failed open is silent; the text is written as Latin-1.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(testo.toLatin1());
}
