/*
 * Qt Test cases for CompletamentoComune, which completes a municipality name while it is typed and
 * fills the related fields when focus leaves it. A sqlite database shared by all tests holds a few
 * municipalities, read once into a record set ordered by name, so the first match for a prefix is
 * the first in alphabetical order. Each test builds a Caselle window and types into the name
 * field, then calls Esci to move focus away and checks what the exit step wrote. The CasellaComune
 * kind decides which related fields exist and when the province, postcode and state are written.
 */
#include "dati/recordset.h"
#include "interfaccia/comuni.h"
#include "supporto/bancadatiprova.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Options for the one sqlite database shared by every test of the class.
const OpzioniCreazione SenzaRiferimenti{false, false};

// A window with the name, province, postcode and state fields, plus a spare field that only takes
// focus away.
struct Caselle {
    QWidget finestra;
    QLineEdit* comune = new QLineEdit(&finestra);
    // The province starts as ZZ so a test can see whether completion wrote it.
    QLineEdit* provincia = new QLineEdit("ZZ", &finestra);
    QLineEdit* cap = new QLineEdit(&finestra);
    QLineEdit* stato = new QLineEdit(&finestra);
    QLineEdit* altro = new QLineEdit(&finestra);

    Caselle(RecordSet& comuni, CasellaComune tipo) {
        auto* l = new QVBoxLayout(&finestra);
        for (QLineEdit* c : {comune, provincia, cap, stato, altro})
            l->addWidget(c);
        // The completer gets only the fields its kind uses: birth has no postcode, and the
        // beneficiary's birth has neither province nor postcode, so those fields keep what they
        // hold.
        CaselleComune caselle{comune, provincia, cap, stato};
        if (tipo == CasellaComune::Nascita)
            caselle.cap = nullptr;
        if (tipo == CasellaComune::NascitaBeneficiario)
            caselle.provincia = caselle.cap = nullptr;
        new CompletamentoComune(comuni, tipo, caselle);
        finestra.show();
        // Waits for the window to be active so setFocus and the later focus change take effect.
        QVERIFY(QTest::qWaitForWindowActive(&finestra));
        comune->setFocus();
    }
    // Moving focus to the spare field triggers the completion done when the name field is left.
    void Esci() { altro->setFocus(); }
};

} // namespace

class TestComuni : public QObject {
    Q_OBJECT
    std::unique_ptr<BancaDatiProva> db;
    RecordSet comuni;

private slots:
    void initTestCase() {
        db = std::make_unique<BancaDatiProva>("sqlite", &SenzaRiferimenti);
        // Several names share a prefix (MIL, SANT'A, CANT), so the tests can see which one the
        // ordering puts first.
        for (const QStringList& r : QList<QStringList>{{"MILAZZO", "ME", "98057"},
                                                       {"MILANO", "MI", "20100"},
                                                       {"ROMA", "RM", "00100"},
                                                       {"SANT'ANTIOCO", "SU", "09017"},
                                                       {"SANT'ANGELO LODIGIANO", "LO", "26866"},
                                                       {"SANTA MARIA", "XX", "00000"},
                                                       {QString::fromUtf8("CANTÙ"), "CO", "22063"},
                                                       {"CANTELLO", "VA", "21050"}})
            db->c().Esegui("INSERT INTO T_COMUNI (COMUNE, PRO, CAP) VALUES (?, ?, ?)",
                           {r[0], r[1], r[2]});
        // The ordering decides the first match: MILANO comes before MILAZZO, and SANT'ANGELO
        // LODIGIANO before SANT'ANTIOCO.
        comuni = db->c().Apri("SELECT * From T_COMUNI ORDER BY T_COMUNI.COMUNE");
    }
    void cleanupTestCase() {
        // The record set is closed before the database it was opened on is released.
        comuni.Chiudi();
        db.reset();
    }

