/*
 * Drives the FOPC window through QTest, and each test starts from a fresh BancaDatiProva seeded in
 * init and released in cleanup. Tests seed DOPE rows with Inserisci or TreSoggetti before calling
 * Apri, because the rows present when Apri runs are the ones the list shows from the start.
 * Interaction goes through named child widgets, toolbar actions, mouse clicks and keys.
 * DialoghiProva records each message in mostrati and answers questions with replies set beforehand
 * through Rispondi. Results are checked on the widgets, on fa->Soggetto() and with direct SQL
 * reads and counts of DOPE and the tables tied to it.
 */
#include "avvio/dichiarazioni.h"
#include "dati/recordset.h"
#include "fcrea/fcrea.h"
#include "fopc/fopc.h"
#include "interfaccia/contestofinestre.h"
#include "interfaccia/listavista.h"
#include "principale/fa.h"
#include "principale/finestre.h"
#include "supporto/bancadatiprova.h"
#include "supporto/dialoghiprova.h"
#include "supporto/figlio.h"
#include "supporto/righeprova.h"
#include "supporto/tastiera.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// Passed to BancaDatiProva by address in init, so it lives at namespace scope and outlives every
// test's database.
const OpzioniCreazione SenzaRiferimenti{false, false};

} // namespace

class TestFOPC : public QObject {
    Q_OBJECT
    std::unique_ptr<BancaDatiProva> db;
    // Built from the database in init and passed by reference to the dialogs and the windows, so
    // it must be released after them.
    std::unique_ptr<ContestoFinestre> ctx;
    std::unique_ptr<FA> fa;
    // Keeps the messages shown during a test in mostrati, and the answers and callbacks the test
    // sets up.
    std::unique_ptr<DialoghiProva> dialoghi;

    // Null when the child is missing or is not an FOPC, for example while another archive window
    // is open.
    FOPC* Finestra() const { return qobject_cast<FOPC*>(fa->Figlio()); }
    // QVERIFY inside this helper only returns from Apri on failure, and the calling test goes on
    // with a failed result already recorded.
    void Apri() {
        fa = std::make_unique<FA>(*ctx);
        // Windows are registered before show and Entra so that entering can create the FOPC child.
        RegistraFinestre(*ctx, *fa);
        fa->show();
        // Waiting for activation keeps focus checks such as hasFocus on topiva meaningful later
        // on.
        QVERIFY(QTest::qWaitForWindowActive(fa.get()));
        fa->Entra();
        QVERIFY(Finestra());
    }
    // The ostp value picks which columns get odes: "1" fills ORAG, "0" fills OCOG and sets ONOME
    // to "N", and both always set ODES. Any other ostp leaves ORAG, OCOG and ONOME empty. Example:
    // ("PF1", "0", "A PERSONA") stores OCOG "A PERSONA" and ONOME "N", which is why the subject's
    // name reads "A PERSONA N".
    void Inserisci(const QString& ocod, const QString& ostp, const QString& odes) {
        // The seven values bind to the placeholders in order, OSsta is fixed to 'IT', and OSCOM
        // becomes "COMUNE " plus the code.
        db->c().Esegui("INSERT INTO DOPE (OCOD, OSTP, ORAG, ODES, OCOG, ONOME, OSCOM, OSsta) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, 'IT')",
                       {ocod, ostp, ostp == "1" ? odes : "", odes, ostp == "0" ? odes : "",
                        ostp == "0" ? "N" : "", "COMUNE " + ocod});
    }
    // Quello che le regole chiedono a una non persona fisica, con il codice dato.
    static void CompilaBanca(FOPC* f, const QString& codice) {
        // The checks read the fields only when confirming, so the order of these writes does not
        // matter. The lowercase "banca nuova" is expected back as "BANCA NUOVA".
        Scrivi(Figlio<QLineEdit>(f, "topiva"), codice);
        Scrivi(Figlio<QLineEdit>(f, "torag"), "banca nuova");
        Scrivi(Figlio<QLineEdit>(f, "vOSCOM"), "X");
        Scrivi(Figlio<QLineEdit>(f, "vOSPRO"), "XX");
        Scrivi(Figlio<QLineEdit>(f, "vOSSTA"), "IT");
    }
    // Tre non persone fisiche che passano i controlli, in ordine A1, B2, C3.
    void TreSoggetti() {
        // The codes double as the descriptions, so the ODES order A1, B2, C3 is also the list
        // order.
        for (const QString& c : {QString("A1"), QString("B2"), QString("C3")})
            Inserisci(c, "1", c);
        // No WHERE clause, so every DOPE row gets OSPRO, including rows a test inserted before.
        db->c().Esegui("UPDATE DOPE SET OSPRO = 'MI'");
    }
    // The table name is joined into the SQL text, so only fixed table names are passed here.
    int Conta(const QString& tabella) {
        return db->c().Apri("SELECT COUNT(*) FROM " + tabella).Campo(0).toInt();
    }

private slots:
    // Runs before every test function and every data row, so each one starts from empty tables
    // apart from the rows below.
    void init() {
        db = std::make_unique<BancaDatiProva>("sqlite", &SenzaRiferimenti);
        ctx = db->NuovoContesto();
        // The STA row for IT lets the detail accept "IT" as a state.
        db->c().Esegui("INSERT INTO DTAB (TIPO, COD, DES) VALUES ('STA', 'IT', 'ITALIA')");
        // Tests rely on these rows: ROMA gives CAP 00100 in nuovoSoggettoNonPersonaFisica, and
        // MILANO with MI is the name that comuneDiNascitaAllEstero types.
        db->c().Esegui("INSERT INTO T_COMUNI (COMUNE, PRO, CAP) VALUES ('MILANO', 'MI', '20100'), "
                       "('ROMA', 'RM', '00100')");
        // Read in datiDalCodiceFiscale, where Rs3 is expected to fill MILANO and MI from a code
        // containing F205.
        db->c().Esegui("INSERT INTO T_COMUNICF (key_tab, DESCRIZION, CD_PROV) VALUES "
                       "('F205', 'MILANO', 'MI')");
        dialoghi = std::make_unique<DialoghiProva>(*ctx);
    }
    // Released in reverse order of construction, because the window and the dialogs hold
    // references to ctx, and ctx comes from db.
    void cleanup() {
        fa.reset();
        dialoghi.reset();
        ctx.reset();
        db.reset();
    }

    // With DOPE empty: no rows, the code field enabled and focused, o1 checked with only the FPNF
    // frame visible, no current subject, and the Crea action disabled.
    void archivioVuoto() {
        Apri();
        FOPC* f = Finestra();
        QCOMPARE(Figlio<ListaVista>(f, "LVOpe")->Righe(), 0);
        // Only columns 1 and 2 are checked; column 1 is also where other tests read the code of a
        // row.
        QCOMPARE(Figlio<ListaVista>(f, "LVOpe")->Titolo(1), QString("Codice Fiscale"));
        QCOMPARE(Figlio<ListaVista>(f, "LVOpe")->Titolo(2), QString("Ragione Sociale"));
        QVERIFY(Figlio<QLineEdit>(f, "topiva")->isEnabled());
        QVERIFY(Figlio<QLineEdit>(f, "topiva")->hasFocus());
        QVERIFY(Figlio<QRadioButton>(f, "o1")->isChecked());
        QVERIFY(Figlio<QGroupBox>(f, "FPNF")->isVisible() &&
                !Figlio<QGroupBox>(f, "FPF")->isVisible());
        QVERIFY(fa->Soggetto().codice.isEmpty());
        QCOMPARE(fa->Figlio()->Quale(), FinestraDiArchivio::Soggetti);
        QVERIFY(!fa->AzioneTB2(Tasto::Crea)->isEnabled());
    }

