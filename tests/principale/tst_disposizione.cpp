/*
 * Checks that the layout the user gives the program is kept across reopenings and restarts: list
 * column widths and sort order, splitter sizes, main window geometry and maximized state,
 * resizable dialog sizes and each file dialog's last folder. It also checks that "Ripristina
 * disposizione" forgets all of these at once. Each test gets a fresh SQLite test database with
 * four beneficiaries, a window context built from it, and a DialoghiProva that supplies queued
 * answers and file names in place of real dialogs. Tests destroy or close a window before opening
 * a new one, then expect the earlier state back. cleanup requires the program's configuration file
 * to be byte-identical to its content at init, so none of this may be written there.
 */
#include "interfaccia/contestofinestre.h"
#include "interfaccia/dialoghi.h"
#include "interfaccia/disposizione.h"
#include "interfaccia/finestraarchivio.h"
#include "interfaccia/lista.h"
#include "interfaccia/listavista.h"
#include "interfaccia/seguidisposizione.h"
#include "principale/fa.h"
#include "principale/guida.h"
#include "supporto/bancadatiprova.h"
#include "supporto/dialoghiprova.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

namespace {

const OpzioniCreazione SenzaRiferimenti{false, false};

// The aliases are the titles that ColonnaDi looks up. Ordering by APROG lists the rows as VERDI,
// BIANCHI, ROSSI, NERI, so any alphabetical order seen later comes from a header click.
const QString QueryBeneficiari = "SELECT ACOG as Cognome, ANOME as Nome, DCIMPO as Importo, APROG "
                                 "as Prog FROM DANA ORDER BY APROG";

// Una finestra d'archivio con la sua lista e un divisore, come quelle vere.
class FinestraProva : public FinestraArchivio {
public:
    // Every instance gets the same object names, which the reopen tests rely on to meet the
    // earlier window's state.
    explicit FinestraProva(ContestoFinestre& ctx)
        : FinestraArchivio(ctx), lista(new ListaVista), divisore(new QSplitter(Qt::Vertical)) {
        setObjectName("FProva");
        lista->setObjectName("LVProva");
        divisore->addWidget(lista);
        // The empty second pane gives the splitter two parts, the pair that the divisore test
        // resizes.
        divisore->addWidget(new QWidget);
        (new QVBoxLayout(this))->addWidget(divisore);
        SeguiDivisore(divisore);
        resize(700, 500);
    }
    FinestraDiArchivio Quale() const override { return FinestraDiArchivio::Beneficiari; }
    // Loads nothing: the tests fill the list themselves with RiempiLista.
    void Carica() override {}

    ListaVista* lista;
    QSplitter* divisore;
};

// Linear search by header title; gives -1 when no column has that title.
int ColonnaDi(const ListaVista* lista, const QString& titolo) {
    for (int c = 0; c < lista->Colonne(); ++c)
        if (lista->Titolo(c) == titolo)
            return c;
    return -1;
}

// L'utente trascina il bordo destro dell'intestazione della colonna.
void Trascina(ListaVista* lista, const QString& titolo, int di) {
    QHeaderView* h = lista->header();
    const int c = ColonnaDi(lista, titolo);
    // The last pixel of the section in viewport coordinates, where the resize handle sits. For a
    // section at 100 that is 80 wide, bordo is 179, and releasing at 179 + di widens the column by
    // di.
    const int bordo = h->sectionViewportPosition(c) + h->sectionSize(c) - 1;
    const int y = h->height() / 2;
    QTest::mousePress(h->viewport(), Qt::LeftButton, {}, QPoint(bordo, y));
    // Il movimento con il pulsante premuto (QTest::mouseMove non lo dice all'intestazione).
    const QPointF dove(bordo + di, y);
    QMouseEvent muovi(QEvent::MouseMove, dove, h->viewport()->mapToGlobal(dove), Qt::NoButton,
                      Qt::LeftButton, Qt::NoModifier);
    // Sent straight to the viewport so the header sees a move with the left button still held
    // between press and release.
    QApplication::sendEvent(h->viewport(), &muovi);
    QTest::mouseRelease(h->viewport(), Qt::LeftButton, {}, QPoint(bordo + di, y));
}

void ClicIntestazione(ListaVista* lista, const QString& titolo) {
    QHeaderView* h = lista->header();
    const int c = ColonnaDi(lista, titolo);
    // The click lands mid-section, away from the resize handle, so it sorts instead of resizing.
    QTest::mouseClick(
        h->viewport(), Qt::LeftButton, {},
        QPoint(h->sectionViewportPosition(c) + h->sectionSize(c) / 2, h->height() / 2));
}

// Reads the Cognome column top to bottom, giving the order the user sees.
QStringList Cognomi(const ListaVista* lista) {
    QStringList cognomi;
    for (int r = 0; r < lista->Righe(); ++r)
        cognomi << lista->Testo(r, ColonnaDi(lista, "Cognome"));
    return cognomi;
}

QByteArray Contenuto(const QString& percorso) {
    QFile file(percorso);
    // An unreadable or missing file yields "mancante", which differs from any real configuration
    // content.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("mancante");
}

} // namespace

