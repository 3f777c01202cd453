/*
 * Tests startup through Avvia against a test database built for each engine. It covers the upgrade
 * that turns each DCDATA in DANA and DSTO into DCANNO, DCMESE and DCGIO text parts, the control
 * file that marks that work as done, and recovery after a partial run. It also covers the global
 * values set from the configuration, error messages for a failed login or a missing database file,
 * and loading T_COMUNI on demand. Each test builds a BancaDatiProva and closes it so Avvia can
 * open the folder itself, then checks results through the global Db() and Globali().
 */
#include "common/elencocomuni.h"
#include "data/errore.h"
#include "data/recordset.h"
#include "shell/dichiarazioni.h"
#include "supporto/bancadatiprova.h"

#include <QDate>
#include <QFile>
#include <QTest>

namespace {

// Older schema where DANA still lacks DCANNO, as checked in the first test; StrutturaNuova differs
// only in the second flag and is used where the upgrade itself is not under test.
const OpzioniCreazione StrutturaPrecedente{false, true};
const OpzioniCreazione StrutturaNuova{false, false};

struct Pagamento {
    QString anno, mese, giorno;
};

// Reads the three date parts of the row with that APROG as strings, so tests can join and compare
// them in one QCOMPARE; the table name is pasted into the SQL and only fixed names are passed.
Pagamento PagamentoDi(Connessione& c, const QString& tabella, int aprog) {
    RecordSet rs = c.Apri("SELECT * FROM " + tabella + " WHERE APROG = ?", {aprog});
    return {rs.Campo("DCANNO").toString(), rs.Campo("DCMESE").toString(),
            rs.Campo("DCGIO").toString()};
}

// Inserts a minimal row with fixed OCOD "A"; passing a null QVariant leaves DCDATA null, to test
// how the upgrade treats rows without a date.
void InserisciPagamento(Connessione& c, const QString& tabella, int aprog, const QVariant& data) {
    c.Esegui("INSERT INTO " + tabella + " (OCOD, APROG, DCDATA) VALUES (?, ?, ?)",
             {"A", aprog, data});
}

// Returns the ErroreVelta text, or an empty string when startup succeeds; Termina runs on both
// paths so a failed start leaves nothing open before the test reopens the database itself.
QString MessaggioDiAvvio(const QString& cartella) {
    try {
        Avvia(cartella);
    } catch (const ErroreVelta& e) {
        Termina();
        return e.messaggio();
    }
    Termina();
    return {};
}

} // namespace

class TestAvvio : public QObject {
    Q_OBJECT
private slots:
    // Closes whatever Avvia opened even when a test stops at a failed check, so the next test
    // starts closed.
    void cleanup() { Termina(); }

    void aggiornamentoDellaStruttura_data() { Prova::RighePerMotore(); }
    void aggiornamentoDellaStruttura() {
        QFETCH(QString, motore);
        // Old schema with one dated DANA row, one undated DANA row and one DSTO row; Chiudi hands
        // the files over to startup.
        BancaDatiProva db(motore, &StrutturaPrecedente);
        QVERIFY(!db.c().EsisteColonna("DANA", "DCANNO"));
        InserisciPagamento(db.c(), "DANA", 1, QDate(2007, 3, 5));
        InserisciPagamento(db.c(), "DANA", 2, QVariant());
        InserisciPagamento(db.c(), "DSTO", 1, QDate(2008, 12, 25));
        db.Chiudi();

        Avvia(db.cartella());
        // After a complete upgrade the control file holds exactly the text fatto, ignoring
        // surrounding whitespace.
        QFile controllo(FileControllo(db.cartella()));
        QVERIFY(controllo.open(QIODevice::ReadOnly));
        QCOMPARE(controllo.readAll().trimmed(), QByteArray("fatto"));
        const Pagamento p = PagamentoDi(Db(), "DANA", 1);
        // Month and day come back padded to two digits, so the joined parts read as a
        // year/month/day text.
        QCOMPARE(p.anno + "/" + p.mese + "/" + p.giorno, QString("2007/03/05"));
        // A row with a null DCDATA gets null in all three new columns rather than empty text or
        // zero.
        RecordSet vuoto = Db().Apri("SELECT DCANNO, DCMESE, DCGIO FROM DANA WHERE APROG = 2");
        for (int i = 0; i < 3; ++i)
            QVERIFY(vuoto.Campo(i).isNull());
        const Pagamento s = PagamentoDi(Db(), "DSTO", 1);
        QCOMPARE(s.anno + "/" + s.mese + "/" + s.giorno, QString("2008/12/25"));
        // La colonna aggiunta è un testo che tiene quattro caratteri.
        Db().Esegui("UPDATE DANA SET DCANNO = ? WHERE APROG = 2", {"2009"});
    }

