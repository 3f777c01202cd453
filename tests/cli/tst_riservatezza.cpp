// I dati delle persone restano dell'utente: i programmi veri, avviati con la maschera dei
// permessi più comune (022), creano file 0600 e cartelle 0700; un database che altri possono
// leggere si lascia com'è ma lo si dice; una configurazione che non è un piccolo file di
// testo ferma l'avvio con un messaggio, subito.
#include "avvio/cartellaprogramma.h"
#include "avvio/configurazione.h"
#include "avvio/riservatezza.h"
#include "dati/connessione.h"
#include "supporto/bancadatiprova.h"
#include "supporto/righeprova.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

namespace {

const QString Leggibile = "è leggibile da altri utenti di questo computer";

struct Esito {
    bool finito;
    int stato;
    QString uscita, errori;
};

// I permessi del percorso stesso (un collegamento non si segue), in ottale.
int Permessi(const QString& percorso) {
    struct stat s;
    if (::lstat(QFile::encodeName(percorso).constData(), &s) != 0)
        return -1;
    return s.st_mode & 07777;
}

QString Ottale(int permessi) {
    return QString::number(permessi, 8).rightJustified(4, '0');
}

// Un ambiente con la cartella di casa data e senza le variabili che scelgono un'altra
// cartella del programma.
QProcessEnvironment Ambiente(const QString& casa) {
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert("HOME", casa);
    for (const char* nome : {"VELTA_HOME", "XDG_DATA_HOME"})
        ambiente.remove(nome);
    return ambiente;
}

// Il programma avviato da una shell con umask 022, come da un terminale qualunque.
void Avvia(QProcess& p, const QString& programma, const QStringList& argomenti,
           const QProcessEnvironment& ambiente) {
    p.setProcessEnvironment(ambiente);
    p.start("/bin/sh", QStringList{"-c", "umask 022; exec \"$0\" \"$@\"", programma} + argomenti);
}

Esito Cli(const QStringList& argomenti, const QProcessEnvironment& ambiente, int attesa = 120000) {
    QProcess p;
    Avvia(p, qEnvironmentVariable("VELTA_CLI"), argomenti, ambiente);
    const bool finito = p.waitForFinished(attesa);
    if (!finito) {
        p.kill();
        p.waitForFinished();
    }
    return {finito, p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// Il programma a finestre (sulla piattaforma fuori schermo) fino a che scrive testo sullo
// standard error o passa il tempo; poi lo si ferma. Quello che ha scritto.
QString ErroriDellaFinestra(const QProcessEnvironment& ambiente, const QString& testo) {
    QProcess p;
    Avvia(p, qEnvironmentVariable("VELTA_PROGRAMMA"), {}, ambiente);
    QByteArray errori;
    QElapsedTimer tempo;
    tempo.start();
    while (!QString::fromUtf8(errori).contains(testo) && tempo.elapsed() < 20000 &&
           p.state() != QProcess::NotRunning) {
        p.waitForReadyRead(200);
        errori += p.readAllStandardError();
    }
    p.kill();
    p.waitForFinished();
    return QString::fromUtf8(errori + p.readAllStandardError());
}

// I file e le cartelle sotto la cartella (compresa) che non sono privati, con i permessi.
QStringList NonPrivati(const QString& cartella) {
    QStringList trovati;
    auto guarda = [&](const QString& percorso) {
        const int permessi = Permessi(percorso);
        const int atteso = QFileInfo(percorso).isDir() ? 0700 : 0600;
        if (permessi != atteso)
            trovati << percorso + " " + Ottale(permessi);
    };
    guarda(cartella);
    QDirIterator voci(cartella,
                      QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                      QDirIterator::Subdirectories);
    while (voci.hasNext())
        guarda(voci.next());
    return trovati;
}

void ScriviFile(const QString& percorso, const QByteArray& testo) {
    QFile file(percorso);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(testo), testo.size());
}

bool Programmi() {
    return !qEnvironmentVariableIsEmpty("VELTA_CLI") &&
           !qEnvironmentVariableIsEmpty("VELTA_PROGRAMMA");
}

} // namespace

class TestRiservatezza : public QObject {
    Q_OBJECT
    QTemporaryDir lavoro;

private slots:
    void initTestCase() {
        if (!Programmi())
            QSKIP("VELTA_CLI e VELTA_PROGRAMMA non indicati");
    }