class TestDisposizione : public QObject {
    Q_OBJECT
    std::unique_ptr<BancaDatiProva> db;
    std::unique_ptr<ContestoFinestre> ctx;
    std::unique_ptr<DialoghiProva> dialoghi;
    QByteArray configurazione; // configurazione_VELTA.ini della cartella del programma

    std::unique_ptr<FinestraProva> ApriFinestra(const QString& query = QueryBeneficiari) {
        auto finestra = std::make_unique<FinestraProva>(*ctx);
        finestra->show();
        // Shown before it is filled, so the list gets the same sequence a real window does.
        RiempiLista(db->c(), {query, {}}, finestra->lista);
        return finestra;
    }

    std::unique_ptr<FA> ApriPrincipale() {
        auto fa = std::make_unique<FA>(*ctx);
        fa->show();
        return fa;
    }

    // "Esci" con risposta "Sì": la finestra si chiude come per l'utente.
    void Esci(std::unique_ptr<FA>& fa) {
        // The answer is queued before the call because EsciConConferma asks for confirmation
        // through the stub.
        dialoghi->Rispondi(Risposta::Si);
        fa->EsciConConferma();
        QVERIFY(!fa->isVisible());
        fa.reset();
    }

private slots:
    void init() {
        db = std::make_unique<BancaDatiProva>("sqlite", &SenzaRiferimenti);
        // Read before anything opens, so cleanup has the untouched content to compare against.
        configurazione = Contenuto(db->programma().Configurazione());
        QVERIFY(QFile::exists(db->programma().Configurazione()));
        ctx = db->NuovoContesto();
        dialoghi = std::make_unique<DialoghiProva>(*ctx);
        int prog = 0;
        // prog goes 1 to 4, giving VERDI APROG 1 up to NERI APROG 4.
        for (const char* cognome : {"VERDI", "BIANCHI", "ROSSI", "NERI"})
            db->c().Esegui("INSERT INTO DANA (OCOD, APROG, ACOG, ANOME, DCIMPO) "
                           "VALUES ('A', ?, ?, 'MARIO', 10)",
                           {++prog, QString(cognome)});
    }
    void cleanup() {
        // Quello che la disposizione scrive non va mai nel file della configurazione.
        QCOMPARE(Contenuto(db->programma().Configurazione()), configurazione);
        // The stub and the context are built on what follows them, so they are released first.
        dialoghi.reset();
        ctx.reset();
        db.reset();
    }

