// "Seleziona", "Includi" ed "Escludi" della barra delle azioni sui beneficiari scelti: il
// riepilogo, i tasti, l'annullamento, gli archivi in cui non ci sono, e lo stesso risultato
// di velta-cli seleziona e deseleziona, sui due motori.
#include "fanap/fanap.h"
#include "interfaccia/listavista.h"
#include "principale/fa.h"
#include "principale/finestre.h"
#include "supporto/bancadatiprova.h"
#include "supporto/dialoghiprova.h"
#include "supporto/figlio.h"
#include "supporto/lavoroprova.h"
#include "supporto/rigadicomando.h"
#include "supporto/righeprova.h"

#include <QAction>
#include <QSet>
#include <QTest>

namespace {

// Creation options for every test database.
const OpzioniCreazione SenzaRiferimenti{false, false};
// Code of the soggetto under which DANA rows are deleted and inserted.
const QString Ocod = "A1";

// Come la finestra fa partire il comando.
enum class Via { Barra, Tasto };

} // namespace

// Each test runs once per engine. initTestCase_data supplies the engine; init builds a database
// with the soggetto, the lookup rows and the five test rows; cleanup releases everything, main
// window first.
class TestSelezioneFinestra : public QObject {
    Q_OBJECT
    std::unique_ptr<BancaDatiProva> db;
    std::unique_ptr<ContestoFinestre> ctx;
    std::unique_ptr<DialoghiProva> dialoghi;
    std::unique_ptr<FA> fa;

    // Connection of the current test database.
    Connessione& c() { return db->c(); }

    // Le righe di prova: 1 inclusa, 2 con errori, 3 completa fuori, 4 comunicata fuori,
    // 5 incompleta fuori; prima tolte quelle che c'erano.
    void Righe() {
        // Deleting first lets the function be called again to bring DANA back to the same five
        // rows, as done before running velta-cli.
        c().Esegui("DELETE FROM DANA WHERE OCOD=?", {Ocod});
        // One map per row, in APROG order. The empty first map leaves the row as
        // InserisciBeneficiario makes it.
        const QList<QMap<QString, QVariant>> righe{
            {},
            {{"AERR", "1"}, {"ADACO", "0"}},
            {{"ADACO", "0"}, {"ADACOD", ""}, {"ADACOT", ""}},
            {{"ADACO", "0"}, {"IDREC", "A1-2007-00004"}},
            {{"ADACO", "0"}, {"A1VIA", ""}},
        };
        for (int i = 0; i < righe.size(); ++i) {
            // Every row gets ANASSTA DE and IDCREDITO. insert merges the row's own map over these,
            // its keys taking precedence, and the result is stored as APROG i + 1.
            QMap<QString, QVariant> valori{{"ANASSTA", "DE"}, {"IDCREDITO", "IBAN: X"}};
            valori.insert(righe[i]);
            InserisciBeneficiario(c(), Ocod, i + 1, valori);
        }
    }

    // Entra, sceglie il soggetto e apre l'archivio (2 beneficiari, 3 prossima, 4 storico).
    FANAP* Apri(int archivio) {
        // Assigning to fa destroys the previous main window, so dove can reopen another archive.
        fa = std::make_unique<FA>(*ctx);
        RegistraFinestre(*ctx, *fa);
        fa->show();
        // Returns nullptr when the window never becomes active, so the caller's QVERIFY(f) fails.
        if (!QTest::qWaitForWindowActive(fa.get()))
            return nullptr;
        fa->Entra();
        // The toolbar index is archivio - 1: archive 2 is index 1.
        fa->AzioneTB1(archivio - 1)->trigger();
        // qobject_cast yields nullptr if the child window is not a FANAP.
        return qobject_cast<FANAP*>(fa->Figlio());
    }

    // Sceglie le righe con quei numeri nella lista, come con Ctrl e clic.
    void Scegli(FANAP* f, const QList<int>& numeri) {
        ListaVista* l = Figlio<ListaVista>(f, "LVAna");
        int prog = 0;
        // Finds the index of the column titled "Prog", whose values match APROG.
        while (prog < l->Colonne() && l->Titolo(prog) != "Prog")
            ++prog;
        // The new selection replaces any earlier one, and each matching row is selected whole.
        l->clearSelection();
        for (int r = 0; r < l->Righe(); ++r)
            if (numeri.contains(l->Testo(r, prog).toInt()))
                l->selectionModel()->select(l->model()->index(r, 0), QItemSelectionModel::Select |
                                                                         QItemSelectionModel::Rows);
    }

    void Esegui(FANAP* f, Tasto tasto, Via via) {
        if (via == Via::Barra) {
            fa->AzioneTB2(tasto)->trigger();
            return;
        }
        // Any key other than Includi sends Ctrl+E.
        QTest::keyClick(Figlio<ListaVista>(f, "LVAna"),
                        tasto == Tasto::Includi ? Qt::Key_I : Qt::Key_E, Qt::ControlModifier);
    }

