/*
 * Qt Test cases for the list view and its model: filling from a query, column widths, status
 * icons, row heights, cell formats, search, sorting and selection. Each test gets a new sqlite
 * database, window context and visible ListaVista from init, and cleanup releases them in reverse
 * order. Rows are written to DANA through Inserisci, and the list is refilled with RiempiLista
 * after each change. Sorting is driven by header clicks, by OrdinaColonna, or, with no view, by
 * ModelloLista::Ordina on a model built by Riempi.
 */
#include "elenchi/caricamento.h"
#include "interfaccia/contestofinestre.h"
#include "interfaccia/lista.h"
#include "interfaccia/listavista.h"
#include "interfaccia/twips.h"
#include "supporto/bancadatiprova.h"

#include <QDate>
#include <QHeaderView>
#include <QRandomGenerator>
#include <QTest>
#include <algorithm>

namespace {

const OpzioniCreazione SenzaRiferimenti{false, false};

// The query selects six fields and the list adds an icon column in front, so the list shows seven
// columns, with Prog, DACO and ERR at 4, 5 and 6.
const QString QueryBeneficiari =
    "SELECT ACOG as Cognome, DCIMPO as Importo, ANASD as Nascita, APROG as Prog, "
    "ADACO as DACO, AERR as ERR FROM DANA ORDER BY APROG";

// Every row gets OCOD 'A'; the other values are bound from the arguments in order.
void Inserisci(Connessione& c, int prog, const QVariant& cognome, const QVariant& importo,
               const QVariant& nascita, const QString& daco, const QString& err) {
    c.Esegui("INSERT INTO DANA (OCOD, APROG, ACOG, DCIMPO, ANASD, ADACO, AERR) "
             "VALUES ('A', ?, ?, ?, ?, ?, ?)",
             {prog, cognome, importo, nascita, daco, err});
}

int LarghezzaTesto(ListaVista& lista, const QString& testo) {
    // Expected width in twips of a column sized to the text: the text's pixel advance in the list
    // font, converted to twips, plus 300.
    return 300 + TwipsDaPixel(QFontMetrics(lista.font()).horizontalAdvance(testo), &lista);
}

// Clicks the middle of the header section, in header viewport coordinates, so it works for any
// section width.
void ClicIntestazione(ListaVista& lista, int colonna) {
    QHeaderView* h = lista.header();
    QTest::mouseClick(
        h->viewport(), Qt::LeftButton, {},
        QPoint(h->sectionViewportPosition(colonna) + h->sectionSize(colonna) / 2, h->height() / 2));
}

QStringList TestiColonna(const ListaVista& lista, int colonna) {
    QStringList testi;
    for (int r = 0; r < lista.Righe(); ++r)
        testi << lista.Testo(r, colonna);
    return testi;
}

QStringList TestiColonna(const ModelloLista& m, int colonna) {
    QStringList testi;
    for (int r = 0; r < m.rowCount(); ++r)
        testi << m.Testo(r, colonna);
    return testi;
}

// Un modello con una colonna di testi del tipo dato e una con il numero di ogni riga.
void Riempi(ModelloLista& m, const QStringList& testi, int codiceTipo) {
    // Three cells per row: an empty icon cell, the text under test, and the row's index as a
    // string, which shows where each original row ended up.
    ModelloLista::Contenuto righe(3);
    for (int i = 0; i < testi.size(); ++i) {
        righe.NuovaRiga();
        righe.Cella(QString());
        righe.Cella(testi.at(i));
        righe.Cella(QString::number(i));
    }
    // Column 1 takes the caller's type code; the other two use the fixed codes 0 and 3.
    m.Imposta({{" ", Qt::AlignLeft, {}, 0},
               {"Valore", Qt::AlignLeft, {}, codiceTipo},
               {"Riga", Qt::AlignLeft, {}, 3}},
              std::move(righe));
}

} // namespace

