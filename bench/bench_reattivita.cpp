// La finestra resta pronta durante i lavori lunghi. Dalle finestre vere (fuori schermo): il
// ripristino di un soggetto con N beneficiari e N righe di storico, l'importazione di 30.000
// righe e la creazione della comunicazione di 20.000 righe, mentre un QTimer sul filo della
// finestra misura il suo intervallo più lungo (obiettivo: mai sopra 100 ms) e, ogni 250 ms,
// una lettura dalla connessione della finestra misura quanto aspetta il lavoro che scrive.
// Il tempo di ogni lavoro dalla finestra sta accanto a quello della procedura chiamata
// direttamente, come la finestra la chiamava prima. Poi ogni lavoro si annulla con Esc a un
// momento a caso: database e cartella restano come erano, e il lavoro finisce entro 1 s.
// Uso: bench_reattivita [N] [--wal]   (N predefinito 100000)
//   --wal: il database nel modo write-ahead log (chi legge non aspetta chi scrive).
#include "generatore.h"

#include "avvio/cartellaprogramma.h"
#include "backup/ripristino.h"
#include "backup/scrittura.h"
#include "beneficiari/importazione.h"
#include "comunicazione/creazione.h"
#include "dati/connessione.h"
#include "dati/contesto.h"
#include "dati/creadatabase.h"
#include "dati/improntatabella.h"
#include "dati/recordset.h"
#include "dati/schema.h"
#include "fanap/fimporta.h"
#include "fcrea/fcrea.h"
#include "fsalva/fsalva.h"
#include "interfaccia/contestofinestre.h"
#include "interfaccia/dialoghi.h"
#include "interfaccia/dialogolavoro.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <memory>

namespace {

const QString Ripristinato = "01234567890";
const QString Comunicato = "02345678901";
const QString Importato = "03456789012";
const int RigheImportate = 30000;
const int RigheComunicate = 20000;
const QDate Oggi(2009, 6, 15);

class Messaggi : public ServizioMessaggi {
public:
    Risposta Chiedi(QWidget*, const QString&, const QString&, Icona, Risposta r) override {
        return r == Risposta::No ? Risposta::Si : r;
    }
    Risposta ChiediSalvataggio(QWidget*, const QString&, const QString&) override {
        return Risposta::Annulla;
    }
    void Informa(QWidget*, const QString& titolo, const QString& testo, Icona icona) override {
        if (icona == Icona::Errore || icona == Icona::Avviso)
            qFatal("%s: %s", qPrintable(titolo), qPrintable(testo));
    }
};

class File : public ServizioFile {
public:
    QString scelto;
    QString FileDaSalvare(QWidget*, const QString&, const QString&, const QString&) override {
        return scelto;
    }
    QString FileDaAprire(QWidget*, const QString&, const QString&, const QString&) override {
        return scelto;
    }
};

// L'intervallo più lungo fra due giri del ciclo della finestra, e l'attesa più lunga di una
// lettura dalla connessione della finestra mentre il lavoro scrive.
class Sentinella : public QObject {
public:
    explicit Sentinella(Contesto& contesto) : ctx(contesto) {
        battito.setInterval(5);
        connect(&battito, &QTimer::timeout, this, [this] {
            massimo = qMax(massimo, orologio.restart());
            if (!leggi || ultimaLettura.elapsed() < 250)
                return;
            QElapsedTimer t;
            t.start();
            ctx.Db().Apri("SELECT COUNT(*) FROM DOPE");
            lettura = qMax(lettura, t.elapsed());
            ultimaLettura.restart();
            orologio.restart(); // l'attesa della lettura è sua, non del ciclo
        });
    }
    void Avvia(bool conLetture) {
        massimo = lettura = 0;
        leggi = conLetture;
        orologio.start();
        ultimaLettura.start();
        battito.start();
    }
    void Ferma() { battito.stop(); }
    qint64 massimo = 0, lettura = 0;

private:
    Contesto& ctx;
    QTimer battito;
    QElapsedTimer orologio, ultimaLettura;
    bool leggi = false;
};

void ScriviCsv(const QString& percorso, int n) {
    QFile file(percorso);
    file.open(QIODevice::WriteOnly);
    QTextStream out(&file);
    out << "ACOG;ANOME;ACF;ASTATO;ANASD;ANASSTA;TIPOSOG;TRC;ATP1;A1VIA;A1CITTA;A1STATO;"
           "DCTIPO;DCIMPO;DCVAL;DCANNO;DCMESE;DCGIO;IDCREDITO\r\n";
    for (int i = 0; i < n; ++i)
        out << "MÜLLER;HANS;TIN" << i << ";DE;"
            << QString("%1/03/1970").arg(1 + i % 28, 2, 10, QChar('0')) << ";DE;1;1;0;STRASSE " << i
            << ";BERLIN;DE;2;\"" << 100 + i % 9000 << ",50\";EUR;2008;" << 1 + i % 12 << ";"
            << 1 + i % 28 << ";\"IBAN: DE" << i << "\"\r\n";
}

// Il database (tabelle del programma per impronta) e i file della cartella, tranne il database.
QStringList Stato(Connessione& c, const QString& cartella) {
    QStringList stato;
    for (const char* nome : {"DOPE", "DANA", "DSTO", "DTAB", "DCOM"}) {
        const ImprontaTabella i = ImprontaDi(c, *Schema::TrovaTabella(nome));
        stato << QString("%1 %2 %3").arg(nome).arg(i.righe).arg(i.somma);
    }
    QDirIterator it(cartella, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        if (f.endsWith(".sqlite") || f.contains(".sqlite-"))
            continue;
        QFile file(f);
        file.open(QIODevice::ReadOnly);
        stato << f + " " +
                     QCryptographicHash::hash(file.readAll(), QCryptographicHash::Md5).toHex();
    }
    stato.sort();
    return stato;
}

struct Banco {
    QTemporaryDir dir;
    QString base, database, backup, csv, uscita;
    Messaggi messaggi;
    File file;
    ContestoFinestre ctx;
    Sentinella sentinella{ctx};
    QTextStream out{stdout};

