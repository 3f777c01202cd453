#include "base/codiciesteri.h"
#include "regole/controllo.h"
#include "regole/regolefile.h"
#include "regole/schedabeneficiario.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTest>
#include <functional>
#include <numeric>
#include <utility>

namespace {

using Generatore = std::function<QString(QRandomGenerator&)>;

QString Cifre(QRandomGenerator& g, int quante) {
    QString testo;
    for (int i = 0; i < quante; ++i)
        testo += QChar(u'0' + g.bounded(10));
    return testo;
}

QString DueCifre(int numero) {
    return QString("%1").arg(numero, 2, 10, QChar(u'0'));
}

// Anno, mese e giorno di due cifre ciascuno; il giorno fino a 31, così che qualche data non
// esista.
QString Data(QRandomGenerator& g) {
    return DueCifre(g.bounded(100)) + DueCifre(g.bounded(1, 13)) + DueCifre(g.bounded(1, 32));
}

// Le prime dieci cifre di un IdNr tedesco: tutte diverse salvo una, due o tre volte.
QString InizioIdNr(QRandomGenerator& g) {
    QList<int> cifre(10);
    std::iota(cifre.begin(), cifre.end(), 0);
    for (int i = cifre.size() - 1; i > 0; --i)
        std::swap(cifre[i], cifre[g.bounded(i + 1)]);
    const int ripetuta = cifre[0], volte = g.bounded(2, 4);
    for (int i = 1; i < volte; ++i)
        cifre[g.bounded(1, 10)] = ripetuta;
    QString testo;
    for (int c : cifre)
        testo += QChar(u'0' + c);
    return testo;
}

// Una forma da confrontare: lo stato, il modulo di python3-stdnum, quante cifre ha il
// codice, quante di controllo, e l'inizio di un codice verosimile (data e secolo dove li
// porta); le cifre di controllo si provano tutte.
struct Forma {
    QString stato, modulo;
    int cifre, controllo;
    Generatore inizio;
};

const QList<Forma>& Forme() {
    static const QList<Forma> forme{
        {"DE", "stdnum.de.idnr", 11, 1, InizioIdNr},
        {"PL", "stdnum.pl.pesel", 11, 1,
         [](QRandomGenerator& g) {
             const QString d = Data(g);
             const int mese = d.mid(2, 2).toInt() + 20 * g.bounded(5);
             return d.left(2) + DueCifre(mese) + d.mid(4) + Cifre(g, 4);
         }},
        {"PL", "stdnum.pl.nip", 10, 1, [](QRandomGenerator& g) { return Cifre(g, 9); }},
        {"BE", "stdnum.be.nn", 11, 2, [](QRandomGenerator& g) { return Data(g) + Cifre(g, 3); }},
        {"HR", "stdnum.hr.oib", 11, 1, [](QRandomGenerator& g) { return Cifre(g, 10); }},
        {"EE", "stdnum.ee.ik", 11, 1,
         [](QRandomGenerator& g) { return Cifre(g, 1) + Data(g) + Cifre(g, 3); }},
        {"LT", "stdnum.lt.asmens", 11, 1,
         [](QRandomGenerator& g) { return Cifre(g, 1) + Data(g) + Cifre(g, 3); }},
        {"LV", "stdnum.lv.pvn", 11, 1,
         [](QRandomGenerator& g) {
             if (g.bounded(2))
                 return QString::number(g.bounded(4, 10)) + Cifre(g, 9); // un ente
             const QString d = Data(g);
             return d.mid(4, 2) + d.mid(2, 2) + d.left(2) + QString::number(g.bounded(3)) +
                    Cifre(g, 3);
         }},
    };
    return forme;
}

// Per 150 inizi verosimili tutte le cifre di controllo, poi 500 numeri qualsiasi: almeno
// 2.000 codici, sempre gli stessi.
QStringList Codici(const Forma& forma) {
    QRandomGenerator g(20240613);
    QStringList codici;
    int finali = 1;
    for (int i = 0; i < forma.controllo; ++i)
        finali *= 10;
    for (int i = 0; i < 150; ++i) {
        const QString inizio = forma.inizio(g);
        for (int c = 0; c < finali; ++c)
            codici << inizio + QString("%1").arg(c, forma.controllo, 10, QChar(u'0'));
    }
    for (int i = 0; i < 500; ++i)
        codici << Cifre(g, forma.cifre);
    return codici;
}

// Il python del sistema, dove sta il pacchetto Debian, prima di quello del PATH.
QString Python() {
    const QString sistema = QStandardPaths::findExecutable("python3", {"/usr/bin"});
    return sistema.isEmpty() ? QStandardPaths::findExecutable("python3") : sistema;
}

const char* ProgrammaStdnum = R"(
import importlib, sys
try:
    modulo = importlib.import_module(sys.argv[1])
except ImportError as e:
    sys.exit(str(e))
print(''.join('1' if modulo.is_valid(c) else '0' for c in sys.stdin.read().split()))
)";