    // ZZZ is seeded first, so after saving the list holds two rows and the order of the new one
    // can be checked.
    void nuovoSoggettoNonPersonaFisica() {
        Inserisci("ZZZ", "1", "ZETA SPA");
        Apri();
        FOPC* f = Finestra();
        fa->AzioneTB2(Tasto::Aggiungi)->trigger();
        Scrivi(Figlio<QLineEdit>(f, "topiva"), "01234567897");
        // The leading spaces and lowercase come back trimmed and uppercased in ORAG and ODES.
        Scrivi(Figlio<QLineEdit>(f, "torag"), "  banca di prova");
        Scrivi(Figlio<QLineEdit>(f, "vOSCOM"), "roma");
        // Leaving vOSCOM is what fills vOSCAP from the T_COMUNI row for ROMA, giving "00100".
        Figlio<QLineEdit>(f, "vOSIND")->setFocus();
        QCOMPARE(Figlio<QLineEdit>(f, "vOSCAP")->text(), QString("00100"));
        QTest::mouseClick(Figlio<QPushButton>(f, "Cmd_Conferma"), Qt::LeftButton);
        QVERIFY(dialoghi->mostrati.isEmpty());

        RecordSet r = db->c().Apri("SELECT * FROM DOPE WHERE OCOD = '01234567897'");
        QCOMPARE(r.Conteggio(), 1);
        QCOMPARE(r.Campo("OSTP").toString(), QString("1"));
        QCOMPARE(r.Campo("ORAG").toString(), QString("BANCA DI PROVA"));
        QCOMPARE(r.Campo("ODES").toString(), QString("BANCA DI PROVA"));
        QCOMPARE(r.Campo("OCOG").toString(), QString(""));
        // A non-natural person never gets a birth date, so ONDT stays NULL rather than empty.
        QVERIFY(r.Campo("ONDT").isNull());
        QCOMPARE(r.Campo("OSsta").toString(), QString("IT"));
        QCOMPARE(Figlio<ListaVista>(f, "LVOpe")->Righe(), 2);
        const int riga = Figlio<ListaVista>(f, "LVOpe")->RigaSelezionata();
        QCOMPARE(Figlio<ListaVista>(f, "LVOpe")->Testo(riga, 1), QString("01234567897"));
        // "BANCA DI PROVA" sorts before "ZETA SPA", so the new subject lands at row 0 and is
        // selected.
        QCOMPARE(riga, 0); // in ordine di ODES
        QCOMPARE(fa->Soggetto().codice, QString("01234567897"));
        QCOMPARE(fa->Soggetto().nome, QString("BANCA DI PROVA"));
        // After a non-natural person is saved the code can no longer be edited; compare the
        // natural person below, whose code stays enabled.
        QVERIFY(!Figlio<QLineEdit>(f, "topiva")->isEnabled());
    }

    // Saving happens from the Return key on the last field, with no click on Cmd_Conferma.
    void nuovaPersonaFisicaConInvio() {
        Apri();
        FOPC* f = Finestra();
        QTest::mouseClick(Figlio<QRadioButton>(f, "o2"), Qt::LeftButton);
        QVERIFY(Figlio<QGroupBox>(f, "FPF")->isVisible() &&
                !Figlio<QGroupBox>(f, "FPNF")->isVisible());
        Scrivi(Figlio<QLineEdit>(f, "topiva"), "drsmra65t71h501n");
        Scrivi(Figlio<QLineEdit>(f, "vOCOG"), "  de rossi");
        Scrivi(Figlio<QLineEdit>(f, "vONOME"), "maria");
        // The six digits are reformatted as a date by the time the next field has been written.
        Scrivi(Figlio<QLineEdit>(f, "vONDT"), "311265");
        Scrivi(Figlio<QLineEdit>(f, "vONCOM"), "ROMA");
        QCOMPARE(Figlio<QLineEdit>(f, "vONDT")->text(), QString("31/12/1965"));
        Scrivi(Figlio<QLineEdit>(f, "vONPRO"), "rm");
        Scrivi(Figlio<QLineEdit>(f, "vONSTA"), "it");
        Scrivi(Figlio<QLineEdit>(f, "vOSIND"), "via roma 1  ");
        Scrivi(Figlio<QLineEdit>(f, "vTEMAIL"), "maria@esempio.it");
        QTest::keyClick(Figlio<QLineEdit>(f, "vTEMAIL"), Qt::Key_Return);
        // On failure value(0) supplies the first message text for the log, and gives an empty
        // entry instead of indexing an empty list.
        QVERIFY2(dialoghi->mostrati.isEmpty(),
                 qPrintable(dialoghi->mostrati.value(0).testo.trimmed()));

        RecordSet r = db->c().Apri("SELECT * FROM DOPE");
        QCOMPARE(r.Conteggio(), 1);
        QCOMPARE(r.Campo("OCOD").toString(), QString("DRSMRA65T71H501N"));
        QCOMPARE(r.Campo("OSTP").toString(), QString("0"));
        // ODES joins surname and first name with one space; the surname loses its leading spaces
        // and is uppercased.
        QCOMPARE(r.Campo("ODES").toString(), QString("DE ROSSI MARIA"));
        QCOMPARE(r.Campo("OCOG").toString(), QString("DE ROSSI"));
        QCOMPARE(r.Campo("ONDT"), QVariant(QDate(1965, 12, 31)));
        QCOMPARE(r.Campo("ONSTA").toString(), QString("IT"));
        // Only case changes here: the trailing spaces of the address are kept, unlike the leading
        // spaces of the surname.
        QCOMPARE(r.Campo("OSIND").toString(), QString("VIA ROMA 1  "));
        QCOMPARE(r.Campo("TEMAIL").toString(), QString("MARIA@ESEMPIO.IT"));
        QCOMPARE(r.Campo("ORAG").toString(), QString(""));
        QCOMPARE(fa->Soggetto().nome, QString("DE ROSSI MARIA"));
        QVERIFY(Figlio<QLineEdit>(f, "topiva")->isEnabled());
    }

