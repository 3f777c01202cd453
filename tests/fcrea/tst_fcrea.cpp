/*
 * Tests the dialog that creates the communication file for one soggetto, each on a fresh SQLite
 * database that already holds that soggetto. Apri builds the FCrea with a fixed date and calls
 * Carica before showing it. The counts, proposed year and file name the dialog shows come from the
 * DANA rows each test inserts beforehand. File choices, confirmations and messages go through
 * DialoghiProva: a test queues a path with DaiFile and an answer with Rispondi before calling Crea
 * or pressing Return, then reads mostrati, titoliFile and propostiFile. Snapshots taken with
 * Fotografia prove that refused or failed creations leave the database unchanged.
 */
#include "dati/recordset.h"
#include "fcrea/fcrea.h"
#include "interfaccia/contestofinestre.h"
#include "supporto/bancadatiprova.h"
#include "supporto/dialoghiprova.h"
#include "supporto/figlio.h"
#include "supporto/righeprova.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

namespace {

const OpzioniCreazione SenzaRiferimenti{false, false};
const QString Ocod = "01234567890";
// Soggetto passed to every FCrea; its name appears in the labels and in the final message.
const SoggettoCorrente Soggetto{Ocod, "BANCA DI PROVA"};
// With this date the form proposes year 2008 and the name CDR<code>_2008.TXT.
const QDate Oggi(2009, 6, 15);

} // namespace

class TestFCrea : public QObject {
    Q_OBJECT
    std::unique_ptr<BancaDatiProva> db;
    std::unique_ptr<ContestoFinestre> ctx;
    std::unique_ptr<DialoghiProva> dialoghi;
    // Folder for the created files. Each init replaces it, and the previous folder goes with it.
    std::unique_ptr<QTemporaryDir> uscita;

    // Carica runs before show. With no rows to send, it is what shows the "nothing to send"
    // message.
    std::unique_ptr<FCrea> Apri() {
        auto f = std::make_unique<FCrea>(*ctx, Soggetto, nullptr, Oggi);
        f->Carica();
        f->show();
        return f;
    }

private slots:
    void init() {
        db = std::make_unique<BancaDatiProva>("sqlite", &SenzaRiferimenti);
        ctx = db->NuovoContesto();
        InserisciSoggetto(db->c(), Ocod);
        dialoghi = std::make_unique<DialoghiProva>(*ctx);
        uscita = std::make_unique<QTemporaryDir>();
    }
    // Releases dialogs, context and database in reverse order of creation; uscita is replaced by
    // the next init.
    void cleanup() {
        dialoghi.reset();
        ctx.reset();
        db.reset();
    }

    void apertura() {
        InserisciBeneficiario(db->c(), Ocod, 1);
        InserisciBeneficiario(db->c(), Ocod, 2);
        // Two ready rows and one with AERR, so TANA1 counts 2 and the excluded label names 1 with
        // errors.
        InserisciBeneficiario(db->c(), Ocod, 3, {{"AERR", "1"}});
        auto f = Apri();
        QCOMPARE(f->windowTitle(),
                 QString("Crea Comunicazione (da spedire con ENTRATEL o FILEINTERNET) "));
        QCOMPARE(Figlio<QLineEdit>(f, "CANNO")->text(), QString("2008"));
        QCOMPARE(Figlio<QLabel>(f, "vRAG")->text(), QString("BANCA DI PROVA"));
        QCOMPARE(Figlio<QLabel>(f, "vPIVA")->text(), Ocod);
        QCOMPARE(Figlio<QLabel>(f, "TANA1")->text(), QString("2"));
        QVERIFY(Figlio<QLabel>(f, "Esclusi")->text().contains("1 segnati con errori"));
        QVERIFY(Figlio<QLabel>(f, "Reinvii")->isHidden());
        QCOMPARE(Figlio<QLineEdit>(f, "NOMEFILE1")->text(), "CDR" + Ocod + "_2008.TXT");
        // The proposed file name is shown in a disabled field.
        QVERIFY(!Figlio<QLineEdit>(f, "NOMEFILE1")->isEnabled());
        QVERIFY(!Figlio<QProgressBar>(f, "PB1")->isVisible());
        QVERIFY(dialoghi->mostrati.isEmpty());
        // Opening the dialog leaves VELTALOG.txt in the database folder with a single line.
        QFile registro(db->cartella() + "/VELTALOG.txt");
        QVERIFY(registro.open(QIODevice::ReadOnly));
        QCOMPARE(registro.readAll(), QByteArray("log VELTA\r\n"));

        QVERIFY(QTest::qWaitForWindowActive(f.get()));
        Figlio<QLineEdit>(f, "CANNO")->setFocus();
        Figlio<QLineEdit>(f, "CANNO")->selectAll();
        // Typing 2007 and leaving the field with Tab updates the proposed name to the new year.
        QTest::keyClicks(Figlio<QLineEdit>(f, "CANNO"), "2007");
        QTest::keyClick(Figlio<QLineEdit>(f, "CANNO"), Qt::Key_Tab);
        QCOMPARE(Figlio<QLineEdit>(f, "NOMEFILE1")->text(), "CDR" + Ocod + "_2007.TXT");
    }

