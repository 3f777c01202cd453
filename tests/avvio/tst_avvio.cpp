/*
 * Qt Test cases for program startup (Avvia) and its errors. Most cases run once per database
 * engine listed by Prova::RighePerMotore. Each builds a test database with BancaDatiProva, closes
 * it, and starts a fresh Contesto on its folder as a real startup would. They cover the one-time
 * structure update, which splits DCDATA into year, month and day columns and writes a control file
 * when done, and its restart after a failure. They also cover tables and reference rows added to
 * older databases, configuration values, and the messages for missing, misplaced, unusable or
 * damaged databases and refused passwords.
 */
#include "avvio/dichiarazioni.h"
#include "avvio/primoavvio.h"
#include "base/errore.h"
#include "dati/contesto.h"
#include "dati/recordset.h"
#include "interfaccia/contestofinestre.h"
#include "supporto/bancadatiprova.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace {

// Options for the older layout. The update tests check that DANA has no DCANNO before startup.
const OpzioniCreazione StrutturaPrecedente{false, true};
// Options for the current layout, where no structure update is expected.
const OpzioniCreazione StrutturaNuova{false, false};

struct Pagamento {
    QString anno, mese, giorno;
};

Pagamento PagamentoDi(Connessione& c, const QString& tabella, int aprog) {
    // Reads the first row with that APROG. The tests insert at most one such row per table.
    RecordSet rs = c.Apri("SELECT * FROM " + tabella + " WHERE APROG = ?", {aprog});
    return {rs.Campo("DCANNO").toString(), rs.Campo("DCMESE").toString(),
            rs.Campo("DCGIO").toString()};
}

void InserisciPagamento(Connessione& c, const QString& tabella, int aprog, const QVariant& data) {
    // Every payment belongs to subject "A", and only DCDATA is set. The split columns are left for
    // the update to fill.
    c.Esegui("INSERT INTO " + tabella + " (OCOD, APROG, DCDATA) VALUES (?, ?, ?)",
             {"A", aprog, data});
}

QString Descrizione(Connessione& c, const QString& tipo, const QString& cod) {
    RecordSet rs = c.Apri("SELECT DES FROM DTAB WHERE TIPO = ? AND COD = ?", {tipo, cod});
    // Returns an empty string when the row does not exist, so tests can check presence with
    // isEmpty.
    return rs.Fine() ? QString() : rs.Campo(0).toString();
}

int Conta(Connessione& c, const QString& sql) {
    return c.Apri(sql).Campo(0).toInt();
}

// Runs startup on a new Contesto and returns the error text, or an empty string on success. A
// failed startup that still holds a connection returns a fixed text instead, so callers expecting
// a specific message fail.
QString MessaggioDiAvvio(const CartellaProgramma& cartella) {
    Contesto contesto;
    try {
        Avvia(contesto, cartella);
    } catch (const ErroreVelta& e) {
        if (contesto.HaDb())
            return "il contesto ha una connessione dopo un avvio fallito";
        return e.messaggio();
    }
    return {};
}

} // namespace

class TestAvvio : public QObject {
    Q_OBJECT
    std::unique_ptr<Contesto> ctx;
    Connessione& Db() { return ctx->Db(); }
    void Avvia(const BancaDatiProva& db) { ::Avvia(*ctx, db.programma()); }

private slots:
    // Each test gets its own Contesto. cleanup releases it, closing its connection between tests.
    void init() { ctx = std::make_unique<Contesto>(); }
    void cleanup() { ctx.reset(); }

