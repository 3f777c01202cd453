// L'importazione dei beneficiari aperta dal menu Funzioni della finestra principale, con la
// scelta del file data dalla prova.
#include "dati/contesto.h"
#include "fanap/fanap.h"
#include "fanap/fimporta.h"
#include "interfaccia/contestofinestre.h"
#include "interfaccia/listavista.h"
#include "principale/fa.h"
#include "principale/finestre.h"
#include "supporto/bancadatiprova.h"
#include "supporto/dialoghiprova.h"
#include "supporto/figlio.h"
#include "supporto/righeprova.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

namespace {

// Creation options shared by every test database built in Prepara.
const OpzioniCreazione SenzaRiferimenti{false, false};
// Code of the only soggetto: Righe filters DANA by it, and the form's label must show it.
const QString Ocod = "01234567890";

// Tre righe come le salva un foglio di calcolo: minuscole, accenti, un ";" fra virgolette,
// importi all'italiana. La terza non ha il tipo di pagamento: inclusa, viene segnalata.
const QByteArray Tre = "\xEF\xBB\xBF"
                       "ACF;ASTATO;ACOG;ANOME;TIPOSOG;ANASD;ANASCOM;ANASSTA;DCANNO;DCMESE;DCGIO;"
                       "DCVAL;DCIMPO;DCTIPO;ATP1;A1VIA;A1CITTA;A1STATO;IDCREDITO\r\n"
                       "DE4711;de;Müller;Hans;1;14/03/1961;München;DE;2008;6;30;eur;1.500,00;1;0;"
                       "Hauptstraße 1;Berlin;DE;IBAN: DE89\r\n"
                       "FR0815;FR;Dubois;Marie;1;02/05/1970;Lyon;FR;2008;12;31;EUR;1500;2;0;"
                       "\"12 rue Royale; bât. B\";Lyon;FR;IBAN: FR76\r\n"
                       "ES12;ES;García;Juan;1;;;ES;2008;;;EUR;820,5;;0;Calle Mayor 5;Madrid;ES;"
                       "\r\n";

// Texts of one preview row, column by column, in the order of the table's headers. The table is
// looked up again by object name on each access.
QStringList RigaAnteprima(const FImporta* f, int riga) {
    QStringList testi;
    for (int c = 0; c < Figlio<QTableWidget>(f, "Anteprima")->columnCount(); ++c)
        testi << Figlio<QTableWidget>(f, "Anteprima")->item(riga, c)->text();
    return testi;
}

} // namespace

// Each test builds its own database, window context, scripted dialogs and main window through
// Prepara, and cleanup destroys them. They are members so that the lambdas given to DalMenu can
// reach them.
class TestFImporta : public QObject {
    Q_OBJECT
    std::unique_ptr<BancaDatiProva> db;
    std::unique_ptr<ContestoFinestre> ctx;
    std::unique_ptr<DialoghiProva> dialoghi;
    std::unique_ptr<FA> fa;

    // Un soggetto con un beneficiario; la finestra principale mostra l'elenco dei soggetti.
    void Prepara(const QString& motore = "sqlite", bool soggetto = true) {
        db = std::make_unique<BancaDatiProva>(motore, &SenzaRiferimenti);
        // The window context comes from the database, so it is created after db and destroyed
        // before it in cleanup.
        ctx = db->NuovoContesto();
        if (soggetto) {
            InserisciSoggetto(db->c(), Ocod);
            InserisciBeneficiario(db->c(), Ocod, 1);
        }
        // DialoghiProva is bound to the context before the main window exists. File choices and
        // messages of every window opened later are then read back from titoliFile, filtriFile and
        // mostrati.
        dialoghi = std::make_unique<DialoghiProva>(*ctx);
        fa = std::make_unique<FA>(*ctx);
        RegistraFinestre(*ctx, *fa);
        fa->show();
        QVERIFY(QTest::qWaitForWindowActive(fa.get()));
        // Entra runs only once the window is active, so the menu and keyboard steps of the tests
        // reach it.
        fa->Entra();
    }

