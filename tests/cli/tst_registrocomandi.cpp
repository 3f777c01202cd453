// velta-cli comunicazioni, registro e ricrea: il registro elencato, l'invio e l'esito di una
// comunicazione, il file riscritto da quello conservato nel registro o rifatto dallo storico.
#include "dati/recordset.h"
#include "supporto/bancadatiprova.h"
#include "supporto/rigadicomando.h"
#include "supporto/righeprova.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace {

// Creation options shared by every test database in this file, passed by address to each
// BancaDatiProva; both flags are off.
const OpzioniCreazione SenzaRiferimenti{false, false};
// Subject code used for the subject, every beneficiary row, the IDREC prefix and the `--soggetto`
// filter, so the listings below can be matched against it.
const QString Ocod = "01234567890";

} // namespace

class TestRegistroComandi : public QObject {
    Q_OBJECT
private slots:
    // Prova::RighePerMotore must supply the `motore` column read by QFETCH, so each test with this
    // data function runs once per database engine row.
    void comunicazioniERicrea_data() { Prova::RighePerMotore(); }
    void comunicazioniERicrea() {
        QFETCH(QString, motore);
        // Each run gets a fresh database for the engine; db.cartella() is the program folder
        // handed to every command, and output files are written inside it.
        BancaDatiProva db(motore, &SenzaRiferimenti);
        InserisciSoggetto(db.c(), Ocod);
        // Row 1 carries an amount of 10.50; row 2 takes the helper's default amount, which the
        // total checked below puts at 1.500,00 (1.510,50 − 10,50).
        InserisciBeneficiario(db.c(), Ocod, 1, {{"DCIMPO", 10.5}});
        // ADACOT "2" together with an IDREC is what makes row 2 count as a correction record
        // rather than a first communication.
        InserisciBeneficiario(db.c(), Ocod, 2, {{"ADACOT", "2"}, {"IDREC", Ocod + "-2007-00001"}});
        const QString file = db.cartella() + "/c.TXT";
        EsitoComando e = EseguiComando(
            db.cartella(), {"comunicazione", "--soggetto", Ocod, "--anno", "2008", "--file", file});
        QVERIFY2(e.stato == 0, qPrintable(e.errori));
        // Amounts are printed in Italian format, with a dot for thousands and a comma for
        // decimals.
        QVERIFY2(e.uscita.contains("Registro comunicazioni: n. 1, record di prima comunicazione "
                                   "1, di correzione 1, importi EUR 1.510,50"),
                 qPrintable(e.uscita));
        QVERIFY(e.uscita.endsWith("Controllo del file: nessun errore.\n"));

        // The listing starts with the register number and today's date in ISO form, and ends each
        // entry with the file path and its state.
        e = EseguiComando(db.cartella(), {"comunicazioni"});
        QCOMPARE(e.stato, 0);
        QVERIFY2(e.uscita.startsWith("1  " + QDate::currentDate().toString("yyyy-MM-dd")),
                 qPrintable(e.uscita));
        QVERIFY(e.uscita.contains(Ocod + "  anno 2008  record 2 (prima 1, correzione 1)"));
        QVERIFY(e.uscita.trimmed().endsWith(file + "  completata"));
        // Filtering by a subject with no entries prints exactly the empty-register message, not an
        // empty string.
        QCOMPARE(EseguiComando(db.cartella(), {"comunicazioni", "--soggetto", "ALTRO"}).uscita,
                 QString("Nessuna comunicazione registrata.\n"));

        // Rifatto dallo storico: uguale, con la data di creazione di oggi (lo era già).
        const QString copia = db.cartella() + "/copia.TXT";
        e = EseguiComando(db.cartella(), {"ricrea", "--registro", "1", "--file", copia});
        QVERIFY2(e.stato == 0, qPrintable(e.errori));
        // The copy matches byte for byte only because the creation date written into the rebuilt
        // file is today, the same day as the original.
        QCOMPARE(ContenutoDelFile(copia), ContenutoDelFile(file));
        // A second run onto the same path fails with state 1, so ricrea never overwrites an
        // existing file.
        e = EseguiComando(db.cartella(), {"ricrea", "--registro", "1", "--file", copia});
        QCOMPARE(e.stato, 1);
        QVERIFY(e.errori.contains("esiste già"));
        // An unknown register number is an impossible operation, so it gets state 1 rather than
        // the command-line error state 2.
        e = EseguiComando(db.cartella(), {"ricrea", "--registro", "9", "--file", copia + "2"});
        QCOMPARE(e.stato, 1);
        QVERIFY(e.errori.contains("Il registro non ha la comunicazione 9."));
    }