    void aggiornamentoDellaStruttura_data() { Prova::RighePerMotore(); }
    void aggiornamentoDellaStruttura() {
        QFETCH(QString, motore);
        // Old layout with two DANA rows, one of them without a date, and one DSTO row. The
        // database is closed so that startup opens the file itself.
        BancaDatiProva db(motore, &StrutturaPrecedente);
        QVERIFY(!db.c().EsisteColonna("DANA", "DCANNO"));
        InserisciPagamento(db.c(), "DANA", 1, QDate(2007, 3, 5));
        InserisciPagamento(db.c(), "DANA", 2, QVariant());
        InserisciPagamento(db.c(), "DSTO", 1, QDate(2008, 12, 25));
        db.Chiudi();

        // Su un archivio grande dura: l'avanzamento dice ogni passo.
        QStringList passi;
        ::Avvia(*ctx, db.programma(), [&](int fatti, int totale, const QString& archivio) {
            passi << QString("%1/%2 %3").arg(fatti).arg(totale).arg(archivio);
        });
        // Two tables give three calls: one before each table, and a last one at 2/2 with no name.
        QCOMPARE(passi, (QStringList{"0/2 beneficiari", "1/2 storico", "2/2 "}));
        QFile controllo(db.programma().Controllo());
        QVERIFY(controllo.open(QIODevice::ReadOnly));
        // After a complete update, the control file holds the text fatto.
        QCOMPARE(controllo.readAll().trimmed(), QByteArray("fatto"));
        const Pagamento p = PagamentoDi(Db(), "DANA", 1);
        // Month and day keep two digits: 5 March 2007 becomes 2007/03/05.
        QCOMPARE(p.anno + "/" + p.mese + "/" + p.giorno, QString("2007/03/05"));
        RecordSet vuoto = Db().Apri("SELECT DCANNO, DCMESE, DCGIO FROM DANA WHERE APROG = 2");
        // A null DCDATA leaves all three new columns null rather than empty text.
        for (int i = 0; i < 3; ++i)
            QVERIFY(vuoto.Campo(i).isNull());
        const Pagamento s = PagamentoDi(Db(), "DSTO", 1);
        QCOMPARE(s.anno + "/" + s.mese + "/" + s.giorno, QString("2008/12/25"));
        // La colonna aggiunta è un testo che tiene quattro caratteri.
        Db().Esegui("UPDATE DANA SET DCANNO = ? WHERE APROG = 2", {"2009"});
    }

    void danaVuotaPassaAlloStorico_data() { Prova::RighePerMotore(); }
    void danaVuotaPassaAlloStorico() {
        QFETCH(QString, motore);
        BancaDatiProva db(motore, &StrutturaPrecedente);
        // Only DSTO has a row. An empty DANA must not stop the update of the other table.
        InserisciPagamento(db.c(), "DSTO", 4, QDate(2006, 11, 9));
        db.Chiudi();
        Avvia(db);
        const Pagamento s = PagamentoDi(Db(), "DSTO", 4);
        // 9 November 2006 becomes 2006, 11 and 09.
        QCOMPARE(s.anno + s.mese + s.giorno, QString("20061109"));
    }

    void conIlFileDiControlloLeTabelleRestano_data() { Prova::RighePerMotore(); }
    void conIlFileDiControlloLeTabelleRestano() {
        QFETCH(QString, motore);
        BancaDatiProva db(motore, &StrutturaPrecedente);
        db.Chiudi();
        // An empty control file is enough: startup treats the update as done and adds no columns.
        QFile controllo(db.programma().Controllo());
        QVERIFY(controllo.open(QIODevice::WriteOnly));
        controllo.close();
        Avvia(db);
        QVERIFY(!Db().EsisteColonna("DANA", "DCANNO"));
        QVERIFY(!Db().EsisteColonna("DSTO", "DCGIO"));
    }