    // Writes the content byte for byte under the database folder and returns the path. A failed
    // open or a short write aborts the whole run with qFatal. Calling it again with the same name
    // overwrites the file, which erroreNellImportazione uses to change the file after the preview.
    QString File(const QByteArray& contenuto, const QString& nome = "beneficiari.csv") {
        const QString percorso = db->cartella() + "/" + nome;
        QFile f(percorso);
        if (!f.open(QIODevice::WriteOnly) || f.write(contenuto) != contenuto.size())
            qFatal("impossibile scrivere %s", qPrintable(percorso));
        return percorso;
    }

    // Rows of DANA for Ocod as "APROG ACOG ADACO AERR", ordered by APROG. After Prepara the first
    // entry is the beneficiary it inserted, so imported rows start at index 1.
    QStringList Righe() {
        QStringList righe;
        RecordSet rs = db->c().Apri(
            "SELECT APROG, ACOG, ADACO, AERR FROM DANA WHERE OCOD=? ORDER BY APROG", {Ocod});
        for (; !rs.Fine(); rs.Successivo())
            righe << QStringList{rs.Campo(0).toString(), rs.Campo(1).toString(),
                                 rs.Campo(2).toString(), rs.Campo(3).toString()}
                         .join(" ");
        return righe;
    }

    // Apre il menu Funzioni e preme la lettera della voce, come l'utente.
    void PremiVoce() {
        // Funzioni is taken as the menu of the first action in the menu bar.
        QMenu* funzioni = fa->menuBar()->actions().first()->menu();
        funzioni->popup(fa->mapToGlobal(QPoint(20, 20)));
        QTRY_VERIFY(funzioni->isVisible());
        QTest::keyClick(funzioni, Qt::Key_I);
        // Hides the menu in case the key left it open, so later steps do not find a popup on top.
        funzioni->hide();
    }

    // La voce apre la finestra; azione la guarda e la usa mentre è aperta.
    void DalMenu(const std::function<void(FImporta*)>& azione) {
        // ApriEUsa receives the menu press as the way to open FImporta, and azione as the work to
        // do while it is open.
        ApriEUsa<FImporta>([this] { PremiVoce(); }, azione);
    }

    // Sceglie il file con il pulsante, come l'utente.
    void Scegli(FImporta* f, const QString& percorso) {
        // The path is queued before the click, because the button asks DialoghiProva for the file
        // while it handles the click.
        dialoghi->DaiFile(percorso);
        QTest::mouseClick(Figlio<QPushButton>(f, "Scegli"), Qt::LeftButton);
    }

private slots:
    // Teardown in reverse order of creation: the main window, then the dialogs, then the context
    // and the database they were built on.
    void cleanup() {
        fa.reset();
        dialoghi.reset();
        ctx.reset();
        db.reset();
    }

