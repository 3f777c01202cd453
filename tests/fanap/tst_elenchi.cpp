// Stampa ed esportazione dell'elenco mostrato, dal menu Funzioni della finestra principale:
// l'elenco com'è filtrato e ordinato, le sole colonne visibili.
#include "fanap/fanap.h"
#include "interfaccia/listavista.h"
#include "principale/fa.h"
#include "principale/finestre.h"
#include "supporto/bancadatiprova.h"
#include "supporto/dialoghiprova.h"
#include "supporto/figlio.h"
#include "supporto/lavoroprova.h"
#include "supporto/pdfprova.h"
#include "supporto/righeprova.h"

#include <QAction>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

namespace {

// Creation options shared by every test database that init builds.
const OpzioniCreazione SenzaRiferimenti{false, false};
const QString Ocod = "A1";

// Clicks the middle of the header section of the column with that title; a title the model does
// not know fails the check and returns from this helper only, not from the calling test.
void ClicIntestazione(ListaVista* lista, const QString& titolo) {
    QHeaderView* h = lista->header();
    const int c = lista->modello()->IndiceColonna(titolo);
    QVERIFY(c >= 0);
    QTest::mouseClick(
        h->viewport(), Qt::LeftButton, {},
        QPoint(h->sectionViewportPosition(c) + h->sectionSize(c) / 2, h->height() / 2));
}

} // namespace

// Each test gets a fresh database, context, dialog recorder and main window from init, released
// again in cleanup.
class TestElenchi : public QObject {
    Q_OBJECT
    std::unique_ptr<BancaDatiProva> db;
    std::unique_ptr<ContestoFinestre> ctx;
    std::unique_ptr<DialoghiProva> dialoghi;
    std::unique_ptr<FA> fa;
    // One temporary folder for the whole test object, so each test writes files under its own
    // names.
    QTemporaryDir uscita;

    // Entra con il soggetto e, se archivio (2 beneficiari, 3 prossima, 4 storico), lo apre.
    void Apri(int archivio = 0) {
        // A new main window each time, with its windows registered before it is shown and entered.
        fa = std::make_unique<FA>(*ctx);
        RegistraFinestre(*ctx, *fa);
        fa->show();
        QVERIFY(QTest::qWaitForWindowActive(fa.get()));
        fa->Entra();
        // The toolbar action index is one less than the archive number: 2 opens action 1, the
        // beneficiaries.
        if (archivio)
            fa->AzioneTB1(archivio - 1)->trigger();
    }
    // Null when the current child is not a FANAP, which the tests check before use.
    FANAP* Beneficiari() const { return qobject_cast<FANAP*>(fa->Figlio()); }

private slots:
    void init() {
        db = std::make_unique<BancaDatiProva>("sqlite", &SenzaRiferimenti);
        ctx = db->NuovoContesto();
        dialoghi = std::make_unique<DialoghiProva>(*ctx);
        InserisciSoggetto(db->c(), Ocod);
        // Amounts 100, 300, 200 for Prog 1, 2, 3, so sorting the "ross" matches by Prog descending
        // gives 200 before 100.
        InserisciBeneficiario(db->c(), Ocod, 1, {{"CONOME", "ROSSI MARIO"}, {"DCIMPO", 100.0}});
        InserisciBeneficiario(db->c(), Ocod, 2, {{"CONOME", "VERDI ANNA"}, {"DCIMPO", 300.0}});
        InserisciBeneficiario(db->c(), Ocod, 3, {{"CONOME", "ROSSA LUCIA"}, {"DCIMPO", 200.0}});
        // Le icone della lista: VERDI inclusa (1), ROSSA con errori, ROSSI né l'una né l'altra.
        db->c().Esegui("UPDATE DANA SET ADACO='0' WHERE APROG<>2");
        db->c().Esegui("UPDATE DANA SET AERR='1' WHERE APROG=3");
    }
    // Released in reverse order of creation: window first, database last.
    void cleanup() {
        fa.reset();
        dialoghi.reset();
        ctx.reset();
        db.reset();
    }

