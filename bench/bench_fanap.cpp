// La finestra dei beneficiari vera (fuori schermo) su un archivio grande di un soggetto:
// apertura con il primo dettaglio, filtro per nome, clic sulle intestazioni, salvataggio
// di una riga; ogni tempo accanto alla stessa query della shell (sqlite3 o psql).
// Uso: bench_fanap [RIGHE] [--server]   (predefinito 100000)
//   --server: sull'origine dati ODBC VELTA (utente e password in VELTA_PROVA_PG_UTENTE e
//   VELTA_PROVA_PG_PASSWORD, porta in VELTA_PROVA_PG_PORTA); le tabelle vengono ricreate:
//   solo su un server di prova.
#include "generatore.h"
#include "misure.h"

#include "beneficiari/archivi.h"
#include "dati/connessione.h"
#include "dati/creadatabase.h"
#include "dati/schema.h"
#include "fanap/fanap.h"
#include "interfaccia/contestofinestre.h"
#include "interfaccia/dialoghi.h"
#include "interfaccia/lista.h"
#include "interfaccia/listavista.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <memory>

namespace {

// The subject code used for the generated rows, the window and the shell queries.
const QString Ocod = "01234567890";

// Replaces the dialogs so the window runs unattended. Questions return the default answer passed
// in, and save prompts are always cancelled. An information message titled "Errore" aborts the
// run, while any other message is ignored.
class MessaggiMuti : public ServizioMessaggi {
public:
    Risposta Chiedi(QWidget*, const QString&, const QString&, Icona, Risposta r) override {
        return r;
    }
    Risposta ChiediSalvataggio(QWidget*, const QString&, const QString&) override {
        return Risposta::Annulla;
    }
    void Informa(QWidget*, const QString& titolo, const QString& testo, Icona) override {
        if (titolo == "Errore")
            qFatal("errore inatteso: %s", qPrintable(testo));
    }
};

struct Tempi {
    double minimo, mediana;
};

// Runs the work the given number of times and sorts the times. It returns the fastest and the
// element at index size/2: with 5 runs that is index 2, the third fastest, and with 3 runs index
// 1. At least one run is needed for first().
Tempi Prove(int prove, const std::function<void()>& lavoro) {
    QList<double> ms;
    for (int i = 0; i < prove; ++i) {
        QElapsedTimer t;
        t.start();
        lavoro();
        ms << t.nsecsElapsed() / 1e6;
    }
    std::sort(ms.begin(), ms.end());
    return {ms.first(), ms.at(ms.size() / 2)};
}

// La query con i valori al posto dei "?", per la shell.
QString ConValori(QString sql, const QVariantList& valori) {
    for (const QVariant& v : valori)
        sql.replace(sql.indexOf('?'), 1, "'" + v.toString().replace("'", "''") + "'");
    return sql;
}

// sqlite3 gets the database file and the SQL as arguments. For psql, -A and -t print bare
// unaligned rows and -c runs the single statement. Both are timed as the best of three.
struct Shell {
    bool server;
    QString file;
    double Tempo(const QString& sql) const {
        if (!server)
            return Misure::ComandoMigliore(3, "sqlite3", {file, sql});
        return Misure::ComandoMigliore(3, "psql",
                                       {"-X", "-q", "-A", "-t", "-h", "127.0.0.1", "-p",
                                        qEnvironmentVariable("VELTA_PROVA_PG_PORTA", "54329"), "-U",
                                        qEnvironmentVariable("VELTA_PROVA_PG_UTENTE"), "-d",
                                        "velta", "-c", sql});
    }
};

// Returns the 1-based number of the column whose header matches the title, which is what
// OrdinaColonna is given. A missing title aborts.
int NumeroColonna(ListaVista* lista, const QString& titolo) {
    for (int c = 0; c < lista->Colonne(); ++c)
        if (lista->Titolo(c) == titolo)
            return c + 1;
    qFatal("colonna mancante: %s", qPrintable(titolo));
}

} // namespace