    // Una riga comunicata, corretta e comunicata di nuovo: lo storico ha solo l'identificativo
    // nuovo, ma il primo file si riscrive byte per byte e la sua distinta ha i suoi record.
    void primaComunicazioneDopoUnaCorrezione_data() { Prova::RighePerMotore(); }
    void primaComunicazioneDopoUnaCorrezione() {
        QFETCH(QString, motore);
        BancaDatiProva db(motore, &SenzaRiferimenti);
        InserisciSoggetto(db.c(), Ocod);
        // The amounts are 100, 200 and 300; their sum, 600,00, is the total the distinta must
        // report below.
        for (int aprog : {1, 2, 3})
            InserisciBeneficiario(db.c(), Ocod, aprog, {{"DCIMPO", 100.0 * aprog}});
        const QString prima = db.cartella() + "/prima.TXT";
        EsitoComando e = EseguiComando(db.cartella(), {"comunicazione", "--soggetto", Ocod,
                                                       "--anno", "2008", "--file", prima});
        QVERIFY2(e.stato == 0, qPrintable(e.errori));
        // The sent bytes are kept in memory because the file itself is deleted before ricrea, so
        // it cannot be read from disk later.
        const QByteArray inviata = ContenutoDelFile(prima);
        // Changing row 2 (flags and an amount of 250) makes the second comunicazione send it
        // again, so the history keeps only its new identifier.
        db.c().Esegui("UPDATE DANA SET ADACO='1', ADACOT='2', DCIMPO=250 WHERE APROG=2");
        e = EseguiComando(db.cartella(), {"comunicazione", "--soggetto", Ocod, "--anno", "2008",
                                          "--file", db.cartella() + "/seconda.TXT"});
        QVERIFY2(e.stato == 0, qPrintable(e.errori));
        // With the first file gone, ricrea can only produce it from what the register stored.
        QVERIFY(QFile::remove(prima));

        const QString copia = db.cartella() + "/copia.TXT";
        e = EseguiComando(db.cartella(), {"ricrea", "--registro", "1", "--file", copia});
        QVERIFY2(e.stato == 0, qPrintable(e.errori));
        QVERIFY2(e.uscita.contains("riscritta byte per byte dal file conservato nel registro"),
                 qPrintable(e.uscita));
        // Identical bytes show the stored file was used, not a rebuild from the altered history.
        QCOMPARE(ContenutoDelFile(copia), inviata);
        // 0x0077 covers all the group and other bits of QFileDevice::Permissions, so the rewritten
        // file must be readable and writable by its owner only.
        QCOMPARE(QFileInfo(copia).permissions() & 0x0077, QFileDevice::Permissions());

        // The distinta of register 1 counts the first file's records: 1 header + 3 first
        // communications + 1 trailer = 5, for 100+200+300 = 600,00.
        e = EseguiComando(db.cartella(),
                          {"distinta", "--registro", "1", "--file", db.cartella() + "/d.pdf"});
        QVERIFY2(e.stato == 0, qPrintable(e.errori));
        QVERIFY2(e.uscita.contains("Record: 5 (testa 1, prima comunicazione 3, coda 1)"),
                 qPrintable(e.uscita));
        QVERIFY2(e.uscita.contains("Importi: EUR 600,00"), qPrintable(e.uscita));

        // Il file conservato guasto non si usa: la dimensione e l'impronta non tornano.
        db.c().Esegui("DELETE FROM DCOMB WHERE IDREG=1 AND PARTE=0");
        // The replacement is stored uncompressed and has the same length as the original, with
        // only the last byte changed to X, so the stored part's content no longer matches what was
        // registered.
        db.c().Esegui("INSERT INTO DCOMB (IDREG, PARTE, COMPRESSO, DATI) VALUES (1, 0, 0, ?)",
                      {inviata.left(inviata.size() - 1) + "X"});
        // The rejected stored file must also leave no output behind, as checked right after.
        e = EseguiComando(db.cartella(), {"ricrea", "--registro", "1", "--file", copia + "2"});
        QCOMPARE(e.stato, 1);
        QVERIFY2(e.errori.contains("non è quello registrato"), qPrintable(e.errori));
        QVERIFY(!QFile::exists(copia + "2"));
    }