    // Each Conferma reports only the first failed rule and moves focus to its field: first the
    // company name, then the registered office's comune.
    void unMessaggioPerTentativo() {
        Apri();
        FOPC* f = Finestra();
        Scrivi(Figlio<QLineEdit>(f, "topiva"), "01234567897");
        QTest::mouseClick(Figlio<QPushButton>(f, "Cmd_Conferma"), Qt::LeftButton);
        QCOMPARE(dialoghi->mostrati.size(), 1);
        QCOMPARE(dialoghi->mostrati[0].titolo, QString("Errore"));
        QCOMPARE(dialoghi->mostrati[0].testo.trimmed(),
                 QString("Ragione Sociale Intermediario - campo non valido."));
        QVERIFY(Figlio<QLineEdit>(f, "torag")->hasFocus());
        Scrivi(Figlio<QLineEdit>(f, "torag"), "BANCA");
        QTest::mouseClick(Figlio<QPushButton>(f, "Cmd_Conferma"), Qt::LeftButton);
        QCOMPARE(dialoghi->mostrati.size(), 2);
        QCOMPARE(dialoghi->mostrati[1].testo.trimmed(),
                 QString("Indicare il comune della sede legale"));
        QVERIFY(Figlio<QLineEdit>(f, "vOSCOM")->hasFocus());
        // Nothing is written while any rule fails.
        QCOMPARE(Conta("DOPE"), 0);
        // Senza indirizzo né CAP il soggetto passa.
        Scrivi(Figlio<QLineEdit>(f, "vOSCOM"), "X");
        Scrivi(Figlio<QLineEdit>(f, "vOSPRO"), "XX");
        Scrivi(Figlio<QLineEdit>(f, "vOSSTA"), "IT");
        QTest::mouseClick(Figlio<QPushButton>(f, "Cmd_Conferma"), Qt::LeftButton);
        // The count stays at 2, so the third attempt showed no message.
        QCOMPARE(dialoghi->mostrati.size(), 2);
        QCOMPARE(Conta("DOPE"), 1);
    }

    // "Aggiungi" non sovrascrive: con il codice di un soggetto che c'è già il messaggio va
    // sul codice e nulla è scritto. Un codice non valido non fa domande prima del rifiuto.
    void aggiungiConIlCodiceDiUnAltro_data() {
        // Each row seeds a subject with that code and then tries to add a new one with the same
        // code.
        QTest::addColumn<QString>("codice");
        QTest::newRow("partita IVA") << "01234567897";
        QTest::newRow("codice non valido") << "0123456789";
    }
    void aggiungiConIlCodiceDiUnAltro() {
        QFETCH(QString, codice);
        Inserisci(codice, "1", "ZETA SPA");
        Apri();
        FOPC* f = Finestra();
        fa->AzioneTB2(Tasto::Aggiungi)->trigger();
        // All the other required fields are valid, so the duplicate code is the only reason for
        // the refusal.
        CompilaBanca(f, codice);
        QTest::mouseClick(Figlio<QPushButton>(f, "Cmd_Conferma"), Qt::LeftButton);
        QCOMPARE(dialoghi->mostrati.size(), 1);
        QCOMPARE(dialoghi->mostrati[0].titolo, QString("Errore"));
        QCOMPARE(dialoghi->mostrati[0].testo.trimmed(),
                 "Esiste già un soggetto obbligato con codice fiscale " + codice +
                     " (ZETA SPA): sceglierlo nell'elenco per modificarlo");
        QVERIFY(Figlio<QLineEdit>(f, "topiva")->hasFocus());
        QCOMPARE(Conta("DOPE"), 1);
        // The existing row keeps its description, so nothing was overwritten.
        QCOMPARE(db->c().Apri("SELECT ODES FROM DOPE").Campo(0).toString(), QString("ZETA SPA"));
        // The typed data stays in the detail, uppercased, for the user to correct.
        QCOMPARE(Figlio<QLineEdit>(f, "torag")->text(), QString("BANCA NUOVA"));
    }

    // La persona fisica mostrata si salva con il suo codice; con il codice di un altro
    // soggetto no.
    void personaFisicaConIlCodiceDiUnAltro() {
        // "BIANCHI" sorts before "ZETA SPA", so the natural person is the row shown when the
        // window opens.
        Inserisci("01234567897", "1", "ZETA SPA");
        Inserisci("BNCLCU80A01F205T", "0", "BIANCHI");
        Apri();
        FOPC* f = Finestra();
        QCOMPARE(Figlio<QLineEdit>(f, "topiva")->text(), QString("BNCLCU80A01F205T"));
        QVERIFY(Figlio<QLineEdit>(f, "topiva")->isEnabled());
        Scrivi(Figlio<QLineEdit>(f, "vONDT"), "01/01/1980");
        Scrivi(Figlio<QLineEdit>(f, "vONCOM"), "MILANO");
        Scrivi(Figlio<QLineEdit>(f, "vONPRO"), "MI");
        Scrivi(Figlio<QLineEdit>(f, "vONSTA"), "IT");
        // The detail now holds a complete natural person, but with the other subject's code.
        Scrivi(Figlio<QLineEdit>(f, "topiva"), "01234567897");
        QTest::mouseClick(Figlio<QPushButton>(f, "Cmd_Conferma"), Qt::LeftButton);
        QCOMPARE(dialoghi->mostrati.size(), 1);
        QVERIFY(dialoghi->mostrati[0].testo.contains("01234567897 (ZETA SPA)"));
        QVERIFY(Figlio<QLineEdit>(f, "topiva")->hasFocus());
        QCOMPARE(Conta("DOPE"), 2);
        // ONCOM still NULL shows that the refused attempt wrote nothing to BIANCHI either.
        QVERIFY(db->c().Apri("SELECT ONCOM FROM DOPE WHERE OSTP = '0'").Campo(0).isNull());

        Scrivi(Figlio<QLineEdit>(f, "topiva"), "BNCLCU80A01F205T");
        // With its own code back the same detail saves; the count of messages does not grow and no
        // row is added.
        QTest::mouseClick(Figlio<QPushButton>(f, "Cmd_Conferma"), Qt::LeftButton);
        QCOMPARE(dialoghi->mostrati.size(), 1);
        QCOMPARE(Conta("DOPE"), 2);
        QCOMPARE(db->c().Apri("SELECT ONCOM FROM DOPE WHERE OSTP = '0'").Campo(0).toString(),
                 QString("MILANO"));
    }

    // Un codice che non è un codice fiscale né una partita IVA: dopo le regole della
    // finestra, la domanda; "No" lascia tutto com'è, "Sì" salva.
    void codiceNonValido() {
        Apri();
        FOPC* f = Finestra();
        Scrivi(Figlio<QLineEdit>(f, "topiva"), "0123456789");
        // With only the code filled, a field rule fails first, so the first message is an error
        // and not the question.
        QTest::mouseClick(Figlio<QPushButton>(f, "Cmd_Conferma"), Qt::LeftButton);
        QCOMPARE(dialoghi->mostrati.size(), 1);
        QVERIFY(!dialoghi->mostrati[0].domanda);

        CompilaBanca(f, "0123456789");
        // The answer is set before the click that opens the question.
        dialoghi->Rispondi(Risposta::No);
        QTest::mouseClick(Figlio<QPushButton>(f, "Cmd_Conferma"), Qt::LeftButton);
        QCOMPARE(dialoghi->mostrati.size(), 2);
        const DialoghiProva::Mostrato domanda = dialoghi->mostrati[1];
        QVERIFY(domanda.domanda);
        QCOMPARE(domanda.testo,
                 QString("Il codice fiscale 0123456789 non risulta valido. Salvare comunque?"));
        // The question's default answer is No, so saving an invalid code needs an explicit Sì.
        QCOMPARE(domanda.predefinita, Risposta::No);
        QCOMPARE(Conta("DOPE"), 0);
        QVERIFY(Figlio<QLineEdit>(f, "topiva")->hasFocus());
        QCOMPARE(Figlio<QLineEdit>(f, "topiva")->text(), QString("0123456789"));
        QCOMPARE(Figlio<QLineEdit>(f, "torag")->text(), QString("BANCA NUOVA"));

        dialoghi->Rispondi(Risposta::Si);
        QTest::mouseClick(Figlio<QPushButton>(f, "Cmd_Conferma"), Qt::LeftButton);
        // The third entry in mostrati is the question answered Sì, after which the row is saved
        // and becomes the current subject.
        QCOMPARE(dialoghi->mostrati.size(), 3);
        QCOMPARE(Conta("DOPE"), 1);
        QCOMPARE(fa->Soggetto().codice, QString("0123456789"));
        // Il soggetto salvato con il suo codice: nessuna domanda.
        Scrivi(Figlio<QLineEdit>(f, "torag"), "BANCA CAMBIATA");
        QTest::mouseClick(Figlio<QPushButton>(f, "Cmd_Conferma"), Qt::LeftButton);
        QCOMPARE(dialoghi->mostrati.size(), 3);
        QCOMPARE(db->c().Apri("SELECT ODES FROM DOPE").Campo(0).toString(),
                 QString("BANCA CAMBIATA"));
    }

