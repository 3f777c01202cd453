/*
 * Qt Test cases for the field helpers: centring of messages, error signalling with a dialog, date
 * checking, table descriptions, operations on every field of a window, focus colours and the text
 * filter. Dialogs go through a DialoghiProva bound to the test's ContestoFinestre, which records
 * each shown message and runs the `durante` callback while it is open. Tests that depend on focus
 * first show their window and wait for it to become active, because Qt gives keyboard focus only
 * inside the active window.
 */
#include "interfaccia/campi.h"
#include "interfaccia/colori.h"
#include "interfaccia/contestofinestre.h"
#include "interfaccia/testovalido.h"
#include "supporto/bancadatiprova.h"
#include "supporto/dialoghiprova.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Creation options for the sqlite test database used by descrizioniDelleTabelle.
const OpzioniCreazione SenzaRiferimenti{false, false};

// Una finestra con un campo per tipo, alcuni dentro una cornice.
struct Finestra {
    QWidget w;
    // Spaces on both sides let the tests tell which side each helper trims.
    QLineEdit* testo = new QLineEdit("  ciao mondo  ", &w);
    QGroupBox* cornice = new QGroupBox("cornice", &w);
    // A field inside the group box checks that the helpers reach nested children, not only direct
    // ones.
    QLineEdit* dentro = new QLineEdit(" dentro", cornice);
    QComboBox* scelta = new QComboBox(cornice);
    QCheckBox* casella = new QCheckBox("casella", cornice);
    QRadioButton* uno = new QRadioButton("uno", cornice);
    QRadioButton* due = new QRadioButton("due", cornice);
    QPushButton* pulsante = new QPushButton("ok", &w);

    Finestra() {
        auto* l = new QVBoxLayout(cornice);
        for (QWidget* x : std::initializer_list<QWidget*>{dentro, scelta, casella, uno, due})
            l->addWidget(x);
        auto* esterno = new QVBoxLayout(&w);
        esterno->addWidget(testo);
        esterno->addWidget(cornice);
        esterno->addWidget(pulsante);
        // Only an editable combo box keeps edit text, so this must come before setEditText; the
        // leading spaces are what TogliSpaziSinistra has to remove.
        scelta->setEditable(true);
        scelta->addItems({"Prima Comunicazione", "Correzione"});
        scelta->setEditText("  Prima");
        // Both start checked so AzzeraCaselle and PulisciCampi have something to reset.
        casella->setChecked(true);
        uno->setChecked(true);
    }
};

// Background colour of an input field, where the focus and error colours show.
QColor Sfondo(QWidget* w) {
    return w->palette().color(QPalette::Base);
}
// Foreground text colour, which is white while an error is signalled.
QColor Testo(QWidget* w) {
    return w->palette().color(QPalette::Text);
}

} // namespace

class TestCampi : public QObject {
    Q_OBJECT
    ContestoFinestre ctx;

private slots:
    // Padding expected on each side for a message of the given length; it shrinks as the message
    // grows and is zero at 50 characters, and the rows cover odd and even lengths and both
    // extremes.
    void messaggioCentrato_data() {
        QTest::addColumn<int>("lunghezza");
        QTest::addColumn<int>("spazi");
        QTest::newRow("15") << 15 << 42;
        QTest::newRow("16") << 16 << 42;
        QTest::newRow("49") << 49 << 26;
        QTest::newRow("1") << 1 << 50;
        QTest::newRow("50") << 50 << 0;
    }
    void messaggioCentrato() {
        QFETCH(int, lunghezza);
        QFETCH(int, spazi);
        // A message made only of x characters, so only its length matters.
        const QString messaggio(lunghezza, 'x');
        QCOMPARE(MessaggioCentrato(messaggio),
                 QString(spazi, ' ') + messaggio + QString(spazi, ' '));
    }

