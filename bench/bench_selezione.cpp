// "Seleziona" su tutte le righe di un soggetto grande: quello della finestra (modo Alterna,
// con la lista dei numeri scelti) e velta-cli seleziona --tutti (il programma vero), accanto
// alla shell sqlite3 che fa le stesse modifiche con un solo UPDATE a insiemi in una
// transazione, con il controllo silenzioso scritto in SQL.
// Uso: bench_selezione [RIGHE] [--cli PERCORSO]   (predefiniti 100000 e ../src/cli/velta-cli)
#include "generatore.h"
#include "misure.h"

#include "beneficiari/selezione.h"
#include "dati/connessione.h"
#include "dati/creadatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <memory>
#include <sys/resource.h>

namespace {

const QString Ocod = "01234567890";

// Un miscuglio verosimile sulle righe generate: incomplete, già incluse, già comunicate e
// già segnalate.
void Mescola(Connessione& c) {
    Transazione t(c);
    c.Esegui("UPDATE DANA SET A1VIA='' WHERE APROG % 7 = 0");
    c.Esegui("UPDATE DANA SET ADACO='1', ADACOT='1', ADACOD='Prima Comunicazione' "
             "WHERE APROG % 5 = 0");
    c.Esegui("UPDATE DANA SET IDREC=OCOD || '-2007-' || APROG, UCANNO='2007' WHERE APROG % 3 = 0");
    c.Esegui("UPDATE DANA SET AERR='1' WHERE APROG % 11 = 0");
    t.Conferma();
}

// Il controllo silenzioso in SQL: vero quando la riga non passa. Ha le regole che le righe
// generate possono violare: oltre agli obblighi, il numero progressivo da 1 a 32766 (le righe
// oltre non si possono scrivere nel file) e l'identificativo di una correzione, che è
// codice-anno-numero di cinque cifre di questo soggetto (quelli scritti da Mescola con il
// numero corto non lo sono). Restano fuori le regole che le righe generate non toccano mai:
// caratteri, codici fiscali italiani, forme di date, mesi, giorni e codici.
const QString Errore = R"((
  APROG NOT BETWEEN 1 AND 32766
  OR (IFNULL(IDREC,'')<>'' AND
      rtrim(IDREC) NOT GLOB OCOD || '-[0-9][0-9][0-9][0-9]-[0-9][0-9][0-9][0-9][0-9]')
  OR (IFNULL(ACF,'')='' AND TRC<>0 AND (ANASD IS NULL OR IFNULL(ANASCOM,'')=''))
  OR IFNULL(ASTATO,'')='' OR IFNULL(ACOG,'')='' OR IFNULL(ANOME,'')=''
  OR (TRC<>0 AND IFNULL(ACF,'')='' AND ANASD IS NULL)
  OR IFNULL(ANASSTA,'')='' OR IFNULL(ATP1,'')='' OR IFNULL(A1VIA,'')=''
  OR IFNULL(A1CITTA,'')=''
  OR (IFNULL(A2STATO,'')<>'' AND A2STATO<>IFNULL(ASTATO,''))
  OR (IFNULL(A2STATO,'')='' AND IFNULL(NULLIF(A1STATO,''),IFNULL(ASTATO,''))<>IFNULL(ASTATO,''))
  OR ((IFNULL(A2CITTA,'')<>'' OR IFNULL(A2VIA,'')<>'') AND IFNULL(ATP2,'')='')
  OR IFNULL(TIPOSOG,'')='' OR IFNULL(DCANNO,'') NOT GLOB '[1-9][0-9][0-9][0-9]'
  OR IFNULL(DCVAL,'')='' OR DCIMPO IS NULL
  OR (TIPOSOG='1' AND (IFNULL(DCTIPO,'')='' OR IFNULL(IDCREDITO,'')=''))))";