    // Le righe mostrate come saranno scritte; "Importa" le scrive, dice quante sono e
    // porta all'archivio dei beneficiari.
    void importa_data() {
        // One row per database engine and per state of the Includi checkbox.
        QTest::addColumn<QString>("motore");
        QTest::addColumn<bool>("includi");
        QTest::addColumn<QStringList>("righe");
        QTest::addColumn<QString>("messaggio");
        for (const QString& m : Prova::Motori()) {
            // Without Includi every imported row has ADACO 0 and AERR 0. APROG runs 2, 3 and 4
            // because Prepara's beneficiary already holds 1.
            QTest::newRow(qPrintable(m + " senza includere"))
                << m << false << QStringList{"2 MÜLLER 0 0", "3 DUBOIS 0 0", "4 GARCÍA 0 0"}
                << "Beneficiari importati: 3";
            // With Includi, Müller and Dubois get ADACO 1. García has no DCTIPO, so it stays at
            // ADACO 0 with AERR 1, and the message counts 2 included and 1 flagged.
            QTest::newRow(qPrintable(m + " includendo"))
                << m << true << QStringList{"2 MÜLLER 1 0", "3 DUBOIS 1 0", "4 GARCÍA 0 1"}
                << "Beneficiari importati: 3\nInclusi nella prossima comunicazione: 2, "
                   "segnalati con errori: 1";
        }
    }
    void importa() {
        QFETCH(QString, motore);
        QFETCH(bool, includi);
        QFETCH(QStringList, righe);
        Prepara(motore);
        const QString percorso = File(Tre);
        DalMenu([&](FImporta* f) {
            QCOMPARE(f->windowTitle(), QString("Importa beneficiari"));
            QCOMPARE(Figlio<QLabel>(f, "Soggetto")->text(),
                     "Soggetto obbligato: " + Ocod + " - BANCA DI PROVA");
            // Importa stays disabled until a file has been examined.
            QVERIFY(!Figlio<QPushButton>(f, "Importa")->isEnabled());
            Scegli(f, percorso);
            QCOMPARE(dialoghi->titoliFile,
                     QStringList{"Indica il file CSV dei beneficiari da importare"});
            // The filter passed to the file dialog lists both lower- and upper-case extensions.
            QCOMPARE(dialoghi->filtriFile, QStringList{"File CSV (*.csv *.CSV);;Tutti i file (*)"});
            QCOMPARE(Figlio<QLineEdit>(f, "NomeFile")->text(), percorso);
            QCOMPARE(
                Figlio<QLabel>(f, "Riepilogo")->text(),
                QString(
                    "Codifica UTF-8, separatore \";\", righe di dati: 3. Come saranno scritte:"));
            QCOMPARE(Figlio<QTableWidget>(f, "Anteprima")->rowCount(), 3);
            QStringList titoli;
            for (int c = 0; c < Figlio<QTableWidget>(f, "Anteprima")->columnCount(); ++c)
                titoli << Figlio<QTableWidget>(f, "Anteprima")->horizontalHeaderItem(c)->text();
            QCOMPARE(titoli,
                     (QStringList{"Cognome", "Nome", "Codice fiscale estero", "Stato", "Nascita",
                                  "Anno", "Mese", "Giorno", "Valuta", "Importo"}));
            // The first row is shown normalized: surname and name in capitals, month 6 as "06",
            // "eur" as "EUR", and the amount kept as "1.500,00".
            QCOMPARE(RigaAnteprima(f, 0),
                     (QStringList{"MÜLLER", "HANS", "DE4711", "DE", "14/03/1961", "2008", "06",
                                  "30", "EUR", "1.500,00"}));
            // Empty fields in the file (birth date, month, day) stay empty, and "820,5" is shown
            // with two decimals as "820,50".
            QCOMPARE(RigaAnteprima(f, 2), (QStringList{"GARCÍA", "JUAN", "ES12", "ES", "", "2008",
                                                       "", "", "EUR", "820,50"}));
            // With no problems and no duplicates, the problem list and the duplicates checkbox are
            // both hidden.
            QVERIFY(Figlio<QPlainTextEdit>(f, "Problemi")->isHidden() &&
                    Figlio<QCheckBox>(f, "AncheDoppie")->isHidden());
            QVERIFY(Figlio<QPushButton>(f, "Importa")->isEnabled() &&
                    Figlio<QPushButton>(f, "Importa")->isDefault());
            QVERIFY(dialoghi->mostrati.isEmpty());
            // Examining the file wrote nothing: only Prepara's beneficiary is in DANA.
            QCOMPARE(Righe().size(), 1);

            Figlio<QCheckBox>(f, "Includi")->setChecked(includi);
            Figlio<QPushButton>(f, "Importa")->click();
            // A successful import closes the form, so the remaining checks run after the lambda.
            QVERIFY(!f->isVisible());
        });
        QCOMPARE(dialoghi->mostrati.size(), 1);
        QCOMPARE(dialoghi->mostrati.first().titolo, QString("Importa beneficiari"));
        QTEST(dialoghi->mostrati.first().testo, "messaggio");
        // mid(1) skips Prepara's beneficiary, leaving the three imported rows.
        QCOMPARE(Righe().mid(1), righe);
        // After the import the main window shows the beneficiaries archive, whose list has 1 + 3 =
        // 4 rows.
        QCOMPARE(fa->Figlio()->Quale(), FinestraDiArchivio::Beneficiari);
        QCOMPARE(fa->ArchivioCorrente(), Archivio::Beneficiari);
        QCOMPARE(Figlio<ListaVista>(fa->Figlio(), "LVAna")->Righe(), 4);
    }