    void unaNuovaEsecuzioneCompletaIlLavoro_data() { Prova::RighePerMotore(); }
    void unaNuovaEsecuzioneCompletaIlLavoro() {
        QFETCH(QString, motore);
        BancaDatiProva db(motore, &StrutturaPrecedente);
        Connessione& c = db.c();
        InserisciPagamento(c, "DANA", 1, QDate(2007, 3, 5));
        // Un'esecuzione precedente si era fermata dopo la prima colonna, e lo storico manca.
        c.Esegui(c.dialetto().AggiungiColonna("DANA", *Schema::TrovaColonna("DANA", "DCANNO")));
        c.Esegui("DROP TABLE DSTO");
        db.Chiudi();

        const QString messaggio = MessaggioDiAvvio(db.programma());
        // This startup must fail, write no control file, and add no further columns such as
        // DCMESE.
        QVERIFY(!messaggio.isEmpty());
        QVERIFY(!QFile::exists(db.programma().Controllo()));
        QVERIFY(!db.c().EsisteColonna("DANA", "DCMESE"));

        // With DSTO recreated, the next startup must cope with DCANNO already existing and finish
        // the work.
        db.c().Esegui(db.c().dialetto().CreaTabella(*Schema::TrovaTabella("DSTO"), true));
        db.Chiudi();
        Avvia(db);
        QVERIFY(QFile::exists(db.programma().Controllo()));
        const Pagamento p = PagamentoDi(Db(), "DANA", 1);
        QCOMPARE(p.anno + "/" + p.mese + "/" + p.giorno, QString("2007/03/05"));
        QVERIFY(Db().EsisteColonna("DSTO", "DCGIO"));
    }

    // Le date di pagamento scritte dagli utenti restano anche se l'aggiornamento riparte
    // (una postazione nuova, una cartella spostata: il file di controllo manca).
    void leDateModificateRestanoSeLAggiornamentoRiparte_data() { Prova::RighePerMotore(); }
    void leDateModificateRestanoSeLAggiornamentoRiparte() {
        QFETCH(QString, motore);
        BancaDatiProva db(motore, &StrutturaPrecedente);
        InserisciPagamento(db.c(), "DANA", 1, QDate(2007, 3, 5));
        InserisciPagamento(db.c(), "DSTO", 1, QDate(2007, 3, 5));
        db.Chiudi();
        Avvia(db);
        // Users edit the dates after the first update has filled them.
        for (const char* tabella : {"DANA", "DSTO"})
            Db().Esegui(QString("UPDATE ") + tabella +
                        " SET DCANNO='2008', DCMESE='11', DCGIO='30' WHERE APROG=1");
        // A new Contesto replaces the old one, dropping its connection before the second startup.
        ctx = std::make_unique<Contesto>();
        // Removing the control file makes startup run the update again. The edited values must
        // survive rather than be recomputed from DCDATA.
        QVERIFY(QFile::remove(db.programma().Controllo()));
        Avvia(db);
        QVERIFY(QFile::exists(db.programma().Controllo()));
        for (const char* tabella : {"DANA", "DSTO"}) {
            const Pagamento p = PagamentoDi(Db(), tabella, 1);
            QCOMPARE(p.anno + p.mese + p.giorno, QString("20081130"));
        }
    }

