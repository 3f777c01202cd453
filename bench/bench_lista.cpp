// Riempimento e ordinamento della lista dei beneficiari su un archivio grande, accanto
// alla shell sqlite3 che esegue la stessa query verso /dev/null.
// Uso: bench_lista [RIGHE]   (predefinito 100000)
#include "generatore.h"
#include "misure.h"

#include "beneficiari/archivi.h"
#include "dati/connessione.h"
#include "dati/creadatabase.h"
#include "interfaccia/contestofinestre.h"
#include "interfaccia/lista.h"
#include "interfaccia/listavista.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

// Memoria residente ora, in MB.
double MemoriaOccupataMB() {
    // The second field of /proc/self/statm is the resident size in pages; it is converted to MB
    // below.
    QFile f("/proc/self/statm");
    // If the file cannot be read, the result is 0, and the memory growth printed later then
    // compares against zero.
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    return f.readAll().split(' ').value(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / 1048576;
}

} // namespace

int main(int argc, char* argv[]) {
    // Set before QApplication is built, so the list can be shown and repainted without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A non-numeric argument gives 0 rows through atoi.
    const int righe = argc > 1 ? atoi(argv[1]) : 100000;
    QTextStream out(stdout);

    QTemporaryDir dir;
    const QString file = dir.path() + "/VELTA.sqlite";
    std::unique_ptr<Connessione> c(Connessione::ApriSqlite(file, true));
    CreaDatabase(*c, {false, false});
    GeneraBeneficiari(*c, "01234567890", righe, false);
    ContestoFinestre ctx(*c);

    // La query della finestra dei beneficiari.
    const QueryLista query = QueryArchivio(Archivio::Beneficiari, "01234567890");
    // The sqlite3 shell gets no bound parameters, so each placeholder is replaced by the quoted
    // code. The result is the best of five runs.
    const double shell = Misure::ComandoMigliore(
        5, "sqlite3", {file, QString(query.sql).replace("?", "'01234567890'")});

    // Baselines taken before the list exists. The per-row figures below subtract them.
    const double memoriaPrima = Misure::PiccoMemoriaMB();
    const double occupataPrima = MemoriaOccupataMB();
    ListaVista lista;
    lista.resize(1000, 600);
    lista.show();
    // Best of five fills. Each fill is followed by a repaint, so the painting of the visible rows
    // is counted too.
    const double riempimento = Misure::Migliore(5, [&] {
        RiempiLista(ctx.Db(), query, &lista);
        lista.repaint();
    });
    // A fill with a different row count would make the timings and the per-row memory meaningless,
    // so the run stops.
    if (lista.Righe() != righe)
        qFatal("la lista ha %d righe invece di %d", lista.Righe(), righe);
    const double piccoRiempimento = Misure::PiccoMemoriaMB();
    const double occupata = MemoriaOccupataMB();
    // Clic sulle intestazioni, uno dopo l'altro: il primo clic su una colonna ordina
    // in discendente, il secondo in ascendente.
    struct Clic {
        QString colonna;
        QString descrizione;
    };
    const QList<Clic> clic{{"Cognome Nome", "Cognome Nome (1o clic)"},
                           {"Cognome Nome", "Cognome Nome (2o clic)"},
                           {"Importo", "Importo"},
                           {"Stato", "Stato"},
                           {"Stato", "Stato (2o clic)"},
                           {"Codice Fiscale", "Codice Fiscale"},
                           {"Prog", "Prog (intero)"}};
    QList<double> tempi;
    for (const Clic& c : clic)
        tempi << Misure::Migliore(1, [&] {
            OrdinaColonna(&lista, lista.modello()->IndiceColonna(c.colonna) + 1);
            // Lets queued view updates run, so their cost falls inside this click's time.
            QApplication::processEvents();
        });
    const double picco = Misure::PiccoMemoriaMB();

    out << "Lista dei beneficiari, " << righe << " righe (SQLite)\n";
    out << QString("  shell sqlite3, stessa query verso /dev/null: %1 ms\n").arg(shell, 0, 'f', 0);
    out << QString("  riempimento della lista:                     %1 ms (%2 volte la shell)\n")
               .arg(riempimento, 0, 'f', 0)
               .arg(riempimento / shell, 0, 'f', 2);
    for (int i = 0; i < clic.size(); ++i)
        out << QString("  ordinamento per %1 %2 ms\n")
                   .arg(clic.at(i).descrizione + ':', -28)
                   .arg(tempi.at(i), 0, 'f', 0);
    out << QString("  memoria di picco dopo il riempimento: %1 MB (prima della lista %2 MB, "
                   "%3 byte per riga)\n")
               .arg(piccoRiempimento, 0, 'f', 0)
               .arg(memoriaPrima, 0, 'f', 0)
               .arg((piccoRiempimento - memoriaPrima) * 1048576 / righe, 0, 'f', 0);
    out << QString("  memoria occupata dopo il riempimento: %1 MB (prima della lista %2 MB, "
                   "%3 byte per riga)\n")
               .arg(occupata, 0, 'f', 0)
               .arg(occupataPrima, 0, 'f', 0)
               .arg((occupata - occupataPrima) * 1048576 / righe, 0, 'f', 0);
    out << QString("  memoria di picco dopo gli ordinamenti: %1 MB\n").arg(picco, 0, 'f', 0);
    return 0;
}