    void danaVuotaPassaAlloStorico_data() { Prova::RighePerMotore(); }
    // DSTO is upgraded even when DANA has no rows, so an empty first table must not end the run
    // early.
    void danaVuotaPassaAlloStorico() {
        QFETCH(QString, motore);
        BancaDatiProva db(motore, &StrutturaPrecedente);
        InserisciPagamento(db.c(), "DSTO", 4, QDate(2006, 11, 9));
        db.Chiudi();
        Avvia(db.cartella());
        const Pagamento s = PagamentoDi(Db(), "DSTO", 4);
        QCOMPARE(s.anno + s.mese + s.giorno, QString("20061109"));
    }

    void conIlFileDiControlloLeTabelleRestano_data() { Prova::RighePerMotore(); }
    void conIlFileDiControlloLeTabelleRestano() {
        QFETCH(QString, motore);
        BancaDatiProva db(motore, &StrutturaPrecedente);
        db.Chiudi();
        // An empty control file is enough: its existence alone makes Avvia skip the upgrade, so
        // neither table gains the new columns.
        QFile controllo(FileControllo(db.cartella()));
        QVERIFY(controllo.open(QIODevice::WriteOnly));
        controllo.close();
        Avvia(db.cartella());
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

        // The first attempt must fail on the missing DSTO, write no control file and leave DCMESE
        // still absent from DANA.
        const QString messaggio = MessaggioDiAvvio(db.cartella());
        QVERIFY(!messaggio.isEmpty());
        QVERIFY(!QFile::exists(FileControllo(db.cartella())));
        QVERIFY(!db.c().EsisteColonna("DANA", "DCMESE"));

        // With DSTO recreated, a second run must accept the DCANNO column that already exists,
        // still split the date and write the control file.
        db.c().Esegui(db.c().dialetto().CreaTabella(*Schema::TrovaTabella("DSTO"), true));
        db.Chiudi();
        Avvia(db.cartella());
        QVERIFY(QFile::exists(FileControllo(db.cartella())));
        const Pagamento p = PagamentoDi(Db(), "DANA", 1);
        QCOMPARE(p.anno + "/" + p.mese + "/" + p.giorno, QString("2007/03/05"));
        QVERIFY(Db().EsisteColonna("DSTO", "DCGIO"));
    }

    // Empty, lowercase and unknown TipoDb values all lead to the single-user SQLite setup;
    // lowercase s does not select server mode.
    void valoriDiAvvio_data() {
        QTest::addColumn<QString>("tipoDb");
        QTest::newRow("vuoto") << "";
        QTest::newRow("M") << "M";
        QTest::newRow("s minuscola") << "s";
        QTest::newRow("altro") << "Q";
    }
    void valoriDiAvvio() {
        QFETCH(QString, tipoDb);
        BancaDatiProva db("sqlite", &StrutturaNuova);
        // The password line shows that server settings in the configuration do not change the
        // single-user connection string.
        db.ScriviConfigurazione("[opzioni]\nTipoDb=" + tipoDb + "\nServer_Password=segreto\n");
        db.Chiudi();
        Avvia(db.cartella());
        const Dichiarazioni& g = Globali();
        QCOMPARE(g.VersionePgm, QString("Versione 1.0 - Monoutente"));
        // In single-user mode the connection string is the path of the database file in the
        // folder's DataBase subfolder.
        QCOMPARE(g.StringaConnessione, db.cartella() + "/DataBase/VELTA.sqlite");
        QCOMPARE(g.TestoRelease, QString("Release 1.2.1 - 1 Aprile 2009"));
        QCOMPARE(g.ColoreFuoco, QColor(255, 255, 192));
        QCOMPARE(g.ColoreNormale, QColor(Qt::white));
        QCOMPARE(g.FileGuida, db.cartella() + "/help/VELTA - Guida In Linea.html");
        QCOMPARE(Db().dialetto().motore(), Motore::SQLite);
    }