int main(int argc, char* argv[]) {
    // Forced to offscreen on every run, so the real window is built and painted without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList argomenti = app.arguments();
    const bool server = argomenti.contains("--server");
    const int righe = argc > 1 && argv[1][0] != '-' ? atoi(argv[1]) : 100000;
    QTextStream out(stdout);

    QTemporaryDir dir;
    const QString file = dir.path() + "/VELTA.sqlite";
    std::unique_ptr<Connessione> c;
    if (server) {
        qputenv("PGPASSWORD", qgetenv("VELTA_PROVA_PG_PASSWORD"));
        c.reset(Connessione::ApriOdbc("VELTA", qEnvironmentVariable("VELTA_PROVA_PG_UTENTE"),
                                      qEnvironmentVariable("VELTA_PROVA_PG_PASSWORD")));
        // On the server every program table is dropped, so CreaDatabase recreates the schema
        // before the rows are generated.
        for (const Tabella& t : Schema::Tabelle())
            c->Esegui("DROP TABLE IF EXISTS " + t.nome);
    } else {
        c.reset(Connessione::ApriSqlite(file, true));
    }
    CreaDatabase(*c, {false, false});
    GeneraBeneficiari(*c, Ocod, righe, false);
    // The EUR code is added under VAL, one of the code tables the save checks against.
    c->Esegui("INSERT INTO DTAB (TIPO, COD, DES) VALUES ('VAL', 'EUR', 'EURO')");
    // Gli stati delle righe generate, perché il salvataggio passi il controllo dei codici.
    for (const char* tipo : {"STA", "SEU"})
        c->Esegui(QString("INSERT INTO DTAB (TIPO, COD, DES) SELECT DISTINCT '%1', ASTATO, "
                          "ASTATO FROM DANA")
                      .arg(tipo));
    // Only the server gets ANALYZE, so its planner has statistics for the generated rows.
    if (server)
        c->Esegui("ANALYZE");
    const Shell shell{server, file};

    // The context uses the silent dialogs, and the shared data from CaricaComuni is loaded before
    // the memory baseline is taken.
    ContestoFinestre ctx(*c);
    MessaggiMuti muti;
    ctx.ImpostaDialoghi(&muti, nullptr);
    const SoggettoCorrente soggetto{Ocod, "BANCA DI PROVA"};
    ctx.CaricaComuni();
    const double memoriaPrima = Misure::PiccoMemoriaMB();

    std::unique_ptr<FANAP> f;
    // Each try first destroys the previous window, then builds, shows and loads a new one. It
    // processes events so the first paint and the first detail are part of the time.
    const Tempi apertura = Prove(3, [&] {
        f.reset();
        f = std::make_unique<FANAP>(ctx, Archivio::Beneficiari, soggetto);
        f->resize(1200, 900);
        f->show();
        f->Carica();
        QApplication::processEvents();
    });
    // The list must show every generated row, or the run aborts.
    if (f->findChild<ListaVista*>("LVAna")->Righe() != righe)
        qFatal("la lista ha %d righe invece di %d", f->findChild<ListaVista*>("LVAna")->Righe(),
               righe);
    // The shell gets the same query the window runs for the archive, adapted to the dialect and
    // with the parameters written in.
    const QueryLista lista = QueryArchivio(Archivio::Beneficiari, Ocod);
    const double shellApertura =
        shell.Tempo(ConValori(c->dialetto().AdattaSql(lista.sql), lista.parametri));

    // Every try sets the same text and applies the filter again.
    const Tempi filtro = Prove(3, [&] {
        f->findChild<QLineEdit*>("RICNOME")->setText("müller 1");
        f->ApplicaFiltro();
        QApplication::processEvents();
    });
    const QueryLista filtrata =
        QueryFiltro(Archivio::Beneficiari, c->dialetto(), Ocod, {false, "müller 1", "", ""});
    // PIEGA( and MID( are rewritten to the built-in UPPER and substr, so the shell can run the
    // filter query.
    const double shellFiltro = shell.Tempo(ConValori(c->dialetto()
                                                         .AdattaSql(filtrata.sql)
                                                         .replace("PIEGA(", "UPPER(")
                                                         .replace("MID(", "substr("),
                                                     filtrata.parametri));

    // A fresh window after the filter test, so the column clicks sort the full unfiltered list.
    f = std::make_unique<FANAP>(ctx, Archivio::Beneficiari, soggetto);
    f->resize(1200, 900);
    f->show();
    f->Carica();
    QApplication::processEvents();
    QList<std::pair<QString, Tempi>> clic;
    // Each of the three columns is clicked three times in a row, and its minimum and median are
    // reported.
    for (const char* titolo : {"Importo", "Stato", "Cognome Nome"}) {
        const int colonna = NumeroColonna(f->findChild<ListaVista*>("LVAna"), titolo);
        clic << std::pair{titolo, Prove(3, [&] {
                              OrdinaColonna(f->findChild<ListaVista*>("LVAna"), colonna);
                              QApplication::processEvents();
                          })};
    }

    // Il numero 1: i progressivi di un soggetto arrivano al più a 32767.
    SelezionaRiga(f->findChild<ListaVista*>("LVAna"), "1", "Prog");
    f->ClicLista();
    if (f->ProgCorrente() != "1")
        qFatal("il dettaglio non mostra il numero 1");
    int giro = 0;
    // Five saves, each with a new surname (BENCH 1 to BENCH 5), so every save writes a changed
    // row. A failed save aborts.
    const Tempi salvataggio = Prove(5, [&] {
        f->findChild<QLineEdit*>("vACOG")->setText(QString("BENCH %1").arg(++giro));
        if (!f->Aggiorna())
            qFatal("il salvataggio non è passato");
    });
    // The shell equivalent is one UPDATE of the same row, identified by subject and progressive
    // number.
    const double shellSalvataggio =
        shell.Tempo("UPDATE DANA SET ACOG='BENCH', CONOME='BENCH X' WHERE OCOD='" + Ocod +
                    "' AND APROG=" + f->ProgCorrente());

    out << QString("Finestra dei beneficiari, %1 righe di un soggetto (%2)\n")
               .arg(righe)
               .arg(server ? "PostgreSQL via ODBC" : "SQLite");
    out << Misure::Confronto("apertura con il primo dettaglio (min)", apertura.minimo,
                             shellApertura);
    out << Misure::Confronto("filtro per nome (min)", filtro.minimo, shellFiltro);
    for (const auto& [titolo, t] : clic)
        out << QString("  clic su \"%1\": min %2 ms, mediana %3 ms\n")
                   .arg(titolo)
                   .arg(t.minimo, 0, 'f', 1)
                   .arg(t.mediana, 0, 'f', 1);
    out << Misure::Confronto("salvataggio di una riga (min)", salvataggio.minimo, shellSalvataggio);
    out << QString("  salvataggio, mediana: %1 ms\n").arg(salvataggio.mediana, 0, 'f', 1);
    out << QString("  memoria di picco: %1 MB (prima della finestra %2 MB)\n")
               .arg(Misure::PiccoMemoriaMB(), 0, 'f', 0)
               .arg(memoriaPrima, 0, 'f', 0);
    // The window is destroyed explicitly before the context, connection and application it uses.
    f.reset();
    return 0;
}