class TestLista : public QObject {
    Q_OBJECT
    std::unique_ptr<BancaDatiProva> db;
    std::unique_ptr<ContestoFinestre> ctx;
    std::unique_ptr<ListaVista> lista;
    QueryLista query;

private slots:
    void init() {
        // A fresh database for each test, so rows inserted by one test never reach another.
        db = std::make_unique<BancaDatiProva>("sqlite", &SenzaRiferimenti);
        ctx = db->NuovoContesto();
        lista = std::make_unique<ListaVista>();
        lista->resize(800, 400);
        lista->show();
    }
    void cleanup() {
        // Released in the reverse order of creation.
        lista.reset();
        ctx.reset();
        db.reset();
    }

    void queryVuotaSoloIntestazioni() {
        // With no rows the list still has its seven titles, a 50-twip icon column and 1000 twips
        // for each other column; reading the selection gives one empty value.
        query = {QueryBeneficiari, {}};
        RiempiLista(db->c(), query, lista.get());
        QCOMPARE(lista->Righe(), 0);
        QCOMPARE(lista->Colonne(), 7);
        QCOMPARE(lista->Titolo(0), QString(" "));
        QCOMPARE(lista->Titolo(1), QString("Cognome"));
        QCOMPARE(lista->LarghezzaTwips(0), 50);
        for (int c = 1; c < 7; ++c)
            QCOMPARE(lista->LarghezzaTwips(c), 1000);
        QCOMPARE(LeggiSelezione(lista.get(), {"Cognome"}), QStringList{QString()});
    }

    void ricercaSenzaRisultati() {
        Inserisci(db->c(), 1, "ROSSI", 10.0, QVariant(), "1", "0");
        query = {QueryBeneficiari, {}};
        // A search that matches nothing differs from an empty table: columns are sized to their
        // titles, and the icon column and the hidden columns are 0 wide.
        RiempiLista(db->c(), query, lista.get(), "NESSUNO");
        QCOMPARE(lista->Righe(), 0);
        QCOMPARE(lista->LarghezzaTwips(0), 0);
        QCOMPARE(lista->LarghezzaTwips(1), LarghezzaTesto(*lista, "Cognome"));
        QCOMPARE(lista->LarghezzaTwips(2), LarghezzaTesto(*lista, "Importo"));
        for (int nascosta : {4, 5, 6})
            QCOMPARE(lista->LarghezzaTwips(nascosta), 0);
        // The Importo header is right-aligned like its cells.
        QCOMPARE(lista->modello()
                         ->headerData(2, Qt::Horizontal, Qt::TextAlignmentRole)
                         .value<Qt::Alignment>() &
                     Qt::AlignHorizontal_Mask,
                 Qt::AlignRight);
    }

    void iconeDiStato() {
        // ERR 1 gives ER whatever DACO holds; otherwise DACO 1 gives OK and DACO 0 gives no icon.
        Inserisci(db->c(), 1, "UNO", QVariant(), QVariant(), "1", "0");
        Inserisci(db->c(), 2, "DUE", QVariant(), QVariant(), "1", "1");
        Inserisci(db->c(), 3, "TRE", QVariant(), QVariant(), "0", "0");
        Inserisci(db->c(), 4, "QUATTRO", QVariant(), QVariant(), "0", "1");
        query = {QueryBeneficiari, {}};
        RiempiLista(db->c(), query, lista.get());
        QCOMPARE(lista->Righe(), 4);
        const QStringList attese{"OK", "ER", "", "ER"};
        for (int r = 0; r < 4; ++r)
            QCOMPARE(lista->modello()->IconaRiga(r), attese.at(r));
        QVERIFY(lista->modello()->IconeMostrate());
        // While icons are shown, the icon column is 300 twips wide.
        QCOMPARE(lista->LarghezzaTwips(0), 300);

        // Nessuna icona: la colonna delle icone sparisce.
        db->c().Esegui("UPDATE DANA SET ADACO = '0', AERR = '0'");
        RiempiLista(db->c(), query, lista.get());
        QVERIFY(!lista->modello()->IconeMostrate());
        QCOMPARE(lista->LarghezzaTwips(0), 0);
    }