    // One "title: text" entry for each message DialoghiProva recorded, in order.
    QStringList Riepiloghi() const {
        QStringList testi;
        for (const auto& m : dialoghi->mostrati)
            testi << m.titolo + ": " + m.testo;
        return testi;
    }

private slots:
    // init reads the global "motore" column, which this data function supplies.
    void initTestCase_data() { Prova::RighePerMotore(); }

    void init() {
        QFETCH_GLOBAL(QString, motore);
        db = std::make_unique<BancaDatiProva>(motore, &SenzaRiferimenti);
        ctx = db->NuovoContesto();
        dialoghi = std::make_unique<DialoghiProva>(*ctx);
        InserisciSoggetto(c(), Ocod);
        // Lookup rows for the codes DE and EUR used by the test rows.
        c().Esegui("INSERT INTO DTAB (TIPO, COD, DES) VALUES ('STA', 'DE', 'GERMANIA'), "
                   "('SEU', 'DE', 'GERMANIA'), ('VAL', 'EUR', 'EURO')");
        Righe();
    }
    void cleanup() {
        fa.reset();
        dialoghi.reset();
        ctx.reset();
        db.reset();
    }

    // Il riepilogo dice che cosa è successo a ogni riga scelta, solo se è cambiata più di
    // una riga.
    void riepilogo_data() {
        QTest::addColumn<int>("tasto");
        QTest::addColumn<QList<int>>("scelte");
        QTest::addColumn<QStringList>("mostrati");
        // The four counts add up to the five chosen rows.
        QTest::newRow("seleziona, tutte")
            << int(Tasto::Seleziona) << QList<int>{1, 2, 3, 4, 5}
            << QStringList{"Seleziona: Incluse 2, tolte 1, segnalate 1, lasciate 1"};
        // With rows 1 and 2 chosen only one row changes, so no summary appears.
        QTest::newRow("seleziona, una sola cambiata")
            << int(Tasto::Seleziona) << QList<int>{1, 2} << QStringList{};
        QTest::newRow("includi, tutte")
            << int(Tasto::Includi) << QList<int>{1, 2, 3, 4, 5}
            << QStringList{"Includi: Incluse 2, tolte 0, segnalate 1, lasciate 2"};
        // Among rows 1, 3 and 4 only row 1 is included, so Escludi changes a single row and shows
        // nothing.
        QTest::newRow("escludi, una sola inclusa")
            << int(Tasto::Escludi) << QList<int>{1, 3, 4} << QStringList{};
    }
    void riepilogo() {
        QFETCH(int, tasto);
        QFETCH(QList<int>, scelte);
        FANAP* f = Apri(2);
        QVERIFY(f);
        Scegli(f, scelte);
        // Confirms that the window reads the list selection as its chosen rows before the action
        // is triggered.
        const QList<int> scelteNellaLista = f->RigheScelte();
        QCOMPARE(QSet<int>(scelteNellaLista.begin(), scelteNellaLista.end()),
                 QSet<int>(scelte.begin(), scelte.end()));
        fa->AzioneTB2(Tasto(tasto))->trigger();
        QTEST(Riepiloghi(), "mostrati");
    }

    // "Includi" ed "Escludi", dalla barra e con Ctrl+I / Ctrl+E sulla lista, lasciano il
    // database come velta-cli seleziona e deseleziona sulle stesse righe.
    void comeLaRigaDiComando_data() {
        QTest::addColumn<int>("tasto");
        QTest::addColumn<int>("via");
        QTest::addColumn<QString>("comando");
        QTest::addColumn<QString>("riepilogo");
        const QString includi = "Includi: Incluse 2, tolte 0, segnalate 1, lasciate 2";
        // With row 3 made included first, Escludi on all five rows removes the two included ones
        // and leaves the other three.
        const QString escludi = "Escludi: Incluse 0, tolte 2, segnalate 0, lasciate 3";
        QTest::newRow("includi dalla barra")
            << int(Tasto::Includi) << int(Via::Barra) << "seleziona" << includi;
        QTest::newRow("includi con Ctrl+I")
            << int(Tasto::Includi) << int(Via::Tasto) << "seleziona" << includi;
        QTest::newRow("escludi dalla barra")
            << int(Tasto::Escludi) << int(Via::Barra) << "deseleziona" << escludi;
        QTest::newRow("escludi con Ctrl+E")
            << int(Tasto::Escludi) << int(Via::Tasto) << "deseleziona" << escludi;
    }
    void comeLaRigaDiComando() {
        QFETCH(int, tasto);
        QFETCH(int, via);
        QFETCH(QString, comando);
        QFETCH(QString, riepilogo);
        // Per Escludi due righe incluse: la 3 entra prima.
        if (Tasto(tasto) == Tasto::Escludi)
            c().Esegui("UPDATE DANA SET ADACO='1' WHERE APROG=3");
        // State before the window acts. It is used later to prove that Righe and the same UPDATE
        // rebuild that state exactly.
        const QStringList prima = Fotografia(c());
        FANAP* f = Apri(2);
        QVERIFY(f);
        Figlio<ListaVista>(f, "LVAna")->setFocus();
        Figlio<ListaVista>(f, "LVAna")->selectAll();
        Esegui(f, Tasto(tasto), Via(via));
        QCOMPARE(Riepiloghi(), QStringList{riepilogo});
        const QStringList finestra = Fotografia(c());
        // The window must have changed something, otherwise matching velta-cli would prove
        // nothing.
        QVERIFY(finestra != prima);
        // The window is destroyed before the rows are reset and velta-cli runs on the same folder.
        fa.reset();

        Righe();
        if (Tasto(tasto) == Tasto::Escludi)
            c().Esegui("UPDATE DANA SET ADACO='1' WHERE APROG=3");
        QCOMPARE(Fotografia(c()), prima);
        // --tutti takes every row of the soggetto, matching selectAll in the window.
        const EsitoComando esito =
            EseguiComando(db->cartella(), {comando, "--soggetto", Ocod, "--tutti"});
        // A non-zero stato fails the test and prints the command's errors.
        QVERIFY2(esito.stato == 0, qPrintable(esito.errori));
        QCOMPARE(Fotografia(c()), finestra);
    }