    // Segnata inviata e scartata da riga di comando, elencata per stato con l'invio in fondo,
    // le sue righe di nuovo nella prossima comunicazione con --riseleziona.
    void invioEdEsito_data() { Prova::RighePerMotore(); }
    void invioEdEsito() {
        QFETCH(QString, motore);
        BancaDatiProva db(motore, &SenzaRiferimenti);
        InserisciSoggetto(db.c(), Ocod);
        // A single beneficiary, so the reselection below reports exactly one row.
        InserisciBeneficiario(db.c(), Ocod, 1, {{"ANASSTA", "DE"}, {"IDCREDITO", "IBAN: X"}});
        const QString file = db.cartella() + "/c.TXT";
        EsitoComando e = EseguiComando(
            db.cartella(), {"comunicazione", "--soggetto", Ocod, "--anno", "2008", "--file", file});
        QVERIFY2(e.stato == 0, qPrintable(e.errori));
        // Today's date in the dd/MM/yyyy form that `--inviata` accepts and that the detail and
        // listing print back.
        const QString oggi = QDate::currentDate().toString("dd/MM/yyyy");

        // With no action options, registro only prints the detail, where neither sending nor
        // outcome is recorded yet.
        e = EseguiComando(db.cartella(), {"registro", "--registro", "1"});
        QVERIFY2(e.stato == 0, qPrintable(e.errori));
        QVERIFY2(e.uscita.contains("Stato: completata\nInvio: non registrato\n"),
                 qPrintable(e.uscita));

        // Righe di comando sbagliate: stato 2; passaggi impossibili: stato 1.
        QCOMPARE(EseguiComando(db.cartella(), {"registro", "--registro", "1", "--protocollo", "P"})
                     .stato,
                 2);
        // Marking as sent and recording an outcome in the same call is a command-line error, state
        // 2.
        QCOMPARE(EseguiComando(db.cartella(), {"registro", "--registro", "1", "--inviata", oggi,
                                               "--protocollo", "P", "--esito", "accolta"})
                     .stato,
                 2);
        // An outcome before the sending is recorded is a well-formed line but an impossible step,
        // so it gets state 1 with its reason.
        e = EseguiComando(db.cartella(), {"registro", "--registro", "1", "--esito", "accolta"});
        QCOMPARE(e.stato, 1);
        QVERIFY2(e.errori.contains("non è stata segnata inviata"), qPrintable(e.errori));
        // `--inviata` without `--protocollo` is rejected while the command line is checked, with
        // state 2.
        e = EseguiComando(db.cartella(), {"registro", "--registro", "1", "--inviata", oggi});
        QCOMPARE(e.stato, 2);
        // 31/02/2015 has the right form but is not a real date, so it passes the line check and
        // fails later with state 1.
        e = EseguiComando(db.cartella(), {"registro", "--registro", "1", "--inviata", "31/02/2015",
                                          "--protocollo", "P"});
        QCOMPARE(e.stato, 1);
        QVERIFY2(e.errori.contains("Data non valida"), qPrintable(e.errori));

        // The channel is given in lowercase and printed back in uppercase, as the expected text
        // below shows.
        e = EseguiComando(db.cartella(), {"registro", "--registro", "1", "--inviata", oggi,
                                          "--protocollo", "17020112345", "--canale", "fileinternet",
                                          "--nota", "inviata da Mario"});
        QVERIFY2(e.stato == 0, qPrintable(e.errori));
        QVERIFY2(e.uscita.contains("Comunicazione 1 segnata come inviata.\n"),
                 qPrintable(e.uscita));
        QVERIFY(e.uscita.contains("Invio: " + oggi +
                                  ", protocollo 17020112345, canale FILEINTERNET\n"
                                  "Nota dell'invio: inviata da Mario\nEsito: non registrato\n"));

        // The `--stato` filter keeps only the matching entries; the sending details come after the
        // state at the end of the line.
        e = EseguiComando(db.cartella(), {"comunicazioni", "--stato", "inviata"});
        QVERIFY2(e.stato == 0, qPrintable(e.errori));
        QVERIFY2(e.uscita.trimmed().endsWith(file + "  inviata  inviata il " + oggi +
                                             ", protocollo 17020112345 (FILEINTERNET)"),
                 qPrintable(e.uscita));
        // Once the communication is marked as sent it no longer appears as completata.
        QCOMPARE(EseguiComando(db.cartella(), {"comunicazioni", "--stato", "completata"}).uscita,
                 QString("Nessuna comunicazione registrata.\n"));
        // An unknown state value is a command-line error, state 2.
        QCOMPARE(EseguiComando(db.cartella(), {"comunicazioni", "--stato", "spedita"}).stato, 2);

        // A rejected outcome prints its date and note, and then suggests the `--riseleziona`
        // command checked below.
        e = EseguiComando(db.cartella(), {"registro", "--registro", "1", "--esito", "scartata",
                                          "--nota", "file non conforme"});
        QVERIFY2(e.stato == 0, qPrintable(e.errori));
        QVERIFY2(e.uscita.contains("Esito: scartata il " + oggi +
                                   "\nNota dell'esito: file non "
                                   "conforme\nLa comunicazione 1 è stata scartata"),
                 qPrintable(e.uscita));
        QVERIFY(e.uscita.contains("velta-cli registro --registro 1 --riseleziona"));
        // In the full listing, the outcome date comes last on the line.
        QVERIFY(EseguiComando(db.cartella(), {"comunicazioni"})
                    .uscita.trimmed()
                    .endsWith("scartata il " + oggi));

        // Reselection reports how many rows of the rejected communication are included again.
        e = EseguiComando(db.cartella(), {"registro", "--registro", "1", "--riseleziona"});
        QVERIFY2(e.stato == 0, qPrintable(e.errori));
        QVERIFY2(e.uscita.startsWith("Comunicazione 1: 1 riga inclusa di nuovo.\n"),
                 qPrintable(e.uscita));
        // The three fields are read and concatenated, so a single comparison checks them all: "1",
        // "1" and "Prima Comunicazione".
        RecordSet r = db.c().Apri("SELECT ADACO, ADACOT, ADACOD FROM DANA WHERE OCOD=?", {Ocod});
        QCOMPARE(r.Campo(0).toString() + r.Campo(1).toString() + r.Campo(2).toString(),
                 QString("11Prima Comunicazione"));
    }