    // La prima riga con o senza icona, prima e dopo un riempimento: le righe restano alte
    // uguali e le maiuscole accentate non escono dalla riga.
    void altezzaDelleRighe() {
        Inserisci(db->c(), 1, QString::fromUtf8("ÈÌ"), QVariant(), QVariant(), "1", "0");
        Inserisci(db->c(), 2, QString::fromUtf8("ÀÒ"), QVariant(), QVariant(), "0", "0");
        query = {QueryBeneficiari, {}};
        // Processing events after the refill lets the view lay out the rows before they are
        // measured.
        auto altezze = [&] {
            RiempiLista(db->c(), query, lista.get());
            QCoreApplication::processEvents();
            QList<int> a;
            for (int r = 0; r < lista->Righe(); ++r)
                a << lista->visualRect(lista->model()->index(r, 1)).height();
            return a;
        };
        const QList<int> conIcona = altezze();
        db->c().Esegui("UPDATE DANA SET ADACO = '0'");
        const QList<int> senzaIcona = altezze();
        QCOMPARE(senzaIcona, conIcona);
        const QFontMetrics metrica(lista->font());
        const QRect segni = metrica.boundingRect(QString::fromUtf8("ÈÌÀÒgj"));
        // Il testo sta al centro della riga: l'accento che esce sopra l'ascendente deve
        // avere spazio sopra, e altrettanto sotto.
        const int sopra = std::max(0, -segni.top() - metrica.ascent());
        QVERIFY2(senzaIcona.value(0) >= metrica.height() + 2 * sopra,
                 qPrintable(QString("riga alta %1, accento a %2 sopra l'ascendente")
                                .arg(senzaIcona.value(0))
                                .arg(sopra)));
    }

    void formatiDelleCelle() {
        Inserisci(db->c(), 1, "ROSSI", 1234.5, QDate(2007, 3, 5), "0", "0");
        // The date 30/12/1899 is shown as an empty cell, like a null one.
        Inserisci(db->c(), 2, QVariant(), QVariant(), QDate(1899, 12, 30), "0", "0");
        Inserisci(db->c(), 3, "BIANCHI", 1234567.0, QVariant(), "0", "0");
        query = {QueryBeneficiari, {}};
        RiempiLista(db->c(), query, lista.get());
        QCOMPARE(TestiColonna(*lista, 1), (QStringList{"ROSSI", "", "BIANCHI"}));
        // Amounts use a dot for thousands and a comma with two decimals, so 1234.5 becomes
        // 1.234,50.
        QCOMPARE(TestiColonna(*lista, 2), (QStringList{"1.234,50", "", "1.234.567,00"}));
        QCOMPARE(TestiColonna(*lista, 3), (QStringList{"05/03/2007", "", ""}));
        QCOMPARE(TestiColonna(*lista, 4), (QStringList{"1", "2", "3"}));
        auto allineamento = [&](int colonna) {
            return lista->modello()
                       ->index(0, colonna)
                       .data(Qt::TextAlignmentRole)
                       .value<Qt::Alignment>() &
                   Qt::AlignHorizontal_Mask;
        };
        // Text is aligned left, amounts right, and dates centred.
        QCOMPARE(allineamento(1), Qt::AlignLeft);
        QCOMPARE(allineamento(2), Qt::AlignRight);
        QCOMPARE(allineamento(3), Qt::AlignHCenter);
        // Code 5 gives the same text as the Importo column, and a null value formats as empty.
        QCOMPARE(FormattaValore(QVariant(1234.5), 5), QString("1.234,50"));
        QCOMPARE(FormattaValore(QVariant(), 5), QString(""));
    }