    // Il messaggio prende il fuoco come una finestra vera: il campo resta rosso intanto.
    void segnalaErrore() {
        // Records each dialog shown through ctx and calls `durante` while that dialog is open.
        DialoghiProva dialoghi(ctx);
        QWidget finestra;
        auto* campo = new QLineEdit(&finestra);
        auto* altro = new QLineEdit(&finestra);
        new QVBoxLayout(&finestra);
        finestra.layout()->addWidget(campo);
        finestra.layout()->addWidget(altro);
        PreparaCampi(&finestra);
        finestra.show();
        QVERIFY(QTest::qWaitForWindowActive(&finestra));
        // Focus starts on the other field, so the test shows SegnalaErrore moving focus to the
        // field in error.
        altro->setFocus();
        dialoghi.durante = [&](const DialoghiProva::Mostrato&) {
            // A focus-out while the dialog is up must not bring back the normal colours: the field
            // stays red with white text.
            QFocusEvent uscita(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
            QApplication::sendEvent(campo, &uscita);
            QCOMPARE(Sfondo(campo), QColor(Qt::red));
            QCOMPARE(Testo(campo), QColor(Qt::white));
            QVERIFY(campo->hasFocus());
        };
        SegnalaErrore(ctx, campo, "Data non valida");
        QCOMPARE(dialoghi.mostrati.size(), 1);
        QCOMPARE(dialoghi.mostrati[0].titolo, QString("Errore"));
        // "Data non valida" is 15 characters long, so the text carries 42 spaces on each side, as
        // in row 15 of messaggioCentrato.
        QCOMPARE(dialoghi.mostrati[0].testo,
                 QString(42, ' ') + "Data non valida" + QString(42, ' '));
        QCOMPARE(dialoghi.mostrati[0].icona, Icona::Nessuna);
        // Once the dialog closes, the field keeps focus and so shows the focus background instead
        // of the error colours.
        QCOMPARE(Sfondo(campo), ColoreFuoco());
        QVERIFY(Testo(campo) != QColor(Qt::white));
        QVERIFY(campo->hasFocus());
    }

    void controlloDeiCampiData_data() {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QString>("dopo");
        QTest::addColumn<bool>("errore");
        // Six digits become a day/month/year date with a four-digit year and no dialog; an
        // impossible date such as 30 February is left as typed and raises exactly one dialog.
        QTest::newRow("normalizzata") << "010209"
                                      << "01/02/2009" << false;
        QTest::newRow("non valida") << "30/02/2008"
                                    << "30/02/2008" << true;
    }
    void controlloDeiCampiData() {
        QFETCH(QString, testo);
        DialoghiProva dialoghi(ctx);
        QLineEdit campo(testo);
        ControllaCampoData(ctx, &campo);
        QTEST(campo.text(), "dopo");
        QFETCH(bool, errore);
        QCOMPARE(dialoghi.mostrati.size(), errore ? 1 : 0);
    }

    void descrizioniDelleTabelle() {
        BancaDatiProva db("sqlite", &SenzaRiferimenti);
        auto conDb = db.NuovoContesto();
        // The row is written through the database's own connection and read back through a context
        // made from the same database.
        db.c().Esegui("INSERT INTO DTAB (TIPO, COD, DES) VALUES ('STA', 'IT', 'ITALIA')");
        QCOMPARE(DescrizioneTab(*conDb, "STA", "IT"), QString("ITALIA"));
        QCOMPARE(DescrizioneTab(*conDb, "STA", "XX"), QString(""));
        // A code containing an apostrophe returns an empty description instead of failing.
        QCOMPARE(DescrizioneTab(*conDb, "STA", "I'T"), QString(""));
        QLineEdit campo("it");
        // Lower-case "it" still finds the IT row; the field is left upper-cased and gets the
        // description as its tooltip.
        MostraDescrizione(*conDb, &campo, "STA");
        QCOMPARE(campo.text(), QString("IT"));
        QCOMPARE(campo.toolTip(), QString("ITALIA"));
        // Un campo vuoto non interroga il database (qui non c'è: sarebbe un errore).
        campo.clear();
        MostraDescrizione(ctx, &campo, "STA");
        QVERIFY(campo.toolTip().isEmpty());
    }

    void campiDellaFinestra() {
        Finestra f;
        // Leading spaces are removed from line edits at any depth and from the combo box's edit
        // text, while trailing ones stay.
        TogliSpaziSinistra(&f.w);
        QCOMPARE(f.testo->text(), QString("ciao mondo  "));
        QCOMPARE(f.dentro->text(), QString("dentro"));
        QCOMPARE(f.scelta->currentText(), QString("Prima"));

        f.testo->setText("  ciao  ");
        // Line edits are trimmed at both ends and upper-cased, while the combo box text is left as
        // it is.
        MaiuscoloCampi(&f.w);
        QCOMPARE(f.testo->text(), QString("CIAO"));
        QCOMPARE(f.scelta->currentText(), QString("Prima"));

        // Disabling reaches line edits, the check box, the radio buttons and the push button, but
        // not the combo box.
        AbilitaCampi(&f.w, false);
        for (QWidget* w :
             std::initializer_list<QWidget*>{f.testo, f.dentro, f.casella, f.uno, f.pulsante})
            QVERIFY(!w->isEnabled());
        QVERIFY(f.scelta->isEnabled());
        AbilitaCampi(&f.w, true);
        QVERIFY(f.dentro->isEnabled());

        // Only check boxes are cleared; the checked radio button keeps its state.
        AzzeraCaselle(&f.w);
        QVERIFY(!f.casella->isChecked());
        QVERIFY(f.uno->isChecked());

        f.casella->setChecked(true);
        // Clearing empties the text fields and the combo box text and unchecks both kinds of
        // button, including every radio button in the group.
        PulisciCampi(&f.w);
        QVERIFY(f.testo->text().isEmpty() && f.dentro->text().isEmpty());
        QVERIFY(f.scelta->currentText().isEmpty());
        QVERIFY(!f.casella->isChecked());
        QVERIFY(!f.uno->isChecked() && !f.due->isChecked());
        // Il gruppo resta esclusivo.
        f.due->setChecked(true);
        f.uno->setChecked(true);
        QVERIFY(!f.due->isChecked());
    }

    void coloriDelFuoco() {
        QWidget finestra;
        auto* a = new QLineEdit(&finestra);
        auto* b = new QLineEdit(&finestra);
        new QVBoxLayout(&finestra);
        finestra.layout()->addWidget(a);
        finestra.layout()->addWidget(b);
        // Hooks the focus changes of the window's fields: the focused field takes ColoreFuoco and
        // goes back to ColoreNormale when it loses focus.
        PreparaCampi(&finestra);
        finestra.show();
        QVERIFY(QTest::qWaitForWindowActive(&finestra));
        a->setFocus();
        QCOMPARE(Sfondo(a), ColoreFuoco());
        // Tab moves focus from a to b, so one key checks both the leaving colour and the entering
        // colour.
        QTest::keyClick(a, Qt::Key_Tab);
        QCOMPARE(Sfondo(a), ColoreNormale());
        QCOMPARE(Sfondo(b), ColoreFuoco());
        // Un campo disabilitato torna grigio come vuole lo stile, anche se ha avuto il fuoco.
        b->setEnabled(false);
        // The style's palette for b is the reference for the disabled colours.
        const QPalette stile = QApplication::palette(b);
        QCOMPARE(b->palette().color(QPalette::Disabled, QPalette::Base),
                 stile.color(QPalette::Disabled, QPalette::Base));
        QVERIFY(b->palette().color(QPalette::Disabled, QPalette::Base) != ColoreNormale());
    }

    void soloTestoCheIFilePortano() {
        QLineEdit campo;
        // The filter lets "è" and "€" through but drops the broken bar and the l with stroke, so
        // only the first two reach the text after ROSSI.
        LimitaTesto(&campo);
        campo.show();
        QTest::keyClicks(&campo, "ROSSI");
        QTest::sendKeyEvent(QTest::Click, &campo, Qt::Key_unknown, QString::fromUtf8("è"),
                            Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Click, &campo, Qt::Key_unknown, QString::fromUtf8("€"),
                            Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Click, &campo, Qt::Key_unknown, QString::fromUtf8("¦"),
                            Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Click, &campo, Qt::Key_unknown, QString::fromUtf8("ł"),
                            Qt::NoModifier);
        QCOMPARE(campo.text(), QString::fromUtf8("ROSSIè€"));
        // Accettabile refuses both kinds of line break, while an apostrophe and S with caron pass.
        QVERIFY(!ValidatoreTesto::Accettabile("a\nb"));
        QVERIFY(!ValidatoreTesto::Accettabile("a\rb"));
        QVERIFY(ValidatoreTesto::Accettabile(QString::fromUtf8("D'ANGELO Š")));
    }
};

QTEST_MAIN(TestCampi)
#include "tst_campi.moc"