    // Nato all'estero: il comune di nascita scritto non si completa con un comune italiano
    // e all'uscita non cambia la provincia; lo stato resta quello del codice o dell'utente.
    void comuneDiNascitaAllEstero_data() {
        // With dalCodice the state comes from Rs3 reading the code, and the province is expected
        // to stay empty. Otherwise the test writes province "EE" and state "FR" itself.
        QTest::addColumn<bool>("dalCodice");
        QTest::addColumn<QString>("provincia");
        QTest::newRow("stato dal codice fiscale") << true << "";
        QTest::newRow("stato scritto") << false << "EE";
    }
    void comuneDiNascitaAllEstero() {
        QFETCH(bool, dalCodice);
        QFETCH(QString, provincia);
        // PARABIAGO shares its first letters with PARIGI, so typing key by key passes through
        // prefixes that match an Italian comune.
        db->c().Esegui("INSERT INTO T_COMUNI (COMUNE, PRO, CAP) VALUES ('PARABIAGO', 'MI', "
                       "'20015')");
        // Maps the code's Z110 to FR, which Rs3 needs in the dalCodice row.
        db->c().Esegui("INSERT INTO T_STATICF (key_tab, CD_STATO) VALUES ('Z110', 'FR')");
        Apri();
        FOPC* f = Finestra();
        QTest::mouseClick(Figlio<QRadioButton>(f, "o2"), Qt::LeftButton);
        Scrivi(Figlio<QLineEdit>(f, "topiva"), "DPNJNN70A01Z110Z");
        if (dalCodice) {
            QTest::mouseClick(Figlio<QPushButton>(f, "Rs3"), Qt::LeftButton);
        } else {
            Scrivi(Figlio<QLineEdit>(f, "vONPRO"), provincia);
            Scrivi(Figlio<QLineEdit>(f, "vONSTA"), "FR");
        }
        QCOMPARE(Figlio<QLineEdit>(f, "vONSTA")->text(), QString("FR"));
        Figlio<QLineEdit>(f, "vONCOM")->setFocus();
        // keyClicks sends the characters one at a time, so any completion on each keystroke would
        // show up in the text checked next.
        QTest::keyClicks(Figlio<QLineEdit>(f, "vONCOM"), "PARIGI");
        QCOMPARE(Figlio<QLineEdit>(f, "vONCOM")->text(), QString("PARIGI"));
        QCOMPARE(Figlio<QLineEdit>(f, "vONPRO")->text(), provincia);
        QCOMPARE(Figlio<QLineEdit>(f, "vONSTA")->text(), QString("FR"));
        // MILANO exists in T_COMUNI with province MI, yet with a foreign state leaving the field
        // only uppercases the text.
        Scrivi(Figlio<QLineEdit>(f, "vONCOM"), "milano");
        QTest::keyClick(Figlio<QLineEdit>(f, "vONCOM"), Qt::Key_Tab);
        QCOMPARE(Figlio<QLineEdit>(f, "vONCOM")->text(), QString("MILANO"));
        QCOMPARE(Figlio<QLineEdit>(f, "vONPRO")->text(), provincia);
        QCOMPARE(Figlio<QLineEdit>(f, "vONSTA")->text(), QString("FR"));
        QVERIFY(dialoghi->mostrati.isEmpty());
    }

    // setText skips the typing path, and Aggiorna is called directly to run the save checks on 31
    // February.
    void dataCheNonEUnaData() {
        Apri();
        FOPC* f = Finestra();
        QTest::mouseClick(Figlio<QRadioButton>(f, "o2"), Qt::LeftButton);
        Figlio<QLineEdit>(f, "topiva")->setText("X");
        Figlio<QLineEdit>(f, "vOCOG")->setText("A");
        Figlio<QLineEdit>(f, "vONOME")->setText("B");
        Figlio<QLineEdit>(f, "vONCOM")->setText("C");
        Figlio<QLineEdit>(f, "vONPRO")->setText("D");
        Figlio<QLineEdit>(f, "vONSTA")->setText("IT");
        Figlio<QLineEdit>(f, "vONDT")->setText("31/02/1965");
        f->Aggiorna();
        QVERIFY(!f->DatiValidi);
        // last() is used because only the final message matters here, and 31 February must be
        // rejected as a date.
        QCOMPARE(dialoghi->mostrati.last().testo.trimmed(), QString("Data non valida"));
        QCOMPARE(Conta("DOPE"), 0);
    }

    void codiceDisabilitatoDallaNonPersonaFisica() {
        // "A BANCA" sorts first, so the window opens on the non-natural person.
        Inserisci("PNF1", "1", "A BANCA");
        Inserisci("PF1", "0", "B PERSONA");
        Apri();
        FOPC* f = Finestra();
        QCOMPARE(Figlio<QLineEdit>(f, "topiva")->text(), QString("PNF1"));
        QVERIFY(!Figlio<QLineEdit>(f, "topiva")->isEnabled());
        // The detail follows the selection asynchronously, so QTRY_COMPARE waits for it.
        QTest::keyClick(Figlio<ListaVista>(f, "LVOpe"), Qt::Key_Down);
        QTRY_COMPARE(Figlio<QLineEdit>(f, "topiva")->text(), QString("PF1"));
        QVERIFY(Figlio<QRadioButton>(f, "o2")->isChecked());
        // The code stays disabled on the natural person too, because the window opened on a
        // non-natural person.
        QVERIFY(!Figlio<QLineEdit>(f, "topiva")->isEnabled());
        QCOMPARE(Figlio<QLineEdit>(f, "vOCOG")->text(), QString("B PERSONA"));
        // Inserisci never sets ONDT, so the birth date is empty.
        QVERIFY(Figlio<QLineEdit>(f, "vONDT")->text().isEmpty());
    }

    void personaFisicaPrimaLasciaIlCodiceAbilitato() {
        Inserisci("PF1", "0", "A PERSONA");
        Apri();
        QVERIFY(Figlio<QLineEdit>(Finestra(), "topiva")->isEnabled());
        // The name joins OCOG "A PERSONA" and ONOME "N" from Inserisci.
        QCOMPARE(fa->Soggetto().nome, QString("A PERSONA N"));
    }

