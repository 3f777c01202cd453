#include "dati/campiquery.h"
#include "dati/lettore.h"
#include "elenchi/caricamento.h"
#include "elenchi/modellolista.h"
#include "supporto/bancadatiprova.h"

#include <QRandomGenerator>
#include <QTest>
#include <cmath>
#include <functional>

namespace {

const OpzioniCreazione SenzaRiferimenti{false, false};

const QString Query = "SELECT APROG as Prog, ACOG as Cognome, DCIMPO as Importo, ANASD as Nascita, "
                      "COI as Cointestato, DCTIPO as Tipo, ADACO as DACO, AERR as ERR FROM DANA "
                      "ORDER BY APROG";

// Le celle come le faceva la lettura attraverso QVariant: ValoreLetto, poi FormattaValore;
// l'icona dall'ultimo campo DACO o ERR che vale "1".
QList<QStringList> RigheAttese(Connessione& c) {
    Lettore query(c, Query);
    const CampiQuery campi = DescriviCampi(Query, query.record());
    QList<QStringList> righe;
    while (query.Avanti()) {
        QString icona;
        QStringList celle;
        for (int i = 0; i < campi.tipi.size(); ++i) {
            const QVariant v = c.dialetto().ValoreLetto(query.Valore(i), campi.tipi.at(i));
            celle << FormattaValore(v, c.dialetto().CodiceTipo(campi.tipi.at(i)));
            if (v.toString() == "1" && campi.nomi.at(i).startsWith("DACO"))
                icona = "OK";
            if (v.toString() == "1" && campi.nomi.at(i) == "ERR")
                icona = "ER";
        }
        righe << (QStringList{icona} + celle);
    }
    return righe;
}

QList<QStringList> RigheMostrate(const ModelloLista& m) {
    QList<QStringList> righe;
    for (int r = 0; r < m.rowCount(); ++r) {
        QStringList celle{m.IconaRiga(r)};
        for (int c = 1; c < m.columnCount(); ++c)
            celle << m.Testo(r, c);
        righe << celle;
    }
    return righe;
}

QStringList TestiColonna(const ModelloLista& m, int colonna) {
    QStringList testi;
    for (int r = 0; r < m.rowCount(); ++r)
        testi << m.Testo(r, colonna);
    return testi;
}

// Numeri difficili da mostrare con due decimali: metà esatte, quasi metà, lo zero negativo,
// grandi, più alcuni a caso di ogni grandezza.
QList<double> NumeriDifficili() {
    QList<double> numeri{0.0,
                         -0.0,
                         0.125,
                         0.375,
                         -0.125,
                         2.5,
                         1.005,
                         2.675,
                         -0.001,
                         -0.005,
                         0.005,
                         0.0049,
                         1e-300,
                         -1e-300,
                         1e13,
                         -1e13,
                         1e13 - 0.125,
                         9999999999999.995,
                         123456789012.125,
                         1e20,
                         1e300,
                         12.5,
                         12.5,
                         -3.0};
    // Valori vicini: a parità di testo mostrato conta l'ordine di prima, e ogni scarto fra
    // valore e testo si vede.
    QRandomGenerator caso(11);
    for (int i = 0; i < 4000; ++i) {
        switch (i % 4) {
        case 0: // centesimi come negli importi
            numeri << double(int(caso.bounded(4000)) - 2000) / 100;
            break;
        case 1: // ottavi: metà esatte dei centesimi
            numeri << double(int(caso.bounded(400)) - 200) / 8;
            break;
        case 2: // millesimi: quasi metà
            numeri << double(int(caso.bounded(40000)) - 20000) / 1000;
            break;
        default: // qualunque grandezza
            numeri << (caso.bounded(2) ? 1 : -1) * caso.generateDouble() *
                          std::pow(10.0, caso.bounded(-4, 16));
        }
    }
    return numeri;
}

// Un modello con una colonna di importi e una con il numero di riga.
void Importi(ModelloLista& m, const QList<double>& numeri, bool comeTesti) {
    ModelloLista::Contenuto righe(3);
    for (int i = 0; i < numeri.size(); ++i) {
        righe.NuovaRiga();
        righe.Cella(QString());
        if (comeTesti)
            righe.Cella(FormattaValore(numeri.at(i), 5));
        else
            righe.CellaDoppio(numeri.at(i));
        righe.CellaIntero(i);
    }
    m.Imposta({{" ", Qt::AlignLeft, {}, 0},
               {"Importo", Qt::AlignRight, {}, 5},
               {"Riga", Qt::AlignLeft, {}, 3}},
              std::move(righe));
}

} // namespace