    void colonneEOrdinamentoDopoLaRiapertura() {
        auto finestra = ApriFinestra();
        ListaVista* lista = finestra->lista;
        const int nome = ColonnaDi(lista, "Nome");
        // The width the program computed, before any drag.
        const int calcolata = lista->columnWidth(nome);
        Trascina(lista, "Nome", 80);
        QCOMPARE(lista->columnWidth(nome), calcolata + 80);
        ClicIntestazione(lista, "Cognome");
        ClicIntestazione(lista, "Cognome");
        // After two clicks on Cognome the rows are expected in ascending order.
        QCOMPARE(Cognomi(lista), (QStringList{"BIANCHI", "NERI", "ROSSI", "VERDI"}));
        finestra.reset();

        finestra = ApriFinestra();
        lista = finestra->lista;
        // The new list must come back with the dragged width and the sort order without any user
        // action.
        QCOMPARE(lista->columnWidth(nome), calcolata + 80);
        QCOMPARE(Cognomi(lista), (QStringList{"BIANCHI", "NERI", "ROSSI", "VERDI"}));
        // Il clic seguente inverte l'ordine ripreso, come dopo un clic.
        ClicIntestazione(lista, "Cognome");
        QCOMPARE(Cognomi(lista), (QStringList{"VERDI", "ROSSI", "NERI", "BIANCHI"}));
        finestra.reset();

        // Una lista che ora ha altre colonne: quella che c'è ancora riprende la sua larghezza,
        // la nuova tiene quella calcolata, l'ordinamento su una colonna sparita si ignora.
        finestra = ApriFinestra("SELECT ANOME as Nome, APROG as Prog, A1CAP as CAP FROM DANA "
                                "ORDER BY APROG");
        lista = finestra->lista;
        // Nome is column 1 in the first query but column 0 here, and it still gets calcolata + 80,
        // so widths follow the column title, not its position.
        QCOMPARE(lista->columnWidth(ColonnaDi(lista, "Nome")), calcolata + 80);
        QVERIFY(lista->columnWidth(ColonnaDi(lista, "CAP")) > 0);
        // Cognome is absent from this query, so the saved sort on it is dropped.
        QVERIFY(!lista->ordinata);
    }

    // Le larghezze date dal programma (a ogni riempimento) non si ricordano.
    void soloLeLarghezzeDellUtente() {
        auto finestra = ApriFinestra();
        RiempiLista(db->c(), {QueryBeneficiari, {}}, finestra->lista);
        ClicIntestazione(finestra->lista, "Prog");
        finestra.reset();
        db->c().Esegui("UPDATE DANA SET ANOME = 'NOME MOLTO PIÙ LUNGO DI PRIMA'");
        finestra = ApriFinestra();
        const int nome = ColonnaDi(finestra->lista, "Nome");
        // If the widths set by the earlier fills had been saved as the user's, this list would
        // carry them, and recomputing for the longer names would then change the width.
        const int calcolata = finestra->lista->columnWidth(nome);
        LarghezzaColonne(finestra->lista);
        QCOMPARE(finestra->lista->columnWidth(nome), calcolata);
    }

    void divisore() {
        auto finestra = ApriFinestra();
        QList<int> parti = finestra->divisore->sizes();
        // Sizes such as {300, 200} become {380, 120}: the total is kept and the lower pane is 120.
        parti = {parti[0] + parti[1] - 120, 120};
        finestra->divisore->setSizes(parti);
        // QSplitter::setSizes does not emit splitterMoved, so the signal a user drag would produce
        // is emitted by hand.
        emit finestra->divisore->splitterMoved(parti[0], 1);
        finestra.reset();
        finestra = ApriFinestra();
        QCOMPARE(finestra->divisore->sizes(), parti);
    }

    void finestraPrincipaleDopoUnRiavvio() {
        auto fa = ApriPrincipale();
        // With no saved state the main window opens maximized.
        QVERIFY(fa->isMaximized());
        fa->showNormal();
        fa->setGeometry(40, 50, 700, 500);
        const QRect normale = fa->geometry();
        Esci(fa);

        fa = ApriPrincipale();
        QVERIFY(!fa->isMaximized());
        QCOMPARE(fa->geometry(), normale);
        fa->showMaximized();
        Esci(fa);

        fa = ApriPrincipale();
        QVERIFY(fa->isMaximized());
        // Leaving the maximized window must not lose the earlier normal geometry, which showNormal
        // returns to.
        fa->showNormal();
        QCOMPARE(fa->geometry(), normale);
    }