    // Una testa registrata guasta (la "A" finale cambiata), senza il file conservato: né ricrea
    // né distinta producono
    // un file o un prospetto che il controllo non passa.
    void testaGuastaRifiutata() {
        // Only SQLite is used here; the SUBSTR and || syntax below is written for it.
        BancaDatiProva db("sqlite", &SenzaRiferimenti);
        InserisciSoggetto(db.c(), Ocod);
        InserisciBeneficiario(db.c(), Ocod, 1);
        const QString file = db.cartella() + "/c.TXT";
        EsitoComando e = EseguiComando(
            db.cartella(), {"comunicazione", "--soggetto", Ocod, "--anno", "2008", "--file", file});
        QVERIFY2(e.stato == 0, qPrintable(e.errori));
        // The file on disk is removed too, so neither command can fall back on it.
        QVERIFY(QFile::remove(file));
        // Una comunicazione registrata prima che il file si conservasse: solo lo storico.
        db.c().Esegui("DELETE FROM DCOMB");
        // Characters 1–2897 and 2899 onward are kept, and character 2898 of the stored header is
        // replaced with 'B'.
        db.c().Esegui("UPDATE DCOM SET TESTA=SUBSTR(TESTA, 1, 2897) || 'B' || SUBSTR(TESTA, 2899)");
        const QString copia = db.cartella() + "/copia.TXT";
        // With no stored file, ricrea rebuilds from the history; the rebuilt file fails the check,
        // so the command exits with state 1 and writes nothing.
        e = EseguiComando(db.cartella(), {"ricrea", "--registro", "1", "--file", copia});
        QCOMPARE(e.stato, 1);
        QVERIFY2(e.errori.contains("non passa il controllo"), qPrintable(e.errori));
        QVERIFY(!QFile::exists(copia));
        // The distinta runs the same check on the same records and also refuses to create its PDF.
        e = EseguiComando(db.cartella(),
                          {"distinta", "--registro", "1", "--file", db.cartella() + "/d.pdf"});
        QCOMPARE(e.stato, 1);
        QVERIFY2(e.errori.contains("non passano il controllo"), qPrintable(e.errori));
        QVERIFY(!QFile::exists(db.cartella() + "/d.pdf"));
    }
};

// QTEST_MAIN builds the application object and runs every private slot, each data-driven slot once
// per row.
QTEST_MAIN(TestRegistroComandi)
#include "tst_registrocomandi.moc"