    void sedeLegale() {
        Caselle c(comuni, CasellaComune::SedeLegale);
        // MIL completes to MILANO with the added ANO selected from position 3, so the next key
        // replaces the suggestion; the province is filled at once, the postcode and state only on
        // leaving.
        QTest::keyClicks(c.comune, "MIL");
        QCOMPARE(c.comune->text(), QString("MILANO"));
        QCOMPARE(c.comune->selectionStart(), 3);
        QCOMPARE(c.comune->selectedText(), QString("ANO"));
        QCOMPARE(c.provincia->text(), QString("MI"));
        QVERIFY(c.cap->text().isEmpty() && c.stato->text().isEmpty());
        c.Esci();
        QCOMPARE(c.cap->text(), QString("20100"));
        QCOMPARE(c.stato->text(), QString("IT"));
    }

    void minuscoleEApostrofi() {
        Caselle c(comuni, CasellaComune::SedeLegale);
        // Lower-case input still matches, and the field shows the name in upper case.
        QTest::keyClicks(c.comune, "mila");
        QCOMPARE(c.comune->text(), QString("MILANO"));
        c.comune->clear();
        QTest::keyClicks(c.comune, "SANT'A");
        QCOMPARE(c.comune->text(), QString("SANT'ANGELO LODIGIANO"));
        // The selection starts right after the six typed characters of SANT'A.
        QCOMPARE(c.comune->selectionStart(), 6);
        QCOMPARE(c.provincia->text(), QString("LO"));
    }