    // Riaperta a tutto schermo come era stata lasciata, la schermata iniziale ha ancora il
    // fuoco su "Entra": Invio entra, come alla prima apertura.
    void invioEntraAncheDopoUnRiavvio() {
        // Round 0 is the first start and round 1 a restart that finds a saved maximized state.
        for (int volta = 0; volta < 2; ++volta) {
            auto fa = ApriPrincipale();
            QVERIFY(QTest::qWaitForWindowActive(fa.get()));
            QVERIFY(fa->isMaximized());
            QVERIFY(QApplication::focusWidget());
            QCOMPARE(QApplication::focusWidget()->objectName(), QString("Command1"));
            Esci(fa);
        }
    }

    // Un dialogo ridimensionabile riprende la misura (la guida); uno a misura fissa no.
    void misuraDeiDialoghi() {
        auto fa = ApriPrincipale();
        QTemporaryDir cartella;
        const QString indice = cartella.filePath("indice.html");
        // An empty file is enough for the guide to have an index to show.
        QVERIFY(QFile(indice).open(QIODevice::WriteOnly));
        auto* guida = new FinestraGuida(indice, fa.get());
        guida->Mostra(indice);
        guida->resize(610, 430);
        guida->close();
        // Waits until the closed guide is deleted, so the next one is a new object that has to
        // read the saved size.
        QTRY_VERIFY(!fa->findChild<FinestraGuida*>());

        guida = new FinestraGuida(indice, fa.get());
        guida->Mostra(indice);
        QCOMPARE(guida->size(), QSize(610, 430));
        guida->close();

        QDialog fissa(fa.get());
        fissa.setObjectName("FFissa");
        fissa.setFixedSize(200, 100);
        fissa.show();
        // The second dialog has the same name but a different fixed size; it must keep 220 by 110,
        // so nothing from the first is applied.
        fissa.hide();
        QDialog dopo(fa.get());
        dopo.setObjectName("FFissa");
        dopo.setFixedSize(220, 110);
        dopo.show();
        QCOMPARE(dopo.size(), QSize(220, 110));
    }

    void ultimaCartella() {
        QTemporaryDir cartella;
        const QString salvati = cartella.filePath("salvati"), letti = cartella.filePath("letti");
        QVERIFY(QDir().mkpath(salvati) && QDir().mkpath(letti));
        const QString titoloSalva = "Indica dove salvare l'elenco in PDF";
        const QString titoloApri = "Indica il file CSV dei beneficiari da importare";
        const QString proposto = QDir::home().filePath("elenco.pdf");

        // Queues the path the stub returns from the next file dialog.
        dialoghi->DaiFile(salvati + "/primo.pdf");
        File(*ctx).FileDaSalvare(nullptr, titoloSalva, proposto, "PDF (*.pdf)");
        dialoghi->DaiFile(letti + "/beneficiari.csv");
        File(*ctx).FileDaAprire(nullptr, titoloApri, QDir::homePath(), "CSV (*.csv)");
        // Annullare non fa dimenticare la cartella.
        File(*ctx).FileDaSalvare(nullptr, titoloSalva, proposto, "PDF (*.pdf)");

        File(*ctx).FileDaSalvare(nullptr, titoloSalva, proposto, "PDF (*.pdf)");
        // The remembered folder is joined with the caller's proposed file name, giving salvati +
        // "/elenco.pdf".
        QCOMPARE(dialoghi->propostiFile.last(), salvati + "/elenco.pdf");
        File(*ctx).FileDaAprire(nullptr, titoloApri, QDir::homePath(), "CSV (*.csv)");
        QCOMPARE(dialoghi->cartelleFile.last(), letti);
        // Ogni dialogo ha la sua cartella.
        File(*ctx).FileDaSalvare(nullptr, "Indica dove salvare la distinta", proposto, "");
        QCOMPARE(dialoghi->propostiFile.last(), proposto);
        // Una cartella che non c'è più lascia la proposta del chiamante.
        QVERIFY(QDir(salvati).removeRecursively());
        File(*ctx).FileDaSalvare(nullptr, titoloSalva, proposto, "PDF (*.pdf)");
        QCOMPARE(dialoghi->propostiFile.last(), proposto);
    }