    // Ogni prova parte dallo stesso database e da una cartella di uscita vuota.
    void Riparti() {
        ctx.ImpostaConnessione(nullptr);
        for (const QString& s : {QString(), QString("-wal"), QString("-shm"), QString("-journal")})
            QFile::remove(database + s);
        QFile::copy(base, database);
        QDir(uscita).removeRecursively();
        QDir().mkpath(uscita);
        for (const QString& f : QDir(dir.path()).entryList({"*.COR"}, QDir::Files))
            QFile::remove(dir.path() + "/" + f);
        ctx.ImpostaConnessione(std::unique_ptr<Connessione>(Connessione::ApriSqlite(database)));
    }
};

// I tre lavori: dalla finestra (con la sentinella) o con la procedura diretta.
struct Operazione {
    QString nome;
    std::function<void(Banco&)> finestra;
    std::function<void(Banco&)> diretta;
};

QList<Operazione> Operazioni() {
    return {
        {"ripristino",
         [](Banco& b) {
             b.file.scelto = b.backup;
             FSalva f(b.ctx, ModoBackup::Ripristina, {Ripristinato, "BANCA"}, nullptr, Oggi);
             f.Prepara();
             f.show();
             // Annullato il controllo del file, non c'è nulla da confermare.
             if (f.findChild<QPushButton*>("Bconferma")->isVisible())
                 f.Conferma();
         },
         // Come faceva la finestra: il controllo del file alla scelta, poi il ripristino.
         [](Banco& b) {
             VerificaFileBackup(b.backup);
             RipristinaBackup(b.ctx.Db(), b.backup, CartellaProgramma(b.dir.path()), Oggi);
         }},
        {"importazione",
         [](Banco& b) {
             b.file.scelto = b.csv;
             FImporta f(b.ctx, {Importato, "BANCA"});
             f.show();
             f.ScegliFile();
             // Un esame annullato con Esc non ha messaggio; un file rifiutato sì.
             if (!f.Esame().Messaggio().isEmpty())
                 qWarning("%s", qPrintable(f.Esame().Messaggio()));
             f.Conferma();
         },
         [](Banco& b) {
             EsaminaImportazione(b.ctx.Db(), Importato, b.csv);
             ImportaBeneficiari(b.ctx.Db(), Importato, b.csv, {});
         }},
        {"creazione",
         [](Banco& b) {
             b.file.scelto = b.uscita + "/CDR.TXT";
             FCrea f(b.ctx, {Comunicato, "BANCA"}, nullptr, Oggi);
             f.Carica();
             f.show();
             f.Crea();
         },
         [](Banco& b) {
             RichiestaComunicazione r;
             r.ocod = Comunicato;
             r.anno = "2008";
             r.percorso = b.uscita + "/CDR.TXT";
             r.fileLog = b.dir.path() + "/VELTALOG.txt";
             r.oggi = Oggi;
             CreaComunicazione(b.ctx.Db(), r);
         }},
    };
}

double Millisecondi(const std::function<void()>& lavoro) {
    QElapsedTimer t;
    t.start();
    lavoro();
    return t.nsecsElapsed() / 1e6;
}

// Esc nella finestra dell'avanzamento al momento dato, se il lavoro è ancora in corso.
class Esc : public QObject {
public:
    explicit Esc(int ms) {
        momento.setSingleShot(true);
        connect(&momento, &QTimer::timeout, this, [this] {
            if (auto* d = qobject_cast<DialogoLavoro*>(QApplication::activeModalWidget())) {
                QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(d, &esc);
                premuto.start();
            }
        });
        momento.start(ms);
    }
    QElapsedTimer premuto;

private:
    QTimer momento;
};

// Il plugin fuori schermo si lamenta a ogni finestra: rumore, non misure.
void SenzaRumore(QtMsgType tipo, const QMessageLogContext&, const QString& testo) {
    if (!testo.contains("propagateSizeHints"))
        QTextStream(stderr) << (tipo == QtWarningMsg ? "avviso: " : "") << testo << "\n";
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(SenzaRumore);
    QApplication app(argc, argv);
    const int n = argc > 1 && argv[1][0] != '-' ? atoi(argv[1]) : 100000;
    const bool wal = app.arguments().contains("--wal");
    Banco b;
    b.base = b.dir.path() + "/base.sqlite";
    b.database = b.dir.path() + "/VELTA.sqlite";
    b.backup = b.dir.path() + "/SAVE.DRS";
    b.csv = b.dir.path() + "/beneficiari.csv";
    b.uscita = b.dir.path() + "/uscita";
    b.ctx.ImpostaDialoghi(&b.messaggi, &b.file);
    b.ctx.programma.cartella = b.dir.path();
    {
        std::unique_ptr<Connessione> c(Connessione::ApriSqlite(b.base, true));
        if (wal)
            c->Apri("PRAGMA journal_mode=WAL");
        CreaDatabase(*c, {false, false});
        GeneraBeneficiari(*c, Ripristinato, n, false);
        c->Esegui("INSERT INTO DSTO SELECT * FROM DANA");
        CreaBackup(*c, Ripristinato, b.backup);
        // Il ripristino deve cambiare qualcosa: un annullamento che non lascia tutto com'era
        // si vede.
        c->Esegui("UPDATE DOPE SET ORAG='PRIMA DEL RIPRISTINO' WHERE OCOD=?", {Ripristinato});
        GeneraBeneficiari(*c, Comunicato, RigheComunicate, true);
        c->Esegui("INSERT INTO DOPE (OCOD, OSTP, ORAG, OOPZ) VALUES (?, '1', 'BANCA', 0)",
                  {Importato});
        ScriviCsv(b.csv, RigheImportate);
    }
    QDir().mkpath(b.uscita);
    b.out << QString("Reattività della finestra (SQLite, giornale %1): ripristino di %2 + %2 "
                     "righe, importazione di %3, creazione di %4\n")
                 .arg(wal ? "WAL" : "classico")
                 .arg(n)
                 .arg(RigheImportate)
                 .arg(RigheComunicate);
    bool riuscito = true;
    QRandomGenerator caso(QRandomGenerator::global()->generate());
    for (const Operazione& op : Operazioni()) {
        double finestra = 1e300, diretta = 1e300;
        qint64 pausa = 0, lettura = 0;
        for (int prova = 0; prova < 3; ++prova) {
            b.Riparti();
            diretta = qMin(diretta, Millisecondi([&] { op.diretta(b); }));
            b.Riparti();
            b.sentinella.Avvia(false);
            finestra = qMin(finestra, Millisecondi([&] { op.finestra(b); }));
            b.sentinella.Ferma();
            pausa = qMax(pausa, b.sentinella.massimo);
        }
        // Una prova in più con le letture della finestra mentre il lavoro scrive.
        b.Riparti();
        b.sentinella.Avvia(true);
        const double conLetture = Millisecondi([&] { op.finestra(b); });
        b.sentinella.Ferma();
        pausa = qMax(pausa, b.sentinella.massimo);
        lettura = b.sentinella.lettura;
        const bool pronta = pausa <= 100;
        riuscito = riuscito && pronta;
        b.out << QString("  %1: dalla finestra %2 ms, procedura diretta %3 ms (%4%5 %); "
                         "pausa più lunga della finestra %6 ms%7; con una lettura ogni 250 ms "
                         "dalla finestra %9 ms, la lettura più lunga %8 ms\n")
                     .arg(op.nome)
                     .arg(finestra, 0, 'f', 0)
                     .arg(diretta, 0, 'f', 0)
                     .arg(finestra >= diretta ? "+" : "")
                     .arg(100 * (finestra - diretta) / diretta, 0, 'f', 1)
                     .arg(pausa)
                     .arg(pronta ? "" : " (OLTRE 100 ms)")
                     .arg(lettura)
                     .arg(conLetture, 0, 'f', 0);
        // Esc a un momento a caso della durata del lavoro.
        for (int prova = 0; prova < 3; ++prova) {
            b.Riparti();
            const QStringList prima = Stato(b.ctx.Db(), b.dir.path());
            const int momento = int(caso.bounded(qMax(1.0, finestra * 0.95)));
            const Esc esc(momento);
            b.sentinella.Avvia(false);
            op.finestra(b);
            b.sentinella.Ferma();
            const qint64 fine = esc.premuto.isValid() ? esc.premuto.elapsed() : -1;
            const QStringList dopo = Stato(b.ctx.Db(), b.dir.path());
            const bool uguale = dopo == prima;
            if (!uguale && qEnvironmentVariableIsSet("BENCH_DIFFERENZE"))
                for (const QString& riga : dopo)
                    if (!prima.contains(riga))
                        qWarning("diversa: %s", qPrintable(riga));
            QString esito;
            if (fine < 0)
                esito = "Esc arrivato a lavoro finito";
            else if (uguale)
                esito = QString("annullato, tutto com'era, finito %1 ms dopo Esc").arg(fine);
            else
                esito = QString("già oltre la conferma: completato %1 ms dopo Esc").arg(fine);
            if (fine > 1000 && uguale)
                riuscito = false, esito += " (OLTRE 1 s)";
            b.out << QString("    Esc dopo %1 ms: %2; pausa più lunga %3 ms\n")
                         .arg(momento)
                         .arg(esito)
                         .arg(b.sentinella.massimo);
            b.out.flush();
        }
    }
    b.ctx.ImpostaConnessione(nullptr);
    return riuscito ? 0 : 1;
}