    // Un file lungo mostra solo le prime righe, e dice quante sono tutte; la codifica è
    // quella trovata nel file.
    void anteprimaDelleSolePrimeRighe() {
        Prepara();
        // Comma-separated header and 25 data rows. The amount is quoted because it contains the
        // decimal comma. The byte after "Niccol" is expected to read as Ò, with the encoding
        // reported as Windows-1252.
        QByteArray contenuto = "ACOG,ANOME,DCANNO,DCIMPO\n";
        for (int i = 1; i <= 25; ++i)
            contenuto += "Rossi " + QByteArray::number(i) + ",Niccol\xF2,2008,\"" +
                         QByteArray::number(i) + ",5\"\n";
        const QString percorso = File(contenuto);
        DalMenu([&](FImporta* f) {
            Scegli(f, percorso);
            QCOMPARE(Figlio<QLabel>(f, "Riepilogo")->text(),
                     QString("Codifica Windows-1252, separatore \",\", "
                             "righe di dati: 25. Le prime 20 come saranno "
                             "scritte:"));
            QCOMPARE(Figlio<QTableWidget>(f, "Anteprima")->rowCount(), 20);
            // Row index 19 is the twentieth data row, so the surname is "ROSSI 20".
            QCOMPARE(RigaAnteprima(f, 19).mid(0, 2), (QStringList{"ROSSI 20", "NICCOLÒ"}));
            // FImporta::Importo is the amount's column index; "20,5" from the file is shown as
            // "20,50".
            QCOMPARE(Figlio<QTableWidget>(f, "Anteprima")->item(19, FImporta::Importo)->text(),
                     QString("20,50"));
            // Le righe si numerano come le righe del file, come nei messaggi.
            QCOMPARE(Figlio<QTableWidget>(f, "Anteprima")->verticalHeaderItem(0)->text(),
                     QString("2"));
            // Dall'anteprima Tab va avanti, non di cella in cella.
            QVERIFY(QTest::qWaitForWindowActive(f));
            // Focus is put on the table first, so the Tab that follows starts from it.
            Figlio<QTableWidget>(f, "Anteprima")->setFocus();
            QTest::keyClick(Figlio<QTableWidget>(f, "Anteprima"), Qt::Key_Tab);
            QVERIFY(QApplication::focusWidget() != Figlio<QTableWidget>(f, "Anteprima"));
        });
    }

    // Un file con più righe di quante il soggetto ne possa ancora numerare si rifiuta
    // già al controllo.
    void troppeRigheAlControllo() {
        Prepara();
        // Setting APROG of the existing row to 32760 leaves 7 free numbers up to 32767. The file
        // has 8 data rows, A to H, which would need 32761 to 32768, so the check refuses it before
        // any import.
        db->c().Esegui("UPDATE DANA SET APROG=32760");
        const QString percorso = File("ACOG\nA\nB\nC\nD\nE\nF\nG\nH\n");
        DalMenu([&](FImporta* f) {
            Scegli(f, percorso);
            QVERIFY(!Figlio<QPushButton>(f, "Importa")->isEnabled());
            QVERIFY2(Figlio<QPlainTextEdit>(f, "Problemi")
                         ->toPlainText()
                         .contains("supererebbero il massimo di 32767"),
                     qPrintable(Figlio<QPlainTextEdit>(f, "Problemi")->toPlainText()));
        });
    }

