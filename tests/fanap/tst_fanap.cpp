// La finestra dei beneficiari usata come un operatore: archivi, filtro, tasti, dettaglio
// e salvataggio, sui due motori.
#include "dati/recordset.h"
#include "fanap/fanap.h"
#include "fopc/fopc.h"
#include "interfaccia/campi.h"
#include "interfaccia/listavista.h"
#include "principale/fa.h"
#include "principale/finestre.h"
#include "supporto/bancadatiprova.h"
#include "supporto/dialoghiprova.h"
#include "supporto/figlio.h"
#include "supporto/righeprova.h"
#include "supporto/tastiera.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTest>
#include <QToolTip>

namespace {

// Options handed by address to every BancaDatiProva built in init; kept at namespace scope so that
// address stays valid for the whole run.
const OpzioniCreazione SenzaRiferimenti{false, false};
// Subject code used for every row the tests write and read back, and the prefix of the identifiers
// built in Comunicato, such as "A1-2007-00001".
const QString Ocod = "A1";

} // namespace

// Each test slot gets a fresh database, context, dialog recorder and main window from init, and
// cleanup drops them all. initTestCase_data makes every slot run once per engine row. The helpers
// below reach the FANAP window only through fa, so they always act on the window that Apri opened
// last.
class TestFANAP : public QObject {
    Q_OBJECT
    std::unique_ptr<BancaDatiProva> db;
    // Built from db and needed by the dialog recorder and by each FA that Apri creates.
    std::unique_ptr<ContestoFinestre> ctx;
    // Records every message the windows show in mostrati and answers questions with the reply set
    // by Rispondi. Its durante callback, when set, runs while a message is up.
    std::unique_ptr<DialoghiProva> dialoghi;
    // Replaced by every call to Apri. The previous FA is destroyed at that moment, so a FANAP
    // pointer taken before the call must not be used afterwards; the tests reassign f instead.
    std::unique_ptr<FA> fa;

    // qobject_cast yields nullptr when the current child is not a FANAP, so callers get null
    // rather than a wrongly typed pointer.
    FANAP* Finestra() const { return qobject_cast<FANAP*>(fa->Figlio()); }
    Connessione& c() { return db->c(); }

    // Entra, sceglie il soggetto e apre l'archivio (2 beneficiari, 3 prossima, 4 storico).
    FANAP* Apri(int archivio) {
        // Assigning a new FA destroys the old one and every window it owned. Calling Apri again is
        // how tests reopen an archive from scratch.
        fa = std::make_unique<FA>(*ctx);
        RegistraFinestre(*ctx, *fa);
        fa->show();
        // Returns null if the window never becomes active. Each caller checks the result with
        // QVERIFY before touching the window.
        if (!QTest::qWaitForWindowActive(fa.get()))
            return nullptr;
        fa->Entra();
        // Tests number archives from 1, while AzioneTB1 takes a zero-based index. For example,
        // Apri(2) triggers AzioneTB1(1), and Apri(4) triggers AzioneTB1(3).
        fa->AzioneTB1(archivio - 1)->trigger();
        return Finestra();
    }
    // Finds the column by its header title rather than by position, so a test keeps working when
    // the columns differ between archives.
    QString Cella(int riga, const QString& titolo) {
        ListaVista* l = Figlio<ListaVista>(Finestra(), "LVAna");
        for (int c = 0; c < l->Colonne(); ++c)
            if (l->Titolo(c) == titolo)
                return l->Testo(riga, c);
        // On an unknown title it returns a marker string, so the QCOMPARE that uses it fails with
        // a readable value.
        return "<colonna mancante>";
    }
    QString Selezionato(const QString& titolo) {
        // Reads the given column of whatever row the list reports as selected. Tests use it to
        // check where the selection ended up after a save, a refusal or an Annulla.
        return Cella(Figlio<ListaVista>(Finestra(), "LVAna")->RigaSelezionata(), titolo);
    }
    // Una riga completa, che il controllo lascia salvare.
    void Inserisci(int aprog, QMap<QString, QVariant> valori = {}) {
        // Fills ANASSTA and IDCREDITO only when the caller did not pass them, so explicit values
        // always win. Passing an empty string or a null QVariant counts as given.
        for (const auto& [colonna, valore] :
             {std::pair<QString, QVariant>{"ANASSTA", "DE"}, {"IDCREDITO", "IBAN: X"}})
            if (!valori.contains(colonna))
                valori.insert(colonna, valore);
        // Every row goes to subject Ocod. Whatever other columns a row needs come from
        // InserisciBeneficiario.
        InserisciBeneficiario(c(), Ocod, aprog, valori);
    }
    QVariant Colonna(int aprog, const QString& colonna) {
        // The column name is pasted into the SQL text while the key values are bound. Only the
        // first field of the first record is returned, which is what tests compare after a save.
        return c()
            .Apri("SELECT " + colonna + " FROM DANA WHERE OCOD=? AND APROG=?", {Ocod, aprog})
            .Campo(0);
    }
    // Il beneficiario comunicato nel 2007, nello storico e in DANA se resta.
    void Comunicato(int aprog, bool restaInDana) {
        // For aprog 1 the identifier becomes "A1-2007-00001". The row is marked as reported in
        // 2007 and excluded from the next report (ADACO "0").
        Inserisci(
            aprog,
            {{"IDREC", QString("A1-2007-0000%1").arg(aprog)}, {"UCANNO", "2007"}, {"ADACO", "0"}});
        // SELECT * copies the whole DANA row into DSTO, so both tables need matching column
        // layouts. The copy happens before the optional delete, which leaves a history-only record
        // when restaInDana is false.
        c().Esegui("INSERT INTO DSTO SELECT * FROM DANA WHERE APROG=?", {aprog});
        if (!restaInDana)
            c().Esegui("DELETE FROM DANA WHERE APROG=?", {aprog});
    }
    // Il clic sulla riga di quel numero (e, se dato, di quell'anno).
    void Clicca(int aprog, const QString& anno = {}) {
        ListaVista* l = Figlio<ListaVista>(Finestra(), "LVAna");
        // Matches by the "Prog" cell and, when a year is given, by the "Anno" cell. This is needed
        // in the history, where one number can appear once per year.
        for (int r = 0; r < l->Righe(); ++r)
            if (Cella(r, "Prog") == QString::number(aprog) &&
                (anno.isEmpty() || Cella(r, "Anno") == anno)) {
                // Clicks the centre of column 1 of that row on the viewport, so the selection
                // change goes through real mouse handling. That includes any unsaved-changes
                // question the window asks.
                const QRect riga = l->visualRect(l->model()->index(r, 1));
                QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, riga.center());
                return;
            }
        // QFAIL only returns from this helper. The calling test keeps running after the failure is
        // recorded.
        QFAIL("riga non trovata");
    }
    // Sceglie le righe con quei numeri, come con Ctrl e clic.
    void Scegli(const QList<int>& numeri) {
        ListaVista* l = Figlio<ListaVista>(Finestra(), "LVAna");
        // Clears the selection first, then adds whole rows through the selection model without
        // clicks. The result is exactly the requested set, for example {1, 2}.
        l->clearSelection();
        for (int r = 0; r < l->Righe(); ++r)
            if (numeri.contains(Cella(r, "Prog").toInt()))
                l->selectionModel()->select(l->model()->index(r, 0), QItemSelectionModel::Select |
                                                                         QItemSelectionModel::Rows);
    }
    QStringList Numeri(const QString& tabella) {
        QStringList numeri;
        // Ordered by number, then year, so comparisons with fixed lists are stable.
        for (RecordSet r =
                 c().Apri("SELECT APROG, UCANNO FROM " + tabella + " ORDER BY APROG, UCANNO");
             !r.Fine(); r.Successivo())
            numeri << r.Campo(0).toString() +
                          (tabella == "DSTO" ? "/" + r.Campo(1).toString() : QString());
        return numeri;
    }
    // Un guasto alla seconda riga che si elimina da DANA.
    void GuastoAllaSeconda() {
        // Installs a trigger that aborts only the deletion of row 2 in DANA. It lets a test check
        // that a multi-row deletion stops partway and leaves every row in place.
        if (db->server()) {
            // On the server engine the failure lives in a plpgsql function called by a row
            // trigger. eliminazioneInterrotta drops that function with CASCADE at the end.
            c().Esegui("CREATE OR REPLACE FUNCTION guasto() RETURNS trigger AS $$ BEGIN IF "
                       "OLD.APROG = 2 THEN RAISE EXCEPTION 'guasto del disco'; END IF; RETURN "
                       "OLD; END $$ LANGUAGE plpgsql");
            c().Esegui("CREATE TRIGGER guasto BEFORE DELETE ON DANA FOR EACH ROW EXECUTE "
                       "FUNCTION guasto()");
        } else {
            // The other engine uses SQLite trigger syntax, with a WHEN clause and RAISE(ABORT,
            // ...), in one statement.
            c().Esegui("CREATE TRIGGER guasto BEFORE DELETE ON DANA WHEN OLD.APROG = 2 BEGIN "
                       "SELECT RAISE(ABORT, 'guasto del disco'); END");
        }
    }

    // Un beneficiario nuovo scritto tutto con la tastiera, confermato con Invio.
    void ScriviNuovo(FANAP* f) {
        // Ctrl+N starts a new record. The fields are then typed in lowercase, some with spaces
        // around them. The tests expect the saved values to be uppercased and trimmed, e.g. "
        // rossi " saved as "ROSSI" and CONOME as "ROSSI MARIO".
        QTest::keyClick(f, Qt::Key_N, Qt::ControlModifier);
        Scrivi(Figlio<QLineEdit>(f, "vACF"), "de777");
        Scrivi(Figlio<QLineEdit>(f, "vASTATO"), "de");
        Scrivi(Figlio<QLineEdit>(f, "vACOG"), "  rossi ");
        Scrivi(Figlio<QLineEdit>(f, "vANOME"), "mario");
        Scrivi(Figlio<QLineEdit>(f, "vANASSTA"), "de");
        // Radio buttons are picked with a real click so their handlers run, as they would for an
        // operator.
        QTest::mouseClick(Figlio<QRadioButton>(f, "I11"), Qt::LeftButton);
        Scrivi(Figlio<QLineEdit>(f, "vA1VIA"), "hauptstrasse 1");
        Scrivi(Figlio<QLineEdit>(f, "vA1CITTA"), "berlin");
        Scrivi(Figlio<QLineEdit>(f, "vDCVAL"), "eur");
        Scrivi(Figlio<QLineEdit>(f, "vDCIMPO"), "1500");
        QTest::mouseClick(Figlio<QRadioButton>(f, "TP2"), Qt::LeftButton);
        Scrivi(Figlio<QLineEdit>(f, "vIDCREDITO"), "iban: de89");
        // Return in the last field confirms and saves. No Conferma click is needed.
        QTest::keyClick(Figlio<QLineEdit>(f, "vIDCREDITO"), Qt::Key_Return);
    }