    // Un file che non è un database, o un database senza le tabelle, si ferma all'avvio
    // con un messaggio che dice che cosa non va, anche se il file di controllo c'è.
    void databaseNonUsabile_data() {
        QTest::addColumn<QByteArray>("contenuto");
        QTest::addColumn<bool>("controllo");
        QTest::addColumn<QString>("atteso");
        // Two hundred repeated lines of text make a file that is not a database. The empty rows
        // use a file with no content at all, which opens but has no tables.
        const QByteArray spazzatura = QByteArray("questo non è un database\n").repeated(200);
        QTest::newRow("spazzatura") << spazzatura << false << "non è un database di VELTA";
        QTest::newRow("spazzatura, controllo")
            << spazzatura << true << "non è un database di VELTA";
        QTest::newRow("vuoto") << QByteArray() << false << "manca la tabella";
        QTest::newRow("vuoto, controllo") << QByteArray() << true << "manca la tabella";
    }
    void databaseNonUsabile() {
        QFETCH(QByteArray, contenuto);
        QFETCH(bool, controllo);
        QFETCH(QString, atteso);
        BancaDatiProva db("sqlite");
        QFile file(db.programma().Database());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contenuto);
        file.close();
        if (controllo) {
            QFile segno(db.programma().Controllo());
            QVERIFY(segno.open(QIODevice::WriteOnly));
        }
        const QString messaggio = MessaggioDiAvvio(db.programma());
        QVERIFY2(messaggio.contains(atteso), qPrintable(messaggio));
        QVERIFY2(messaggio.contains("VELTA.sqlite"), qPrintable(messaggio));
        // A failed startup neither creates nor removes the control file.
        QCOMPARE(QFile::exists(db.programma().Controllo()), controllo);
        // In un file che non è di VELTA non si crea nulla.
        if (contenuto.isEmpty())
            QVERIFY(!db.c().EsisteTabella("DCOM"));
    }

    // Un database di una versione precedente riceve al primo avvio il registro delle
    // comunicazioni, con i file conservati e gli invii, e i documenti, anche se
    // l'aggiornamento una tantum è già stato fatto.
    void registroAggiuntoAlDatabaseEsistente_data() { Prova::RighePerMotore(); }
    void registroAggiuntoAlDatabaseEsistente() {
        QFETCH(QString, motore);
        // The same flags as StrutturaNuova, under a local name.
        const OpzioniCreazione senzaRiferimenti{false, false};
        BancaDatiProva db(motore, &senzaRiferimenti);
        // These tables are dropped so the database looks like one from before they existed.
        const QStringList nuove{"DCOM", "DCOMC", "DCOMI", "DCOMB", "DDOC", "DDOCB"};
        for (const QString& tabella : nuove)
            db.c().Esegui("DROP TABLE " + tabella);
        db.Chiudi();
        // With the control file present, the one-time update is skipped. The tables must be
        // created anyway, and empty.
        QFile segno(db.programma().Controllo());
        QVERIFY(segno.open(QIODevice::WriteOnly));
        segno.close();
        Avvia(db);
        for (const QString& tabella : nuove) {
            QVERIFY2(ctx->Db().EsisteTabella(tabella), qPrintable(tabella));
            QCOMPARE(ctx->Db().Apri("SELECT COUNT(*) FROM " + tabella).Campo(0).toInt(), 0);
        }
        // Two bytes, one of them zero, must come back unchanged from the DATI column.
        ctx->Db().Esegui("INSERT INTO DDOCB (IDDOC, PARTE, COMPRESSO, DATI) VALUES (1, 0, 0, ?)",
                         {QByteArray("\0\xff", 2)});
        QCOMPARE(ctx->Db().Apri("SELECT DATI FROM DDOCB").Campo(0).toByteArray(),
                 QByteArray("\0\xff", 2));
    }

    // Un database di una versione precedente riceve al primo avvio gli stati membri e le
    // valute degli anni della direttiva e gli stati per codice catastale, una volta sola:
    // solo righe aggiunte, quelle che c'erano restano come sono.
    void riferimentiAggiuntiUnaVolta_data() { Prova::RighePerMotore(); }
    void riferimentiAggiuntiUnaVolta() {
        QFETCH(QString, motore);
        BancaDatiProva db(motore, &StrutturaNuova);
        db.c().Esegui("DROP TABLE T_STATICF");
        // Rows existing before startup: custom descriptions for IT and EUR, a lowercase currency
        // code, and an unrelated IDFUNI row that must stay as it is.
        db.c().Esegui("INSERT INTO DTAB (TIPO, COD, DES) VALUES ('SEU', 'IT', 'ITALIA (MIA)'), "
                      "('VAL', 'EUR', 'EURO (MIO)'), ('VAL', 'sit', 'TALLERO'), "
                      "('IDFUNI', 'A', '00007')");
        db.Chiudi();
        QFile segno(db.programma().Controllo());
        QVERIFY(segno.open(QIODevice::WriteOnly));
        segno.close();
        Avvia(db);

        // 28 SEU rows in all. The pre-existing IT row is counted among them and keeps its own
        // description.
        QCOMPARE(Conta(Db(), "SELECT COUNT(*) FROM DTAB WHERE TIPO = 'SEU'"), 28);
        QCOMPARE(Descrizione(Db(), "SEU", "GB"), QString("REGNO UNITO"));
        QCOMPARE(Descrizione(Db(), "SEU", "IT"), QString("ITALIA (MIA)"));
        QCOMPARE(Descrizione(Db(), "VAL", "EUR"), QString("EURO (MIO)"));
        // The lowercase row counts as the same code, so no second SIT row is added.
        QCOMPARE(Conta(Db(), "SELECT COUNT(*) FROM DTAB WHERE TIPO = 'VAL' AND UPPER(COD) = 'SIT'"),
                 1);
        for (const char* valuta : {"CYP", "MTL", "SKK", "EEK", "LVL", "LTL", "HRK", "GBP"})
            QVERIFY2(!Descrizione(Db(), "VAL", valuta).isEmpty(), valuta);
        QCOMPARE(Descrizione(Db(), "IDFUNI", "A"), QString("00007"));
        // No STA rows come from this startup. T_STATICF is recreated and filled instead.
        QCOMPARE(Conta(Db(), "SELECT COUNT(*) FROM DTAB WHERE TIPO = 'STA'"), 0);
        RecordSet estero = Db().Apri("SELECT CD_STATO FROM T_STATICF WHERE key_tab = 'Z114'");
        QCOMPARE(estero.Campo(0).toString(), QString("GB"));

        // All'avvio dopo non si aggiunge più nulla: una riga tolta resta tolta.
        Db().Esegui("DELETE FROM DTAB WHERE TIPO = 'SEU' AND COD = 'GB'");
        // The control file stays in place, and the deleted GB row must not come back on the next
        // startup.
        ctx = std::make_unique<Contesto>();
        Avvia(db);
        QCOMPARE(Conta(Db(), "SELECT COUNT(*) FROM DTAB WHERE TIPO = 'SEU'"), 27);
    }

    // La configurazione diventa valori con i loro tipi: solo "A" mostra il distributore,
    // solo "1" accende la traccia.
    void valoriDiAvvio_data() {
        QTest::addColumn<QString>("tipoDb");
        QTest::addColumn<QString>("pc");
        QTest::addColumn<QString>("debug");
        QTest::addColumn<bool>("distributore");
        QTest::addColumn<bool>("traccia");
        // The rows expect distributore only for PC "A", not "a", and traccia for debug "1" and
        // "10" but not "0" or empty. None of these TipoDb values gives client/server.
        QTest::newRow("vuoto") << ""
                               << ""
                               << "" << false << false;
        QTest::newRow("M") << "M"
                           << "A"
                           << "1" << true << true;
        QTest::newRow("s minuscola") << "s"
                                     << "a"
                                     << "0" << false << false;
        QTest::newRow("altro") << "Q"
                               << "B"
                               << "10" << false << true;
    }
    void valoriDiAvvio() {
        QFETCH(QString, tipoDb);
        QFETCH(QString, pc);
        QFETCH(QString, debug);
        BancaDatiProva db("sqlite", &StrutturaNuova);
        db.ScriviConfigurazione("[opzioni]\nTipoDb=" + tipoDb +
                                "\nServer_Password=segreto\nPC=" + pc + "\ndebug=" + debug + "\n");
        db.Chiudi();
        Avvia(db);
        const ValoriProgramma& g = ctx->programma;
        // The folder, the version texts and the help path follow from the test folder and fixed
        // strings.
        QCOMPARE(g.cartella, db.cartella());
        QVERIFY(!g.clientServer);
        QTEST(g.mostraDistributore, "distributore");
        QTEST(g.traccia, "traccia");
        QCOMPARE(TestoVersione(g), QString("Versione 1.0 - Monoutente"));
        QCOMPARE(TestoRelease(), QString("Release 1.2.1 - 1 Aprile 2009"));
        QCOMPARE(db.programma().Guida(), db.cartella() + "/help/VELTA - Guida In Linea.html");
        QCOMPARE(Db().dialetto().motore(), Motore::SQLite);
    }

    void avvioSulServer() {
        // Skipped unless a PostgreSQL test server is configured.
        if (!Prova::Motori().contains("postgresql"))
            QSKIP("server PostgreSQL di prova non configurato");
        BancaDatiProva db("postgresql", &StrutturaNuova);
        db.Chiudi();
        Avvia(db);
        QVERIFY(ctx->programma.clientServer);
        QCOMPARE(TestoVersione(ctx->programma), QString("Versione 1.0 - Client/Server"));
        QCOMPARE(Db().dialetto().motore(), Motore::PostgreSQL);
    }

    void passwordErrataNonCompareNelMessaggio() {
        if (!Prova::Motori().contains("postgresql"))
            QSKIP("server PostgreSQL di prova non configurato");
        BancaDatiProva db("postgresql");
        // A wrong password that contains ';' and '}', characters the ODBC string has to brace and
        // escape, followed by the first four characters of the real user name.
        const QString sbagliata = "Err;x}" + Prova::UtentePg().left(4);
        db.ScriviConfigurazione("[opzioni]\nTipoDb=S\nServer_Utente=" + Prova::UtentePg() +
                                "\nServer_Password=" + sbagliata + "\n");
        const QString messaggio = MessaggioDiAvvio(db.programma());
        QVERIFY2(!messaggio.isEmpty(), "la connessione con la password errata doveva fallire");
        // The password must never appear in the message. The text must say that the user or
        // password was refused, not report a generic connection failure.
        QVERIFY2(!messaggio.contains(sbagliata), qPrintable(messaggio));
        QVERIFY2(
            messaggio.contains("Il server ha rifiutato utente o password della configurazione"),
            qPrintable(messaggio));
        QVERIFY2(!messaggio.contains("collegamento con il server"), qPrintable(messaggio));
        // A refused connection must not create the control file.
        QVERIFY(!QFile::exists(db.programma().Controllo()));
    }

    // Al posto del file del database c'è una cartella, o al posto della cartella DataBase un
    // file: il messaggio dice che cosa c'è, all'avvio e quando si crea il database, e nulla
    // viene toccato.
    void databaseAlPostoSbagliato_data() {
        QTest::addColumn<bool>("cartella");
        QTest::addColumn<QString>("atteso");
        QTest::newRow("VELTA.sqlite è una cartella") << true << "VELTA.sqlite è una cartella";
        QTest::newRow("DataBase è un file") << false << "DataBase è un file, non una cartella";
    }
    void databaseAlPostoSbagliato() {
        QFETCH(bool, cartella);
        QFETCH(QString, atteso);
        BancaDatiProva db("sqlite");
        const CartellaProgramma programma = db.programma();
        // Either a folder where the database file should be, or a file where the DataBase folder
        // should be.
        if (cartella) {
            QVERIFY(QDir().mkpath(programma.Database()));
        } else {
            QVERIFY(QDir().rmdir(programma.CartellaDatabase()));
            QFile file(programma.CartellaDatabase());
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        const QString messaggio = MessaggioDiAvvio(programma);
        QVERIFY2(messaggio.contains(atteso), qPrintable(messaggio));
        // The message must say what is in the way, not claim that something does not exist.
        QVERIFY2(!messaggio.contains("non esiste"), qPrintable(messaggio));
        QString creazione;
        try {
            // Creating the database must fail with the same explanation.
            CreaArchivioMonoutente(programma);
        } catch (const ErroreVelta& e) {
            creazione = e.messaggio();
        }
        QVERIFY2(creazione.contains(atteso), qPrintable(creazione));
        // Neither startup nor creation replaces what was in the way.
        QCOMPARE(QFileInfo(programma.Database()).isDir(), cartella);
        QCOMPARE(QFileInfo(programma.CartellaDatabase()).isFile(), !cartella);
    }

    // Le pagine di una tabella sovrascritte (un disco guasto, una copia interrotta): chi
    // legge le righe rovinate sa che il database è danneggiato e che cosa fare.
    void databaseDanneggiato() {
        BancaDatiProva db("sqlite", &StrutturaNuova);
        {
            Transazione t(db.c());
            // 500 rows in one transaction, so that DANA has enough data for the later full read to
            // go through its root page.
            for (int aprog = 1; aprog <= 500; ++aprog)
                InserisciPagamento(db.c(), "DANA", aprog, QDate(2008, 11, 30));
            t.Conferma();
        }
        // SQLite numbers pages from 1, so the root page starts at byte (radice - 1) × pagina.
        const qint64 radice =
            Conta(db.c(), "SELECT rootpage FROM sqlite_master WHERE name = 'DANA'");
        const qint64 pagina = Conta(db.c(), "PRAGMA page_size");
        db.Chiudi();
        QFile file(db.programma().Database());
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.seek((radice - 1) * pagina));
        // The whole root page is overwritten with one repeated byte.
        file.write(QByteArray(int(pagina), '\xA5'));
        file.close();
        QString messaggio;
        try {
            // Reading every row must reach the damaged page and raise ErroreVelta, with the
            // database path and the advice to restore it.
            RecordSet righe = db.c().Apri("SELECT * FROM DANA WHERE APROG > 0");
            while (!righe.Fine())
                righe.Successivo();
        } catch (const ErroreVelta& e) {
            messaggio = e.messaggio();
        }
        QVERIFY2(
            messaggio.startsWith("Il database " + db.programma().Database() + " è danneggiato"),
            qPrintable(messaggio));
        QVERIFY2(messaggio.contains("Ripristinare il database da una copia o da un backup"),
                 qPrintable(messaggio));
    }

    void fileDelDatabaseMancante() {
        BancaDatiProva db("sqlite");
        // Startup creates neither the database file nor the control file, and the message names
        // the file and the command that creates it.
        const QString messaggio = MessaggioDiAvvio(db.programma());
        QVERIFY(messaggio.contains("VELTA.sqlite"));
        QVERIFY(messaggio.contains("velta-cli crea-database"));
        QVERIFY(!QFile::exists(db.programma().Database()));
        QVERIFY(!QFile::exists(db.programma().Controllo()));
    }

    void stringaOdbc() {
        // The password is braced and each '}' is doubled, so "a;b}c" becomes "{a;b}}c}" and the
        // ';' is not read as a separator.
        QCOMPARE(Connessione::StringaOdbc("VELTA", "utente", "a;b}c"),
                 QString("VELTA;UID=utente;PWD={a;b}}c}"));
    }

    void comuniCaricati_data() { Prova::RighePerMotore(); }
    void comuniCaricati() {
        QFETCH(QString, motore);
        BancaDatiProva db(motore, &StrutturaNuova);
        for (const char* nome : {"MILAZZO", "ROMA", "MILANO"})
            db.c().Esegui("INSERT INTO T_COMUNI (COMUNE, PRO, CAP) VALUES (?, 'XX', '1')",
                          {QString(nome)});
        db.Chiudi();
        // I comuni sono delle finestre: il loro contesto, avviato come quello delle procedure.
        ContestoFinestre finestre;
        ::Avvia(finestre, db.programma());
        // The comuni are loaded only when CaricaComuni is called, not at startup.
        QVERIFY(!finestre.ComuniCaricati());
        finestre.CaricaComuni();
        QVERIFY(finestre.ComuniCaricati());
        RecordSet& rs = finestre.RsComuni();
        QCOMPARE(rs.Conteggio(), 3);
        // The rows were inserted as MILAZZO, ROMA, MILANO, yet MILANO is expected first, so they
        // are expected ordered by name.
        QCOMPARE(rs.Campo("COMUNE").toString(), QString("MILANO"));
        // The lowercase prefix "ro" must find ROMA, so the search is expected to ignore case.
        QVERIFY(rs.Trova("COMUNE", RecordSet::Confronto::IniziaCon, "ro"));
        QCOMPARE(rs.Campo("PRO").toString(), QString("XX"));
    }
};

QTEST_GUILESS_MAIN(TestAvvio)
#include "tst_avvio.moc"
