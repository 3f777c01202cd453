// Il controllo e la distinta di una comunicazione di N beneficiari, accanto alla creazione
// dello stesso file: il controllo deve costare meno della creazione, la distinta in PDF al
// più il doppio, con la memoria sotto i 200 MB.
// Uso: bench_distinta [N]
#include "generatore.h"
#include "misure.h"

#include "comunicazione/creazione.h"
#include "distinta/distinta.h"
#include "comunicazione/verifica.h"
#include "dati/connessione.h"
#include "dati/creadatabase.h"
#include "dati/recordset.h"
#include "stampa/prospetto.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextStream>
#include <memory>

namespace {

// The subject code used for the generated rows and for the creation request.
const QString Ocod = "01234567890";

// Pads the label with dots to 40 characters and prints both times in 7-wide columns. The ratio to
// the creation comes last; for example, 300 ms against 600 ms prints 0.50×.
QString Rapporto(const QString& cosa, double ms, double creazione) {
    return QString("  %1 %2 ms   (creazione %3 ms, %4×)\n")
        .arg(cosa.leftJustified(40, '.'))
        .arg(ms, 7, 'f', 0)
        .arg(creazione, 7, 'f', 0)
        .arg(ms / creazione, 0, 'f', 2);
}

} // namespace

int main(int argc, char* argv[]) {
    // Chooses the offscreen platform only when the user has not set one, so the benchmark runs
    // without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Any first argument is parsed. A flag gives 0 through atoi, and the range check below rejects
    // it.
    const int n = argc > 1 ? atoi(argv[1]) : 20000;
    if (n < 1 || n > 32766) {
        QTextStream(stderr) << "bench_distinta: N va da 1 a 32766\n";
        return 2;
    }
    QTextStream out(stdout);
    QTemporaryDir dir;
    const QString intatto = dir.filePath("intatto.sqlite"), lavoro = dir.filePath("lavoro.sqlite");
    {
        std::unique_ptr<Connessione> c(Connessione::ApriSqlite(intatto, true));
        CreaDatabase(*c, {true, false});
        GeneraBeneficiari(*c, Ocod, n, true);
    }
    RichiestaComunicazione r;
    r.ocod = Ocod;
    r.anno = "2008";
    r.percorso = dir.filePath("CDR.TXT");
    r.fileLog = dir.filePath("VELTALOG.txt");
    r.sovrascrivi = true;

    // La creazione migliore di tre, ognuna sul database di partenza.
    double creazione = 1e300;
    // Declared outside the loop so the connection of the last run stays open for the check and the
    // distinta. reset() closes the previous connection before its file is removed.
    std::unique_ptr<Connessione> c;
    for (int i = 0; i < 3; ++i) {
        c.reset();
        QFile::remove(lavoro);
        QFile::copy(intatto, lavoro);
        c.reset(Connessione::ApriSqlite(lavoro));
        creazione = qMin(creazione, Misure::Migliore(1, [&] { CreaComunicazione(*c, r); }));
    }
    // Peak after the three creations, before the check and the PDF add their own memory.
    const double memoriaCreazione = Misure::PiccoMemoriaMB();

    OpzioniVerifica opzioni;
    // The code tables are read from the database so the check also validates codes against them.
    opzioni.tabelle = LeggiTabelleCodici(*c);
    qint64 errori = 0;
    const double controllo = Misure::Migliore(3, [&] {
        QFile file(r.percorso);
        file.open(QIODevice::ReadOnly);
        // Each try overwrites errori, so the count tested below is the one from the last try.
        errori = VerificaComunicazione(file, opzioni).errori.size();
    });
    if (errori != 0)
        qFatal("il controllo ha trovato %lld errori nel file creato", errori);

    // Takes the highest register number in DCOM as the one produced by the last creation.
    const int registro = c->Apri("SELECT MAX(IDREG) FROM DCOM").Campo(0).toInt();
    const double distinta = Misure::Migliore(3, [&] {
        const Distinta d = LeggiDistinta(*c, registro);
        // Each reading must yield exactly one row per beneficiary, or the run aborts.
        if (d.righe.size() != n)
            qFatal("la distinta ha %lld righe invece di %d", qint64(d.righe.size()), n);
        // Every try rewrites the same distinta.pdf, whose size is reported afterwards.
        ScriviProspettoPdf(ProspettoDistinta(d), dir.filePath("distinta.pdf"));
    });

    out << QString("Comunicazione di %1 beneficiari (SQLite)\n").arg(n);
    out << Rapporto("controllo del file", controllo, creazione);
    out << Rapporto("distinta in PDF (lettura compresa)", distinta, creazione);
    out << QString("  PDF: %1 KB\n").arg(QFile(dir.filePath("distinta.pdf")).size() / 1024);
    out << QString("  memoria di picco: %1 MB (dopo la creazione %2 MB)\n")
               .arg(Misure::PiccoMemoriaMB(), 0, 'f', 0)
               .arg(memoriaCreazione, 0, 'f', 0);
    return 0;
}