const QString Tipo = "CASE WHEN IFNULL(IDREC,'')='' THEN '1' ELSE '2' END";
const QString Testo = "CASE WHEN IFNULL(IDREC,'')='' THEN 'Prima Comunicazione' ELSE 'Correzione "
                      "dati già inviati' END";

// Un solo UPDATE: tutte le espressioni vedono i valori di prima, come le decisioni del
// programma prese sulla lettura.
QString ScriptAlterna() {
    return QString(R"(BEGIN IMMEDIATE;
UPDATE DANA SET
  ADACO = CASE WHEN ADACO='1' THEN '0' WHEN %2 THEN ADACO ELSE '1' END,
  ADACOT = CASE WHEN ADACO='1' THEN '' WHEN %2 THEN ADACOT ELSE %3 END,
  ADACOD = CASE WHEN ADACO='1' THEN '' WHEN %2 THEN ADACOD ELSE %4 END,
  AERR = CASE WHEN ADACO<>'1' AND %2 THEN '1' ELSE AERR END
WHERE OCOD='%1' AND IFNULL(AERR,'')<>'1';
COMMIT;
)")
        .arg(Ocod, Errore, Tipo, Testo);
}

QString ScriptSoloIncludi() {
    return QString(R"(BEGIN IMMEDIATE;
UPDATE DANA SET
  ADACO = CASE WHEN %2 THEN ADACO ELSE '1' END,
  ADACOT = CASE WHEN %2 THEN ADACOT ELSE %3 END,
  ADACOD = CASE WHEN %2 THEN ADACOD ELSE %4 END,
  AERR = CASE WHEN %2 THEN '1' ELSE AERR END
WHERE OCOD='%1' AND IFNULL(AERR,'')<>'1' AND IFNULL(ADACO,'')<>'1';
COMMIT;
)")
        .arg(Ocod, Errore, Tipo, Testo);
}

QString Scrivi(const QString& percorso, const QString& testo) {
    QFile f(percorso);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(testo.toUtf8()) < 0)
        qFatal("impossibile scrivere %s", qPrintable(percorso));
    return percorso;
}

void Copia(const QString& da, const QString& a) {
    QFile::remove(a);
    if (!QFile::copy(da, a))
        qFatal("impossibile copiare %s", qPrintable(da));
}

// Le righe in cui i due database differiscono nelle colonne che "Seleziona" scrive.
int Differenze(const QString& uno, const QString& altro) {
    QProcess p;
    p.start("sqlite3", {uno, "ATTACH '" + altro +
                                 "' AS b; SELECT COUNT(*) FROM DANA x "
                                 "JOIN b.DANA y USING (OCOD, APROG) WHERE "
                                 "x.ADACO IS NOT y.ADACO OR x.ADACOT IS NOT "
                                 "y.ADACOT OR x.ADACOD IS NOT y.ADACOD OR "
                                 "x.AERR IS NOT y.AERR;"});
    if (!p.waitForFinished(-1) || p.exitCode() != 0)
        qFatal("confronto non riuscito: %s", p.readAllStandardError().constData());
    return p.readAllStandardOutput().trimmed().toInt();
}

// Il migliore di tre, ogni volta su una copia nuova del database.
double SuCopie(const QString& intatto, const QString& lavoro, const std::function<void()>& fai) {
    double migliore = 1e300;
    for (int i = 0; i < 3; ++i) {
        Copia(intatto, lavoro);
        migliore = qMin(migliore, Misure::Migliore(1, fai));
    }
    return migliore;
}