    // Il titolo e il nome del file si vedono interi, anche un percorso lungo, entro 1280×720.
    void titoloEFileInteri() {
        InserisciBeneficiario(db->c(), Ocod, 1);
        auto f = Apri();
        QVERIFY(QTest::qWaitForWindowExposed(f.get()));
        QFont grassetto = f->font();
        grassetto.setBold(true);
        // The title is measured in bold and must fit with 100 pixels to spare.
        QVERIFY(f->width() > QFontMetrics(grassetto).horizontalAdvance(f->windowTitle()) + 100);
        auto* file = Figlio<QLineEdit>(f, "NOMEFILE1");
        const QString lungo = "/home/ufficio/Documenti/Comunicazioni/CDR" + Ocod + "_2008_2.TXT";
        // Both the proposed name and a long path must fit in the field and become its tooltip,
        // while the dialog's size hint stays within 1280×720.
        for (const QString& testo : {file->text(), lungo}) {
            file->setText(testo);
            QApplication::processEvents();
            QVERIFY2(file->width() > file->fontMetrics().horizontalAdvance(testo),
                     qPrintable(testo));
            QCOMPARE(file->toolTip(), testo);
            QVERIFY(f->sizeHint().width() <= 1280 && f->sizeHint().height() <= 720);
        }
    }

    // Le righe già comunicate che vanno di nuovo come prima comunicazione si contano prima di
    // creare; una correzione no.
    void giaComunicateComePrime() {
        // All three rows carry an IDREC, so they count as already sent.
        for (int aprog : {1, 2, 3})
            InserisciBeneficiario(db->c(), Ocod, aprog,
                                  {{"IDREC", QString("%1-2007-0000%2").arg(Ocod).arg(aprog)}});
        // ADACOT '2' marks row 3 as a correction, so only rows 1 and 2 are counted: 2.
        db->c().Esegui("UPDATE DANA SET ADACOT='2' WHERE APROG=3");
        auto f = Apri();
        QVERIFY(!Figlio<QLabel>(f, "Reinvii")->isHidden());
        QCOMPARE(Figlio<QLabel>(f, "Reinvii")->text(),
                 QString("Attenzione: 2 beneficiari già comunicati vanno di "
                         "nuovo come PRIMA COMUNICAZIONE, non come correzione."));
    }

    void nessunaRigaDaSpedire() {
        // With no beneficiary, Carica shows the message at once and leaves the count and the name
        // empty, while Cmd_Crea stays enabled.
        auto f = Apri();
        QCOMPARE(dialoghi->mostrati.size(), 1);
        QCOMPARE(dialoghi->mostrati[0].titolo, QString("Nessuna anagrafica da spedire"));
        QCOMPARE(dialoghi->mostrati[0].testo,
                 QString("Non sono stati selezionati beneficiari per la comunicazione"));
        QVERIFY(Figlio<QLabel>(f, "TANA1")->text().isEmpty());
        QVERIFY(Figlio<QLineEdit>(f, "NOMEFILE1")->text().isEmpty());
        QVERIFY(Figlio<QPushButton>(f, "Cmd_Crea")->isEnabled());
    }