    void ricercaInOgniCampo() {
        Inserisci(db->c(), 1, "ROSSI", QVariant(), QVariant(), "0", "0");
        Inserisci(db->c(), 2, "VERDI", QVariant(), QVariant(), "0", "0");
        Inserisci(db->c(), 3, QVariant(), QVariant(), QVariant(), "0", "0");
        // Row 2 matches only through OCOD, so the search has to look at every field, not only the
        // name.
        db->c().Esegui("UPDATE DANA SET OCOD = 'XROSX' WHERE APROG = 2");
        query = {"SELECT OCOD as Codice, ACOG as Cognome, APROG as Prog FROM DANA "
                 "ORDER BY APROG",
                 {}};
        // "ros" matches ROSSI and XROSX regardless of case; row 3, with a null name and OCOD A, is
        // left out.
        RiempiLista(db->c(), query, lista.get(), "ros");
        QCOMPARE(TestiColonna(*lista, 3), (QStringList{"1", "2"}));
        // La ricerca vale una volta sola.
        RiempiLista(db->c(), query, lista.get());
        QCOMPARE(lista->Righe(), 3);
        // Un valore grezzo, non il testo formattato: 1234,5 e non 1.234,50.
        QVERIFY(!FiltraRiga("1.234", {QVariant(1234.5)}));
        QVERIFY(FiltraRiga("1234,5", {QVariant(), QVariant(1234.5)}));
        // Maiuscole e accenti non contano, come nel filtro dei beneficiari.
        QVERIFY(FiltraRiga("eire", {QVariant("ÉIRE")}));
        QVERIFY(FiltraRiga("MÜL", {QVariant("muller")}));
    }

    void ordinamentoConClicSulleIntestazioni() {
        for (const auto& [p, nome] : QList<std::pair<int, QString>>{
                 {1, "bianchi"}, {2, "ROSSI"}, {3, "Verdi"}, {4, "ALBERTI"}})
            Inserisci(db->c(), p, nome, double(p * 100), QVariant(), "0", "0");
        query = {QueryBeneficiari, {}};
        RiempiLista(db->c(), query, lista.get());
        // The row with Prog 2 is selected before sorting, to check that the selection follows it.
        SelezionaRiga(lista.get(), "2", "Prog");

        // The first click on a column sorts it descending and case-insensitively and marks it ZA;
        // colonnaOrdinata holds the clicked column plus one.
        ClicIntestazione(*lista, 1);
        QCOMPARE(TestiColonna(*lista, 1), (QStringList{"Verdi", "ROSSI", "bianchi", "ALBERTI"}));
        QCOMPARE(lista->modello()->colonna(1).iconaIntestazione, QString("ZA"));
        QCOMPARE(lista->colonnaOrdinata, 2);
        // La selezione resta sulla sua riga.
        QCOMPARE(LeggiSelezione(lista.get(), {"Prog"}), QStringList{"2"});

        // A second click on the same column turns the order ascending.
        ClicIntestazione(*lista, 1);
        QCOMPARE(TestiColonna(*lista, 1), (QStringList{"ALBERTI", "bianchi", "ROSSI", "Verdi"}));
        QCOMPARE(lista->modello()->colonna(1).iconaIntestazione, QString("AZ"));

        // Clicking another column clears the first column's mark and sorts the new one descending.
        ClicIntestazione(*lista, 2);
        QCOMPARE(lista->modello()->colonna(1).iconaIntestazione, QString());
        QCOMPARE(lista->modello()->colonna(2).iconaIntestazione, QString("ZA"));
        // Gli importi per valore.
        QCOMPARE(TestiColonna(*lista, 2), (QStringList{"400,00", "300,00", "200,00", "100,00"}));

        // Il riempimento successivo mantiene l'ordine ma toglie la freccia.
        RiempiLista(db->c(), query, lista.get());
        QCOMPARE(TestiColonna(*lista, 2), (QStringList{"400,00", "300,00", "200,00", "100,00"}));
        QCOMPARE(lista->colonnaOrdinata, 0);
    }