class TestCelle : public QObject {
    Q_OBJECT

private slots:
    // Su SQLite le celle si leggono senza QVariant: per ogni genere di valore che il motore
    // può dare, lo stesso testo e le stesse icone della lettura attraverso QVariant.
    void letturaDirettaComeAttraversoQVariant() {
        BancaDatiProva db("sqlite", &SenzaRiferimenti);
        Connessione& c = db.c();
        // APROG, ACOG, DCIMPO, ANASD, COI, DCTIPO, ADACO, AERR come espressioni SQL.
        const QStringList righe{
            "1, 'ROSSI', 1234.5, '2007-03-05', 1, '1', '1', '0'",
            "2, NULL, NULL, NULL, NULL, NULL, NULL, NULL",
            "3, '', 0.125, '1899-12-30', 0, '', '0', '1'",
            "4, 'D''ARCO È ß 𐐀 ǅ', -0.001, 'non è una data', 2, 'x', '1', '1'",
            "5, CAST(X'EFBBBF524F535349' AS TEXT), -0.0, '2010-01-01T10:00:00', -1, "
            "CAST(X'EFBBBF31' AS TEXT), CAST(X'EFBBBF31' AS TEXT), '0'",
            "6, CAST(X'52FF4F' AS TEXT), 7, 20070305, 5000000000, 12, 1, 1",
            "7, X'414243', 'n.d.', 2.5, 2.5, X'31', X'31', '0'",
            "8, 123, '12,50', NULL, '12', 1.5, 'A', '0'",
            "9, 1e300, 1e20, NULL, 2147483647, NULL, NULL, NULL",
            "-2147483648, '" + QString(300, QChar(0xE8)) +
                "', 9999999999999.995, NULL, "
                "-2147483648, '" +
                QString(254, 'x') + "', '0', '0'",
            "2147483648, 'LUNGO " + QString(1000, 'y') +
                "', 123456789012.125, NULL, 0, "
                "'', '0', '0'"};
        for (const QString& r : righe)
            c.Esegui("INSERT INTO DANA (OCOD, APROG, ACOG, DCIMPO, ANASD, COI, DCTIPO, ADACO, "
                     "AERR) VALUES ('A', " +
                     r + ")");
        const QList<QStringList> attese = RigheAttese(c);
        QCOMPARE(attese.size(), righe.size());
        ModelloLista m;
        QVERIFY(!CaricaModello(c, {Query, {}}, {}, &m));
        QCOMPARE(RigheMostrate(m), attese);
        // Con un testo da cercare le righe passano per QVariant: le stesse.
        ModelloLista filtrato;
        CaricaModello(c, {Query, {}}, "0", &filtrato);
        for (const QStringList& riga : RigheMostrate(filtrato))
            QVERIFY2(attese.contains(riga), qPrintable(riga.join('|')));
    }