// Il picco del processo figlio più grande: velta-cli o la shell.
double PiccoFigliMB() {
    rusage uso{};
    getrusage(RUSAGE_CHILDREN, &uso);
    return uso.ru_maxrss / 1024.0;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList argomenti = app.arguments();
    const int n = argc > 1 && argv[1][0] != '-' ? atoi(argv[1]) : 100000;
    const qsizetype posCli = argomenti.indexOf("--cli");
    const QString cli = posCli > 0 && posCli + 1 < argomenti.size()
                            ? argomenti.at(posCli + 1)
                            : app.applicationDirPath() + "/../src/cli/velta-cli";
    if (!QFileInfo(cli).isExecutable())
        qFatal("velta-cli non trovato: %s (indicarlo con --cli)", qPrintable(cli));
    QTextStream out(stdout);

    QTemporaryDir dir;
    const QString intatto = dir.path() + "/intatto.sqlite";
    {
        std::unique_ptr<Connessione> c(Connessione::ApriSqlite(intatto, true));
        CreaDatabase(*c, {false, false});
        GeneraBeneficiari(*c, Ocod, n, false);
        Mescola(*c);
    }
    // La cartella del programma per velta-cli, con l'aggiornamento una tantum già fatto.
    const QString cartella = dir.path() + "/programma";
    QDir().mkpath(cartella + "/DataBase");
    Scrivi(cartella + "/configurazione_VELTA.ini", "[opzioni]\nTipoDb=M\n");
    Scrivi(cartella + "/ckd.txt", "fatto\r\n");
    const QString database = cartella + "/DataBase/VELTA.sqlite";
    const QString shellDb = dir.path() + "/shell.sqlite";
    const QString lavoro = dir.path() + "/lavoro.sqlite";

    // La finestra: Alterna sui numeri di tutte le righe.
    const QString alterna = Scrivi(dir.path() + "/alterna.sql", ScriptAlterna());
    const double shellAlterna = SuCopie(
        intatto, shellDb, [&] { Misure::ComandoMigliore(1, "sqlite3", {shellDb}, alterna); });
    QList<int> tutte;
    for (int i = 1; i <= n; ++i)
        tutte << i;
    const double memoriaPrima = Misure::PiccoMemoriaMB();
    EsitoSelezione esito;
    const double finestra = SuCopie(intatto, lavoro, [&] {
        std::unique_ptr<Connessione> c(Connessione::ApriSqlite(lavoro));
        esito = Seleziona(*c, Ocod, tutte, ModoSelezione::Alterna);
    });
    const double memoriaFinestra = Misure::PiccoMemoriaMB();
    if (const int d = Differenze(lavoro, shellDb))
        qFatal("Alterna: %d righe diverse da quelle della shell", d);

    // velta-cli seleziona --tutti: SoloIncludi.
    const QString soloIncludi = Scrivi(dir.path() + "/soloincludi.sql", ScriptSoloIncludi());
    const double shellCli = SuCopie(
        intatto, shellDb, [&] { Misure::ComandoMigliore(1, "sqlite3", {shellDb}, soloIncludi); });
    const double comando = SuCopie(intatto, database, [&] {
        Misure::ComandoMigliore(
            1, cli, {"--cartella", cartella, "seleziona", "--soggetto", Ocod, "--tutti"});
    });
    if (const int d = Differenze(database, shellDb))
        qFatal("velta-cli: %d righe diverse da quelle della shell", d);

    out << QString("\"Seleziona\" su %1 beneficiari di un soggetto (SQLite)\n").arg(n);
    out << QString("  righe: %1 entrano, %2 segnalate, %3 tolte, %4 già segnalate\n")
               .arg(esito.incluse)
               .arg(esito.segnalate)
               .arg(esito.escluse)
               .arg(esito.giaSegnalate);
    out << Misure::Confronto("finestra (Alterna, lista dei numeri)", finestra, shellAlterna, 0);
    out << Misure::Confronto("velta-cli seleziona --tutti", comando, shellCli, 0);
    out << QString("  memoria di picco: finestra %1 MB (prima %2 MB), velta-cli o shell %3 MB\n")
               .arg(memoriaFinestra, 0, 'f', 0)
               .arg(memoriaPrima, 0, 'f', 0)
               .arg(PiccoFigliMB(), 0, 'f', 0);
    return 0;
}