    void ripristinaDisposizione() {
        QTemporaryDir cartella;
        auto fa = ApriPrincipale();
        fa->showNormal();
        fa->setGeometry(40, 50, 700, 500);
        auto* finestra = new FinestraProva(*ctx);
        fa->area()->addSubWindow(finestra)->showMaximized();
        RiempiLista(db->c(), {QueryBeneficiari, {}}, finestra->lista);
        const int nome = ColonnaDi(finestra->lista, "Nome");
        const int calcolata = finestra->lista->columnWidth(nome);
        Trascina(finestra->lista, "Nome", 60);
        dialoghi->DaiFile(cartella.filePath("a.pdf"));
        // Stores a last folder under the title "Titolo", which the reset must clear too.
        File(*ctx).FileDaSalvare(fa.get(), "Titolo", "a.pdf", "");

        // Con "No" non cambia nulla.
        dialoghi->Rispondi(Risposta::No);
        fa->Menu("ripristinadisposizione")->trigger();
        QCOMPARE(dialoghi->mostrati.last().titolo, QString("Ripristina disposizione"));
        // The confirmation defaults to No.
        QCOMPARE(dialoghi->mostrati.last().predefinita, Risposta::No);
        QVERIFY(!fa->isMaximized());
        QCOMPARE(finestra->lista->columnWidth(nome), calcolata + 60);
        QCOMPARE(UltimaCartella("Titolo"), cartella.path());

        dialoghi->Rispondi(Risposta::Si);
        fa->Menu("ripristinadisposizione")->trigger();
        // After Si the main window is back to its default maximized state and the list to its
        // computed width.
        QVERIFY(fa->isMaximized());
        QCOMPARE(finestra->lista->columnWidth(nome), calcolata);
        QVERIFY(UltimaCartella("Titolo").isEmpty());
        fa->area()->closeAllSubWindows();

        // Dimenticate anche per le finestre che si aprono dopo.
        auto altra = ApriFinestra();
        // A window opened after the reset gets the computed width, not the dragged one.
        QCOMPARE(altra->lista->columnWidth(nome), calcolata);
        Esci(fa);
        fa = ApriPrincipale();
        // The reset also reaches the state read at the next start.
        QVERIFY(fa->isMaximized());
    }

    // La cartella della disposizione è solo dell'utente, come gli altri file del programma.
    void fileSoloDellUtente() {
        auto finestra = ApriFinestra();
        // The drag makes the layout file get written.
        Trascina(finestra->lista, "Nome", 30);
        const QString file = FileDisposizione();
        // A separate file under XDG_CONFIG_HOME, apart from the configuration file that cleanup
        // checks.
        QCOMPARE(file, qEnvironmentVariable("XDG_CONFIG_HOME") + "/VELTA/disposizione.ini");
        // In QFile::Permissions, 0x7000 is the owner bits, 0x0070 the group bits and 0x0007 the
        // others bits; the 0x0700 user bits are left out.
        const QFile::Permissions visibili(0x7077); // proprietario, gruppo, altri
        QCOMPARE(QFile::permissions(file) & visibili, QFile::ReadOwner | QFile::WriteOwner);
        // The folder must be readable, writable and listable only by its owner.
        QCOMPARE(QFile::permissions(QFileInfo(file).path()) & visibili,
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
};

QTEST_MAIN(TestDisposizione)
#include "tst_disposizione.moc"