    // Il dettaglio segue l'evidenza con ogni tasto; senza modifiche nessuna domanda.
    void dettaglioSegueLEvidenza() {
        TreSoggetti();
        Apri();
        FOPC* f = Finestra();
        auto* lista = Figlio<ListaVista>(f, "LVOpe");
        QVERIFY(!f->HaModifiche());
        // From A1: Down gives B2, End C3, Home A1. PageDown reaches C3 because the list has only
        // three rows, and Up goes back to B2.
        const QList<std::pair<Qt::Key, QString>> passi{{Qt::Key_Down, "B2"},
                                                       {Qt::Key_End, "C3"},
                                                       {Qt::Key_Home, "A1"},
                                                       {Qt::Key_PageDown, "C3"},
                                                       {Qt::Key_Up, "B2"}};
        for (const auto& [tasto, codice] : passi) {
            QTest::keyClick(lista, tasto);
            QTRY_COMPARE(Figlio<QLineEdit>(f, "topiva")->text(), codice);
            QCOMPARE(fa->Soggetto().codice, codice);
            QVERIFY(!f->HaModifiche());
            // A "*" in the detail title marks unsaved changes, so its absence confirms that only
            // navigation took place.
            QVERIFY(!Figlio<QGroupBox>(f, "dettaglio")->title().contains("*"));
        }
        QVERIFY(dialoghi->mostrati.isEmpty());
    }

    // Passare da PNF a PF non sposta i campi dei due tipi né i pulsanti.
    void campiFermiCambiandoTipo() {
        Apri();
        FOPC* f = Finestra();
        // These widgets belong to neither type frame, so they must keep their place when the frame
        // changes.
        const QStringList comuni{"topiva", "Rs3",     "o1",           "o2",
                                 "vOSIND", "vOSCOM",  "vOSPRO",       "vOSCAP",
                                 "vOSSTA", "rSTATO",  "vOOPZ",        "vTCOG",
                                 "vTNOME", "vTEMAIL", "Cmd_Conferma", "Cmd_Annulla"};
        auto posizioni = [&] {
            // Pending layout events are handled first, so the geometry read reflects the frame now
            // shown.
            QApplication::processEvents();
            QList<QRect> dove;
            for (const QString& nome : comuni) {
                auto* w = Figlio<QWidget>(f, nome);
                // Positions are mapped to f, so a move inside any parent container also counts as
                // a change.
                dove << QRect(w->mapTo(f, QPoint(0, 0)), w->size());
            }
            return dove;
        };
        const QList<QRect> pnf = posizioni();
        QTest::mouseClick(Figlio<QRadioButton>(f, "o2"), Qt::LeftButton);
        QVERIFY(Figlio<QGroupBox>(f, "FPF")->isVisible() &&
                !Figlio<QGroupBox>(f, "FPNF")->isVisible());
        QCOMPARE(posizioni(), pnf);
        QTest::mouseClick(Figlio<QRadioButton>(f, "o1"), Qt::LeftButton);
        QCOMPARE(posizioni(), pnf);
        // La ragione sociale sta dove comincia la cornice della persona fisica.
        QCOMPARE(Figlio<QGroupBox>(f, "FPNF")->mapTo(f, QPoint(0, 0)),
                 Figlio<QGroupBox>(f, "FPF")->mapTo(f, QPoint(0, 0)));
    }