    void tastiCheNonCompletano() {
        Caselle c(comuni, CasellaComune::SedeLegale);
        QTest::keyClicks(c.comune, "MIL");
        // Backspace only removes the selected ANO and does not complete again; Left moves the
        // cursor from 3 to 2 and Delete then removes the L, leaving MI.
        QTest::keyClick(c.comune, Qt::Key_Backspace);
        QCOMPARE(c.comune->text(), QString("MIL"));
        QTest::keyClick(c.comune, Qt::Key_Left);
        QTest::keyClick(c.comune, Qt::Key_Delete);
        QCOMPARE(c.comune->text(), QString("MI"));
        // No municipality starts with MIXY, so the text stays as typed.
        QTest::keyClicks(c.comune, "XY");
        QCOMPARE(c.comune->text(), QString("MIXY"));
        // Ctrl+V è una lettera: il completamento parte.
        c.comune->setText("ro");
        // Only the key release is sent, so completion runs on release: "ro" becomes ROMA.
        QTest::keyRelease(c.comune, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(c.comune->text(), QString("ROMA"));
    }

    // Ctrl+A e poi le lettere sostituiscono il nome (non "ROMAMIL…"), anche se Ctrl si
    // alza prima di A.
    void selezionaTuttoESostituisci_data() {
        QTest::addColumn<bool>("ctrlPrima");
        QTest::newRow("A poi Ctrl") << false;
        QTest::newRow("Ctrl poi A") << true;
    }
    void selezionaTuttoESostituisci() {
        QFETCH(bool, ctrlPrima);
        Caselle c(comuni, CasellaComune::SedeLegale);
        // RO completes to ROMA; End drops the selection, so only Ctrl+A can select the whole name.
        QTest::keyClicks(c.comune, "RO");
        QTest::keyClick(c.comune, Qt::Key_End);
        QCOMPARE(c.comune->text(), QString("ROMA"));
        QTest::keyPress(c.comune, Qt::Key_Control);
        QTest::keyPress(c.comune, Qt::Key_A, Qt::ControlModifier);
        if (ctrlPrima) {
            QTest::keyRelease(c.comune, Qt::Key_Control);
            QTest::keyRelease(c.comune, Qt::Key_A);
        } else {
            QTest::keyRelease(c.comune, Qt::Key_A, Qt::ControlModifier);
            QTest::keyRelease(c.comune, Qt::Key_Control);
        }
        // Whichever key is released first, Ctrl+A selects the whole name and typing MIL then
        // replaces it.
        QCOMPARE(c.comune->selectedText(), QString("ROMA"));
        QTest::keyClicks(c.comune, "MIL");
        QCOMPARE(c.comune->text(), QString("MILANO"));
        QCOMPARE(c.provincia->text(), QString("MI"));
    }

    void prefissoSconosciuto() {
        Caselle c(comuni, CasellaComune::SedeLegale);
        // QW matches nothing, so the name, province and postcode stay untouched both while typing
        // and on leaving.
        QTest::keyClicks(c.comune, "QW");
        QCOMPARE(c.comune->text(), QString("QW"));
        QCOMPARE(c.provincia->text(), QString("ZZ"));
        c.Esci();
        QCOMPARE(c.comune->text(), QString("QW"));
        QCOMPARE(c.provincia->text(), QString("ZZ"));
        QVERIFY(c.cap->text().isEmpty());
    }

    void luogoDiNascita() {
        Caselle c(comuni, CasellaComune::Nascita);
        // For birth, the province and the state are written while typing.
        QTest::keyClicks(c.comune, "RO");
        QCOMPARE(c.comune->text(), QString("ROMA"));
        QCOMPARE(c.provincia->text(), QString("RM"));
        QCOMPARE(c.stato->text(), QString("IT"));
        c.provincia->clear();
        c.stato->clear();
        // On leaving, the province is filled again from the name but the cleared state is not; the
        // postcode field was never given to the completer.
        c.Esci();
        QCOMPARE(c.provincia->text(), QString("RM"));
        QVERIFY(c.stato->text().isEmpty());
        QVERIFY(c.cap->text().isEmpty());
    }

    void nascitaDelBeneficiario_data() {
        QTest::addColumn<QString>("stato");
        QTest::addColumn<QString>("atteso");
        // Completion while typing happens only when the state is exactly IT; an empty state,
        // lower-case "it" and a foreign state all leave MIL as typed.
        QTest::newRow("IT") << "IT"
                            << "MILANO";
        QTest::newRow("vuoto") << ""
                               << "MIL";
        QTest::newRow("minuscolo") << "it"
                                   << "MIL";
        QTest::newRow("altro stato") << "DE"
                                     << "MIL";
    }
    void nascitaDelBeneficiario() {
        QFETCH(QString, stato);
        Caselle c(comuni, CasellaComune::NascitaBeneficiario);
        c.stato->setText(stato);
        QTest::keyClicks(c.comune, "MIL");
        QTEST(c.comune->text(), "atteso");
        QCOMPARE(c.provincia->text(), QString("ZZ"));
        // Whatever the state, leaving upper-cases a known name; the province stays ZZ because this
        // kind has no province field.
        c.comune->setText("roma");
        c.Esci();
        QCOMPARE(c.comune->text(), QString("ROMA"));
        QCOMPARE(c.provincia->text(), QString("ZZ"));
    }

    // Il luogo di nascita del soggetto si completa e si controlla solo per un comune
    // italiano: stato vuoto o "IT". Un nome scritto con uno stato estero resta com'è, con
    // la provincia e lo stato di prima.
    void nascitaDelSoggetto_data() {
        QTest::addColumn<QString>("stato");
        QTest::addColumn<QString>("completato");
        QTest::addColumn<QString>("provincia");
        QTest::addColumn<QString>("statoDopo");
        QTest::addColumn<QString>("provinciaUscita");
        QTest::newRow("vuoto") << ""
                               << "MILANO"
                               << "MI"
                               << "IT"
                               << "RM";
        QTest::newRow("IT") << "IT"
                            << "MILANO"
                            << "MI"
                            << "IT"
                            << "RM";
        QTest::newRow("estero") << "FR"
                                << "MIL"
                                << "ZZ"
                                << "FR"
                                << "ZZ";
    }
    void nascitaDelSoggetto() {
        QFETCH(QString, stato);
        Caselle c(comuni, CasellaComune::Nascita);
        c.stato->setText(stato);
        QTest::keyClicks(c.comune, "MIL");
        QTEST(c.comune->text(), "completato");
        QTEST(c.provincia->text(), "provincia");
        QTEST(c.stato->text(), "statoDopo");
        // The province is set back to ZZ so the exit check shows whether leaving fills it in from
        // ROMA.
        c.provincia->setText("ZZ");
        c.comune->setText("roma");
        c.Esci();
        QCOMPARE(c.comune->text(), QString("ROMA"));
        QTEST(c.provincia->text(), "provinciaUscita");
        QTEST(c.stato->text(), "statoDopo");
    }

    // Una lettera scritta in mezzo al nome: il cursore resta subito dopo, il completamento
    // cerca ciò che precede il cursore e non cancella le lettere che lo seguono.
    void letteraInMezzoAlNome_data() {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("testo");
        QTest::addColumn<int>("cursore");
        QTest::addColumn<char>("lettera");
        QTest::addColumn<QString>("dopo");
        QTest::addColumn<int>("cursoreDopo");
        QTest::addColumn<QString>("provincia");
        // Each row gives the kind, the starting text, the cursor position, the key typed, and the
        // expected text, cursor and province.
        const int sede = int(CasellaComune::SedeLegale);
        QTest::newRow("completa") << sede << "MIANO" << 2 << 'L' << "MILANO" << 3 << "MI";
        QTest::newRow("minuscole") << sede << "miano" << 2 << 'l' << "MILANO" << 3 << "MI";
        // The text before the cursor, MI, first matches MILANO, which is not the written MILAZZO,
        // so the text stays as typed and the province keeps ZZ.
        QTest::newRow("il primo comune non è quello scritto")
            << sede << "MLAZZO" << 1 << 'I' << "MILAZZO" << 2 << "ZZ";
        QTest::newRow("nessun comune") << sede << "ROMA" << 2 << 'X' << "ROXMA" << 3 << "ZZ";
        // Leading spaces are dropped: the L goes in at position 4, the result is MILANO, and the
        // cursor moves back by the two removed spaces to 3.
        QTest::newRow("spazi iniziali") << sede << "  MIANO" << 4 << 'L' << "MILANO" << 3 << "MI";
        QTest::newRow("nascita") << int(CasellaComune::Nascita) << "MIANO" << 2 << 'L' << "MILANO"
                                 << 3 << "MI";
        // Completion happens, but with no province field the province keeps ZZ.
        QTest::newRow("nascita del beneficiario") << int(CasellaComune::NascitaBeneficiario)
                                                  << "MIANO" << 2 << 'L' << "MILANO" << 3 << "ZZ";
    }
    void letteraInMezzoAlNome() {
        QFETCH(int, tipo);
        QFETCH(QString, testo);
        QFETCH(int, cursore);
        QFETCH(char, lettera);
        Caselle c(comuni, CasellaComune(tipo));
        // State IT lets the beneficiary kind complete as well.
        c.stato->setText("IT");
        c.comune->setText(testo);
        // Home and then the Right steps put the cursor at the given position before the key is
        // typed.
        QTest::keyClick(c.comune, Qt::Key_Home);
        for (int i = 0; i < cursore; ++i)
            QTest::keyClick(c.comune, Qt::Key_Right);
        QTest::keyClick(c.comune, lettera);
        QTEST(c.comune->text(), "dopo");
        QTEST(c.comune->cursorPosition(), "cursoreDopo");
        QVERIFY(!c.comune->hasSelectedText());
        QTEST(c.provincia->text(), "provincia");
    }

    void uscitaDallaSedeLegale_data() {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QString>("dopo");
        QTest::addColumn<QString>("cap");
        QTest::newRow("minuscolo") << "roma"
                                   << "ROMA"
                                   << "00100";
        // The accented Ù matches once upper-cased; a trailing space keeps ROMA from matching, so
        // the text stays and no postcode comes; empty text stays empty.
        QTest::newRow("accento") << QString::fromUtf8("cantù") << QString::fromUtf8("CANTÙ")
                                 << "22063";
        QTest::newRow("spazio finale") << "ROMA "
                                       << "ROMA "
                                       << "";
        QTest::newRow("vuoto") << ""
                               << ""
                               << "";
    }
    void uscitaDallaSedeLegale() {
        QFETCH(QString, testo);
        Caselle c(comuni, CasellaComune::SedeLegale);
        c.comune->setText(testo);
        c.Esci();
        QTEST(c.comune->text(), "dopo");
        QTEST(c.cap->text(), "cap");
        // Leaving must not leave a coloured background on the name field, whether or not a name
        // matched.
        QCOMPARE(c.comune->palette().color(QPalette::Base), QColor(Qt::white));
    }
};

QTEST_MAIN(TestComuni)
#include "tst_comuni.moc"