    // Un file che non si può importare: i problemi si vedono, "Importa" resta spento e
    // Invio chiude senza scrivere nulla.
    void fileRifiutato_data() {
        // Each row gives a file content, a text the problem list must contain and the expected
        // summary. An empty content means no file is written at all.
        QTest::addColumn<QByteArray>("contenuto");
        QTest::addColumn<QString>("problema");
        QTest::addColumn<QString>("riepilogo");
        QTest::newRow("valori sbagliati")
            << QByteArray("ACOG;DCMESE;DCIMPO\r\nROSSI;13;1.500,00\r\nBIANCHI;1;mille\r\n")
            << "riga 2, colonna DCMESE"
            << "Codifica UTF-8, separatore \";\", righe di dati: 2.";
        QTest::newRow("colonna sconosciuta")
            << QByteArray("ACOG,COLORE\nROSSI,ROSSO\n") << "riga 1, colonna 2"
            << "Codifica UTF-8, separatore \",\", righe di dati: 1.";
        // With no file, the problem names the missing file and the summary stays empty.
        QTest::newRow("file che non c'è") << QByteArray() << "non-c-e.csv"
                                          << "";
    }
    void fileRifiutato() {
        QFETCH(QByteArray, contenuto);
        QFETCH(QString, problema);
        Prepara();
        // This path under the database folder points to a file that File never writes.
        const QString percorso =
            contenuto.isEmpty() ? db->cartella() + "/non-c-e.csv" : File(contenuto);
        // Snapshot taken before opening the form; comparing it after closing proves nothing was
        // written.
        const QStringList prima = Fotografia(db->c());
        DalMenu([&](FImporta* f) {
            QVERIFY(QTest::qWaitForWindowActive(f));
            Scegli(f, percorso);
            QVERIFY(Figlio<QPlainTextEdit>(f, "Problemi")->isVisible());
            QVERIFY2(Figlio<QPlainTextEdit>(f, "Problemi")->toPlainText().contains(problema),
                     qPrintable(Figlio<QPlainTextEdit>(f, "Problemi")->toPlainText()));
            QVERIFY(Figlio<QPlainTextEdit>(f, "Problemi")->isReadOnly());
            QTEST(Figlio<QLabel>(f, "Riepilogo")->text(), "riepilogo");
            QVERIFY(!Figlio<QPushButton>(f, "Importa")->isEnabled());
            // With Importa disabled, focus lands on Chiudi, so Return closes the form.
            QCOMPARE(QApplication::focusWidget(), Figlio<QPushButton>(f, "Chiudi"));
            QTest::keyClick(Figlio<QPushButton>(f, "Chiudi"), Qt::Key_Return);
            QVERIFY(!f->isVisible());
        });
        QVERIFY(dialoghi->mostrati.isEmpty());
        QCOMPARE(Fotografia(db->c()), prima);
        // No import happened, so the main window stays on the soggetti list.
        QCOMPARE(fa->Figlio()->Quale(), FinestraDiArchivio::Soggetti);
    }