    // Numeri come numeri, date come date, testi senza riguardo a maiuscole; le celle vuote
    // prima di tutte. A parità resta l'ordine di prima, anche in discendente.
    void ordinamentoPerTipoDiColonna() {
        Inserisci(db->c(), 1, "e", 900.0, QDate(2007, 3, 5), "0", "0");
        Inserisci(db->c(), 2, "È", 1500.0, QDate(1999, 12, 31), "0", "0");
        Inserisci(db->c(), 3, "E", 12.5, QVariant(), "0", "0");
        Inserisci(db->c(), 10, "è", QVariant(), QDate(2010, 1, 1), "0", "0");
        Inserisci(db->c(), 20, "Ea", -3.0, QDate(2007, 2, 28), "0", "0");
        Inserisci(db->c(), 30, "EA", 900.0, QVariant(), "0", "0");
        query = {QueryBeneficiari, {}};
        RiempiLista(db->c(), query, lista.get());
        struct Caso {
            int clic; // la colonna cliccata prima di leggere, -1 nessuna
            int letta;
            QStringList attesi;
        };
        // Importo, Cognome e Nascita hanno valori pari: si legge anche Prog.
        const QList<Caso> casi{
            {2, 2, {"1.500,00", "900,00", "900,00", "12,50", "-3,00", ""}},
            {-1, 4, {"2", "1", "30", "3", "20", "10"}},
            {2, 2, {"", "-3,00", "12,50", "900,00", "900,00", "1.500,00"}},
            {-1, 4, {"10", "20", "3", "1", "30", "2"}},
            {1, 1, {"è", "È", "Ea", "EA", "E", "e"}},
            {-1, 4, {"10", "2", "20", "30", "3", "1"}},
            {1, 1, {"E", "e", "Ea", "EA", "è", "È"}},
            {-1, 4, {"3", "1", "20", "30", "10", "2"}},
            {3, 3, {"01/01/2010", "05/03/2007", "28/02/2007", "31/12/1999", "", ""}},
            {-1, 4, {"10", "1", "20", "2", "3", "30"}},
            {3, 3, {"", "", "31/12/1999", "28/02/2007", "05/03/2007", "01/01/2010"}},
            {4, 4, {"30", "20", "10", "3", "2", "1"}},
            {4, 4, {"1", "2", "3", "10", "20", "30"}},
        };
        for (const Caso& c : casi) {
            // OrdinaColonna takes the column plus one, like colonnaOrdinata.
            if (c.clic >= 0)
                OrdinaColonna(lista.get(), c.clic + 1);
            QCOMPARE(TestiColonna(*lista, c.letta), c.attesi);
        }
    }

    // Una colonna di numeri o di date con una cella che non lo è va per testo.
    void ordinamentoPerTestoSeUnaCellaNonSiLegge() {
        ModelloLista m;
        // Each column has one cell that does not read as its type (n.d., -, an ISO date), so the
        // expected result is the plain case-insensitive text order.
        for (const auto& [codice, testi] : QList<std::pair<int, QStringList>>{
                 {5, {"900,00", "1.500,00", "n.d.", "12,50"}},
                 {3, {"9", "10", "-", "2"}},
                 {7, {"05/03/2007", "31/12/1999", "2007-03-05", "28/02/2007"}}}) {
            // The same model is refilled each time, replacing its previous content.
            Riempi(m, testi, codice);
            m.Ordina(1, Qt::AscendingOrder);
            QStringList attesi = testi;
            std::sort(attesi.begin(), attesi.end(), [](const QString& a, const QString& b) {
                return a.compare(b, Qt::CaseInsensitive) < 0;
            });
            QCOMPARE(TestiColonna(m, 1), attesi);
        }
    }