    // Il messaggio dice anche quello che il registro ricorda: file, record per tipo,
    // importi per valuta e numero della voce.
    void creazioneConInvio() {
        InserisciBeneficiario(db->c(), Ocod, 1);
        // Row 2, in USD with ADACOT '2' and an IDREC, is the correction. Row 1 keeps its defaults
        // and is the first communication, EUR 1.500,00 in the message.
        InserisciBeneficiario(
            db->c(), Ocod, 2,
            {{"DCIMPO", 20.0}, {"DCVAL", "USD"}, {"ADACOT", "2"}, {"IDREC", Ocod + "-2007-00004"}});
        // Una comunicazione di prima: il numero della voce nuova è il successivo.
        db->c().Esegui("INSERT INTO DCOM (IDREG, OCOD, ANNO, STATO) VALUES "
                       "(6, ?, '2007', 'completata')",
                       {Ocod});
        // The existing DCOM entry has IDREG 6, so the new entry is 7.
        auto f = Apri();
        const QString percorso = uscita->path() + "/scelto.TXT";
        dialoghi->DaiFile(percorso);
        // Return in the year field starts creation with the queued path.
        QTest::keyClick(Figlio<QLineEdit>(f, "CANNO"), Qt::Key_Return);
        QCOMPARE(dialoghi->titoliFile, QStringList{"Indica dove salvare il file di comunicazione"});
        QCOMPARE(f->result(), int(QDialog::Accepted));
        // Worked number: two beneficiaries give 4 records of 2902 bytes; one beneficiary, as in
        // noAllaSovrascrittura, gives 3.
        QCOMPARE(QFile(percorso).size(), 4 * 2902);
        QCOMPARE(dialoghi->mostrati.last().titolo, QString("Crea comunicazione"));
        QCOMPARE(dialoghi->mostrati.last().icona, Icona::Informazione);
        const QString testo = dialoghi->mostrati.last().testo;
        const QString inizio =
            " COMUNICAZIONE DIRETTIVA RISPARMIO creata.\n  \n Soggetto: " + Ocod +
            " - BANCA DI PROVA";
        QVERIFY2(testo.startsWith(inizio), qPrintable(testo));
        QCOMPARE(testo.mid(inizio.size()).split("\n"),
                 (QStringList{"", "", " File: " + percorso,
                              " Record: 2 (prima comunicazione 1, correzione 1)",
                              " Importi: EUR 1.500,00; USD 20,00", " Registro comunicazioni n. 7",
                              // Il file appena scritto è passato dal controllo.
                              " Controllo del file: nessun errore."}));
        // After creation the first DANA row has ADACO "0".
        QCOMPARE(db->c().Apri("SELECT ADACO FROM DANA").Campo(0).toString(), QString("0"));
        // The progress bar ends at 2, equal to the number of records written.
        QCOMPARE(Figlio<QProgressBar>(f, "PB1")->value(), 2);
    }

    // Scritto l'anno, Invio crea subito: il nome proposto è già quello del nuovo anno.
    void nomePropostoConInvioDopoLAnno() {
        InserisciBeneficiario(db->c(), Ocod, 1);
        auto f = Apri();
        QVERIFY(QTest::qWaitForWindowActive(f.get()));
        Figlio<QLineEdit>(f, "CANNO")->setFocus();
        Figlio<QLineEdit>(f, "CANNO")->selectAll();
        QTest::keyClicks(Figlio<QLineEdit>(f, "CANNO"), "2007");
        QTest::keyClick(Figlio<QLineEdit>(f, "CANNO"), Qt::Key_Return);
        QCOMPARE(dialoghi->titoliFile.size(), 1);
        QCOMPARE(Figlio<QLineEdit>(f, "NOMEFILE1")->text(), "CDR" + Ocod + "_2007.TXT");
    }

    // Con il fuoco su "Chiudi", Invio chiude senza creare nulla.
    void invioSuChiudi() {
        InserisciBeneficiario(db->c(), Ocod, 1);
        const QStringList prima = Fotografia(db->c());
        auto f = Apri();
        QVERIFY(QTest::qWaitForWindowActive(f.get()));
        Figlio<QPushButton>(f, "Command3")->setFocus();
        QTest::keyClick(Figlio<QPushButton>(f, "Command3"), Qt::Key_Return);
        QVERIFY(dialoghi->titoliFile.isEmpty());
        QCOMPARE(f->result(), int(QDialog::Rejected));
        QVERIFY(!f->isVisible());
        QCOMPARE(Fotografia(db->c()), prima);
    }