    // Tutto il lavoro dal primo avvio, con velta-cli: la cartella del programma nella casa
    // dell'utente, il database, le esportazioni, la comunicazione, la distinta, il backup e
    // il ripristino (con la copia di sicurezza), quelli di tutto l'archivio, e il
    // trasferimento se c'è il server.
    void tuttoQuelloCheSiCreaEPrivato() {
        const QString casa = lavoro.path() + "/casa", fuori = lavoro.path() + "/uscita";
        // La cartella dei file prodotti è dell'utente, già privata.
        QVERIFY(QDir().mkpath(casa) &&
                QDir().mkdir(fuori, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                        QFileDevice::ExeOwner));
        const QProcessEnvironment ambiente = Ambiente(casa);
        auto esegui = [&](const QStringList& argomenti) {
            const Esito e = Cli(argomenti, ambiente);
            if (!e.finito || e.stato != 0)
                qWarning().noquote() << argomenti.join(' ') << e.stato << e.errori;
            return e.finito && e.stato == 0;
        };
        QVERIFY(esegui({"crea-database"}));
        const CartellaProgramma cartella(casa + "/.local/share/VELTA");
        {
            std::unique_ptr<Connessione> c(Connessione::ApriSqlite(cartella.Database()));
            InserisciSoggetto(*c, "A1");
            InserisciSoggetto(*c, "B2");
            InserisciBeneficiario(*c, "A1", 1);
        }
        QVERIFY(esegui({"esporta", "--soggetto", "A1", "--archivio", "beneficiari", "--file",
                        fuori + "/a1.csv"}));
        QVERIFY(esegui({"importa", "--soggetto", "B2", "--file", fuori + "/a1.csv", "--includi"}));
        QVERIFY(esegui({"seleziona", "--soggetto", "B2", "--tutti"}));
        QVERIFY(esegui({"comunicazione", "--soggetto", "B2", "--anno", "2008", "--file",
                        fuori + "/comunicazione.txt"}));
        QVERIFY(esegui({"distinta", "--registro", "1", "--file", fuori + "/distinta.pdf"}));
        QVERIFY(esegui({"esporta", "--soggetto", "B2", "--archivio", "storico", "--file",
                        fuori + "/storico.pdf"}));
        QVERIFY(esegui({"salva", "--soggetto", "B2", "--file", fuori + "/b2.DRS"}));
        QVERIFY(esegui({"ripristina", "--file", fuori + "/b2.DRS"}));
        QVERIFY(esegui({"salva-archivio", "--file", fuori + "/archivio.sqlite"}));
        QVERIFY(
            esegui({"ripristina-archivio", "--file", fuori + "/archivio.sqlite", "--sostituisci"}));
        if (Prova::Motori().contains("postgresql")) {
            ScriviFile(cartella.Configurazione(),
                       ("[opzioni]\nTipoDb=M\nServer_Utente=" + Prova::UtentePg() +
                        "\nServer_Password=" + Prova::PasswordPg() + "\n")
                           .toLatin1());
            QVERIFY(esegui({"trasferisci", "--verso", "server", "--sostituisci"}));
            QVERIFY(esegui({"trasferisci", "--verso", "file", "--sostituisci"}));
            Prova::SvuotaServer();
        }

        // Il lavoro ha lasciato davvero i suoi file.
        for (const QString& file :
             {cartella.Configurazione(), cartella.Database(), cartella.Controllo(), cartella.Log()})
            QVERIFY2(QFile::exists(file), qPrintable(file));
        QCOMPARE(QDir(cartella.Radice()).entryList({"BFRR_B2_*.COR"}).size(), 1);
        QCOMPARE(QDir(cartella.Radice()).entryList({"VELTA_prima_del_ripristino_*"}).size(), 1);
        QCOMPARE(QDir(fuori).entryList(QDir::Files).size(), 6);
        const QStringList aperti = NonPrivati(casa + "/.local") + NonPrivati(fuori);
        QVERIFY2(aperti.isEmpty(), qPrintable(aperti.join('\n')));
    }

    // Il programma a finestre, la prima volta: la cartella nella casa dell'utente e la sua
    // configurazione nascono private prima della domanda sull'archivio.
    void primoAvvioDelProgramma() {
        const QString casa = lavoro.path() + "/casa-finestre";
        QVERIFY(QDir().mkpath(casa));
        const CartellaProgramma cartella(casa + "/.local/share/VELTA");
        QProcess p;
        Avvia(p, qEnvironmentVariable("VELTA_PROGRAMMA"), {}, Ambiente(casa));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(cartella.Configurazione()), 20000);
        p.kill();
        p.waitForFinished();
        const QStringList aperti = NonPrivati(casa + "/.local");
        QVERIFY2(aperti.isEmpty(), qPrintable(aperti.join('\n')));
        // Una configurazione nuova non mostra il riquadro di un distributore che non c'è.
        QCOMPARE(LeggiIni(cartella.Configurazione(), "opzioni", "TipoDb"), QString("M"));
        QVERIFY(LeggiIni(cartella.Configurazione(), "opzioni", "PC") != "A");
    }