const char* MancaStdnum =
    "serve python3-stdnum: apt-get install -y python3-stdnum (o tools/installa-pacchetti.sh "
    "--prove)";

} // namespace

class TestCodiciEsteri : public QObject {
    Q_OBJECT
private slots:
    // Ogni codice di 11 cifre qui, tranne l'ultimo, è anche una partita IVA italiana ben
    // formata: passa nello stato di cui è il codice, non in un altro.
    void regola_data() {
        QTest::addColumn<QString>("codice");
        QTest::addColumn<QString>("stato");
        QTest::addColumn<bool>("rifiutato");
        struct Caso {
            const char *nome, *codice, *stato;
            bool rifiutato;
        };
        const Caso casi[] = {
            {"IdNr in Germania", "65793780274", "DE", false},
            {"IdNr in Polonia", "65793780274", "PL", true},
            {"IdNr in Francia", "65793780274", "FR", true},
            {"PESEL in Polonia", "84021780493", "PL", false},
            {"PESEL in Germania", "84021780493", "DE", true},
            {"numero belga in Belgio", "75022410288", "BE", false},
            {"numero belga in Polonia", "75022410288", "PL", true},
            {"belga nato nel 2003 in Belgio", "03011080235", "BE", false},
            {"belga nato nel 2003 in Germania", "03011080235", "DE", true},
            {"OIB in Croazia", "35653560769", "HR", false},
            {"OIB in Belgio", "35653560769", "BE", true},
            {"isikukood in Estonia", "36408230187", "EE", false},
            {"isikukood in Germania", "36408230187", "DE", true},
            {"personas kods in Lettonia", "15097910192", "LV", false},
            {"personas kods in Estonia", "15097910192", "EE", true},
            {"ente lettone in Lettonia", "40004540064", "LV", false},
            {"asmens kodas in Lituania", "47301150596", "LT", false},
            {"asmens kodas in Polonia", "47301150596", "PL", true},
            {"partita IVA in Germania", "03456780158", "DE", true},
            {"partita IVA senza stato", "03456780158", "", true},
            {"codice fiscale in Germania", "XXXYYY80A01H501D", "DE", true},
            {"codice fiscale in Italia", "XXXYYY80A01H501D", "IT", true},
            {"codice fiscale minuscolo, con spazi", " xxxyyy80a01h501d ", "PL", true},
            {"codice fiscale errato", "XXXYYY80A01H501Z", "DE", false},
            {"11 caratteri con una lettera", "0345678015A", "DE", false},
            // Ufficio 301: non è una partita IVA italiana ben formata.
            {"IdNr con l'ufficio 301", "73658943011", "DE", false},
        };
        for (const Caso& c : casi)
            QTest::newRow(c.nome) << QString(c.codice) << QString(c.stato) << c.rifiutato;
    }
    // La regola del file e quella della scheda del beneficiario, che guarda ASTATO.
    void regola() {
        QFETCH(QString, codice);
        QFETCH(QString, stato);
        QFETCH(bool, rifiutato);
        const QString problema = Regola::CodiceFiscaleEstero(codice, stato);
        QCOMPARE(!problema.isEmpty(), rifiutato);
        if (rifiutato)
            QCOMPARE(problema, "codice fiscale estero «" + codice.trimmed() +
                                   "» riconosciuto come codice fiscale italiano: va indicato "
                                   "quello estero");
        SchedaBeneficiario s;
        s.ACF = codice;
        s.ASTATO = stato;
        s.A1STATO = s.ANASSTA = "FR";
        const EsitoBeneficiario esito = PrimaRegolaSbagliata(s);
        QCOMPARE(esito.campo == "vACF", rifiutato);
        if (rifiutato)
            QCOMPARE(esito.messaggio, "Il Codice fiscale è riconosciuto come codice fiscale "
                                      "italiano corretto. Indicare il codice fiscale ESTERO");
    }