    void noAllaSovrascrittura() {
        InserisciBeneficiario(db->c(), Ocod, 1);
        const QString percorso = uscita->path() + "/esistente.TXT";
        // A file with known content, to see whether it gets replaced.
        QFile vecchio(percorso);
        QVERIFY(vecchio.open(QIODevice::WriteOnly));
        vecchio.write("VECCHIO");
        vecchio.close();
        const QStringList prima = Fotografia(db->c());
        auto f = Apri();
        dialoghi->DaiFile(percorso);
        // Refusing the overwrite makes Crea return false, with the question as the only message.
        dialoghi->Rispondi(Risposta::No);
        QVERIFY(!f->Crea());
        QCOMPARE(dialoghi->mostrati.size(), 1);
        QCOMPARE(dialoghi->mostrati[0].titolo, QString(" File già esistente"));
        QCOMPARE(dialoghi->mostrati[0].testo,
                 " Il file " + percorso + " esiste già. Vuoi sovrascriverlo?");
        // Un Invio di troppo non sostituisce il file di un'altra comunicazione.
        QCOMPARE(dialoghi->mostrati[0].predefinita, Risposta::No);
        QVERIFY(vecchio.open(QIODevice::ReadOnly));
        QCOMPARE(vecchio.readAll(), QByteArray("VECCHIO"));
        QCOMPARE(Fotografia(db->c()), prima);
        QVERIFY(f->isVisible());

        // Sì sovrascrive.
        dialoghi->DaiFile(percorso);
        dialoghi->Rispondi(Risposta::Si);
        // If Crea fails, the last message text is printed.
        QVERIFY2(f->Crea(), qPrintable(dialoghi->mostrati.last().testo));
        // One beneficiary gives 3 × 2902 bytes, replacing the 7-byte old content.
        QCOMPARE(QFile(percorso).size(), 3 * 2902);
    }

    // La creazione seguente propone la cartella dell'ultima comunicazione, con il primo nome
    // libero lì.
    void cartellaDellUltimaComunicazione() {
        InserisciBeneficiario(db->c(), Ocod, 1);
        // The first creation writes CDR<code>_2008.TXT in uscita.
        const QString primo = uscita->path() + "/CDR" + Ocod + "_2008.TXT";
        dialoghi->DaiFile(primo);
        QVERIFY(Apri()->Crea());
        InserisciBeneficiario(db->c(), Ocod, 2);
        // No path is queued this time, so Crea returns false after the dialog was offered a path:
        // the same folder, with the suffix _2 because the plain name is taken.
        QVERIFY(!Apri()->Crea());
        QCOMPARE(dialoghi->propostiFile.last(), uscita->path() + "/CDR" + Ocod + "_2008_2.TXT");
    }

    // Il soggetto tolto (da un'altra postazione) mentre la finestra era aperta: lo si dice.
    void soggettoTolto() {
        InserisciBeneficiario(db->c(), Ocod, 1);
        auto f = Apri();
        // The soggetto is removed after Carica, so only Crea finds it missing.
        db->c().Esegui("DELETE FROM DOPE");
        const QStringList prima = Fotografia(db->c());
        const QString percorso = uscita->path() + "/c.TXT";
        dialoghi->DaiFile(percorso);
        QVERIFY(!f->Crea());
        QCOMPARE(dialoghi->mostrati.size(), 1);
        QCOMPARE(dialoghi->mostrati[0].testo, "Il soggetto obbligato " + Ocod +
                                                  " non è più nell'archivio: la comunicazione "
                                                  "non è stata creata.");
        QVERIFY(!QFile::exists(percorso));
        QCOMPARE(Fotografia(db->c()), prima);
        // No DCOM entry is added.
        QCOMPARE(db->c().Apri("SELECT COUNT(*) FROM DCOM").Campo(0).toInt(), 0);
        QVERIFY(f->isVisible());
    }

    void annullaNelDialogoDeiFile() {
        InserisciBeneficiario(db->c(), Ocod, 1);
        const QStringList prima = Fotografia(db->c());
        auto f = Apri();
        // With no path queued, Crea returns false, yet the progress bar has become visible;
        // nothing is written.
        QVERIFY(!f->Crea());
        QVERIFY(Figlio<QProgressBar>(f, "PB1")->isVisible());
        QCOMPARE(Fotografia(db->c()), prima);
    }

    void erroreMostrato() {
        InserisciBeneficiario(db->c(), Ocod, 1);
        // An IDFUNI entry for the soggetto set to 32767 makes creation fail with a message about
        // the identifier counter.
        db->c().Esegui("INSERT INTO DTAB (TIPO, COD, DES) VALUES ('IDFUNI', ?, '32767')", {Ocod});
        auto f = Apri();
        const QString percorso = uscita->path() + "/c.TXT";
        dialoghi->DaiFile(percorso);
        QVERIFY(!f->Crea());
        QCOMPARE(dialoghi->mostrati.last().titolo, QString("VELTA"));
        QVERIFY(dialoghi->mostrati.last().testo.contains("Contatore degli identificativi"));
        QVERIFY(!QFile::exists(percorso));
        QVERIFY(f->isVisible());
    }
};

// QTEST_MAIN creates the application object and runs each private slot, with init and cleanup
// around each one.
QTEST_MAIN(TestFCrea)
#include "tst_fcrea.moc"