private slots:
    // Adds one global data row per engine. Every slot therefore runs once on each, and init reads
    // the engine through QFETCH_GLOBAL.
    void initTestCase_data() { Prova::RighePerMotore(); }

    void init() {
        QFETCH_GLOBAL(QString, motore);
        // A new database per test, so rows written by one slot never reach another.
        db = std::make_unique<BancaDatiProva>(motore, &SenzaRiferimenti);
        ctx = db->NuovoContesto();
        dialoghi = std::make_unique<DialoghiProva>(*ctx);
        // Seeds the subject and the code tables. There are states IT and DE, a SEU entry for DE,
        // and only EUR as a currency. That is why "ats" is refused at save time while a GBP row
        // written directly still lists.
        InserisciSoggetto(c(), Ocod);
        c().Esegui("INSERT INTO DTAB (TIPO, COD, DES) VALUES ('STA', 'IT', 'ITALIA'), "
                   "('STA', 'DE', 'GERMANIA'), ('SEU', 'DE', 'GERMANIA'), ('VAL', 'EUR', 'EURO')");
    }
    void cleanup() {
        // Tears down in reverse order of creation, so the windows go before the recorder, context
        // and database they were built on.
        fa.reset();
        dialoghi.reset();
        ctx.reset();
        db.reset();
    }

    // Three rows are inserted out of name order. The first detail shown is BIANCHI (prog 2), so
    // the list opens sorted by the full name, with ROSSI as prog 1 next and VERDI last.
    void archivioConFrecce() {
        Inserisci(1, {{"CONOME", "ROSSI MARIO"}, {"ACOG", "ROSSI"}});
        Inserisci(2, {{"CONOME", "BIANCHI ANNA"}, {"ACOG", "BIANCHI"}});
        Inserisci(3, {{"CONOME", "VERDI LUCA"}, {"ACOG", "VERDI"}});
        FANAP* f = Apri(2);
        QVERIFY(f);
        QCOMPARE(f->windowTitle(), QString("BENEFICIARI  - BANCA DI PROVA"));
        QCOMPARE(Figlio<ListaVista>(f, "LVAna")->Righe(), 3);
        QCOMPARE(Figlio<ListaVista>(f, "LVAna")->Titolo(3), QString("Cognome Nome"));
        QCOMPARE(Figlio<QLineEdit>(f, "vACOG")->text(), QString("BIANCHI"));
        // The stored amount is shown with a dot for thousands and a comma for decimals.
        QCOMPARE(Figlio<QLineEdit>(f, "vDCIMPO")->text(), QString("1.500,00"));
        // The state field's tooltip shows the DTAB description for its code. For example, DE shows
        // GERMANIA.
        QCOMPARE(Figlio<QLineEdit>(f, "vASTATO")->toolTip(), QString("GERMANIA"));
        Figlio<ListaVista>(f, "LVAna")->setFocus();
        // Down from the first row reaches ROSSI. ProgCorrente then reports its number, "1", as
        // text.
        QTest::keyClick(Figlio<ListaVista>(f, "LVAna"), Qt::Key_Down);
        QCOMPARE(Figlio<QLineEdit>(f, "vACOG")->text(), QString("ROSSI"));
        QCOMPARE(f->ProgCorrente(), QString("1"));
        QTest::keyClick(Figlio<ListaVista>(f, "LVAna"), Qt::Key_Down);
        QCOMPARE(Figlio<QLineEdit>(f, "vACOG")->text(), QString("VERDI"));
        QTest::keyClick(Figlio<ListaVista>(f, "LVAna"), Qt::Key_Up);
        QCOMPARE(Figlio<QLineEdit>(f, "vACOG")->text(), QString("ROSSI"));
        // Ogni cambio della riga corrente porta il suo dettaglio: Fine, Inizio, PgGiù.
        QTest::keyClick(Figlio<ListaVista>(f, "LVAna"), Qt::Key_End);
        QCOMPARE(Figlio<QLineEdit>(f, "vACOG")->text(), QString("VERDI"));
        QTest::keyClick(Figlio<ListaVista>(f, "LVAna"), Qt::Key_Home);
        QCOMPARE(Figlio<QLineEdit>(f, "vACOG")->text(), QString("BIANCHI"));
        QTest::keyClick(Figlio<ListaVista>(f, "LVAna"), Qt::Key_PageDown);
        QCOMPARE(Figlio<QLineEdit>(f, "vACOG")->text(), QString("VERDI"));
        QCOMPARE(f->ProgCorrente(), QString("3"));
        // Un tasto che non cambia riga non carica un altro dettaglio.
        QTest::keyClick(Figlio<ListaVista>(f, "LVAna"), Qt::Key_Right);
        QCOMPARE(Figlio<QLineEdit>(f, "vACOG")->text(), QString("VERDI"));
        // In the beneficiaries archive, Elimina, Seleziona and Aggiungi are all enabled.
        QVERIFY(fa->AzioneTB2(Tasto::Elimina)->isEnabled());
        QVERIFY(fa->AzioneTB2(Tasto::Seleziona)->isEnabled());
        QVERIFY(fa->AzioneTB2(Tasto::Aggiungi)->isEnabled());
    }

    // Each row sets the archive, the error check box, the name and year filters, and the number of
    // rows expected after filtering.
    void filtro_data() {
        QTest::addColumn<int>("archivio");
        QTest::addColumn<bool>("errore");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("anno");
        QTest::addColumn<int>("righe");
        QTest::newRow("errore nella prossima") << 3 << true << ""
                                               << "" << 0;
        QTest::newRow("apostrofo") << 2 << false << "d'angelo"
                                   << "" << 1;
        // A name of only spaces filters like an empty one and keeps all three rows. An apostrophe
        // in the name still matches D'ANGELO.
        QTest::newRow("solo spazi") << 2 << false << "   "
                                    << "" << 3;
        QTest::newRow("tutto vuoto") << 2 << false << ""
                                     << "" << 3;
        // A year has no effect in the beneficiaries archive. In the history, "2006" keeps only the
        // record 1/2006 of the two history rows.
        QTest::newRow("anno fuori dallo storico") << 2 << false << ""
                                                  << "2006" << 3;
        QTest::newRow("anno nello storico") << 4 << false << ""
                                            << "2006" << 1;
    }
    void filtro() {
        QFETCH(int, archivio);
        // Three current rows, one marked with errors (AERR "1"), plus two history rows for number
        // 1 in 2006 and 2007.
        Inserisci(1, {{"CONOME", "D'ANGELO LUCA"}});
        Inserisci(2, {{"CONOME", "ROSSI MARIO"}, {"AERR", "1"}});
        Inserisci(3, {{"CONOME", "VERDI ANNA"}});
        c().Esegui("INSERT INTO DSTO (OCOD, APROG, UCANNO, CONOME) VALUES (?, 1, '2006', 'A'), "
                   "(?, 1, '2007', 'A')",
                   {Ocod, Ocod});
        FANAP* f = Apri(archivio);
        QVERIFY(f);
        // Counted before filtering, so the test can check that "Togli filtro" brings back exactly
        // this many rows.
        const int tutte = Figlio<ListaVista>(f, "LVAna")->Righe();
        // "Togli filtro" is disabled while no filter is active, and disabled again after removing
        // one.
        QVERIFY(!Figlio<QPushButton>(f, "RIC_Togli")->isEnabled());
        QFETCH(bool, errore);
        Figlio<QCheckBox>(f, "RICERR")->setChecked(errore);
        QFETCH(QString, nome);
        Figlio<QLineEdit>(f, "RICNOME")->setText(nome);
        QFETCH(QString, anno);
        Figlio<QLineEdit>(f, "RIC_UCA")->setText(anno);
        QTest::mouseClick(Figlio<QPushButton>(f, "RIC_Esegui"), Qt::LeftButton);
        // The first filter of an opening shows one information message, whatever it matches.
        QCOMPARE(dialoghi->mostrati.size(), 1);
        QVERIFY(dialoghi->mostrati[0].testo.startsWith(
            " Per togliere il filtro di selezione premere il bottone di tipo archivio\r"));
        QTEST(Figlio<ListaVista>(f, "LVAna")->Righe(), "righe");
        QVERIFY(f->windowTitle().endsWith(" ** FILTRO ATTIVO ** "));
        // Le colonne del filtro: il tipo dopo il numero (nello storico dopo anno e mese).
        if (archivio == 4)
            QVERIFY(Figlio<ListaVista>(f, "LVAna")->Titolo(5).startsWith("Tp Comun"));
        else
            QCOMPARE(Figlio<ListaVista>(f, "LVAna")->Titolo(2), QString("Tipo"));
        // Il filtro resta per ogni rilettura della finestra.
        f->Lista();
        QTEST(Figlio<ListaVista>(f, "LVAna")->Righe(), "righe");
        // Il messaggio si dice una volta per apertura della finestra, non a ogni filtro.
        QTest::mouseClick(Figlio<QPushButton>(f, "RIC_Esegui"), Qt::LeftButton);
        QCOMPARE(dialoghi->mostrati.size(), 1);
        // "Togli filtro" torna all'archivio intero.
        QTest::mouseClick(Figlio<QPushButton>(f, "RIC_Togli"), Qt::LeftButton);
        QCOMPARE(Figlio<ListaVista>(f, "LVAna")->Righe(), tutte);
        QVERIFY(!f->windowTitle().contains("FILTRO ATTIVO"));
        QVERIFY(!Figlio<QPushButton>(f, "RIC_Togli")->isEnabled());
    }

    // Le righe della lista: la valuta accanto all'importo, il tipo solo per le incluse, e sotto
    // quante righe si vedono (nella prossima comunicazione con gli importi per valuta) dopo
    // filtro, "Togli filtro", "Seleziona" ed eliminazione.
    void righeValuteETipo() {
        // Row 1 has an amount and the default currency, row 2 is in GBP, row 3 in ATS and excluded
        // from the next report, and row 4 has errors.
        Inserisci(1, {{"CONOME", "ROSSI MARIO"}, {"DCIMPO", 100.0}});
        Inserisci(2, {{"CONOME", "MÜLLER HANS"}, {"DCIMPO", 20.5}, {"DCVAL", "GBP"}});
        Inserisci(3, {{"CONOME", "GARCÍA JUAN"}, {"ADACO", "0"}, {"DCVAL", "ATS"}});
        Inserisci(4, {{"CONOME", "VERDI LUCA"}, {"AERR", "1"}});
        // Only row 2 goes into the history, as 2007, which is why the history later shows one GBP
        // row.
        c().Esegui("INSERT INTO DSTO SELECT * FROM DANA WHERE APROG=2");
        c().Esegui("UPDATE DSTO SET UCANNO='2007'");
        // Reads the count label under the list, which the test expects to track every reload.
        auto stato = [this] { return Figlio<QLabel>(Finestra(), "lblRighe")->text(); };
        // Returns the list index of the row with that number, or -1 when absent. Cella then gets
        // -1 as its row.
        auto riga = [this](int aprog) {
            ListaVista* l = Figlio<ListaVista>(Finestra(), "LVAna");
            for (int r = 0; r < l->Righe(); ++r)
                if (Cella(r, "Prog") == QString::number(aprog))
                    return r;
            return -1;
        };
        // Sets only the name filter and runs it with a real click on the filter button.
        auto filtra = [this](const QString& nome) {
            Figlio<QLineEdit>(Finestra(), "RICNOME")->setText(nome);
            QTest::mouseClick(Figlio<QPushButton>(Finestra(), "RIC_Esegui"), Qt::LeftButton);
        };

        QVERIFY(Apri(2));
        QCOMPARE(stato(), QString("4 righe"));
        QCOMPARE(Cella(riga(2), "Valuta"), QString("GBP"));
        QCOMPARE(Cella(riga(3), "Valuta"), QString("ATS"));
        QCOMPARE(Cella(riga(1), "Prossima Comunicazione"), QString("Prima Comunicazione"));
        // GARCÍA è stata comunicata e non è più inclusa: il suo ADACOD resta, ma non si mostra.
        QCOMPARE(Cella(riga(3), "Prossima Comunicazione"), QString());
        // The stored type remains in the database even though the list leaves the cell empty for
        // an excluded row.
        QCOMPARE(Colonna(3, "ADACOD").toString(), QString("Prima Comunicazione"));
        filtra("garcia");
        QCOMPARE(stato(), QString("1 riga"));
        // The header of this column is matched with a different title per engine.
        QCOMPARE(Cella(0, db->server() ? "Prossima Com." : "Prossima Com"), QString());
        QTest::mouseClick(Figlio<QPushButton>(Finestra(), "RIC_Togli"), Qt::LeftButton);
        QCOMPARE(stato(), QString("4 righe"));
        // Deleting row 4 drops the label from "4 righe" to "3 righe".
        Scegli({4});
        dialoghi->Rispondi(Risposta::Si);
        fa->AzioneTB2(Tasto::Elimina)->trigger();
        QCOMPARE(stato(), QString("3 righe"));

        QVERIFY(Apri(3));
        // The next report lists only rows 1 and 2: row 3 is excluded and row 4 was deleted. The
        // label adds a total per currency: EUR 100,00 and GBP 20,50.
        QCOMPARE(stato(), QString("2 righe · Importi: EUR 100,00; GBP 20,50"));
        QCOMPARE(Cella(riga(2), "Valuta"), QString("GBP"));
        filtra("mul");
        QCOMPARE(stato(), QString("1 riga · Importi: GBP 20,50"));
        QTest::mouseClick(Figlio<QPushButton>(Finestra(), "RIC_Togli"), Qt::LeftButton);
        QCOMPARE(stato(), QString("2 righe · Importi: EUR 100,00; GBP 20,50"));
        // "Seleziona" nella prossima comunicazione toglie la riga scelta.
        Scegli({1});
        // Here Seleziona removes row 1 from the next report, and the EUR total goes with it.
        fa->AzioneTB2(Tasto::Seleziona)->trigger();
        QCOMPARE(stato(), QString("1 riga · Importi: GBP 20,50"));
        Figlio<ListaVista>(Finestra(), "LVAna")->selectAll();
        dialoghi->Rispondi(Risposta::Si);
        fa->AzioneTB2(Tasto::Elimina)->trigger();
        // With no rows left the label reads "0 righe · Importi: nessuno".
        QCOMPARE(stato(), QString("0 righe · Importi: nessuno"));

        QVERIFY(Apri(4));
        QCOMPARE(stato(), QString("1 riga"));
        QCOMPARE(Cella(0, "Valuta"), QString("GBP"));
    }

    void nuovoBeneficiarioConLaTastiera() {
        // DANA holds 1, 2 and 5, and the history alone holds 6. The new number must be 7: one past
        // the highest across both tables, max(5, 6) + 1.
        Inserisci(1);
        Inserisci(2, {{"IDREC", "A1-2007-00002"}, {"ADACO", "0"}});
        Inserisci(5);
        c().Esegui("INSERT INTO DSTO (OCOD, APROG, UCANNO) VALUES (?, 6, '2007')", {Ocod});
        FANAP* f = Apri(2);
        QVERIFY(f);
        // Moving to number 2 first gives the new record a non-empty identifier to clear. The test
        // expects the new record to start with an empty identifier.
        QTest::keyClick(Figlio<ListaVista>(f, "LVAna"), Qt::Key_Down); // il 2, già comunicato
        QCOMPARE(Figlio<QLabel>(f, "vIDREC")->text(), QString("A1-2007-00002"));
        QTest::keyClick(f, Qt::Key_N, Qt::ControlModifier);
        // Il nuovo: il 6 lo tiene lo storico; valori di partenza.
        QCOMPARE(Figlio<QLineEdit>(f, "vAPROG")->text(), QString("7"));
        // A new record starts included (checked, in bold), with "Prima Comunicazione", TPSO1
        // selected, last year's payment year, an empty identifier, focus on vACF and Crea
        // disabled.
        QVERIFY(Figlio<QCheckBox>(f, "vADACO")->isChecked() &&
                Figlio<QCheckBox>(f, "vADACO")->font().bold());
        QCOMPARE(Figlio<QComboBox>(f, "TCD")->currentText(), QString("Prima Comunicazione"));
        QVERIFY(Figlio<QRadioButton>(f, "TPSO1")->isChecked());
        QCOMPARE(Figlio<QLineEdit>(f, "vDCANNO")->text(),
                 QString::number(QDate::currentDate().year() - 1));
        QVERIFY(Figlio<QLabel>(f, "vIDREC")->text().isEmpty());
        QVERIFY(Figlio<QLineEdit>(f, "vACF")->hasFocus());
        QVERIFY(!fa->AzioneTB2(Tasto::Crea)->isEnabled());

        ScriviNuovo(f);
        // The first recorded message, if any, becomes the failure text. value(0) yields an empty
        // entry when nothing was shown.
        QVERIFY2(dialoghi->mostrati.isEmpty(), qPrintable(dialoghi->mostrati.value(0).testo));
        QCOMPARE(Colonna(7, "CONOME").toString(), QString("ROSSI MARIO"));
        QCOMPARE(Colonna(7, "ACOG").toString(), QString("ROSSI"));
        QCOMPARE(Colonna(7, "DCIMPO").toDouble(), 1500.0);
        QCOMPARE(Colonna(7, "A1STATO").toString(), QString("DE"));
        // Saving a new record writes ADACOT "1", and the typed identifier comes back uppercased as
        // "IBAN: DE89".
        QCOMPARE(Colonna(7, "ADACOT").toString(), QString("1"));
        QCOMPARE(Colonna(7, "IDCREDITO").toString(), QString("IBAN: DE89"));
        // La lista riletta mostra il nuovo, selezionato, con il suo dettaglio.
        QCOMPARE(Figlio<ListaVista>(f, "LVAna")->Righe(), 4);
        QCOMPARE(Selezionato("Prog"), QString("7"));
        QCOMPARE(Figlio<QLineEdit>(f, "vAPROG")->text(), QString("7"));
        QCOMPARE(Figlio<QLineEdit>(f, "vDCIMPO")->text(), QString("1.500,00"));
    }

    // Each row types into one field, leaves it with Tab, and gives the text expected after leaving
    // plus the message expected, if any.
    void usciteDaiCampi_data() {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("scritto");
        QTest::addColumn<QString>("dopo");
        QTest::addColumn<QString>("messaggio");
        // Worked cases: "1500" becomes "1.500,00" and "1234,5" becomes "1.234,50".
        QTest::newRow("importo") << "vDCIMPO"
                                 << "1500"
                                 << "1.500,00"
                                 << "";
        QTest::newRow("importo con decimali") << "vDCIMPO"
                                              << "1234,5"
                                              << "1.234,50"
                                              << "";
        // Six digits are read as day, month and two-digit year: "050370" becomes "05/03/1970".
        QTest::newRow("data di sei cifre") << "vANASD"
                                           << "050370"
                                           << "05/03/1970"
                                           << "";
        // An impossible date keeps its text, shows "Data non valida", and keeps the focus on the
        // field.
        QTest::newRow("31 febbraio") << "vANASD"
                                     << "31/02/1970"
                                     << "31/02/1970"
                                     << "Data non valida";
        QTest::newRow("stato sconosciuto") << "vASTATO"
                                           << "xx"
                                           << "XX"
                                           << "Codice Stato non corretto.";
        QTest::newRow("stato giusto") << "vA1STATO"
                                      << "de"
                                      << "DE"
                                      << "";
        // A single dot followed by one digit is taken as the decimal point, so "12.5" becomes
        // "12,50". A dot followed by three digits, as in "1.500", is read as a thousands
        // separator.
        QTest::newRow("importo con il punto del tastierino") << "vDCIMPO"
                                                             << "12.5"
                                                             << "12,50"
                                                             << "";
        QTest::newRow("importo con le migliaia") << "vDCIMPO"
                                                 << "1.500"
                                                 << "1.500,00"
                                                 << "";
        // One-digit month and day get a leading zero on exit: "6" becomes "06" and "5" becomes
        // "05".
        QTest::newRow("mese di una cifra") << "vDCMESE"
                                           << "6"
                                           << "06"
                                           << "";
        QTest::newRow("giorno di una cifra") << "vDCGIO"
                                             << "5"
                                             << "05"
                                             << "";
    }
    // No rows are inserted. The fields are tested on whatever the empty archive's detail offers.
    void usciteDaiCampi() {
        FANAP* f = Apri(2);
        QVERIFY(f);
        QFETCH(QString, campo);
        QFETCH(QString, scritto);
        auto* casella = f->findChild<QLineEdit*>(campo);
        Scrivi(casella, scritto);
        QTest::keyClick(casella, Qt::Key_Tab);
        QTEST(casella->text(), "dopo");
        QFETCH(QString, messaggio);
        // A valid entry shows no message. An invalid one shows exactly one, and the focus stays on
        // the field.
        QCOMPARE(dialoghi->mostrati.size(), messaggio.isEmpty() ? 0 : 1);
        if (!messaggio.isEmpty()) {
            QCOMPARE(dialoghi->mostrati[0].testo.trimmed(), messaggio);
            QVERIFY(casella->hasFocus());
        }
    }

    // Invio mentre uno stato sbagliato ha il fuoco: un solo messaggio, non anche quello
    // dell'uscita dal campo mentre il controllo sposta il fuoco.
    void invioConUnoStatoSbagliato() {
        // Return with a wrong state: the test expects exactly one message, not a second one from
        // the field losing focus.
        FANAP* f = Apri(2);
        QVERIFY(f);
        Scrivi(Figlio<QLineEdit>(f, "vASTATO"), "xx");
        QTest::keyClick(Figlio<QLineEdit>(f, "vASTATO"), Qt::Key_Return);
        QCOMPARE(dialoghi->mostrati.size(), 1);
    }

    // Uno stato sbagliato si dice una volta: uscire di nuovo dal campo con lo stesso testo
    // non lo ridice; dopo un cambio del testo sì, anche se si torna al testo di prima.
    void statoSbagliatoDettoUnaVolta() {
        // The sequence: the first Tab shows the message and keeps the focus; a second Tab with the
        // same text leaves the field; Backtab returns to it; a further Tab adds no message, so the
        // count stays at 1.
        FANAP* f = Apri(2);
        QVERIFY(f);
        QLineEdit* stato = Figlio<QLineEdit>(f, "vASTATO");
        Scrivi(stato, "xx");
        QTest::keyClick(stato, Qt::Key_Tab);
        QCOMPARE(dialoghi->mostrati.size(), 1);
        QVERIFY(stato->hasFocus());
        QTest::keyClick(stato, Qt::Key_Tab);
        QVERIFY(!stato->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QVERIFY(stato->hasFocus());
        QTest::keyClick(stato, Qt::Key_Tab);
        QCOMPARE(dialoghi->mostrati.size(), 1);
        QCOMPARE(stato->text(), QString("XX"));
        // Changing the text to "yy" and then back to "xx" shows the message again each time. That
        // makes three in total, the last being the state error.
        for (const char* scritto : {"yy", "xx"}) {
            Scrivi(stato, scritto);
            QTest::keyClick(stato, Qt::Key_Tab);
        }
        QCOMPARE(dialoghi->mostrati.size(), 3);
        QCOMPARE(dialoghi->mostrati[2].testo.trimmed(), QString("Codice Stato non corretto."));
    }

    // Invio su un elenco chiuso del dettaglio conferma, come nelle caselle; a elenco aperto
    // sceglie la voce e basta.
    void invioSuUnElenco() {
        // The row starts with identifier "IBAN: X", so the database shows whether choosing from
        // the open list saved anything.
        Inserisci(1);
        FANAP* f = Apri(2);
        QVERIFY(f);
        QCOMPARE(Figlio<QLineEdit>(f, "vAPROG")->text(), QString("1"));
        auto* prefissi = Figlio<QComboBox>(f, "ICR");
        prefissi->setFocus();
        prefissi->showPopup();
        // Return in the open popup picks entry 2, "ISIN". It only rewrites the identifier's prefix
        // to "ISIN: "; the stored value is still "IBAN: X".
        prefissi->view()->setCurrentIndex(prefissi->model()->index(2, 0));
        QTest::keyClick(prefissi->view(), Qt::Key_Return);
        QCOMPARE(prefissi->currentText(), QString("ISIN"));
        QCOMPARE(Figlio<QLineEdit>(f, "vIDCREDITO")->text(), QString("ISIN: "));
        QCOMPARE(Colonna(1, "IDCREDITO").toString(), QString("IBAN: X"));

        Scrivi(Figlio<QLineEdit>(f, "vIDCREDITO"), "isin: y");
        int importo = 100;
        // On each closed list, Return saves like Return in a text field. The amount is raised each
        // time (101, then 102), so every save can be checked separately.
        for (const char* nome : {"ICR", "TCD"}) {
            Scrivi(Figlio<QLineEdit>(f, "vDCIMPO"), QString::number(++importo));
            Figlio<QComboBox>(f, nome)->setFocus();
            QTest::keyClick(Figlio<QComboBox>(f, nome), Qt::Key_Return);
            QCOMPARE(Colonna(1, "DCIMPO").toDouble(), double(importo));
        }
        // The identifier typed as "isin: y" is saved uppercased. Neither save shows a message.
        QCOMPARE(Colonna(1, "IDCREDITO").toString(), QString("ISIN: Y"));
        QVERIFY(dialoghi->mostrati.isEmpty());
    }

    void annoDelPagamentoDiQuattroCifre() {
        Inserisci(1);
        FANAP* f = Apri(2);
        QVERIFY(f);
        // The database is snapshotted before the attempt, so the check afterwards proves nothing
        // was written.
        const QStringList prima = Fotografia(c());
        // A three-digit payment year is refused on Return with one message, the focus stays on the
        // field, and the snapshot is unchanged.
        Scrivi(Figlio<QLineEdit>(f, "vDCANNO"), "202");
        QTest::keyClick(Figlio<QLineEdit>(f, "vDCANNO"), Qt::Key_Return);
        QCOMPARE(dialoghi->mostrati.size(), 1);
        QVERIFY(Figlio<QLineEdit>(f, "vDCANNO")->hasFocus());
        QCOMPARE(Fotografia(c()), prima);
    }

    // Mese e giorno di una cifra si salvano con lo zero anche quando l'Invio arriva
    // nella casella stessa, prima dell'uscita che li riscrive.
    void meseEGiornoDiUnaCifraSalvati_data() {
        QTest::addColumn<bool>("invioNelMese");
        QTest::newRow("invio nel mese") << true;
        QTest::newRow("invio nel giorno") << false;
    }
    void meseEGiornoDiUnaCifraSalvati() {
        // The row starts at 12 and 31, so both month and day must change when saved.
        Inserisci(1, {{"DCMESE", "12"}, {"DCGIO", "31"}});
        FANAP* f = Apri(2);
        QVERIFY(f);
        // One field is typed and left first; the field that receives Return is typed last and
        // still holds one digit. Either way the test expects "06" and "05" both in the database
        // and on screen.
        QFETCH(bool, invioNelMese);
        QLineEdit* ultimo =
            invioNelMese ? Figlio<QLineEdit>(f, "vDCMESE") : Figlio<QLineEdit>(f, "vDCGIO");
        QLineEdit* primo =
            invioNelMese ? Figlio<QLineEdit>(f, "vDCGIO") : Figlio<QLineEdit>(f, "vDCMESE");
        Scrivi(primo, invioNelMese ? "5" : "6");
        Scrivi(ultimo, invioNelMese ? "6" : "5");
        QCOMPARE(ultimo->text().size(), 1); // riscritto solo dal salvataggio
        QTest::keyClick(ultimo, Qt::Key_Return);
        QVERIFY2(dialoghi->mostrati.isEmpty(), qPrintable(dialoghi->mostrati.value(0).testo));
        QCOMPARE(Colonna(1, "DCMESE").toString(), QString("06"));
        QCOMPARE(Colonna(1, "DCGIO").toString(), QString("05"));
        QCOMPARE(Figlio<QLineEdit>(f, "vDCMESE")->text(), QString("06"));
        QCOMPARE(Figlio<QLineEdit>(f, "vDCGIO")->text(), QString("05"));
    }

    // Il controllo al salvataggio con le tabelle dei codici e il calendario: un valore
    // rifiutato resta sul campo, rosso durante il messaggio, e nulla si scrive; uno buono
    // si scrive. valori: "campo=testo" scritti nell'ordine.
    void controlloAlSalvataggio_data() {
        // Each entry of valori is "field=text", typed in order. campo is the field expected to
        // hold the focus when a value is refused, and is empty for accepted cases.
        QTest::addColumn<QStringList>("valori");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("messaggio");
        // ATS is not in the currency table (init seeds only EUR), so it is refused at save time.
        QTest::newRow("valuta fuori tabella")
            << QStringList{"vDCVAL=ats"} << "vDCVAL"
            << "Valuta «ATS» non presente nella tabella delle valute";
        // The save check validates the date. 31 September and 29 February 2025 are refused, while
        // 29 February 2024 (a leap year) and 30 September are saved.
        QTest::newRow("31 settembre")
            << QStringList{"vDCANNO=2025", "vDCMESE=09", "vDCGIO=31"} << "vDCGIO"
            << "Giorno del pagamento non valido: il 31/09/2025 non esiste";
        QTest::newRow("29 febbraio 2025")
            << QStringList{"vDCANNO=2025", "vDCMESE=02", "vDCGIO=29"} << "vDCGIO"
            << "Giorno del pagamento non valido: il 29/02/2025 non esiste";
        QTest::newRow("importo più lungo del campo")
            << QStringList{"vDCIMPO=123.456.789.012.345.678,50"} << "vDCIMPO"
            << "Importo 123.456.789.012.345.678,50 più lungo dei 18 caratteri del campo";
        QTest::newRow("29 febbraio 2024")
            << QStringList{"vDCANNO=2024", "vDCMESE=02", "vDCGIO=29"} << ""
            << "";
        QTest::newRow("30 settembre")
            << QStringList{"vDCANNO=2025", "vDCMESE=09", "vDCGIO=30"} << ""
            << "";
    }
    void controlloAlSalvataggio() {
        Inserisci(1);
        FANAP* f = Apri(2);
        QVERIFY(f);
        const QStringList prima = Fotografia(c());
        QString fuoco;
        bool rosso = false;
        // Runs while the error message is up. It records which widget has the focus and whether
        // its Base colour is pure red at that moment.
        dialoghi->durante = [&](const DialoghiProva::Mostrato&) {
            QWidget* w = QApplication::focusWidget();
            fuoco = w ? w->objectName() : QString();
            rosso = w && w->palette().color(QPalette::Base) == QColor(Qt::red);
        };
        QFETCH(QStringList, valori);
        // section('=', 0, 0) gives the field name and section('=', 1) everything after the first
        // '='.
        for (const QString& v : valori)
            Scrivi(f->findChild<QLineEdit*>(v.section('=', 0, 0)), v.section('=', 1));
        QTest::mouseClick(Figlio<QPushButton>(f, "Cmd_Conferma"), Qt::LeftButton);
        QFETCH(QString, messaggio);
        if (messaggio.isEmpty()) {
            QVERIFY2(dialoghi->mostrati.isEmpty(), qPrintable(dialoghi->mostrati.value(0).testo));
            // For an accepted case the column name is the field name minus its leading "v", e.g.
            // vDCANNO checks DCANNO. The saved value is the typed text uppercased.
            for (const QString& v : valori)
                QCOMPARE(Colonna(1, v.section('=', 0, 0).mid(1)).toString(),
                         v.section('=', 1).toUpper());
            return;
        }
        // A refusal shows one message titled "Errore". The focus is on the expected field, shown
        // red during the message, and the database is unchanged.
        QCOMPARE(dialoghi->mostrati.size(), 1);
        QCOMPARE(dialoghi->mostrati[0].titolo, QString("Errore"));
        QCOMPARE(dialoghi->mostrati[0].testo.trimmed(), messaggio);
        QFETCH(QString, campo);
        QCOMPARE(fuoco, campo);
        QVERIFY(rosso);
        QVERIFY(f->findChild<QLineEdit*>(campo)->hasFocus());
        QCOMPARE(Fotografia(c()), prima);
        // Quanto scritto resta sullo schermo, in maiuscolo.
        for (const QString& v : valori)
            QCOMPARE(f->findChild<QLineEdit*>(v.section('=', 0, 0))->text(),
                     v.section('=', 1).toUpper());
    }

    // Un importo grande conservato si mostra intero e non impedisce di salvare la riga.
    void importoGrandeConservato() {
        // The stored amount, 1e15, is shown in full as "1.000.000.000.000.000,00". That is longer
        // than the 18-character limit of the amount field. The test expects a save that changes
        // only the first name to go through anyway and keep the amount as it was.
        Inserisci(1, {{"DCIMPO", 1e15}});
        FANAP* f = Apri(2);
        QVERIFY(f);
        QCOMPARE(Figlio<QLineEdit>(f, "vDCIMPO")->text(), QString("1.000.000.000.000.000,00"));
        Scrivi(Figlio<QLineEdit>(f, "vANOME"), "luca");
        QTest::mouseClick(Figlio<QPushButton>(f, "Cmd_Conferma"), Qt::LeftButton);
        QVERIFY2(dialoghi->mostrati.isEmpty(), qPrintable(dialoghi->mostrati.value(0).testo));
        QCOMPARE(Colonna(1, "ANOME").toString(), QString("LUCA"));
        QCOMPARE(Colonna(1, "DCIMPO").toDouble(), 1e15);
    }

    // Invio nella barra del filtro applica il filtro; F4 apre la ricerca del campo.
    void tastiDellaBarraEDeiCampi() {
        Inserisci(1, {{"CONOME", "ROSSI MARIO"}});
        Inserisci(2, {{"CONOME", "VERDI ANNA"}});
        FANAP* f = Apri(2);
        QVERIFY(f);
        // Return in the name filter applies it, leaving only VERDI.
        Scrivi(Figlio<QLineEdit>(f, "RICNOME"), "verdi");
        QTest::keyClick(Figlio<QLineEdit>(f, "RICNOME"), Qt::Key_Return);
        QCOMPARE(Figlio<ListaVista>(f, "LVAna")->Righe(), 1);
        QString aperto;
        // Registered before F4, so it is in place when a window opens. It records the window's
        // name and closes it with Escape, so the test does not stall on it.
        QuandoSiApre([&aperto](QWidget* finestra) {
            aperto = finestra->objectName();
            QTest::keyClick(finestra, Qt::Key_Escape);
        });
        Figlio<QLineEdit>(f, "vDCVAL")->setFocus();
        // F4 on the currency field opens the code table lookup, FTAB.
        QTest::keyClick(Figlio<QLineEdit>(f, "vDCVAL"), Qt::Key_F4);
        QCOMPARE(aperto, QString("FTAB"));
        // I pulsanti di ricerca non fermano il Tab.
        QCOMPARE(Figlio<QPushButton>(f, "Rs1")->focusPolicy(), Qt::ClickFocus);
    }

    // In ogni archivio il dettaglio segue la riga evidenziata con Fine, Inizio e Pag giù.
    void dettaglioSegueLaRiga_data() {
        QTest::addColumn<int>("archivio");
        QTest::newRow("beneficiari") << 2;
        QTest::newRow("prossima comunicazione") << 3;
        QTest::newRow("storico") << 4;
    }
    void dettaglioSegueLaRiga() {
        QFETCH(int, archivio);
        for (int aprog = 1; aprog <= 3; ++aprog) {
            // Each row also goes into the history as 2007, so all three archives list the same
            // three numbers.
            Inserisci(aprog, {{"CONOME", QString("NOME %1").arg(aprog)},
                              {"ACOG", QString("COGNOME%1").arg(aprog)},
                              {"UCANNO", "2007"}});
            c().Esegui("INSERT INTO DSTO SELECT * FROM DANA WHERE APROG=?", {aprog});
        }
        FANAP* f = Apri(archivio);
        QVERIFY(f);
        ListaVista* lista = Figlio<ListaVista>(f, "LVAna");
        QCOMPARE(lista->Righe(), 3);
        lista->setFocus();
        // The expected index comes from each key: End goes to 2, Home to 0, PageDown to 2 (three
        // rows fit one page), Up to 1.
        for (auto [tasto, riga] : {std::pair{Qt::Key_End, 2},
                                   {Qt::Key_Home, 0},
                                   {Qt::Key_PageDown, 2},
                                   {Qt::Key_Up, 1}}) {
            QTest::keyClick(lista, tasto);
            // The number is read from the row rather than assumed, because the row order is not
            // fixed by this test. The detail's surname must match that number.
            const QString prog = Cella(riga, "Prog");
            QCOMPARE(f->ProgCorrente(), prog);
            QCOMPARE(Figlio<QLineEdit>(f, "vACOG")->text(), "COGNOME" + prog);
        }
    }

    // Le modifiche del dettaglio non si perdono: ogni via d'uscita chiede Sì / No / Annulla.
    // Sì salva e va, No lascia le modifiche e va, Annulla resta con le modifiche.
    void modificheNonSalvate_data() {
        // Each row gives the way out of the edited detail and the reply given to the
        // unsaved-changes question.
        QTest::addColumn<QString>("via");
        QTest::addColumn<Risposta>("risposta");
        QTest::newRow("clic su un'altra riga, Sì") << "riga" << Risposta::Si;
        QTest::newRow("Fine nella lista, No") << "fine" << Risposta::No;
        QTest::newRow("Fine nella lista, Annulla") << "fine" << Risposta::Annulla;
        QTest::newRow("un altro archivio, No") << "archivio" << Risposta::No;
        QTest::newRow("un altro archivio, Annulla") << "archivio" << Risposta::Annulla;
        QTest::newRow("Annulla della barra, Sì") << "annulla" << Risposta::Si;
        QTest::newRow("Esc nel campo, No") << "esc" << Risposta::No;
        QTest::newRow("Esc nel campo, Sì") << "esc" << Risposta::Si;
        QTest::newRow("chiusura del programma, Annulla") << "chiudi" << Risposta::Annulla;
        QTest::newRow("chiusura del programma, No") << "chiudi" << Risposta::No;
        QTest::newRow("Aggiungi, Annulla") << "aggiungi" << Risposta::Annulla;
        QTest::newRow("filtro, Sì") << "filtro" << Risposta::Si;
    }
    void modificheNonSalvate() {
        QFETCH(QString, via);
        QFETCH(Risposta, risposta);
        // Row 1 (A, ANNA) is shown first. The edit changes its first name, so a save is visible as
        // "LUCA" in the database.
        Inserisci(1, {{"CONOME", "A"}, {"ACOG", "A"}, {"ANOME", "ANNA"}});
        Inserisci(2, {{"CONOME", "B"}, {"ACOG", "B"}, {"ANOME", "BRUNO"}});
        // QPointer turns null when the window is destroyed. The test uses that to tell whether
        // leaving through an archive switch or Annulla replaced the window.
        QPointer<FANAP> f = Apri(2);
        QVERIFY(f);
        QVERIFY(!f->HaModifiche());
        Scrivi(Figlio<QLineEdit>(f, "vANOME"), "luca");
        QVERIFY(f->HaModifiche());
        // Unsaved changes are marked with an asterisk in the detail frame's title.
        QVERIFY(Figlio<QGroupBox>(f, "Frame1")->title().contains("*"));
        dialoghi->Rispondi(risposta);
        // Counted before the way out, so the test can check that exactly one question was added.
        const qsizetype prima = dialoghi->mostrati.size();
        bool chiuso = false;
        if (via == "riga") {
            Clicca(2);
        } else if (via == "fine") {
            Figlio<ListaVista>(f, "LVAna")->setFocus();
            QTest::keyClick(Figlio<ListaVista>(f, "LVAna"), Qt::Key_End);
            QTest::qWait(0); // Annulla riporta la lista sulla riga dopo il cambio
        } else if (via == "archivio") {
            fa->AzioneTB1(2)->trigger();
        } else if (via == "annulla") {
            fa->AzioneTB2(Tasto::Annulla)->trigger();
        } else if (via == "esc") {
            QTest::keyClick(Figlio<QLineEdit>(f, "vANOME"), Qt::Key_Escape);
        } else if (via == "chiudi") {
            chiuso = fa->close();
        } else if (via == "aggiungi") {
            QTest::keyClick(Figlio<QLineEdit>(f, "vANOME"), Qt::Key_N, Qt::ControlModifier);
        } else if (via == "filtro") {
            dialoghi->durante = nullptr;
            Figlio<QPushButton>(f, "RIC_Esegui")->click();
        }
        // The filter route adds one more message: the filter's own first-time notice, after the
        // question.
        QCOMPARE(dialoghi->mostrati.size(), prima + 1 + (via == "filtro" ? 1 : 0));
        // The question names the edited record, with the new first name uppercased.
        QCOMPARE(dialoghi->mostrati.at(prima).testo,
                 QString("Salvare le modifiche al beneficiario A LUCA?"));
        QCOMPARE(Colonna(1, "ANOME").toString(),
                 QString(risposta == Risposta::Si ? "LUCA" : "ANNA"));
        // Annulla leaves everything in place: the same window, row 1 current and selected, the
        // lowercase text typed, and the changes still pending.
        if (risposta == Risposta::Annulla) {
            // Resta tutto com'era: la finestra, la riga, il testo scritto, il segno.
            QVERIFY(!chiuso);
            QCOMPARE(fa->Figlio(), f.data());
            QCOMPARE(f->ProgCorrente(), QString("1"));
            QCOMPARE(Selezionato("Prog"), QString("1"));
            QCOMPARE(Figlio<QLineEdit>(f, "vANOME")->text(), QString("luca"));
            QVERIFY(f->HaModifiche());
            return;
        }
        // Moving to another row loads row 2's detail whether the answer was Sì or No.
        if (via == "riga" || via == "fine") {
            QCOMPARE(f->ProgCorrente(), QString("2"));
            QCOMPARE(Figlio<QLineEdit>(f, "vANOME")->text(), QString("BRUNO"));
        } else if (via == "esc" || via == "filtro") {
            QCOMPARE(f->ProgCorrente(), QString("1"));
            QCOMPARE(Figlio<QLineEdit>(f, "vANOME")->text(),
                     QString(risposta == Risposta::Si ? "LUCA" : "ANNA"));
        } else if (via == "chiudi") {
            QVERIFY(chiuso);
        } else {
            // Flushes deferred deletions so that a window removed with deleteLater is really gone
            // before the QPointer is checked.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY(!f);
        }
        // Every way out that did not stop leaves no pending changes.
        if (f && via != "aggiungi")
            QVERIFY(!f->HaModifiche());
    }

    // Esc su un beneficiario nuovo scritto a metà, con "No": si torna alla riga di prima,
    // evidenziata nella lista.
    void nuovoLasciatoConEsc() {
        Inserisci(1, {{"CONOME", "A"}, {"ACOG", "A"}});
        FANAP* f = Apri(2);
        QVERIFY(f);
        // A new record is started and given only a surname before Esc.
        QTest::keyClick(f, Qt::Key_N, Qt::ControlModifier);
        Scrivi(Figlio<QLineEdit>(f, "vACOG"), "rossi");
        dialoghi->Rispondi(Risposta::No);
        QTest::keyClick(Figlio<QLineEdit>(f, "vACOG"), Qt::Key_Escape);
        QCOMPARE(dialoghi->mostrati.last().testo,
                 QString("Salvare le modifiche al beneficiario ROSSI?"));
        // No drops the new record and returns to row 1 in both the detail and the list. DANA still
        // holds only number 1.
        QCOMPARE(Figlio<QLineEdit>(f, "vACOG")->text(), QString("A"));
        QCOMPARE(Selezionato("Prog"), QString("1"));
        QVERIFY(!f->HaModifiche());
        QCOMPARE(Numeri("DANA"), QStringList{"1"});
    }

    // Senza modifiche si lascia il dettaglio senza domande; Ctrl+S conferma, Ctrl+F porta al
    // filtro, Alt+3 apre la prossima comunicazione.
    void scorciatoie() {
        Inserisci(1, {{"CONOME", "A"}, {"ACOG", "A"}, {"ANOME", "ANNA"}});
        FANAP* f = Apri(2);
        QVERIFY(f);
        Scrivi(Figlio<QLineEdit>(f, "vANOME"), "luca");
        // Ctrl+S saves from inside a field and clears the pending changes. That is why the later
        // switch to another archive asks nothing.
        QTest::keyClick(Figlio<QLineEdit>(f, "vANOME"), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(Colonna(1, "ANOME").toString(), QString("LUCA"));
        QVERIFY(!f->HaModifiche());
        // Ctrl+F moves the focus to the name filter.
        QTest::keyClick(Figlio<QLineEdit>(f, "vANOME"), Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(QApplication::focusWidget(), Figlio<QLineEdit>(f, "RICNOME"));
        // Alt+3 goes to the main window and opens the next report as a new child window.
        QTest::keyClick(fa.get(), Qt::Key_3, Qt::AltModifier);
        QVERIFY(Finestra() != f);
        QVERIFY(Finestra()->windowTitle().startsWith("PROSSIMA COMUNICAZIONE"));
        QVERIFY2(dialoghi->mostrati.isEmpty(), qPrintable(dialoghi->mostrati.value(0).testo));
        // The Seleziona tooltip ends with its key, "(F5)".
        QVERIFY(fa->AzioneTB2(Tasto::Seleziona)->toolTip().endsWith("(F5)"));
    }

    // Su un portatile di 1366×768 con la finestra ingrandita: il dettaglio intero senza
    // scorrere, "Conferma" in vista e almeno dodici righe della lista; anche a 1280×720 nulla
    // scorre in verticale.
    void dettaglioAllaMisuraDelloSchermo_data() {
        QTest::addColumn<QSize>("schermo");
        QTest::addColumn<int>("righe");
        // Each screen size comes with the minimum number of list rows that must be visible.
        QTest::newRow("1366x768") << QSize(1366, 768) << 12;
        QTest::newRow("1280x720") << QSize(1280, 720) << 10;
    }
    void dettaglioAllaMisuraDelloSchermo() {
        QFETCH(QSize, schermo);
        QFETCH(int, righe);
        // Names are zero-padded ("RIGA 01", ...), so sorting by name matches the number order for
        // all 40 rows.
        for (int aprog = 1; aprog <= 40; ++aprog)
            Inserisci(aprog, {{"CONOME", QString("RIGA %1").arg(aprog, 2, 10, QChar('0'))}});
        FANAP* f = Apri(2);
        QVERIFY(f);
        // La cornice del gestore delle finestre prende la barra del titolo.
        fa->resize(schermo.width(), schermo.height() - 24);
        // The short wait lets the layout settle before the checks below read sizes.
        QTest::qWait(50);
        QScrollArea* scorrimento = nullptr;
        // Walks up from the detail frame to the nearest scroll area. The test expects its vertical
        // scroll bar to stay hidden.
        for (QWidget* w = Figlio<QGroupBox>(f, "Frame1"); w && !scorrimento; w = w->parentWidget())
            scorrimento = qobject_cast<QScrollArea*>(w);
        QVERIFY(scorrimento);
        QVERIFY(!scorrimento->verticalScrollBar()->isVisible());
        auto* conferma = Figlio<QPushButton>(f, "Cmd_Conferma");
        QVERIFY(conferma->isVisible());
        // Maps Conferma's top-left corner into the main window. The whole button must lie inside
        // the window, and the failure text reports its bottom-right corner.
        const QRect dove(conferma->mapTo(fa.get(), QPoint(0, 0)), conferma->size());
        QVERIFY2(fa->rect().contains(dove),
                 qPrintable(QString("Conferma a %1,%2").arg(dove.right()).arg(dove.bottom())));
        ListaVista* lista = Figlio<ListaVista>(f, "LVAna");
        // Visible rows are the viewport height divided by one row's height, as an integer. For
        // example, 300 / 24 gives 12.
        const int altezzaRiga = lista->visualRect(lista->model()->index(0, 0)).height();
        QVERIFY2(lista->viewport()->height() / altezzaRiga >= righe,
                 qPrintable(QString::number(lista->viewport()->height() / altezzaRiga)));
        // Un campo del secondo indirizzo segnalato dal controllo si porta in vista.
        PortaInVista(Figlio<QLineEdit>(f, "vA2LIBERO"));
        QVERIFY(Figlio<QLineEdit>(f, "vA2LIBERO")->isVisible());
    }

    // Il divisore fra lista e dettaglio spostato dall'utente resta dov'è, anche quando la
    // finestra cambia misura e alla prossima apertura dell'archivio.
    void divisoreRicordato() {
        for (int aprog = 1; aprog <= 20; ++aprog)
            Inserisci(aprog);
        FANAP* f = Apri(2);
        QVERIFY(f);
        fa->resize(1366, 744);
        QTest::qWait(20);
        auto* divisore = Figlio<QSplitter>(f, "divisore");
        // Index 1 of the splitter sizes is the detail's share. The test reads it before the drag.
        const int dettaglio = divisore->sizes().value(1);
        QSplitterHandle* maniglia = divisore->handle(1);
        const QPoint centro = maniglia->rect().center();
        // Dragging the handle 80 pixels down must shrink the detail by more than 40, which allows
        // for the splitter's own limits.
        QTest::mousePress(maniglia, Qt::LeftButton, {}, centro);
        QTest::mouseMove(maniglia, centro + QPoint(0, 80));
        QTest::mouseRelease(maniglia, Qt::LeftButton, {}, centro + QPoint(0, 80));
        const int scelta = divisore->sizes().value(1);
        QVERIFY2(scelta < dettaglio - 40, qPrintable(QString("%1 %2").arg(dettaglio).arg(scelta)));
        // A smaller window keeps the detail at the size the user chose.
        fa->resize(1366, 700);
        QTest::qWait(20);
        QCOMPARE(divisore->sizes().value(1), scelta);
        fa->resize(1366, 744);
        // Reopening the archive through the same main window builds a new FANAP. That new window
        // must start with the same detail size.
        fa->AzioneTB1(2)->trigger();
        QVERIFY(Finestra() != f);
        QTest::qWait(20);
        QCOMPARE(Figlio<QSplitter>(Finestra(), "divisore")->sizes().value(1), scelta);
    }

    // Una riga che non si legge (database bloccato) lascia la lista sulla riga mostrata.
    void sceltaNonLettaTornaAllaRigaMostrata() {
        Inserisci(1, {{"CONOME", "A"}, {"ACOG", "A"}});
        Inserisci(2, {{"CONOME", "B"}, {"ACOG", "B"}});
        FANAP* f = Apri(2);
        QVERIFY(f);
        QCOMPARE(Figlio<QLineEdit>(f, "vACOG")->text(), QString("A"));
        // Dropping DANA after opening makes reading any other row fail.
        c().Esegui("DROP TABLE DANA");
        const QRect riga = Figlio<ListaVista>(f, "LVAna")
                               ->visualRect(Figlio<ListaVista>(f, "LVAna")->model()->index(1, 1));
        QTest::mouseClick(Figlio<ListaVista>(f, "LVAna")->viewport(), Qt::LeftButton, {},
                          riga.center());
        QCOMPARE(dialoghi->mostrati.size(), 1);
        // QTRY_COMPARE retries, since the list may be put back on row 1 only after the event loop
        // runs.
        QTRY_COMPARE(Selezionato("Prog"), QString("1"));
        QCOMPARE(f->ProgCorrente(), QString("1"));
    }

    void nelloStoricoNonSiAggiunge() {
        // With an empty history, Aggiungi is disabled and Elimina is enabled.
        FANAP* f = Apri(4);
        QVERIFY(f);
        QVERIFY(!fa->AzioneTB2(Tasto::Aggiungi)->isEnabled());
        QVERIFY(fa->AzioneTB2(Tasto::Elimina)->isEnabled());
    }

    // La casella d'inclusione: con dati mancanti il controllo la toglie; su un beneficiario
    // completo dà il tipo secondo l'identificativo; il tipo vuoto la toglie.
    void casellaDInclusioneETipo() {
        // Row 1 has never been reported, row 2 carries an identifier, and row 3 has no surname and
        // is excluded.
        Inserisci(1, {{"ACOG", "A"}, {"CONOME", "A"}});
        Inserisci(2, {{"ACOG", "B"}, {"CONOME", "B"}, {"IDREC", "A1-2007-00002"}});
        Inserisci(3, {{"ACOG", ""}, {"CONOME", "C"}, {"ADACO", "0"}, {"ADACOD", ""}});
        FANAP* f = Apri(2);
        QVERIFY(f);
        // For each row the detail is reloaded. Unchecking the box clears both its bold and the
        // type; checking it again gives "Prima Comunicazione" without an identifier, and the
        // correction type with one.
        for (const auto& [riga, atteso] :
             {std::pair{0, "Prima Comunicazione"}, std::pair{1, "Correzione dati già inviati"}}) {
            Figlio<ListaVista>(f, "LVAna")
                ->setCurrentIndex(Figlio<ListaVista>(f, "LVAna")->model()->index(riga, 1));
            QTest::keyClick(Figlio<ListaVista>(f, "LVAna"), Qt::Key_Down); // ricarica la riga dopo
            QTest::keyClick(Figlio<ListaVista>(f, "LVAna"), Qt::Key_Up);
            QTest::mouseClick(Figlio<QCheckBox>(f, "vADACO"), Qt::LeftButton);
            QVERIFY(!Figlio<QCheckBox>(f, "vADACO")->isChecked() &&
                    !Figlio<QCheckBox>(f, "vADACO")->font().bold());
            QCOMPARE(Figlio<QComboBox>(f, "TCD")->currentText(), QString());
            QTest::mouseClick(Figlio<QCheckBox>(f, "vADACO"), Qt::LeftButton);
            QVERIFY(Figlio<QCheckBox>(f, "vADACO")->isChecked() &&
                    Figlio<QCheckBox>(f, "vADACO")->font().bold());
            QCOMPARE(Figlio<QComboBox>(f, "TCD")->currentText(), QString(atteso));
        }
        // Per chi non è mai stato comunicato il controllo ricorda la prima comunicazione.
        QCOMPARE(dialoghi->mostrati.size(), 1);
        QVERIFY(dialoghi->mostrati[0].testo.contains("PRIMA VOLTA"));
        dialoghi->mostrati.clear();
        // Il tipo vuoto toglie la riga; un tipo la rimette, con il controllo.
        Figlio<QComboBox>(f, "TCD")->setCurrentIndex(0);
        QVERIFY(!Figlio<QCheckBox>(f, "vADACO")->isChecked());
        Figlio<QComboBox>(f, "TCD")->setCurrentIndex(2);
        QVERIFY(Figlio<QCheckBox>(f, "vADACO")->isChecked());
        // Senza cognome: il messaggio, la casella tolta, il tipo vuoto. Prima si lasciano le
        // modifiche della riga di prima.
        dialoghi->Rispondi(Risposta::No);
        QTest::keyClick(Figlio<ListaVista>(f, "LVAna"), Qt::Key_Down);
        QVERIFY(dialoghi->mostrati.last().testo.startsWith("Salvare le modifiche"));
        dialoghi->mostrati.clear();
        QCOMPARE(Figlio<QLineEdit>(f, "vAPROG")->text(), QString("3"));
        QTest::mouseClick(Figlio<QCheckBox>(f, "vADACO"), Qt::LeftButton);
        // Including the row without a surname shows "Cognome non valido.", and leaves the box
        // unchecked and the type empty.
        QCOMPARE(dialoghi->mostrati.size(), 1);
        QCOMPARE(dialoghi->mostrati[0].testo.trimmed(), QString("Cognome non valido."));
        QVERIFY(!Figlio<QCheckBox>(f, "vADACO")->isChecked());
        QCOMPARE(Figlio<QComboBox>(f, "TCD")->currentText(), QString());
    }

    // Un beneficiario già comunicato, con il tipo della sua ultima comunicazione: messo nella
    // prossima prende la correzione e il suo identificativo, come con "Seleziona"; la prima
    // comunicazione scelta di nuovo (anche la stessa voce) si chiede, No tiene la correzione.
    void comunicatoRientraComeCorrezione() {
        // Both rows were reported in 2007 and remain in DANA, excluded from the next report.
        Comunicato(1, true);
        Comunicato(2, true);
        FANAP* f = Apri(2);
        QVERIFY(f);
        Clicca(1);
        QCOMPARE(Figlio<QComboBox>(f, "TCD")->currentText(), QString("Prima Comunicazione"));
        QVERIFY(!Figlio<QCheckBox>(f, "vADACO")->isChecked());
        // Including a reported record switches it to a correction and fills in its stored
        // identifier, with no message.
        QTest::mouseClick(Figlio<QCheckBox>(f, "vADACO"), Qt::LeftButton);
        QVERIFY(Figlio<QCheckBox>(f, "vADACO")->isChecked());
        QCOMPARE(Figlio<QComboBox>(f, "TCD")->currentText(),
                 QString("Correzione dati già inviati"));
        QCOMPARE(Figlio<QLabel>(f, "vIDREC")->text(), QString("A1-2007-00001"));
        QVERIFY(dialoghi->mostrati.isEmpty());

        // Con la tastiera, la voce prima: la domanda, No come predefinito, No la rifiuta.
        dialoghi->Rispondi(Risposta::No);
        // Up on the type list picks "Prima Comunicazione". Because the record was already reported
        // this asks a question, with No as the default; No keeps the correction and the inclusion.
        QTest::keyClick(Figlio<QComboBox>(f, "TCD"), Qt::Key_Up);
        QCOMPARE(dialoghi->mostrati.size(), 1);
        QCOMPARE(dialoghi->mostrati[0].testo,
                 QString("Il beneficiario è già stato comunicato con l'identificativo "
                         "A1-2007-00001: inviarlo di nuovo come prima comunicazione?"));
        QVERIFY(dialoghi->mostrati[0].domanda);
        QCOMPARE(dialoghi->mostrati[0].predefinita, Risposta::No);
        QCOMPARE(Figlio<QComboBox>(f, "TCD")->currentText(),
                 QString("Correzione dati già inviati"));
        QVERIFY(Figlio<QCheckBox>(f, "vADACO")->isChecked());
        // After Sì the first-report type stays. Saving then writes ADACOT "1".
        dialoghi->Rispondi(Risposta::Si);
        QTest::keyClick(Figlio<QComboBox>(f, "TCD"), Qt::Key_Up);
        QCOMPARE(Figlio<QComboBox>(f, "TCD")->currentText(), QString("Prima Comunicazione"));
        QTest::mouseClick(Figlio<QPushButton>(f, "Cmd_Conferma"), Qt::LeftButton);
        QCOMPARE(Colonna(1, "ADACOT").toString(), QString("1"));

        // Un'altra riga comunicata, con il tipo letto: la stessa voce scelta di nuovo dal menu
        // è una scelta, e chiede.
        Clicca(2);
        QCOMPARE(Figlio<QLineEdit>(f, "vAPROG")->text(), QString("2"));
        QCOMPARE(Figlio<QComboBox>(f, "TCD")->currentText(), QString("Prima Comunicazione"));
        QVERIFY(!Figlio<QCheckBox>(f, "vADACO")->isChecked());
        dialoghi->mostrati.clear();
        dialoghi->Rispondi(Risposta::No);
        // Row 2 shows "Prima Comunicazione" while excluded. Clicking entry 1 in the open popup
        // still asks the question. The test expects No to leave it as a correction and included.
        Figlio<QComboBox>(f, "TCD")->showPopup();
        QAbstractItemView* voci = Figlio<QComboBox>(f, "TCD")->view();
        QTest::mouseClick(voci->viewport(), Qt::LeftButton, {},
                          voci->visualRect(voci->model()->index(1, 0)).center());
        QCOMPARE(dialoghi->mostrati.size(), 1);
        QCOMPARE(Figlio<QComboBox>(f, "TCD")->currentText(),
                 QString("Correzione dati già inviati"));
        QVERIFY(Figlio<QCheckBox>(f, "vADACO")->isChecked());
    }

    // Le tabelle dei codici che non si leggono: la casella d'inclusione dà il messaggio e
    // resta tolta, senza far cadere il programma.
    void inclusioneSenzaTabelleLeggibili() {
        Inserisci(1, {{"ADACO", "0"}, {"ADACOD", ""}});
        FANAP* f = Apri(2);
        QVERIFY(f);
        // The code tables are dropped after opening, so the check behind the box cannot read them.
        c().Esegui("DROP TABLE DTAB");
        QTest::mouseClick(Figlio<QCheckBox>(f, "vADACO"), Qt::LeftButton);
        QCOMPARE(dialoghi->mostrati.size(), 1);
        // The click shows a message starting "Impossibile controllare il beneficiario.". The box
        // stays unchecked, the type is empty, and the stored ADACO is still "0".
        QVERIFY2(dialoghi->mostrati[0].testo.startsWith("Impossibile controllare il beneficiario."),
                 qPrintable(dialoghi->mostrati[0].testo));
        QVERIFY(!Figlio<QCheckBox>(f, "vADACO")->isChecked());
        QCOMPARE(Figlio<QComboBox>(f, "TCD")->currentText(), QString());
        QCOMPARE(Colonna(1, "ADACO").toString(), QString("0"));
    }

    // "Seleziona" su tre righe: l'inclusa esce, quella con errori resta, la completa entra.
    void selezionaSuTreRighe() {
        // Row 1 starts included, row 2 has errors and is excluded, and row 3 is complete, excluded
        // and typeless.
        Inserisci(1, {{"CONOME", "A"}});
        Inserisci(2, {{"CONOME", "B"}, {"AERR", "1"}, {"ADACO", "0"}});
        Inserisci(3, {{"CONOME", "C"}, {"ADACO", "0"}, {"ADACOD", ""}, {"ADACOT", ""}});
        FANAP* f = Apri(2);
        QVERIFY(f);
        Figlio<ListaVista>(f, "LVAna")->selectAll();
        // Seleziona on all three rows: 1 leaves, 2 stays out because of its errors, and 3 enters
        // as a first report.
        fa->AzioneTB2(Tasto::Seleziona)->trigger();
        QCOMPARE(Colonna(1, "ADACO").toString(), QString("0"));
        QCOMPARE(Colonna(2, "AERR").toString(), QString("1"));
        QCOMPARE(Colonna(2, "ADACO").toString(), QString("0"));
        QCOMPARE(Colonna(3, "ADACO").toString(), QString("1"));
        QCOMPARE(Colonna(3, "ADACOD").toString(), QString("Prima Comunicazione"));
        // La lista riletta lo mostra.
        QCOMPARE(Cella(2, "DACO"), QString("1"));
        QCOMPARE(Cella(0, "DACO"), QString("0"));
    }

    // "Cambia tipo comunicazione": No non cambia nulla; Sì scrive il tipo con lo spazio finale,
    // che il dettaglio mostra e il salvataggio tiene come prima comunicazione.
    void cambiaTipoDiComunicazione() {
        Inserisci(1, {{"ADACO", "0"}, {"ADACOD", ""}});
        FANAP* f = Apri(2);
        QVERIFY(f);
        const QStringList prima = Fotografia(c());
        Figlio<ListaVista>(f, "LVAna")->selectAll();
        dialoghi->Rispondi(Risposta::No);
        Figlio<QComboBox>(f, "CTC")->setCurrentIndex(1);
        // setCurrentIndex alone does not emit activated, so the signal is raised by hand, as a
        // user choice would raise it.
        emit Figlio<QComboBox>(f, "CTC")->activated(1);
        QCOMPARE(dialoghi->mostrati.last().titolo, QString("Cambia Tipo comunicazione"));
        // After No the database snapshot is unchanged.
        QCOMPARE(Fotografia(c()), prima);
        Figlio<ListaVista>(f, "LVAna")->selectAll();
        dialoghi->Rispondi(Risposta::Si);
        Figlio<QComboBox>(f, "CTC")->setCurrentIndex(1);
        emit Figlio<QComboBox>(f, "CTC")->activated(1);
        // After Sì the type is written with a trailing space, shown that way in the list, and the
        // record is included. The later save keeps ADACOT "1".
        QCOMPARE(Colonna(1, "ADACOD").toString(), QString("Prima Comunicazione "));
        QCOMPARE(Colonna(1, "ADACOT").toString(), QString("1"));
        QCOMPARE(Figlio<QComboBox>(f, "TCD")->currentText(), QString("Prima Comunicazione "));
        QVERIFY(Figlio<QCheckBox>(f, "vADACO")->isChecked());
        QTest::mouseClick(Figlio<QPushButton>(f, "Cmd_Conferma"), Qt::LeftButton);
        QCOMPARE(Colonna(1, "ADACOT").toString(), QString("1"));
    }

    void tipoDellaComunicazioneLetto_data() {
        QTest::addColumn<QVariant>("adacod");
        QTest::addColumn<QString>("mostrato");
        // For an excluded row the stored type is shown as is. Null and a single space both show as
        // empty, and the box is never bold.
        QTest::newRow("prima, non inclusa")
            << QVariant("Prima Comunicazione") << "Prima Comunicazione";
        QTest::newRow("nullo") << QVariant() << "";
        QTest::newRow("uno spazio") << QVariant(" ") << "";
    }
    void tipoDellaComunicazioneLetto() {
        QFETCH(QVariant, adacod);
        Inserisci(1, {{"ADACO", "0"}, {"ADACOD", adacod}});
        FANAP* f = Apri(2);
        QVERIFY(f);
        QVERIFY(!Figlio<QCheckBox>(f, "vADACO")->isChecked());
        QVERIFY(!Figlio<QCheckBox>(f, "vADACO")->font().bold());
        QTEST(Figlio<QComboBox>(f, "TCD")->currentText(), "mostrato");
    }

    void storicoInSolaLettura() {
        Inserisci(1);
        // Copies the row into the history and dates it 2007, so the history has one record to
        // show.
        c().Esegui("INSERT INTO DSTO SELECT * FROM DANA");
        c().Esegui("UPDATE DSTO SET UCANNO='2007'");
        FANAP* f = Apri(4);
        QVERIFY(f);
        QCOMPARE(f->windowTitle(), QString("STORICO COMUNICAZIONI  - BANCA DI PROVA"));
        QCOMPARE(f->AnnoCorrente, QString("2007"));
        QVERIFY(Figlio<QGroupBox>(f, "Frame1")->isVisible());
        // Every text field of the history's detail is disabled, and the failure names the one that
        // is not.
        for (QLineEdit* campo : Figlio<QGroupBox>(f, "Frame1")->findChildren<QLineEdit*>())
            QVERIFY2(!campo->isEnabled(), qPrintable(campo->objectName()));
        for (QWidget* w : std::initializer_list<QWidget*>{
                 Figlio<QComboBox>(f, "ICR"), Figlio<QComboBox>(f, "TCD"),
                 Figlio<QCheckBox>(f, "vADACO"), Figlio<QRadioButton>(f, "TP1"),
                 Figlio<QPushButton>(f, "Rs1")})
            QVERIFY(!w->isEnabled());
        // Conferma is hidden in the history while Ripristina is shown. The filter controls stay
        // usable.
        QVERIFY(!Figlio<QPushButton>(f, "Cmd_Conferma")->isVisible());
        QVERIFY(Figlio<QPushButton>(f, "Cmd_Ripristina")->isVisible());
        for (QWidget* w : std::initializer_list<QWidget*>{Figlio<QLineEdit>(f, "RICNOME"),
                                                          Figlio<QLineEdit>(f, "RIC_UCA"),
                                                          Figlio<QPushButton>(f, "RIC_Esegui")})
            QVERIFY(w->isEnabled());
        // Uno storico vuoto nasconde il dettaglio.
        c().Esegui("DELETE FROM DSTO");
        // Reopening rebuilds the window, so the old f is no longer valid and is replaced. An empty
        // history hides the detail frame.
        f = Apri(4);
        QVERIFY(f);
        QVERIFY(!Figlio<QGroupBox>(f, "Frame1")->isVisible());
    }

    // Nei due archivi correnti le righe scelte escono da DANA, lo storico resta; quando non
    // resta nessuno il dettaglio prepara un beneficiario nuovo.
    void eliminaNeiBeneficiari_data() {
        QTest::addColumn<int>("archivio");
        QTest::newRow("beneficiari") << 2;
        QTest::newRow("prossima comunicazione") << 3;
    }
    void eliminaNeiBeneficiari() {
        for (int aprog : {1, 2, 3})
            Inserisci(aprog);
        // Numbers 1 and 2 are also in the history, dated 2007.
        c().Esegui("INSERT INTO DSTO SELECT * FROM DANA WHERE APROG<3");
        c().Esegui("UPDATE DSTO SET UCANNO='2007'");
        // The snapshot takes "DANA" as its second argument and is compared after DANA has changed.
        // It therefore checks that the other tables are untouched.
        const QStringList fuoriDaDana = Fotografia(c(), "DANA");
        QFETCH(int, archivio);
        FANAP* f = Apri(archivio);
        QVERIFY(f);
        Scegli({1, 2});
        dialoghi->Rispondi(Risposta::Si);
        fa->AzioneTB2(Tasto::Elimina)->trigger();
        // The question is titled "Richiesta conferma", asks about the selected beneficiaries, and
        // uses the information icon.
        QCOMPARE(dialoghi->mostrati.size(), 1);
        const DialoghiProva::Mostrato domanda = dialoghi->mostrati[0];
        QVERIFY(domanda.domanda);
        QCOMPARE(domanda.titolo, QString("Richiesta conferma"));
        QCOMPARE(domanda.testo, QString("Confermi l'Eliminazione dei Beneficiari selezionati?"));
        QCOMPARE(domanda.icona, Icona::Informazione);
        QCOMPARE(Numeri("DANA"), QStringList{"3"});
        QCOMPARE(Fotografia(c(), "DANA"), fuoriDaDana);
        QCOMPARE(Figlio<ListaVista>(f, "LVAna")->Righe(), 1);
        // After deleting 1 and 2, the one remaining row, number 3, is shown.
        QCOMPARE(Figlio<QLineEdit>(f, "vAPROG")->text(), QString("3"));
        // Anche l'ultimo: i numeri 1 e 2 li tiene lo storico.
        Figlio<ListaVista>(f, "LVAna")->selectAll();
        dialoghi->Rispondi(Risposta::Si);
        fa->AzioneTB2(Tasto::Elimina)->trigger();
        QVERIFY(Numeri("DANA").isEmpty());
        QCOMPARE(Figlio<ListaVista>(f, "LVAna")->Righe(), 0);
        // With no rows left the detail prepares a new record numbered 3, because the history still
        // holds 1 and 2. There are two messages in all, one per deletion.
        QCOMPARE(Figlio<QLineEdit>(f, "vAPROG")->text(), QString("3"));
        QVERIFY(Figlio<QLineEdit>(f, "vACOG")->text().isEmpty());
        QCOMPARE(dialoghi->mostrati.size(), 2);
    }

    // Nello storico esce solo la riga di quel numero e di quell'anno; DANA resta.
    void eliminaNelloStorico() {
        Inserisci(1);
        // Three history records: number 1 in 2006 and 2007, and number 2 in 2007.
        c().Esegui("INSERT INTO DSTO (OCOD, APROG, UCANNO, CONOME) VALUES (?, 1, '2006', 'A'), "
                   "(?, 1, '2007', 'A'), (?, 2, '2007', 'B')",
                   {Ocod, Ocod, Ocod});
        const QStringList fuoriDalloStorico = Fotografia(c(), "DSTO");
        FANAP* f = Apri(4);
        QVERIFY(f);
        // The click names the year as well, because number 1 appears twice. The current year
        // becomes 2007.
        Clicca(1, "2007");
        QCOMPARE(f->AnnoCorrente, QString("2007"));
        dialoghi->Rispondi(Risposta::Si);
        fa->AzioneTB2(Tasto::Elimina)->trigger();
        QCOMPARE(dialoghi->mostrati.size(), 1);
        QCOMPARE(dialoghi->mostrati[0].testo,
                 QString("Confermi l'Eliminazione dello Storico dei Beneficiari selezionati?"));
        // Only 1/2007 is removed, and the snapshot that excludes the history matches, so DANA is
        // unchanged.
        QCOMPARE(Numeri("DSTO"), (QStringList{"1/2006", "2/2007"}));
        QCOMPARE(Fotografia(c(), "DSTO"), fuoriDalloStorico);
        QCOMPARE(Figlio<ListaVista>(f, "LVAna")->Righe(), 2);
        QVERIFY(Figlio<QGroupBox>(f, "Frame1")->isVisible());
        // Senza più righe il dettaglio si nasconde.
        Figlio<ListaVista>(f, "LVAna")->selectAll();
        dialoghi->Rispondi(Risposta::Si);
        fa->AzioneTB2(Tasto::Elimina)->trigger();
        QVERIFY(Numeri("DSTO").isEmpty());
        // Deleting the last history records hides the detail frame.
        QVERIFY(!Figlio<QGroupBox>(f, "Frame1")->isVisible());
    }

    // "No" alle domande, o nessuna riga scelta: nulla cambia.
    void nullaCambia_data() {
        QTest::addColumn<int>("archivio");
        QTest::addColumn<bool>("ripristino");
        QTest::addColumn<bool>("scelta");
        // The reply is stored as an int and cast back to Risposta when fetched.
        QTest::addColumn<int>("risposta");
        QTest::addColumn<QString>("domanda");
        const QString beneficiari = "Confermi l'Eliminazione dei Beneficiari selezionati?";
        QTest::newRow("eliminazione, no") << 2 << false << true << int(Risposta::No) << beneficiari;
        QTest::newRow("eliminazione nello storico, no")
            << 4 << false << true << int(Risposta::No)
            << "Confermi l'Eliminazione dello Storico dei Beneficiari selezionati?";
        QTest::newRow("ripristino, no")
            << 4 << true << true << int(Risposta::No)
            << "Vuoi ripristinare questo beneficiario nell'Archivio Beneficiari?";
        // With no row selected, the question is still asked once even when answered Sì, and
        // nothing changes.
        QTest::newRow("eliminazione senza righe scelte")
            << 2 << false << false << int(Risposta::Si) << beneficiari;
    }
    void nullaCambia() {
        // Number 1 stays in DANA while number 2 lives only in the history. In the history the test
        // clicks number 2, so a restore would apply.
        Comunicato(1, true);
        Comunicato(2, false);
        const QStringList prima = Fotografia(c());
        QFETCH(int, archivio);
        FANAP* f = Apri(archivio);
        QVERIFY(f);
        Clicca(archivio == 4 ? 2 : 1);
        QFETCH(bool, scelta);
        if (!scelta)
            Figlio<ListaVista>(f, "LVAna")->clearSelection();
        QFETCH(int, risposta);
        dialoghi->Rispondi(Risposta(risposta));
        QFETCH(bool, ripristino);
        if (ripristino)
            QTest::mouseClick(Figlio<QPushButton>(f, "Cmd_Ripristina"), Qt::LeftButton);
        else
            fa->AzioneTB2(Tasto::Elimina)->trigger();
        // Each route shows exactly its question and leaves the database snapshot unchanged.
        QCOMPARE(dialoghi->mostrati.size(), 1);
        QTEST(dialoghi->mostrati[0].testo, "domanda");
        QCOMPARE(Fotografia(c()), prima);
    }

    void ripristinoDiUnBeneficiarioGiaPresente() {
        Comunicato(1, true);
        const QStringList prima = Fotografia(c());
        FANAP* f = Apri(4);
        QVERIFY(f);
        // Ripristina is offered even for a record still in DANA. The attempt shows a plain notice
        // instead of a question and changes nothing.
        QVERIFY(Figlio<QPushButton>(f, "Cmd_Ripristina")->isVisible() &&
                Figlio<QPushButton>(f, "Cmd_Ripristina")->isEnabled());
        QTest::mouseClick(Figlio<QPushButton>(f, "Cmd_Ripristina"), Qt::LeftButton);
        QCOMPARE(dialoghi->mostrati.size(), 1);
        QVERIFY(!dialoghi->mostrati[0].domanda);
        QCOMPARE(dialoghi->mostrati[0].titolo, QString("Ripristino Beneficiario"));
        QCOMPARE(dialoghi->mostrati[0].testo,
                 QString("Il Beneficiario selezionato E' GIA' PRESENTE nell'archivio Beneficiari. "
                         "Ripristino annullato"));
        QCOMPARE(Fotografia(c()), prima);
    }

    // Eliminato dai beneficiari e ripristinato dallo storico torna com'era all'ultima
    // comunicazione, fuori dalla prossima; "Seleziona" lo rimanda come correzione.
    void eliminaERipristina() {
        Comunicato(1, true);
        FANAP* f = Apri(2);
        QVERIFY(f);
        dialoghi->Rispondi(Risposta::Si);
        // With no explicit selection, the shown row is deleted. Its history record remains.
        fa->AzioneTB2(Tasto::Elimina)->trigger();
        QVERIFY(Numeri("DANA").isEmpty());
        QCOMPARE(Numeri("DSTO"), QStringList{"1/2007"});

        f = Apri(4);
        QVERIFY(f);
        QCOMPARE(Figlio<QLineEdit>(f, "vAPROG")->text(), QString("1"));
        dialoghi->mostrati.clear();
        dialoghi->Rispondi(Risposta::Si);
        QTest::mouseClick(Figlio<QPushButton>(f, "Cmd_Ripristina"), Qt::LeftButton);
        // A restore shows two messages: the question, then a notice titled "Ripristino
        // Beneficiario".
        QCOMPARE(dialoghi->mostrati.size(), 2);
        QCOMPARE(dialoghi->mostrati[0].testo,
                 QString("Vuoi ripristinare questo beneficiario nell'Archivio Beneficiari?"));
        QCOMPARE(dialoghi->mostrati[1].titolo, QString("Ripristino Beneficiario"));
        QCOMPARE(
            dialoghi->mostrati[1].testo,
            QString("Il Beneficiario selezionato è stato ripristinato nell'archivio Beneficiari."));
        // The restored row is excluded with an empty type, and keeps its identifier and 2007 year.
        // The history still holds its record.
        QCOMPARE(Colonna(1, "ADACOD").toString(), QString());
        QCOMPARE(Colonna(1, "ADACO").toString(), QString("0"));
        QCOMPARE(Colonna(1, "IDREC").toString(), QString("A1-2007-00001"));
        QCOMPARE(Colonna(1, "UCANNO").toString(), QString("2007"));
        QCOMPARE(Colonna(1, "CONOME").toString(), QString("COGNOME1 NOME"));
        QCOMPARE(Numeri("DSTO"), QStringList{"1/2007"});

        f = Apri(2);
        QVERIFY(f);
        QVERIFY(!Figlio<QCheckBox>(f, "vADACO")->isChecked());
        QCOMPARE(Figlio<QLabel>(f, "vIDREC")->text(), QString("A1-2007-00001"));
        // Seleziona on the restored row sends it again as a correction and includes it.
        fa->AzioneTB2(Tasto::Seleziona)->trigger();
        QCOMPARE(Colonna(1, "ADACOD").toString(), QString("Correzione dati già inviati"));
        QCOMPARE(Colonna(1, "ADACO").toString(), QString("1"));
    }

    // Un errore a metà dell'eliminazione: il messaggio, e tutte le righe restano.
    void eliminazioneInterrotta() {
        for (int aprog : {1, 2, 3})
            Inserisci(aprog);
        GuastoAllaSeconda();
        const QStringList prima = Fotografia(c());
        FANAP* f = Apri(2);
        QVERIFY(f);
        Figlio<ListaVista>(f, "LVAna")->selectAll();
        dialoghi->Rispondi(Risposta::Si);
        fa->AzioneTB2(Tasto::Elimina)->trigger();
        // The confirmation is followed by an "Errore" message saying no row was deleted. All three
        // rows remain in both the database and the list.
        QCOMPARE(dialoghi->mostrati.size(), 2);
        QCOMPARE(dialoghi->mostrati[1].titolo, QString("Errore"));
        QVERIFY2(dialoghi->mostrati[1].testo.contains("nessuna riga è stata eliminata"),
                 qPrintable(dialoghi->mostrati[1].testo));
        QCOMPARE(Fotografia(c()), prima);
        QCOMPARE(Figlio<ListaVista>(f, "LVAna")->Righe(), 3);
        // On the server the guard function and, through CASCADE, its trigger are removed.
        if (db->server())
            c().Esegui("DROP FUNCTION guasto() CASCADE");
    }

    void numeroMassimoDiBeneficiari() {
        Inserisci(ProgressivoMassimo);
        FANAP* f = Apri(2);
        QVERIFY(f);
        const QStringList prima = Fotografia(c());
        // With a row at the highest number, Aggiungi shows the limit (32767) and leaves the number
        // field empty.
        fa->AzioneTB2(Tasto::Aggiungi)->trigger();
        QCOMPARE(dialoghi->mostrati.size(), 1);
        QCOMPARE(dialoghi->mostrati[0].testo,
                 QString("Raggiunto il numero massimo di beneficiari per questo soggetto (32767)"));
        QVERIFY(Figlio<QLineEdit>(f, "vAPROG")->text().isEmpty());
        // Typing a new record anyway ends in an error mentioning the limit. The snapshot stays as
        // before.
        ScriviNuovo(f);
        QCOMPARE(dialoghi->mostrati.last().titolo, QString("Errore"));
        QVERIFY(dialoghi->mostrati.last().testo.contains("numero massimo"));
        QCOMPARE(Fotografia(c()), prima);
    }

    void rigaCambiataDaUnAltraPostazione() {
        Inserisci(1, {{"ACOG", "PRIMA"}});
        FANAP* f = Apri(2);
        QVERIFY(f);
        // The row is changed behind the open window, after its detail was loaded.
        c().Esegui("UPDATE DANA SET ACOG='ALTRA POSTAZIONE'");
        Scrivi(Figlio<QLineEdit>(f, "vACOG"), "MIA");
        QTest::mouseClick(Figlio<QPushButton>(f, "Cmd_Conferma"), Qt::LeftButton);
        // Saving reports the change made from another station. The database keeps that other
        // value, and the screen keeps what was typed.
        QCOMPARE(dialoghi->mostrati.size(), 1);
        QVERIFY(dialoghi->mostrati[0].testo.contains("modificato da un'altra postazione"));
        QCOMPARE(Colonna(1, "ACOG").toString(), QString("ALTRA POSTAZIONE"));
        QCOMPARE(Figlio<QLineEdit>(f, "vACOG")->text(),
                 QString("MIA")); // quanto scritto resta sullo schermo
    }

    void importoCheNonEUnNumero() {
        Inserisci(1);
        FANAP* f = Apri(2);
        QVERIFY(f);
        const QStringList prima = Fotografia(c());
        // "1,2,3" is not a number. Return shows "Indicare l'importo pagato", keeps the focus on
        // the field and writes nothing.
        Scrivi(Figlio<QLineEdit>(f, "vDCIMPO"), "1,2,3");
        QTest::keyClick(Figlio<QLineEdit>(f, "vDCIMPO"), Qt::Key_Return);
        QCOMPARE(dialoghi->mostrati.size(), 1);
        QCOMPARE(dialoghi->mostrati[0].testo.trimmed(), QString("Indicare l'importo pagato"));
        QVERIFY(Figlio<QLineEdit>(f, "vDCIMPO")->hasFocus());
        QCOMPARE(Fotografia(c()), prima);
    }

    // Le caselle rifiutano ciò che i file non sanno portare, e lo dicono.
    void carattereRifiutato() {
        FANAP* f = Apri(2);
        QVERIFY(f);
        // The broken-bar character is dropped from the surname. QTRY_COMPARE waits for the tooltip
        // that explains the refusal.
        Scrivi(Figlio<QLineEdit>(f, "vACOG"), QString::fromUtf8("RO¦SSI"));
        QCOMPARE(Figlio<QLineEdit>(f, "vACOG")->text(), QString("ROSSI"));
        QTRY_COMPARE(QToolTip::text(), CarattereRifiutato());
        // The year field keeps only digits ("20a08" becomes "2008"), and the currency field only
        // letters ("eur1" becomes "eur").
        Scrivi(Figlio<QLineEdit>(f, "vDCANNO"), "20a08");
        QCOMPARE(Figlio<QLineEdit>(f, "vDCANNO")->text(), QString("2008"));
        Scrivi(Figlio<QLineEdit>(f, "vDCVAL"), "eur1");
        QCOMPARE(Figlio<QLineEdit>(f, "vDCVAL")->text(), QString("eur"));
    }
};

// QTEST_MAIN creates the application and runs every slot. The .moc include is required because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestFANAP)
#include "tst_fanap.moc"