    // Gli importi tenuti come numeri si ordinano come i loro testi mostrati, a parità di
    // testo nell'ordine di prima, nei due versi.
    void importiOrdinatiComeIlTestoMostrato() {
        const QList<double> numeri = NumeriDifficili();
        ModelloLista numeriTenuti, testiTenuti;
        Importi(numeriTenuti, numeri, false);
        Importi(testiTenuti, numeri, true);
        QCOMPARE(TestiColonna(numeriTenuti, 1), TestiColonna(testiTenuti, 1));
        for (Qt::SortOrder verso : {Qt::AscendingOrder, Qt::DescendingOrder, Qt::AscendingOrder}) {
            numeriTenuti.Ordina(1, verso);
            testiTenuti.Ordina(1, verso);
            QCOMPARE(TestiColonna(numeriTenuti, 2), TestiColonna(testiTenuti, 2));
        }
        // Con un testo che non è un numero la colonna va per testo, come i testi.
        for (ModelloLista* m : {&numeriTenuti, &testiTenuti}) {
            ModelloLista::Contenuto righe(3);
            // Anche gli infiniti non si leggono come numeri.
            const QList<double> conInfiniti = QList<double>{qInf(), -qInf()} + numeri.mid(0, 40);
            for (int i = 0; i < conInfiniti.size(); ++i) {
                righe.NuovaRiga();
                righe.Cella(QString());
                if (i == 7)
                    righe.Cella("n.d.");
                else if (m == &numeriTenuti)
                    righe.CellaDoppio(conInfiniti.at(i));
                else
                    righe.Cella(FormattaValore(conInfiniti.at(i), 5));
                righe.CellaIntero(i);
            }
            m->Imposta({{" ", Qt::AlignLeft, {}, 0},
                        {"Importo", Qt::AlignRight, {}, 5},
                        {"Riga", Qt::AlignLeft, {}, 3}},
                       std::move(righe));
            m->Ordina(1, Qt::DescendingOrder);
        }
        QCOMPARE(TestiColonna(numeriTenuti, 2), TestiColonna(testiTenuti, 2));
    }

    // La ricerca di una riga per testo trova le celle che mostrano proprio quel testo,
    // qualunque sia il modo in cui sono tenute, nell'ordine mostrato.
    void righeConUnTesto() {
        ModelloLista m;
        ModelloLista::Contenuto righe(2);
        const QString spaiato = QString(QChar(0xD800)) + "A";
        const QString bom = QString(QChar(0xFEFF)) + "12";
        for (const auto& cella : QList<std::function<void(ModelloLista::Contenuto&)>>{
                 [](auto& r) { r.CellaIntero(12); }, [](auto& r) { r.Cella("12"); },
                 [](auto& r) { r.Cella("0012"); }, [](auto& r) { r.CellaDoppio(12); },
                 [](auto& r) { r.Cella(QString()); }, [&](auto& r) { r.Cella(spaiato); },
                 [&](auto& r) { r.Cella(bom); },
                 [](auto& r) {
                     r.CellaUtf8("\xEF\xBB\xBF"
                                 "12");
                 },
                 [](auto& r) { r.CellaUtf8("\xC3\xA8"); }, [](auto& r) { r.CellaIntero(-5); }}) {
            righe.NuovaRiga();
            righe.Cella(QString());
            cella(righe);
        }
        m.Imposta({{" ", Qt::AlignLeft, {}, 0}, {"Valore", Qt::AlignLeft, {}, 202}},
                  std::move(righe));
        QCOMPARE(TestiColonna(m, 1),
                 (QStringList{"12", "12", "0012", "12,00", "", spaiato, bom, "12", "è", "-5"}));
        for (const QString& cercato : {QString("12"), QString(), spaiato, bom, QString("è"),
                                       QString("-5"), QString("12,00"), QString("1")}) {
            QList<int> attese;
            for (int r = 0; r < m.rowCount(); ++r)
                if (m.Testo(r, 1) == cercato)
                    attese << r;
            QCOMPARE(m.RigheCon(1, cercato), attese);
        }
        m.Ordina(1, Qt::DescendingOrder);
        QList<int> attese;
        for (int r = 0; r < m.rowCount(); ++r)
            if (m.Testo(r, 1) == "12")
                attese << r;
        QCOMPARE(m.RigheCon(1, "12"), attese);
    }
};

QTEST_MAIN(TestCelle)
#include "tst_celle.moc"