    // Invio sceglie il file; senza file scelto resta da chiudere; Invio su "Chiudi" ed Esc
    // chiudono senza scrivere nulla.
    void chiusuraSenzaImportare_data() {
        // scelto says whether the file dialog is given a written file; tasto is the key sent to
        // Chiudi.
        QTest::addColumn<bool>("scelto");
        QTest::addColumn<int>("tasto");
        QTest::newRow("scelta annullata, Invio") << false << int(Qt::Key_Return);
        QTest::newRow("file scelto, Invio su Chiudi") << true << int(Qt::Key_Return);
        QTest::newRow("file scelto, Esc") << true << int(Qt::Key_Escape);
    }
    void chiusuraSenzaImportare() {
        QFETCH(bool, scelto);
        QFETCH(int, tasto);
        Prepara();
        // When scelto is false, DaiFile is given an empty path.
        const QString percorso = scelto ? File(Tre) : QString();
        const QStringList prima = Fotografia(db->c());
        DalMenu([&](FImporta* f) {
            QVERIFY(QTest::qWaitForWindowActive(f));
            // Scegli has the initial focus, so Return presses it and asks for a file exactly once.
            QCOMPARE(QApplication::focusWidget(), Figlio<QPushButton>(f, "Scegli"));
            dialoghi->DaiFile(percorso);
            QTest::keyClick(Figlio<QPushButton>(f, "Scegli"), Qt::Key_Return);
            QCOMPARE(dialoghi->titoliFile.size(), 1);
            QCOMPARE(Figlio<QPushButton>(f, "Importa")->isEnabled(), scelto);
            QCOMPARE(Figlio<QTableWidget>(f, "Anteprima")->rowCount(), scelto ? 3 : 0);
            if (!scelto) {
                QVERIFY(Figlio<QLineEdit>(f, "NomeFile")->text().isEmpty() &&
                        Figlio<QLabel>(f, "Riepilogo")->text().isEmpty());
                // Without a chosen file the name and summary stay empty and focus moves to Chiudi.
                QCOMPARE(QApplication::focusWidget(), Figlio<QPushButton>(f, "Chiudi"));
            }
            // Focus is set on Chiudi in every row, so Return and Esc reach the same button.
            Figlio<QPushButton>(f, "Chiudi")->setFocus();
            QTest::keyClick(Figlio<QPushButton>(f, "Chiudi"), Qt::Key(tasto));
            QVERIFY(!f->isVisible());
        });
        QVERIFY(dialoghi->mostrati.isEmpty());
        QCOMPARE(Fotografia(db->c()), prima);
    }

    // Lo stesso file due volte: la seconda lo dice, e importa solo con la casella spuntata.
    void righeGiaPresenti() {
        Prepara();
        const QString percorso = File(Tre);
        DalMenu([&](FImporta* f) {
            Scegli(f, percorso);
            Figlio<QPushButton>(f, "Importa")->click();
        });
        // The first pass adds the three rows of Tre to Prepara's beneficiary, giving 4 rows.
        QCOMPARE(Righe().size(), 4);
        DalMenu([&](FImporta* f) {
            Scegli(f, percorso);
            // In the second pass all three rows of the file match rows already in DANA.
            QVERIFY(Figlio<QLabel>(f, "AvvisoDoppie")->isVisible() &&
                    Figlio<QCheckBox>(f, "AncheDoppie")->isVisible());
            QVERIFY2(
                Figlio<QLabel>(f, "AvvisoDoppie")->text().startsWith("3 righe del file sono già"),
                qPrintable(Figlio<QLabel>(f, "AvvisoDoppie")->text()));
            // Importa stays disabled until the duplicates checkbox is ticked, and focus goes to
            // that checkbox.
            QVERIFY(!Figlio<QCheckBox>(f, "AncheDoppie")->isChecked());
            QVERIFY(!Figlio<QPushButton>(f, "Importa")->isEnabled());
            QCOMPARE(QApplication::focusWidget(), Figlio<QCheckBox>(f, "AncheDoppie"));
            // Space ticks the checkbox, making Importa enabled and the default button. The two
            // clicks that follow untick it and tick it again, checking that Importa follows each
            // change.
            QTest::keyClick(Figlio<QCheckBox>(f, "AncheDoppie"), Qt::Key_Space);
            QVERIFY(Figlio<QPushButton>(f, "Importa")->isEnabled() &&
                    Figlio<QPushButton>(f, "Importa")->isDefault());
            Figlio<QCheckBox>(f, "AncheDoppie")->click();
            QVERIFY(!Figlio<QPushButton>(f, "Importa")->isEnabled());
            Figlio<QCheckBox>(f, "AncheDoppie")->click();
            // Return on the checkbox activates the default Importa button, which imports and
            // closes the form.
            QTest::keyClick(Figlio<QCheckBox>(f, "AncheDoppie"), Qt::Key_Return);
            QVERIFY(!f->isVisible());
        });
        QCOMPARE(dialoghi->mostrati.last().testo, QString("Beneficiari importati: 3"));
        // The duplicates are written as new rows: 4 + 3 = 7.
        QCOMPARE(Righe().size(), 7);
    }