    // Le forme dicono di ogni codice quello che ne dice python3-stdnum.
    void comeStdnum_data() {
        QTest::addColumn<int>("forma");
        for (int i = 0; i < Forme().size(); ++i)
            QTest::newRow(qPrintable(Forme().at(i).modulo)) << i;
    }
    void comeStdnum() {
        QFETCH(int, forma);
        const Forma& f = Forme().at(forma);
        const QStringList codici = Codici(f);
        const QString python = Python();
        if (python.isEmpty())
            QFAIL(MancaStdnum);
        QProcess p;
        p.start(python, {"-c", ProgrammaStdnum, f.modulo});
        p.write(codici.join('\n').toLatin1());
        p.closeWriteChannel();
        QVERIFY(p.waitForFinished(60000));
        if (p.exitCode() != 0)
            QFAIL(qPrintable(QString(MancaStdnum) + "\n" + p.readAllStandardError()));
        const QString risposte = QString::fromLatin1(p.readAllStandardOutput()).trimmed();
        QCOMPARE(risposte.size(), codici.size());

        QStringList diversi;
        for (int i = 0; i < codici.size(); ++i)
            if (FormaDelCodiceDelloStato(f.stato, codici.at(i)) != (risposte.at(i) == u'1'))
                diversi << codici.at(i) + (risposte.at(i) == u'1' ? " (valido)" : " (non valido)");
        QCOMPARE(diversi.mid(0, 10), QStringList());
        // Il confronto vale se ci sono abbastanza codici validi e non validi.
        const auto validi = risposte.count(u'1');
        QVERIFY2(validi >= 100 && codici.size() - validi >= 1000,
                 qPrintable(QString("%1 validi su %2").arg(validi).arg(codici.size())));
    }

    // Il 29 febbraio esiste nel 2000 e non nel 1900: il secolo si legge dove il codice lo
    // porta. Poi gli stati senza un codice di 11 cifre e le lunghezze sbagliate.
    void forma_data() {
        QTest::addColumn<QString>("stato");
        QTest::addColumn<QString>("codice");
        QTest::addColumn<bool>("valido");
        struct Caso {
            const char *nome, *stato, *codice;
            bool valido;
        };
        const Caso casi[] = {
            {"PESEL 29/02/2000", "PL", "00222912349", true},
            {"PESEL 29/02/1900", "PL", "00022912343", false},
            {"isikukood 29/02/2000", "EE", "60002291230", true},
            {"isikukood 29/02/1900", "EE", "40002291238", false},
            {"personas kods 29/02/2000", "LV", "29020021239", true},
            {"personas kods 29/02/1900", "LV", "29020011233", false},
            {"asmens kodas senza data", "LT", "90000000009", true},
            {"NIP", "PL", "1234563218", true},
            {"IdNr", "DE", "65793780274", true},
            {"IdNr in Austria", "AT", "65793780274", false},
            {"IdNr in Italia", "IT", "65793780274", false},
            {"IdNr in Lussemburgo", "LU", "65793780274", false},
            {"stato minuscolo", "de", "65793780274", false},
            {"10 cifre in Germania", "DE", "6579378027", false},
            {"spazio in coda", "DE", "65793780274 ", false},
            {"una lettera", "HR", "3565356076A", false},
        };
        for (const Caso& c : casi)
            QTest::newRow(c.nome) << QString(c.stato) << QString(c.codice) << c.valido;
    }
    void forma() {
        QFETCH(QString, stato);
        QFETCH(QString, codice);
        QTEST(FormaDelCodiceDelloStato(stato, codice), "valido");
    }
};

QTEST_GUILESS_MAIN(TestCodiciEsteri)
#include "tst_codiciesteri.moc"