    void avvisoDelDatabase_data() {
        QTest::addColumn<QByteArray>("tipoDb");
        QTest::addColumn<int>("permessi");
        QTest::addColumn<bool>("avviso");
        QTest::newRow("privato") << QByteArray("M") << 0600 << false;
        QTest::newRow("gruppo") << QByteArray("M") << 0640 << true;
        QTest::newRow("altri") << QByteArray("M") << 0604 << true;
        QTest::newRow("tutti") << QByteArray("M") << 0644 << true;
        QTest::newRow("solo scrittura per il gruppo") << QByteArray("M") << 0620 << false;
        QTest::newRow("server") << QByteArray("S") << 0644 << false;
    }
    void avvisoDelDatabase() {
        QFETCH(QByteArray, tipoDb);
        QFETCH(int, permessi);
        QTemporaryDir dir;
        const CartellaProgramma cartella(dir.path());
        ScriviFile(cartella.Configurazione(), "[opzioni]\nTipoDb=" + tipoDb + "\n");
        QVERIFY(AvvisoDatabaseLeggibile(cartella).isEmpty()); // nessun database
        QVERIFY(QDir().mkpath(cartella.CartellaDatabase()));
        ScriviFile(cartella.Database(), "");
        QVERIFY(::chmod(QFile::encodeName(cartella.Database()).constData(), permessi) == 0);
        const QString avviso = AvvisoDatabaseLeggibile(cartella);
        QTEST(!avviso.isEmpty(), "avviso");
        if (!avviso.isEmpty())
            QVERIFY2(avviso.contains(cartella.Database()) && avviso.contains(Leggibile) &&
                         avviso.contains("chmod 600"),
                     qPrintable(avviso));
    }

    // Un database che altri possono leggere: lo si dice una volta per esecuzione, sullo
    // standard error di velta-cli e all'avvio della finestra, e i suoi permessi non cambiano.
    void databaseLeggibileDaAltri() {
        QTemporaryDir dir;
        const CartellaProgramma cartella(dir.path());
        ScriviFile(cartella.Configurazione(), "[opzioni]\nTipoDb=M\n");
        QProcessEnvironment ambiente = Ambiente(dir.path());
        QVERIFY(Cli({"--cartella", dir.path(), "crea-database"}, ambiente).stato == 0);
        const QByteArray database = QFile::encodeName(cartella.Database());
        QVERIFY(::chmod(database.constData(), 0644) == 0);

        const Esito e = Cli({"--cartella", dir.path(), "comunicazioni"}, ambiente);
        QVERIFY2(e.stato == 0, qPrintable(e.errori));
        QCOMPARE(e.errori.count(Leggibile), 1);
        QVERIFY2(e.errori.startsWith("velta-cli: Il database " + cartella.Database()),
                 qPrintable(e.errori));
        QVERIFY(!e.uscita.contains(Leggibile));
        QCOMPARE(Permessi(cartella.Database()), 0644);

        ambiente.insert("VELTA_HOME", dir.path());
        const QString finestra = ErroriDellaFinestra(ambiente, Leggibile);
        QVERIFY2(finestra.contains("VELTA: Il database " + cartella.Database()),
                 qPrintable(finestra));
        QCOMPARE(Permessi(cartella.Database()), 0644);

        QVERIFY(::chmod(database.constData(), 0600) == 0);
        ambiente.remove("VELTA_HOME");
        QCOMPARE(Cli({"--cartella", dir.path(), "comunicazioni"}, ambiente).errori, QString());
    }

    // Una configurazione che non è un piccolo file di testo: messaggio e stato 1 in pochi
    // secondi, senza restare appesi a leggere né finire la memoria.
    void configurazioneCheNonSiLegge_data() {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("motivo");
        QTest::newRow("collegamento a /dev/zero") << "zero"
                                                  << "non è un file normale";
        QTest::newRow("coda") << "coda"
                              << "non è un file normale";
        QTest::newRow("cartella") << "cartella"
                                  << "è una cartella";
        QTest::newRow("10 MB") << "grande"
                               << "è troppo grande";
    }
    void configurazioneCheNonSiLegge() {
        QFETCH(QString, tipo);
        QFETCH(QString, motivo);
        QTemporaryDir dir;
        const CartellaProgramma cartella(dir.path());
        const QByteArray ini = QFile::encodeName(cartella.Configurazione());
        if (tipo == "zero")
            QVERIFY(QFile::link("/dev/zero", cartella.Configurazione()));
        else if (tipo == "coda")
            QVERIFY(::mkfifo(ini.constData(), 0600) == 0);
        else if (tipo == "cartella")
            QVERIFY(QDir().mkdir(cartella.Configurazione()));
        else
            ScriviFile(cartella.Configurazione(),
                       "[opzioni]\nTipoDb=M\n" + QByteArray(10 * 1024 * 1024, ';'));
        const QString messaggio = "Il file di configurazione " + cartella.Configurazione();

        QElapsedTimer tempo;
        tempo.start();
        const Esito e =
            Cli({"--cartella", dir.path(), "comunicazioni"}, Ambiente(dir.path()), 10000);
        QVERIFY2(e.finito && tempo.elapsed() < 10000, "velta-cli non ha finito");
        QCOMPARE(e.stato, 1);
        QVERIFY2(e.errori.startsWith("velta-cli: " + messaggio) && e.errori.contains(motivo),
                 qPrintable(e.errori));

        QProcessEnvironment ambiente = Ambiente(dir.path());
        ambiente.insert("VELTA_HOME", dir.path());
        const QString finestra = ErroriDellaFinestra(ambiente, motivo);
        QVERIFY2(finestra.contains("VELTA: " + messaggio) && finestra.contains(motivo),
                 qPrintable(finestra));
        QVERIFY(!QFile::exists(cartella.Database()));
    }
};

QTEST_GUILESS_MAIN(TestRiservatezza)
#include "tst_riservatezza.moc"