    // Su molti testi con inizi in comune, lettere accentate, maiuscole speciali e caratteri
    // fuori dal piano di base: lo stesso ordine del confronto di Qt senza riguardo a
    // maiuscole, stabile, nei due versi e partendo da un ordine qualunque.
    void ordinamentoDeiTestiComeIlConfrontoDiQt() {
        const QStringList pezzi{"a", "A", "e", "E", "è", "È", "ß", "ẞ", "ǅ", "ǆ", "Σ",  "ς",
                                "σ", "İ", "i", "K", "k", "0", " ", "-", "𐐀", "𐐨", "ÀB", "àb"};
        // A fixed seed keeps the 3000 texts the same on every run.
        QRandomGenerator caso(7);
        QStringList testi;
        for (int i = 0; i < 3000; ++i) {
            // Two texts in three start with up to 11 characters of "Rossi Mario", giving many
            // shared starts; the rest start empty.
            QString t = i % 3 ? QString("Rossi Mario").left(caso.bounded(12)) : QString();
            for (int n = int(caso.bounded(6)); n > 0; --n)
                t += pezzi.at(caso.bounded(pezzi.size()));
            // Half the texts are upper-cased, so pairs that are equal when case is ignored are
            // common and stability is really tested.
            testi << (caso.bounded(2) ? t.toUpper() : t);
        }
        ModelloLista m;
        Riempi(m, testi, 202);
        m.Ordina(2, Qt::DescendingOrder); // un ordine diverso da quello di lettura
        // Sorting ascending twice checks that sorting an already sorted list keeps ties where they
        // are.
        for (Qt::SortOrder verso : {Qt::DescendingOrder, Qt::AscendingOrder, Qt::AscendingOrder}) {
            QList<int> attese;
            for (const QString& r : TestiColonna(m, 2))
                attese << r.toInt();
            // The expected order is a stable sort of the current row order with Qt's
            // case-insensitive compare; reversing the test for descending keeps ties in their
            // current order.
            std::stable_sort(attese.begin(), attese.end(), [&](int a, int b) {
                const int c = testi.at(a).compare(testi.at(b), Qt::CaseInsensitive);
                return verso == Qt::AscendingOrder ? c < 0 : c > 0;
            });
            m.Ordina(1, verso);
            QList<int> righe;
            for (const QString& r : TestiColonna(m, 2))
                righe << r.toInt();
            QCOMPARE(righe, attese);
        }
    }

    void letturaESelezione() {
        for (int p = 1; p <= 3; ++p)
            Inserisci(db->c(), p, QString("N%1").arg(p), QVariant(), QVariant(), "0", "0");
        query = {QueryBeneficiari + "", {}};
        RiempiLista(db->c(), query, lista.get());
        const QStringList titoli{"Prog", "Cognome", "Manca"};
        // After a fill the first row reads as selected; a title that is not in the list gives an
        // empty value.
        QCOMPARE(LeggiSelezione(lista.get(), titoli), (QStringList{"1", "N1", ""}));

        SelezionaRiga(lista.get(), "3", "Prog");
        QCOMPARE(LeggiSelezione(lista.get(), titoli).at(0), QString("3"));
        QCOMPARE(lista->RigheSelezionate(), QList<int>{2});
        // An unknown title, or a value found in no row, leaves the selection as it was.
        SelezionaRiga(lista.get(), "1", "Titolo che non c'è");
        SelezionaRiga(lista.get(), "9", "Prog");
        QCOMPARE(lista->RigheSelezionate(), QList<int>{2});

        // With multiple selection on, selecting a row adds it to the rows already selected.
        lista->ImpostaSelezioneMultipla(true);
        SelezionaRiga(lista.get(), "1", "Prog");
        QCOMPARE(lista->RigheSelezionate(), (QList<int>{0, 2}));

        db->c().Esegui("DELETE FROM DANA");
        RiempiLista(db->c(), query, lista.get());
        // With no rows, every title reads as empty.
        QCOMPARE(LeggiSelezione(lista.get(), titoli), (QStringList{"", "", ""}));
    }

    void larghezzeDallePrimeCinquantaRighe() {
        // Only row 55 is long, and it lies beyond the first 50 rows, so the column stays as wide
        // as its title.
        for (int p = 1; p <= 60; ++p)
            Inserisci(db->c(), p, p == 55 ? QString(80, 'W') : QString("N"), QVariant(), QVariant(),
                      "0", "0");
        query = {QueryBeneficiari, {}};
        RiempiLista(db->c(), query, lista.get());
        QCOMPARE(lista->LarghezzaTwips(1), LarghezzaTesto(*lista, "Cognome"));
        // Row 50 is the last row measured, so a long name there widens the column to fit it.
        db->c().Esegui("UPDATE DANA SET ACOG = ? WHERE APROG = 50", {QString(80, 'W')});
        RiempiLista(db->c(), query, lista.get());
        QCOMPARE(lista->LarghezzaTwips(1), LarghezzaTesto(*lista, QString(80, 'W')));
    }
};

QTEST_MAIN(TestLista)
#include "tst_lista.moc"