    // Il file cambiato dopo l'esame: l'errore si mostra, nulla è scritto, la finestra resta
    // e mostra il file com'è ora.
    void erroreNellImportazione() {
        Prepara();
        const QString percorso = File(Tre);
        const QStringList prima = Fotografia(db->c());
        DalMenu([&](FImporta* f) {
            Scegli(f, percorso);
            // Rewrites the same beneficiari.csv after the preview with an amount that is not a
            // number, so the import reads the new content and fails.
            File("ACOG;DCIMPO\r\nROSSI;tanto\r\n");
            Figlio<QPushButton>(f, "Importa")->click();
            QVERIFY(f->isVisible());
            QCOMPARE(dialoghi->mostrati.size(), 1);
            QCOMPARE(dialoghi->mostrati.first().titolo, QString("Errore"));
            QVERIFY2(dialoghi->mostrati.first().testo.startsWith(
                         "I beneficiari non sono stati importati.\n\n"),
                     qPrintable(dialoghi->mostrati.first().testo));
            QVERIFY(dialoghi->mostrati.first().testo.contains("riga 2, colonna DCIMPO"));
            // No override cursor is left set after the failure.
            QVERIFY(!QApplication::overrideCursor());
            // The preview is rebuilt from the changed file: one data row, with the same problem
            // listed.
            QCOMPARE(Figlio<QTableWidget>(f, "Anteprima")->rowCount(), 1);
            QVERIFY(Figlio<QPlainTextEdit>(f, "Problemi")
                        ->toPlainText()
                        .contains("riga 2, colonna DCIMPO"));
            QVERIFY(!Figlio<QPushButton>(f, "Importa")->isEnabled());
            QVERIFY(Figlio<QPushButton>(f, "Chiudi")->isEnabled() &&
                    Figlio<QPushButton>(f, "Scegli")->isEnabled());
        });
        QCOMPARE(Fotografia(db->c()), prima);
        // Nothing was imported, so the main window stays on the soggetti list.
        QCOMPARE(fa->Figlio()->Quale(), FinestraDiArchivio::Soggetti);
    }

    // Senza un soggetto corrente la voce è spenta e la lettera non apre nulla.
    void senzaSoggetto() {
        // Without the soggetto, Entra leaves the main window with no current soggetto.
        Prepara("sqlite", false);
        QVERIFY(fa->Soggetto().Vuoto());
        bool aperta = false;
        // Single-shot guard: if the key opened a modal dialog, its event loop would block
        // keyClick. The timer fires inside that loop, records the opening and closes the dialog,
        // so the test can go on.
        QTimer guardia;
        guardia.setSingleShot(true);
        connect(&guardia, &QTimer::timeout, [&] {
            if (QWidget* modale = QApplication::activeModalWidget()) {
                aperta = true;
                modale->close();
            }
        });
        guardia.start(500);
        PremiVoce();
        // The import action itself must be disabled, not only hidden from the key.
        QVERIFY(!fa->Menu("importa")->isEnabled());
        QVERIFY(!aperta);
    }
};

// QTEST_MAIN creates the QApplication the widgets need and runs every private slot as a test.
QTEST_MAIN(TestFImporta)
#include "tst_fimporta.moc"