    // Il CSV ha le righe del filtro, nell'ordine scelto con un clic sull'intestazione.
    void csvDellElencoFiltratoEOrdinato() {
        Apri(2);
        FANAP* f = Beneficiari();
        QVERIFY(f);
        // "ross" matches ROSSI MARIO and ROSSA LUCIA, hence two rows.
        Figlio<QLineEdit>(f, "RICNOME")->setText("ross");
        QTest::mouseClick(Figlio<QPushButton>(f, "RIC_Esegui"), Qt::LeftButton);
        QCOMPARE(Figlio<ListaVista>(f, "LVAna")->Righe(), 2);
        ClicIntestazione(Figlio<ListaVista>(f, "LVAna"), "Prog"); // decrescente: 3, 1
        const QString csv = uscita.filePath("filtro.csv");
        dialoghi->DaiFile(csv);
        QVERIFY(fa->Menu("esportacsv")->isEnabled());
        fa->Menu("esportacsv")->trigger();
        QCOMPARE(dialoghi->mostrati.last().testo, "2 righe salvate in " + csv);
        // Il nome proposto viene dall'archivio e dal soggetto; la cartella resta l'ultima usata.
        QVERIFY2(dialoghi->titoliFile.size() == 1, "un solo dialogo");
        Figlio<QLineEdit>(f, "RICNOME")->setText("rossi");
        QTest::mouseClick(Figlio<QPushButton>(f, "RIC_Esegui"), Qt::LeftButton);
        const QString uno = uscita.filePath("uno.csv");
        dialoghi->DaiFile(uno);
        fa->Menu("esportacsv")->trigger();
        QCOMPARE(dialoghi->mostrati.last().testo, "1 riga salvata in " + uno);
        // The second proposal keeps the folder of the first export and takes its name from the
        // archive and the subject code A1.
        QCOMPARE(dialoghi->propostiFile.last(), uscita.filePath("beneficiari-A1.csv"));
        const QStringList righe = QString::fromUtf8(ContenutoDelFile(csv)).split("\r\n");
        // Four pieces for two data rows: the rows checked below sit at 1 and 2, Prog 3 before Prog
        // 1.
        QCOMPARE(righe.size(), 4);
        QVERIFY2(righe.at(1).contains(";200,00;") && righe.at(2).contains(";100,00;"),
                 qPrintable(righe.join('\n')));
    }

    // Anteprima di stampa e PDF con le colonne visibili; i soggetti non hanno il CSV.
    void stampaEPdf() {
        Apri(2);
        // The first lambda opens the preview; the second inspects the dialog that appears.
        ApriEUsa<QPrintPreviewDialog>(
            [this] { fa->Menu("stampa")->trigger(); },
            [](QPrintPreviewDialog* anteprima) {
                QVERIFY(anteprima->windowTitle().contains("BENEFICIARI - "));
                auto* pagine = anteprima->findChild<QPrintPreviewWidget*>();
                QVERIFY(pagine);
                // Three beneficiaries fit on a single page.
                QCOMPARE(pagine->pageCount(), 1);
                // Si stampa anche con la tastiera.
                bool ctrlP = false;
                for (QAction* a : anteprima->findChildren<QAction*>())
                    ctrlP |= a->shortcut() == QKeySequence(QKeySequence::Print);
                QVERIFY(ctrlP);
            });
        const QString pdf = uscita.filePath("beneficiari.pdf");
        dialoghi->DaiFile(pdf);
        fa->Menu("esportapdf")->trigger();
        QCOMPARE(dialoghi->mostrati.last().testo, "Elenco salvato in " + pdf);
        QString testo = TestoDelPdf(pdf);
        // "3 righe" is the row count printed with the list.
        for (const char* atteso : {"Cognome Nome", "VERDI ANNA", "Valuta", "EUR", "300,00",
                                   "3 righe", "BENEFICIARI - BANCA DI PROVA"})
            QVERIFY2(testo.contains(atteso), qPrintable(atteso + ("\n" + testo)));
        // Il segno della lista (inclusa, con errori) si stampa nella prima colonna.
        QVERIFY2(testo.contains(QRegularExpression("✓ +DE +VERDI ANNA")) &&
                     testo.contains(QRegularExpression("✗ +DE +ROSSA LUCIA")) &&
                     testo.contains(QRegularExpression("\\n +DE +ROSSI MARIO")),
                 qPrintable(testo));
        // DACO and Prog are hidden columns and must not reach the PDF.
        QVERIFY(!testo.contains("DACO") && !testo.contains("Prog"));

        // Esc nella finestra dell'avanzamento: nessun file e nessun "salvato".
        const QString annullato = uscita.filePath("annullato.pdf");
        // Counted before the export so that a cancelled run can be shown to add no message.
        const int mostrati = dialoghi->mostrati.size();
        dialoghi->DaiFile(annullato);
        // Escape is pressed on the first progress dialog that opens during the next export.
        AlPrimoAvanzamento([](DialogoLavoro& d) { QTest::keyClick(&d, Qt::Key_Escape); });
        fa->Menu("esportapdf")->trigger();
        QCOMPARE(dialoghi->mostrati.size(), mostrati);
        // Hidden files are listed too, so a leftover partial file would also fail the check.
        QVERIFY(
            QDir(uscita.path()).entryList({"annullato*"}, QDir::Files | QDir::Hidden).isEmpty());

        // On the subjects list PDF export stays enabled while CSV export does not.
        fa->AzioneTB1(0)->trigger(); // l'elenco dei soggetti
        QVERIFY(fa->Menu("esportapdf")->isEnabled());
        QVERIFY(!fa->Menu("esportacsv")->isEnabled());
        const QString soggetti = uscita.filePath("soggetti.pdf");
        dialoghi->DaiFile(soggetti);
        fa->Menu("esportapdf")->trigger();
        testo = TestoDelPdf(soggetti);
        // The database holds one subject, so the PDF reports one row.
        QVERIFY2(testo.contains("BANCA DI PROVA") && testo.contains("1 riga"), qPrintable(testo));
    }
};

QTEST_MAIN(TestElenchi)
#include "tst_elenchi.moc"