    // Ogni via per lasciare il dettaglio modificato chiede; Sì salva, No lascia, Annulla resta.
    void lasciareIlDettaglioModificato_data() {
        // via names the way of leaving. It is a key, a click, a toolbar action, archivi or else
        // the objectName of a button in f.
        QTest::addColumn<QString>("via");
        // Stored as int and cast back to Risposta in the test.
        QTest::addColumn<int>("risposta");
        QTest::addColumn<QString>("poi"); // il codice mostrato dopo, se si lascia
        QTest::newRow("giù, Annulla") << "giù" << int(Risposta::Annulla) << "";
        // End from A1 with No: the change is dropped and C3 is shown.
        QTest::newRow("fine, No") << "fine" << int(Risposta::No) << "C3";
        QTest::newRow("pagina giù, Sì") << "pagina giù" << int(Risposta::Si) << "C3";
        // riga(1) is the centre of row 1, B2.
        QTest::newRow("clic, Sì") << "clic" << int(Risposta::Si) << "B2";
        QTest::newRow("clic, Annulla") << "clic" << int(Risposta::Annulla) << "";
        // Esc stays on the same row, so the subject shown afterwards is A1 again, saved or
        // reverted depending on the answer.
        QTest::newRow("Esc, No") << "Esc" << int(Risposta::No) << "A1";
        QTest::newRow("Esc, Sì") << "Esc" << int(Risposta::Si) << "A1";
        QTest::newRow("Annulla della finestra, Annulla")
            << "Cmd_Annulla" << int(Risposta::Annulla) << "";
        QTest::newRow("Annulla della barra, No") << "barra" << int(Risposta::No) << "A1";
        QTest::newRow("Annulla della barra, Sì") << "barra" << int(Risposta::Si) << "A1";
        QTest::newRow("Annulla della barra, Annulla") << "barra" << int(Risposta::Annulla) << "";
        // After Aggiungi with No the detail is empty, so the code is expected empty.
        QTest::newRow("Aggiungi, No") << "Aggiungi" << int(Risposta::No) << "";
        QTest::newRow("archivi, Annulla") << "archivi" << int(Risposta::Annulla) << "";
    }
    void lasciareIlDettaglioModificato() {
        QFETCH(QString, via);
        QFETCH(int, risposta);
        QFETCH(QString, poi);
        TreSoggetti();
        Apri();
        FOPC* f = Finestra();
        auto* lista = Figlio<ListaVista>(f, "LVOpe");
        Scrivi(Figlio<QLineEdit>(f, "torag"), "A1 CAMBIATA");
        QVERIFY(f->HaModifiche());
        QVERIFY(Figlio<QGroupBox>(f, "dettaglio")->title().contains("*"));
        // The answer is set before the action that asks the question.
        dialoghi->Rispondi(Risposta(risposta));
        // Returns the centre of column 1 of row r, in viewport coordinates, for mouseClick.
        auto riga = [lista](int r) {
            return lista->visualRect(lista->model()->index(r, 1)).center();
        };
        if (via == "giù")
            QTest::keyClick(lista, Qt::Key_Down);
        else if (via == "fine")
            QTest::keyClick(lista, Qt::Key_End);
        else if (via == "pagina giù")
            QTest::keyClick(lista, Qt::Key_PageDown);
        else if (via == "clic")
            QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, riga(1));
        else if (via == "archivi")
            fa->ClicTB1(1);
        else if (via == "Esc")
            QTest::keyClick(Figlio<QLineEdit>(f, "torag"), Qt::Key_Escape);
        else if (via == "barra")
            fa->AzioneTB2(Tasto::Annulla)->trigger();
        else if (via == "Aggiungi")
            fa->AzioneTB2(Tasto::Aggiungi)->trigger();
        else
            QTest::mouseClick(Figlio<QPushButton>(f, via), Qt::LeftButton);
        // QTRY waits for the question; the processEvents and the second count then show that no
        // queued event opened another.
        QTRY_COMPARE(dialoghi->mostrati.size(), 1);
        QApplication::processEvents();
        QCOMPARE(dialoghi->mostrati.size(), 1);
        QVERIFY(dialoghi->mostrati[0].domanda);
        QCOMPARE(dialoghi->mostrati[0].testo, QString("Salvare le modifiche al soggetto A1?"));
        // Only Sì writes the new description to A1.
        QCOMPARE(db->c().Apri("SELECT ODES FROM DOPE WHERE OCOD = 'A1'").Campo(0).toString(),
                 QString(Risposta(risposta) == Risposta::Si ? "A1 CAMBIATA" : "A1"));
        // Annulla cancels leaving: the window, text, selection, modified state and current subject
        // all stay on A1.
        if (Risposta(risposta) == Risposta::Annulla) {
            // Si resta sul soggetto modificato, anche con l'evidenza.
            QCOMPARE(Finestra(), f);
            QCOMPARE(Figlio<QLineEdit>(f, "torag")->text(), QString("A1 CAMBIATA"));
            QCOMPARE(lista->RigaSelezionata(), 0);
            QVERIFY(f->HaModifiche() && Figlio<QGroupBox>(f, "dettaglio")->title().contains("*"));
            QCOMPARE(fa->Soggetto().codice, QString("A1"));
            return;
        }
        // Read again, because some ways of leaving can replace the child window.
        FOPC* dopo = Finestra();
        QVERIFY(!dopo->HaModifiche());
        QVERIFY(!Figlio<QGroupBox>(dopo, "dettaglio")->title().contains("*"));
        QCOMPARE(Figlio<QLineEdit>(dopo, "topiva")->text(), poi);
        if (!poi.isEmpty())
            QCOMPARE(Figlio<ListaVista>(dopo, "LVOpe")
                         ->Testo(Figlio<ListaVista>(dopo, "LVOpe")->RigaSelezionata(), 1),
                     poi);
        // With No and still on A1 the detail shows the stored description again, not the edited
        // one.
        if (Risposta(risposta) == Risposta::No && poi == "A1")
            QCOMPARE(Figlio<QLineEdit>(dopo, "torag")->text(), QString("A1"));
    }

    // Il clic su un'altra riga mentre la domanda è aperta (il rilascio del mouse arriva
    // dopo) non apre una seconda domanda.
    void unaDomandaPerVolta() {
        TreSoggetti();
        Apri();
        FOPC* f = Finestra();
        auto* lista = Figlio<ListaVista>(f, "LVOpe");
        Scrivi(Figlio<QLineEdit>(f, "torag"), "A1 CAMBIATA");
        dialoghi->Rispondi(Risposta::No);
        // durante runs while the question is open; it clicks row 1 (B2) to imitate a click that
        // arrives during the question.
        dialoghi->durante = [lista](const DialoghiProva::Mostrato&) {
            QTest::mouseClick(lista->viewport(), Qt::LeftButton, {},
                              lista->visualRect(lista->model()->index(1, 1)).center());
        };
        QTest::keyClick(lista, Qt::Key_End);
        // The detail ends on C3, the target of End, not on the B2 clicked during the question.
        QTRY_COMPARE(Figlio<QLineEdit>(f, "topiva")->text(), QString("C3"));
        QApplication::processEvents();
        QCOMPARE(dialoghi->mostrati.size(), 1);
        QVERIFY(!f->HaModifiche());
    }

    // Un salvataggio che non passa i controlli lascia il dettaglio com'è, con l'evidenza.
    void siConControlloNonSuperato() {
        TreSoggetti();
        Apri();
        FOPC* f = Finestra();
        auto* lista = Figlio<ListaVista>(f, "LVOpe");
        // An empty comune of the registered office makes A1 fail the checks when the Sì answer
        // tries to save it.
        Scrivi(Figlio<QLineEdit>(f, "vOSCOM"), "");
        dialoghi->Rispondi(Risposta::Si);
        QTest::keyClick(lista, Qt::Key_End);
        // The second message is the validation error shown after the Sì to the question.
        QTRY_COMPARE(dialoghi->mostrati.size(), 2);
        QCOMPARE(dialoghi->mostrati[1].testo.trimmed(),
                 QString("Indicare il comune della sede legale"));
        QApplication::processEvents();
        QCOMPARE(dialoghi->mostrati.size(), 2);
        // The failed save keeps the selection on row 0 and the detail on A1, still modified.
        QCOMPARE(lista->RigaSelezionata(), 0);
        QCOMPARE(Figlio<QLineEdit>(f, "topiva")->text(), QString("A1"));
        QVERIFY(f->HaModifiche());
        // La finestra principale non la sostituisce, né esce.
        dialoghi->Rispondi(Risposta::Annulla);
        // A new question, answered Annulla, keeps f in place and raises the count to 3.
        fa->ClicTB1(1);
        QCOMPARE(Finestra(), f);
        QCOMPARE(dialoghi->mostrati.size(), 3);
    }

    // Un soggetto nuovo a metà: la domanda lo chiama così; No torna alla riga evidenziata.
    void nuovoSoggettoAMeta() {
        TreSoggetti();
        Apri();
        FOPC* f = Finestra();
        fa->AzioneTB2(Tasto::Aggiungi)->trigger();
        // A fresh Aggiungi counts as unmodified until something is typed.
        QVERIFY(!f->HaModifiche());
        Scrivi(Figlio<QLineEdit>(f, "topiva"), "NUOVO");
        QTest::mouseClick(Figlio<QRadioButton>(f, "o2"), Qt::LeftButton);
        QVERIFY(f->HaModifiche());
        dialoghi->Rispondi(Risposta::No);
        // Esc with No drops the half-made subject and returns to the highlighted row, A1.
        QTest::keyClick(Figlio<QLineEdit>(f, "topiva"), Qt::Key_Escape);
        QCOMPARE(dialoghi->mostrati.size(), 1);
        QCOMPARE(dialoghi->mostrati[0].testo, QString("Salvare le modifiche al nuovo soggetto?"));
        QCOMPARE(Figlio<QLineEdit>(f, "topiva")->text(), QString("A1"));
        QVERIFY(!f->HaModifiche());
        // The Elimina action is enabled again because a stored subject is shown.
        QVERIFY(fa->AzioneTB2(Tasto::Elimina)->isEnabled());
        QCOMPARE(Conta("DOPE"), 3);
    }

    void datiDalCodiceFiscale() {
        Apri();
        FOPC* f = Finestra();
        // Lowercase on purpose; Rs3 is expected to uppercase the code.
        Figlio<QLineEdit>(f, "topiva")->setText("zzzkkk75e41f205v");
        // With o1 checked, Rs3 leaves the birth fields empty; they are filled only after o2.
        QTest::mouseClick(Figlio<QPushButton>(f, "Rs3"), Qt::LeftButton);
        QVERIFY(Figlio<QLineEdit>(f, "vONDT")->text().isEmpty());
        QTest::mouseClick(Figlio<QRadioButton>(f, "o2"), Qt::LeftButton);
        QTest::mouseClick(Figlio<QPushButton>(f, "Rs3"), Qt::LeftButton);
        QCOMPARE(Figlio<QLineEdit>(f, "topiva")->text(), QString("ZZZKKK75E41F205V"));
        QCOMPARE(Figlio<QLineEdit>(f, "vONDT")->text(), QString("01/05/1975"));
        QCOMPARE(Figlio<QLineEdit>(f, "vONCOM")->text(), QString("MILANO"));
        QCOMPARE(Figlio<QLineEdit>(f, "vONPRO")->text(), QString("MI"));
        QCOMPARE(Figlio<QLineEdit>(f, "vONSTA")->text(), QString("IT"));

        // Nato all'estero: lo stato dal codice catastale, nessun comune italiano.
        db->c().Esegui("INSERT INTO T_STATICF (key_tab, CD_STATO) VALUES ('Z114', 'GB')");
        // The DTAB row supplies the description used as the tooltip of vONSTA.
        db->c().Esegui("INSERT INTO DTAB (TIPO, COD, DES) VALUES ('STA', 'GB', 'REGNO UNITO')");
        Figlio<QLineEdit>(f, "topiva")->setText("prtlcu33e10z114w");
        QTest::mouseClick(Figlio<QPushButton>(f, "Rs3"), Qt::LeftButton);
        QCOMPARE(Figlio<QLineEdit>(f, "vONDT")->text(), QString("10/05/1933"));
        QCOMPARE(Figlio<QLineEdit>(f, "vONCOM")->text(), QString());
        QCOMPARE(Figlio<QLineEdit>(f, "vONPRO")->text(), QString());
        QCOMPARE(Figlio<QLineEdit>(f, "vONSTA")->text(), QString("GB"));
        QCOMPARE(Figlio<QLineEdit>(f, "vONSTA")->toolTip(), QString("REGNO UNITO"));
        // Uno stato estero che la tabella non conosce: lo stato resta da indicare.
        Figlio<QLineEdit>(f, "topiva")->setText("XXXYYY80A31Z999D");
        QTest::mouseClick(Figlio<QPushButton>(f, "Rs3"), Qt::LeftButton);
        QCOMPARE(Figlio<QLineEdit>(f, "vONSTA")->text(), QString());
        QVERIFY(dialoghi->mostrati.isEmpty());
    }

    void eliminazione() {
        // A1 has one row in DANA and one in DSTO, so the first total is 2 plus 1 plus 1, which is
        // 4.
        Inserisci("A1", "1", "A1");
        Inserisci("B2", "1", "B2");
        db->c().Esegui("INSERT INTO DANA (OCOD, APROG) VALUES ('A1', 1)");
        db->c().Esegui("INSERT INTO DSTO (OCOD, APROG) VALUES ('A1', 1)");
        Apri();
        FOPC* f = Finestra();
        // The first deletion is stopped at the first question.
        dialoghi->Rispondi(Risposta::No);
        fa->AzioneTB2(Tasto::Elimina)->trigger();
        // For the second deletion Sì answers the first question and No the second, so three
        // messages in all and no rows removed.
        dialoghi->Rispondi(Risposta::Si);
        dialoghi->Rispondi(Risposta::No);
        fa->AzioneTB2(Tasto::Elimina)->trigger();
        QCOMPARE(Conta("DOPE") + Conta("DANA") + Conta("DSTO"), 4);
        QCOMPARE(dialoghi->mostrati.size(), 3);
        QCOMPARE(dialoghi->mostrati[0].titolo, QString("Richiesta conferma"));
        QCOMPARE(dialoghi->mostrati[0].icona, Icona::Informazione);
        QCOMPARE(dialoghi->mostrati[0].predefinita, Risposta::No);
        QCOMPARE(dialoghi->mostrati[2].testo,
                 QString("Con questa Eliminazione verranno cancellate TUTTI I BENEFICIARI E TUTTE "
                         "LE COMUNICAZIONI di questo intermediario. Confermi?"));

        // Two Sì answers go through both questions; A1 and its DANA and DSTO rows go, and B2
        // becomes current.
        dialoghi->Rispondi(Risposta::Si);
        dialoghi->Rispondi(Risposta::Si);
        fa->AzioneTB2(Tasto::Elimina)->trigger();
        QCOMPARE(Conta("DOPE"), 1);
        QCOMPARE(Conta("DANA") + Conta("DSTO"), 0);
        QCOMPARE(fa->Soggetto().codice, QString("B2"));
        QCOMPARE(Figlio<ListaVista>(f, "LVOpe")->Righe(), 1);

        // I documenti del soggetto, contati nella seconda domanda, se ne vanno con lui.
        for (int id : {1, 2})
            db->c().Esegui("INSERT INTO DDOC (IDDOC, OCOD, NOME, DIMENSIONE, IDREG) "
                           "VALUES (?, 'B2', 'ricevuta.pdf', 0, 0)",
                           {id});
        // The two DDOC rows for B2 are counted in the second question's text and removed with the
        // subject.
        dialoghi->Rispondi(Risposta::Si);
        dialoghi->Rispondi(Risposta::Si);
        fa->AzioneTB2(Tasto::Elimina)->trigger();
        QVERIFY(dialoghi->mostrati.constLast().testo.endsWith(
            "intermediario. Saranno eliminati anche 2 documenti. Confermi?"));
        QCOMPARE(Conta("DDOC"), 0);
        QCOMPARE(Figlio<ListaVista>(f, "LVOpe")->Righe(), 0);
        QVERIFY(fa->Soggetto().codice.isEmpty());
        // With the list empty the detail clears, and the code field is enabled for a new entry.
        QVERIFY(Figlio<QLineEdit>(f, "topiva")->isEnabled() &&
                Figlio<QLineEdit>(f, "topiva")->text().isEmpty());
    }

    // Dopo "Aggiungi" e un salvataggio rifiutato il dettaglio non mostra il soggetto di
    // prima: "Elimina" non deve cancellarlo.
    void eliminaNonCancellaIlSoggettoNonMostrato() {
        Inserisci("A1", "1", "A1");
        db->c().Esegui("INSERT INTO DANA (OCOD, APROG) VALUES ('A1', 1)");
        Apri();
        FOPC* f = Finestra();
        QCOMPARE(fa->Soggetto().codice, QString("A1"));
        // Aggiungi clears the detail, and the empty Conferma below produces one error, leaving no
        // subject shown.
        fa->AzioneTB2(Tasto::Aggiungi)->trigger();
        QTest::mouseClick(Figlio<QPushButton>(f, "Cmd_Conferma"), Qt::LeftButton);
        QCOMPARE(dialoghi->mostrati.size(), 1);
        // Elimina stays enabled, so the test checks what it does with nothing shown.
        QVERIFY(fa->AzioneTB2(Tasto::Elimina)->isEnabled());
        dialoghi->Rispondi(Risposta::Si);
        dialoghi->Rispondi(Risposta::Si);
        fa->AzioneTB2(Tasto::Elimina)->trigger();
        QCOMPARE(Conta("DOPE"), 1);
        QCOMPARE(Conta("DANA"), 1);
        // Only one more message appeared, and it reports that no subject is selected; DOPE and
        // DANA keep their rows.
        QCOMPARE(dialoghi->mostrati.size(), 2);
        QVERIFY2(dialoghi->mostrati.last().testo.contains("Nessun soggetto obbligato"),
                 qPrintable(dialoghi->mostrati.last().testo));
    }

    void comunicazioneDalSoggettoCorrente() {
        Inserisci("A1", "1", "A1");
        InserisciBeneficiario(db->c(), "A1", 1);
        // Lo stato di nascita del beneficiario di prova deve essere nella tabella.
        db->c().Esegui("INSERT INTO DTAB (TIPO, COD, DES) VALUES ('STA', 'DE', 'GERMANIA')");
        Apri();
        // QTemporaryDir deletes the folder and the file written into it when the test returns.
        QTemporaryDir uscita;
        dialoghi->DaiFile(uscita.path() + "/c.TXT");
        // The callback runs on the FCrea window: it checks that the code shown is A1 and presses
        // Cmd_Crea. QVERIFY there only returns from the lambda.
        QuandoSiApre([](QWidget* finestra) {
            auto* crea = qobject_cast<FCrea*>(finestra);
            QVERIFY(crea);
            QCOMPARE(Figlio<QLabel>(crea, "vPIVA")->text(), QString("A1"));
            QTest::mouseClick(Figlio<QPushButton>(crea, "Cmd_Crea"), Qt::LeftButton);
        });
        // The bar is put in the Libera state before Crea is triggered.
        fa->ImpostaTB2(StatoBarra::Libera);
        fa->AzioneTB2(Tasto::Crea)->trigger();
        QVERIFY(QFile::exists(uscita.path() + "/c.TXT"));
        // Dopo la creazione si torna all'elenco dei soggetti, aperto di nuovo.
        QTRY_VERIFY(Finestra());
        QCOMPARE(fa->Soggetto().codice, QString("A1"));
        // ADACO is read from the only DANA row, the one inserted by InserisciBeneficiario.
        QCOMPARE(db->c().Apri("SELECT ADACO FROM DANA").Campo(0).toString(), QString("0"));
    }

    void doppioClicApreIBeneficiari() {
        Inserisci("A1", "1", "A1");
        Apri();
        FOPC* f = Finestra();
        // Column 1 of row 0 holds the code A1.
        const QRect primo = Figlio<ListaVista>(f, "LVOpe")
                                ->visualRect(Figlio<ListaVista>(f, "LVOpe")->model()->index(0, 1));
        // Finché la finestra dei beneficiari non c'è, il doppio clic lascia i soggetti.
        QTest::mouseDClick(Figlio<ListaVista>(f, "LVOpe")->viewport(), Qt::LeftButton, {},
                           primo.center());
        // The double click before the registration below leaves the subject window in place.
        QCOMPARE(fa->Figlio(), f);
        // A minimal Beneficiari window: it only reports its kind and loads nothing.
        struct Beneficiari : FinestraArchivio {
            using FinestraArchivio::FinestraArchivio;
            FinestraDiArchivio Quale() const override { return FinestraDiArchivio::Beneficiari; }
            void Carica() override {}
        };
        fa->RegistraFinestra(FinestraDiArchivio::Beneficiari,
                             [this] { return new Beneficiari(*ctx); });
        const QRect riga = Figlio<ListaVista>(f, "LVOpe")
                               ->visualRect(Figlio<ListaVista>(f, "LVOpe")->model()->index(0, 1));
        // The single click selects the row before the double click.
        QTest::mouseClick(Figlio<ListaVista>(f, "LVOpe")->viewport(), Qt::LeftButton, {},
                          riga.center());
        QTest::mouseDClick(Figlio<ListaVista>(f, "LVOpe")->viewport(), Qt::LeftButton, {},
                           riga.center());
        QCOMPARE(fa->ArchivioCorrente(), Archivio::Beneficiari);
        QCOMPARE(fa->Soggetto().codice, QString("A1"));
        QCOMPARE(fa->Figlio()->Quale(), FinestraDiArchivio::Beneficiari);
        // The window count is checked with QTRY, since the old window may be closed after the
        // switch.
        QTRY_COMPARE(fa->area()->subWindowList().size(), 1);
    }

    // Invio sul soggetto scelto apre i suoi beneficiari, come il doppio clic.
    void invioSulSoggettoApreIBeneficiari() {
        Inserisci("A1", "1", "A1");
        Apri();
        FOPC* f = Finestra();
        // Return is sent to the list, not to a field of the detail.
        Figlio<ListaVista>(f, "LVOpe")->setFocus();
        QTest::keyClick(Figlio<ListaVista>(f, "LVOpe"), Qt::Key_Return);
        QCOMPARE(fa->ArchivioCorrente(), Archivio::Beneficiari);
        QCOMPARE(fa->Figlio()->Quale(), FinestraDiArchivio::Beneficiari);
    }

    // Una data sbagliata dà un solo messaggio: il messaggio che prende il fuoco non è
    // un'uscita dal campo.
    void unSoloMessaggioPerUnaDataSbagliata() {
        Apri();
        FOPC* f = Finestra();
        QTest::mouseClick(Figlio<QRadioButton>(f, "o2"), Qt::LeftButton);
        // Il messaggio vero prende il fuoco: il campo lo perde per l'attivazione di
        // un'altra finestra, come fa il sistema a finestre.
        dialoghi->durante = [this, f](const DialoghiProva::Mostrato&) {
            if (dialoghi->mostrati.size() > 1)
                return;
            QFocusEvent uscita(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
            QApplication::sendEvent(Figlio<QLineEdit>(f, "vONDT"), &uscita);
        };
        Scrivi(Figlio<QLineEdit>(f, "vONDT"), "31/02/1965");
        QTest::keyClick(Figlio<QLineEdit>(f, "vONDT"), Qt::Key_Tab);
        // The focus-out caused by the message must not run the date check again, so one message
        // appears and focus returns to vONDT.
        QCOMPARE(dialoghi->mostrati.size(), 1);
        QCOMPARE(dialoghi->mostrati[0].testo.trimmed(), QString("Data non valida"));
        QVERIFY(Figlio<QLineEdit>(f, "vONDT")->hasFocus());
    }

    // Invio su un pulsante del dettaglio lo preme, e non salva il soggetto.
    void invioSuUnPulsante_data() {
        // pulsante is the button's objectName, and dialogo is the objectName of the window
        // expected to open, or empty when none opens.
        QTest::addColumn<QString>("pulsante");
        QTest::addColumn<QString>("dialogo");
        QTest::newRow("Calendario") << "rdata"
                                    << "FCale";
        QTest::newRow("Ricerca dello stato") << "rSTATO"
                                             << "FTAB";
        // Rs3 opens no window; it fills the birth fields from the code set below.
        QTest::newRow("Ricerca del codice fiscale") << "Rs3"
                                                    << "";
    }
    void invioSuUnPulsante() {
        QFETCH(QString, pulsante);
        QFETCH(QString, dialogo);
        Apri();
        FOPC* f = Finestra();
        QTest::mouseClick(Figlio<QRadioButton>(f, "o2"), Qt::LeftButton);
        Figlio<QLineEdit>(f, "topiva")->setText("ZZZKKK75E41F205V");
        Figlio<QLineEdit>(f, "torag")->setText("BANCA");
        QString aperto;
        if (!dialogo.isEmpty())
            QuandoSiApre([&aperto](QWidget* finestra) {
                aperto = finestra->objectName();
                QTest::keyClick(finestra, Qt::Key_Escape);
            });
        auto* bersaglio = f->findChild<QPushButton*>(pulsante);
        bersaglio->setFocus();
        // Return on a focused button presses it instead of confirming the detail, so DOPE stays
        // empty.
        QTest::keyClick(bersaglio, Qt::Key_Return);
        QCOMPARE(aperto, dialogo);
        if (dialogo.isEmpty())
            QCOMPARE(Figlio<QLineEdit>(f, "vONDT")->text(), QString("01/05/1975"));
        QCOMPARE(Conta("DOPE"), 0);
        QVERIFY(dialoghi->mostrati.isEmpty());
    }
};

// The moc include below is needed because TestFOPC declares Q_OBJECT inside this .cpp file.
QTEST_MAIN(TestFOPC)
#include "tst_fopc.moc"