    // Runs only when the configured engines include a PostgreSQL test server.
    void avvioSulServer() {
        if (!Prova::Motori().contains("postgresql"))
            QSKIP("server PostgreSQL di prova non configurato");
        BancaDatiProva db("postgresql", &StrutturaNuova);
        db.Chiudi();
        Avvia(db.cartella());
        QCOMPARE(Globali().VersionePgm, QString("Versione 1.0 - Client/Server"));
        // Server mode builds a DSN string from the test user and password, with a space after each
        // semicolon.
        QCOMPARE(Globali().StringaConnessione,
                 "dsn=VELTA; UID=" + Prova::UtentePg() + "; PWD=" + Prova::PasswordPg());
        QCOMPARE(Db().dialetto().motore(), Motore::PostgreSQL);
    }

    void passwordErrataNonCompareNelMessaggio() {
        if (!Prova::Motori().contains("postgresql"))
            QSKIP("server PostgreSQL di prova non configurato");
        BancaDatiProva db("postgresql");
        // The wrong password holds the characters that the ODBC string must escape; the checks
        // require a nonempty error that does not echo it and no control file.
        const QString sbagliata = "Err;x}" + Prova::UtentePg().left(4);
        db.ScriviConfigurazione("[opzioni]\nTipoDb=S\nServer_Utente=" + Prova::UtentePg() +
                                "\nServer_Password=" + sbagliata + "\n");
        const QString messaggio = MessaggioDiAvvio(db.cartella());
        QVERIFY2(!messaggio.isEmpty(), "la connessione con la password errata doveva fallire");
        QVERIFY2(!messaggio.contains(sbagliata), qPrintable(messaggio));
        QVERIFY(!QFile::exists(FileControllo(db.cartella())));
    }

    // With no database file, startup fails with a message naming the file and the command that
    // creates it, and it creates neither that file nor the control file.
    void fileDelDatabaseMancante() {
        BancaDatiProva db("sqlite");
        const QString messaggio = MessaggioDiAvvio(db.cartella());
        QVERIFY(messaggio.contains("VELTA.sqlite"));
        QVERIFY(messaggio.contains("velta-cli crea-database"));
        QVERIFY(!QFile::exists(FileDatabase(db.cartella())));
        QVERIFY(!QFile::exists(FileControllo(db.cartella())));
    }

    // Worked example of quoting: the password a;b}c is wrapped in braces and its closing brace is
    // doubled, giving {a;b}}c}, while the plain user name stays bare.
    void stringaOdbc() {
        QCOMPARE(Connessione::StringaOdbc("VELTA", "utente", "a;b}c"),
                 QString("VELTA;UID=utente;PWD={a;b}}c}"));
    }

    void comuniCaricati_data() { Prova::RighePerMotore(); }
    // Three rows are inserted out of order; after Avvia the list stays unloaded until
    // CaricaComuni, which returns it sorted by COMUNE so MILANO comes before MILAZZO, and
    // IniziaCon matches ro against ROMA regardless of case.
    void comuniCaricati() {
        QFETCH(QString, motore);
        BancaDatiProva db(motore, &StrutturaNuova);
        for (const char* nome : {"MILAZZO", "ROMA", "MILANO"})
            db.c().Esegui("INSERT INTO T_COMUNI (COMUNE, PRO, CAP) VALUES (?, 'XX', '1')",
                          {QString(nome)});
        db.Chiudi();
        Avvia(db.cartella());
        QVERIFY(!ComuniCaricati());
        CaricaComuni();
        QVERIFY(ComuniCaricati());
        RecordSet& rs = RsComuni();
        QCOMPARE(rs.Conteggio(), 3);
        QCOMPARE(rs.Campo("COMUNE").toString(), QString("MILANO"));
        QVERIFY(rs.Trova("COMUNE", RecordSet::Confronto::IniziaCon, "ro"));
        QCOMPARE(rs.Campo("PRO").toString(), QString("XX"));
    }
};

QTEST_GUILESS_MAIN(TestAvvio)
#include "tst_avvio.moc"