    // Il "Seleziona" della finestra e velta-cli seleziona --alterna: stesso risultato.
    void selezionaComeAlterna() {
        FANAP* f = Apri(2);
        QVERIFY(f);
        Figlio<ListaVista>(f, "LVAna")->selectAll();
        fa->AzioneTB2(Tasto::Seleziona)->trigger();
        const QStringList finestra = Fotografia(c());
        fa.reset();
        Righe();
        const EsitoComando esito = EseguiComando(
            db->cartella(), {"seleziona", "--soggetto", Ocod, "--prog", "1-5", "--alterna"});
        QVERIFY2(esito.stato == 0, qPrintable(esito.errori));
        QCOMPARE(Fotografia(c()), finestra);
    }

    // Annullato con Esc dall'avanzamento: nessuna riga cambia, nessun riepilogo.
    void annullato() {
        FANAP* f = Apri(2);
        QVERIFY(f);
        const QStringList prima = Fotografia(c());
        Figlio<ListaVista>(f, "LVAna")->selectAll();
        // The callback runs at the first progress step and presses Esc on the progress dialog,
        // before any row is saved.
        AlPrimoAvanzamento([](DialogoLavoro& d) { QTest::keyClick(&d, Qt::Key_Escape); });
        fa->AzioneTB2(Tasto::Includi)->trigger();
        QCOMPARE(Fotografia(c()), prima);
        QVERIFY(dialoghi->mostrati.isEmpty());
    }

    // I tasti e i suggerimenti; nello storico e durante un inserimento non ci sono, come
    // nell'elenco dei soggetti; "Seleziona" nello storico resta.
    void dove() {
        FANAP* f = Apri(2);
        QVERIFY(f);
        QCOMPARE(fa->AzioneTB2(Tasto::Includi)->shortcut(), QKeySequence("Ctrl+I"));
        QCOMPARE(fa->AzioneTB2(Tasto::Escludi)->shortcut(), QKeySequence("Ctrl+E"));
        QVERIFY(fa->AzioneTB2(Tasto::Includi)->toolTip().endsWith("(Ctrl+I)"));
        QVERIFY(fa->AzioneTB2(Tasto::Escludi)->toolTip().endsWith("(Ctrl+E)"));
        // One character per action (Seleziona, Includi, Escludi): "1" if enabled, "0" if not.
        auto accesi = [this] {
            QString s;
            for (Tasto t : {Tasto::Seleziona, Tasto::Includi, Tasto::Escludi})
                s += fa->AzioneTB2(t)->isEnabled() ? "1" : "0";
            return s;
        };
        QCOMPARE(accesi(), QString("111"));
        // Ctrl+N starts an insertion, which disables all three actions.
        QTest::keyClick(f, Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(accesi(), QString("000"));
        // Annulla ends the insertion and enables them again.
        fa->AzioneTB2(Tasto::Annulla)->trigger();
        QCOMPARE(accesi(), QString("111"));
        // Copies row 1 into DSTO so the history archive, number 4, has a row to select.
        c().Esegui("INSERT INTO DSTO SELECT * FROM DANA WHERE APROG=1");
        f = Apri(4);
        QVERIFY(f);
        // In the history archive only Seleziona stays enabled.
        QCOMPARE(accesi(), QString("100"));
        // Anche il tasto non fa nulla.
        const QStringList prima = Fotografia(c());
        Figlio<ListaVista>(f, "LVAna")->selectAll();
        // Ctrl+E on the history list must leave the database unchanged.
        QTest::keyClick(Figlio<ListaVista>(f, "LVAna"), Qt::Key_E, Qt::ControlModifier);
        QCOMPARE(Fotografia(c()), prima);
        // Switching to the first archive keeps the same enabled state, "100".
        fa->AzioneTB1(0)->trigger();
        QCOMPARE(accesi(), QString("100"));
    }
};

QTEST_MAIN(TestSelezioneFinestra)
#include "tst_selezionefinestra.moc"
