#include "data/recordset.h"
#include "interfaccia/comuni.h"
#include "supporto/bancadatiprova.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

namespace {

const OpzioniCreazione SenzaRiferimenti{false, false};

struct Caselle {
    QWidget finestra;
    QLineEdit* comune = new QLineEdit(&finestra);
    QLineEdit* provincia = new QLineEdit("ZZ", &finestra);
    QLineEdit* cap = new QLineEdit(&finestra);
    QLineEdit* stato = new QLineEdit(&finestra);
    QLineEdit* altro = new QLineEdit(&finestra);

    Caselle(RecordSet& comuni, CasellaComune tipo) {
        auto* l = new QVBoxLayout(&finestra);
        for (QLineEdit* c : {comune, provincia, cap, stato, altro})
            l->addWidget(c);
        CaselleComune caselle{comune, provincia, cap, stato};
        if (tipo == CasellaComune::Nascita)
            caselle.cap = nullptr;
        if (tipo == CasellaComune::NascitaBeneficiario)
            caselle.provincia = caselle.cap = nullptr;
        new CompletamentoComune(comuni, tipo, caselle);
        finestra.show();
        QVERIFY(QTest::qWaitForWindowActive(&finestra));
        comune->setFocus();
    }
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
        comuni = db->c().Apri("SELECT * From T_COMUNI ORDER BY T_COMUNI.COMUNE");
    }
    void cleanupTestCase() {
        comuni.Chiudi();
        db.reset();
    }

    void sedeLegale() {
        Caselle c(comuni, CasellaComune::SedeLegale);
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
        QTest::keyClicks(c.comune, "mila");
        QCOMPARE(c.comune->text(), QString("MILANO"));
        c.comune->clear();
        QTest::keyClicks(c.comune, "SANT'A");
        QCOMPARE(c.comune->text(), QString("SANT'ANGELO LODIGIANO"));
        QCOMPARE(c.comune->selectionStart(), 6);
        QCOMPARE(c.provincia->text(), QString("LO"));
    }

    void tastiCheNonCompletano() {
        Caselle c(comuni, CasellaComune::SedeLegale);
        QTest::keyClicks(c.comune, "MIL");
        QTest::keyClick(c.comune, Qt::Key_Backspace);
        QCOMPARE(c.comune->text(), QString("MIL"));
        QTest::keyClick(c.comune, Qt::Key_Left);
        QTest::keyClick(c.comune, Qt::Key_Delete);
        QCOMPARE(c.comune->text(), QString("MI"));
        QTest::keyClicks(c.comune, "XY");
        QCOMPARE(c.comune->text(), QString("MIXY"));
        // Ctrl+V è una lettera: il completamento parte.
        c.comune->setText("ro");
        QTest::keyRelease(c.comune, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(c.comune->text(), QString("ROMA"));
    }

    void prefissoSconosciuto() {
        Caselle c(comuni, CasellaComune::SedeLegale);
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
        QTest::keyClicks(c.comune, "RO");
        QCOMPARE(c.comune->text(), QString("ROMA"));
        QCOMPARE(c.provincia->text(), QString("RM"));
        QCOMPARE(c.stato->text(), QString("IT"));
        c.provincia->clear();
        c.stato->clear();
        c.Esci();
        QCOMPARE(c.provincia->text(), QString("RM"));
        QVERIFY(c.stato->text().isEmpty());
        QVERIFY(c.cap->text().isEmpty());
    }

    void nascitaDelBeneficiario_data() {
        QTest::addColumn<QString>("stato");
        QTest::addColumn<QString>("atteso");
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
        c.comune->setText("roma");
        c.Esci();
        QCOMPARE(c.comune->text(), QString("ROMA"));
        QCOMPARE(c.provincia->text(), QString("ZZ"));
    }

    void uscitaDallaSedeLegale_data() {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QString>("dopo");
        QTest::addColumn<QString>("cap");
        QTest::newRow("minuscolo") << "roma"
                                   << "ROMA"
                                   << "00100";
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
        QCOMPARE(c.comune->palette().color(QPalette::Base), QColor(Qt::white));
    }
};

QTEST_MAIN(TestComuni)
#include "tst_comuni.moc"
