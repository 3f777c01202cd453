// L'importazione dei beneficiari da un file CSV, sui due motori: i file difettosi non
// cambiano nulla, codifiche e separatori danno le stesse righe, --includi segue
// "Seleziona", lo stesso file due volte, un guasto a metà, due importazioni insieme.
#include "beneficiari/importazione.h"
#include "base/cp1252.h"
#include "base/errore.h"
#include "dati/recordset.h"
#include "supporto/altrapostazione.h"
#include "supporto/bancadatiprova.h"
#include "supporto/righeprova.h"

#include <QFile>
#include <QTest>

namespace {

// Creation options with both flags off, handed by address to every BancaDatiProva built in init;
// namespace scope keeps it alive for the whole run.
const OpzioniCreazione SenzaRiferimenti{false, false};
// Subject code used for every insert, import and query filter in these tests.
const QString Ocod = "A1";
// Header row with 19 columns; the "campi in meno" case expects exactly this count, and Completa
// and Incompleta each carry 19 fields in this order.
const QString Titoli = "ACOG;ANOME;ACF;ASTATO;ANASD;ANASSTA;TIPOSOG;TRC;ATP1;A1VIA;A1CITTA;"
                       "A1STATO;DCTIPO;DCIMPO;DCVAL;DCANNO;DCMESE;DCGIO;IDCREDITO";
// Una riga completa (passa il controllo silenzioso) e una senza indirizzo.
const QString Completa = QString::fromUtf8("müller;hans;TIN1;DE;05/03/1970;DE;1;1;0;"
                                           "HAUPTSTRASSE 1;BERLINO;DE;2;1.500,50;EUR;2008;6;30;"
                                           "IBAN: X");
// Same shape as Completa but with A1VIA and A1CITTA empty, so its stored A1VIA is empty and Righe
// ends it with "|". Lowercase and accents check that names are stored uppercased, as "D'ÀNGELO
// ANNA".
const QString Incompleta = QString::fromUtf8("d'àngelo;anna;TIN2;FR;01/01/1960;FR;1;0;0;;;FR;2;"
                                             "20;EUR;2008;7;1;IBAN: Y");

// Truncate replaces any earlier content at the same path, so each test's b.csv holds only what it
// writes.
void Scrivi(const QString& percorso, const QByteArray& byte) {
    QFile f(percorso);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(byte);
}

QByteArray Utf8(const QString& testo) {
    return testo.toUtf8();
}

// Collects this subject's DANA rows ordered by APROG as "|"-joined text. Each value passes through
// the dialect's ValoreLetto as Testo, so both engines give the same strings. Row 0 is always the
// beneficiary numbered 4 from init, which is why the tests look from index 1 on. The columns are
// APROG, CONOME, ACF, ANASD, DCIMPO, DCMESE, ADACO, ADACOD, AERR, TIPOSOG and A1VIA, in that
// order.
QStringList Righe(Connessione& c) {
    QStringList righe;
    for (RecordSet r = c.Apri("SELECT APROG, CONOME, ACF, ANASD, DCIMPO, DCMESE, ADACO, ADACOD, "
                              "AERR, TIPOSOG, A1VIA FROM DANA WHERE OCOD=? ORDER BY APROG",
                              {Ocod});
         !r.Fine(); r.Successivo()) {
        QStringList v;
        for (int i = 0; i < r.NumeroCampi(); ++i)
            v << c.dialetto().ValoreLetto(r.Campo(i), TipoColonna::Testo).toString();
        righe << v.join("|");
    }
    return righe;
}

} // namespace

// Every test function runs once for each engine row, against a fresh database holding one subject
// and its beneficiary number 4.
class TestImportazione : public QObject {
    Q_OBJECT
    std::unique_ptr<BancaDatiProva> db;
    // Files are written inside the test database's own folder.
    QString File(const QString& nome) const { return db->cartella() + "/" + nome; }

private slots:
    // Global data: the "motore" column drives init and lets a test skip engine-specific cases.
    void initTestCase_data() { Prova::RighePerMotore(); }
    // Builds a new database per test function and per data row, so no test sees another's imports.
    void init() {
        QFETCH_GLOBAL(QString, motore);
        db = std::make_unique<BancaDatiProva>(motore, &SenzaRiferimenti);
        InserisciSoggetto(db->c(), Ocod);
        InserisciBeneficiario(db->c(), Ocod, 4); // i nuovi numeri partono da 5
    }
    void cleanup() { db.reset(); }

    // Ogni difetto rifiuta il file intero con la sua riga e non cambia nulla.
    void fileDifettosi_data() {
        // Each row pairs raw file bytes with a fragment that must appear in the error message.
        QTest::addColumn<QByteArray>("contenuto");
        QTest::addColumn<QString>("atteso");
        const QString t = Titoli + "\r\n";
        QTest::newRow("campi in meno")
            << Utf8(t + "ROSSI;MARIO\r\n") << "riga 2: 2 campi invece dei 19";
        QTest::newRow("colonna sconosciuta")
            << Utf8("ACOG;COGNOME\r\nA;B\r\n") << "riga 1, colonna 2: «COGNOME» non è una colonna";
        // 31/02 is a day that does not exist, so the date is rejected even though the format
        // matches.
        QTest::newRow("data sbagliata")
            << Utf8(t + QString(Completa).replace("05/03/1970", "31/02/1970") + "\r\n")
            << "riga 2, colonna ANASD: «31/02/1970» non è una data";
        // The message quotes "MILLE", not "mille": values are uppercased before they are checked.
        QTest::newRow("importo sbagliato")
            << Utf8(t + QString(Completa).replace("1.500,50", "mille") + "\r\n")
            << "riga 2, colonna DCIMPO: «MILLE» non è un importo";
        QTest::newRow("valuta di quattro lettere")
            << Utf8(t + QString(Completa).replace(";EUR;", ";EURO;") + "\r\n")
            << "riga 2, colonna DCVAL: «EURO» non è un codice di valuta";
        // 21 characters in ACF against a limit of 20.
        QTest::newRow("testo troppo lungo")
            << Utf8(t + QString(Completa).replace("TIN1", QString(21, 'X')) + "\r\n")
            << "riga 2, colonna ACF: 21 caratteri, al massimo 20";
        // The quoted ACOG spans a CRLF. "ROSSI" is 5 characters, so the CR is character 6.
        // mid(indexOf(';')) keeps the other 18 fields of Completa.
        QTest::newRow("a capo fra virgolette")
            << Utf8(t + "\"ROSSI\r\nBIS\"" + Completa.mid(Completa.indexOf(';')) + "\r\n")
            << "riga 2, colonna ACOG: contiene un ritorno a capo (CR) al carattere 6";
        QTest::newRow("separatore del backup")
            << Utf8(t + QString(Completa).replace("HAUPTSTRASSE", QString::fromUtf8("VIA¦A")) +
                    "\r\n")
            << "riga 2, colonna A1VIA: contiene il carattere ¦";
        QTest::newRow("carattere fuori da Windows-1252")
            << Utf8(t + QString(Completa).replace("BERLINO", QString::fromUtf8("ŁÓDŹ")) + "\r\n")
            << "riga 2, colonna A1CITTA: contiene il carattere \"Ł\" (U+0141)";
        // The opening quote swallows the rest of the row and the file, so the row is reported as
        // never closed.
        QTest::newRow("virgolette mai chiuse")
            << Utf8(t + "\"ROSSI;MARIO\r\n") << "riga 2: virgolette aperte e mai chiuse";
        QTest::newRow("vuoto") << QByteArray() << "è vuoto";
        QTest::newRow("solo titoli") << Utf8(t) << "solo la riga dei titoli";
    }
    // The snapshot is taken after the file is written. Equality at the end shows that neither the
    // examination nor the failed import touched the archive. Examination reports the defect
    // through Valido(), while the import throws ErroreVelta.
    void fileDifettosi() {
        QFETCH(QByteArray, contenuto);
        QFETCH(QString, atteso);
        Scrivi(File("b.csv"), contenuto);
        const QStringList prima = Fotografia(db->c());
        QVERIFY(!EsaminaImportazione(db->c(), Ocod, File("b.csv")).Valido());
        try {
            ImportaBeneficiari(db->c(), Ocod, File("b.csv"), {});
            QFAIL("importato un file difettoso");
        } catch (const ErroreVelta& e) {
            QVERIFY2(e.messaggio().contains(atteso), qPrintable(e.messaggio()));
        }
        QCOMPARE(Fotografia(db->c()), prima);
    }

    // UTF-8 con e senza segno iniziale e Windows-1252, ";" e ",": le stesse righe.
    void codificheESeparatori_data() {
        QTest::addColumn<QByteArray>("contenuto");
        QTest::addColumn<QString>("codifica");
        // Two data rows, Completa and Incompleta, each ending in CRLF.
        const QString testo = Titoli + "\r\n" + Completa + "\r\n" + Incompleta + "\r\n";
        QString virgole = testo;
        // Semicolons become commas first. The amount already contained a comma and no semicolon,
        // so only afterwards is it quoted, to keep its decimal comma from splitting the field.
        virgole.replace(';', ',').replace("1.500,50", "\"1.500,50\"");
        QTest::newRow("UTF-8") << testo.toUtf8() << "UTF-8";
        // A UTF-8 byte-order mark in front must still be reported as plain "UTF-8".
        QTest::newRow("UTF-8 con segno") << "\xEF\xBB\xBF" + testo.toUtf8() << "UTF-8";
        // ü and à both exist in Windows-1252, so the same text encodes without loss.
        QTest::newRow("Windows-1252") << Cp1252::Codifica(testo) << "Windows-1252";
        QTest::newRow("virgole e LF") << QString(virgole).replace("\r\n", "\n").toUtf8() << "UTF-8";
    }
    // All four files must give identical results. There are 2 rows, numbered 5 and 6 after the
    // seeded 4. "1.500,50" becomes 1500.5 (dot for thousands, comma for decimals), 05/03/1970
    // becomes 1970-03-05, month 6 reads "06", and ACOG and ANOME join into CONOME.
    void codificheESeparatori() {
        QFETCH(QByteArray, contenuto);
        QFETCH(QString, codifica);
        Scrivi(File("b.csv"), contenuto);
        const EsameImportazione esame = EsaminaImportazione(db->c(), Ocod, File("b.csv"));
        QVERIFY2(esame.Valido(), qPrintable(esame.Messaggio()));
        QCOMPARE(esame.codifica, codifica);
        QCOMPARE(esame.righe, 2);
        QCOMPARE(esame.anteprima.value(0).ACOG, QString::fromUtf8("MÜLLER"));
        const EsitoImportazione esito = ImportaBeneficiari(db->c(), Ocod, File("b.csv"), {});
        QCOMPARE(QList<int>({esito.importate, esito.primo, esito.ultimo}), QList<int>({2, 5, 6}));
        QCOMPARE(Righe(db->c()).mid(1),
                 QStringList({QString::fromUtf8("5|MÜLLER HANS|TIN1|1970-03-05|1500.5|06|0||0|1|"
                                                "HAUPTSTRASSE 1"),
                              QString::fromUtf8("6|D'ÀNGELO ANNA|TIN2|1960-01-01|20|07|0||0|1|")}));
    }

    // Il CSV d'esempio del pacchetto è un modello con tutte le colonne, che si importa tutto.
    void fileDEsempio() {
        // VELTA_ESEMPIO_CSV must use exactly the importable columns, with 8 rows that all import.
        const EsameImportazione esame = EsaminaImportazione(db->c(), Ocod, VELTA_ESEMPIO_CSV);
        QVERIFY2(esame.Valido(), qPrintable(esame.Messaggio()));
        QCOMPARE(esame.colonne, ColonneImportabili());
        QCOMPARE(esame.righe, 8);
        QCOMPARE(ImportaBeneficiari(db->c(), Ocod, VELTA_ESEMPIO_CSV, {}).importate, 8);
    }

    // Con includi: la riga completa entra come prima comunicazione, l'altra è segnalata.
    void includi() {
        Scrivi(File("b.csv"), Utf8(Titoli + "\r\n" + Completa + "\r\n" + Incompleta + "\r\n"));
        // The first option flag turns on inclusion. Both rows are imported: the complete one
        // counts as included, and the incomplete one as flagged.
        const EsitoImportazione esito = ImportaBeneficiari(db->c(), Ocod, File("b.csv"), {true});
        QCOMPARE(QList<int>({esito.importate, esito.incluse, esito.segnalate}),
                 QList<int>({2, 1, 1}));
        const QStringList righe = Righe(db->c());
        // Fields are ADACO, ADACOD and AERR. The complete row has ADACO 1 and no error, while the
        // incomplete row keeps ADACO 0 with AERR 1.
        QVERIFY2(righe.at(1).contains("|1|Prima Comunicazione|0|"), qPrintable(righe.at(1)));
        QVERIFY2(righe.at(2).contains("|0|Prima Comunicazione|1|"), qPrintable(righe.at(2)));
    }

    // Gli importi ai centesimi dal testo, metà lontano da zero, come nella finestra.
    void importiArrotondati() {
        // 12345,675 must round up to 12345.68.
        const QString uno = QString(Completa).replace("1.500,50", "12345,675");
        // 1,005 must give 1.01. As a double, 1.005 lies just below the half and would round to
        // 1.00, so rounding has to work on the text. The TIN change keeps the rows apart for ORDER
        // BY ACF.
        const QString due = QString(Completa).replace("1.500,50", "1,005").replace("TIN1", "TIN9");
        Scrivi(File("b.csv"), Utf8(Titoli + "\r\n" + uno + "\r\n" + due + "\r\n"));
        ImportaBeneficiari(db->c(), Ocod, File("b.csv"), {});
        RecordSet r = db->c().Apri(
            "SELECT DCIMPO FROM DANA WHERE OCOD=? AND ACF IN ('TIN1', 'TIN9') ORDER BY ACF",
            {Ocod});
        // ORDER BY ACF returns TIN1 first, then TIN9.
        QCOMPARE(r.Campo(0).toDouble(), 12345.68);
        r.Successivo();
        QCOMPARE(r.Campo(0).toDouble(), 1.01);
    }

    // Lo stesso file due volte: rifiutato con le righe doppie, a meno di volerle.
    void stessoFileDueVolte() {
        Scrivi(File("b.csv"), Utf8(Titoli + "\r\n" + Completa + "\r\n" + Incompleta + "\r\n"));
        ImportaBeneficiari(db->c(), Ocod, File("b.csv"), {});
        const QStringList prima = Fotografia(db->c());
        const EsameImportazione esame = EsaminaImportazione(db->c(), Ocod, File("b.csv"));
        QCOMPARE(esame.doppie, 2);
        QCOMPARE(esame.primeDoppie, QList<int>({2, 3}));
        try {
            ImportaBeneficiari(db->c(), Ocod, File("b.csv"), {});
            QFAIL("importato due volte lo stesso file");
        } catch (const ErroreVelta& e) {
            QVERIFY2(e.messaggio().contains("2 righe del file sono già nell'archivio"),
                     qPrintable(e.messaggio()));
        }
        // The rejected second import must leave the archive as it was after the first.
        QCOMPARE(Fotografia(db->c()), prima);
        // The second option flag accepts the duplicates, so both rows are imported again.
        QCOMPARE(ImportaBeneficiari(db->c(), Ocod, File("b.csv"), {false, true}).importate, 2);
    }

    // Il database bloccato da un'altra postazione: nulla è importato.
    void databaseBloccato() {
        QFETCH_GLOBAL(QString, motore);
        // Only the SQLite file lock is exercised here.
        if (motore != "sqlite")
            QSKIP("il blocco del file è di SQLite");
        Scrivi(File("b.csv"), Utf8(Titoli + "\r\n" + Completa + "\r\n"));
        const QStringList prima = Fotografia(db->c());
        // Two separate connections to the same database file, both opened with the same arguments.
        std::unique_ptr<Connessione> altra(
            Connessione::ApriSqlite(db->programma().Database(), false, 200));
        std::unique_ptr<Connessione> mia(
            Connessione::ApriSqlite(db->programma().Database(), false, 200));
        // An open transaction that has written to DOPE holds the SQLite write lock, so the import
        // through the other connection must fail.
        altra->Inizia();
        altra->Esegui("UPDATE DOPE SET ORAG='ALTRA' WHERE OCOD=?", {Ocod});
        QVERIFY_THROWS_EXCEPTION(ErroreVelta, ImportaBeneficiari(*mia, Ocod, File("b.csv"), {}));
        // The rollback releases the lock. The snapshot, read through the test's own connection,
        // must be unchanged.
        altra->Annulla();
        QCOMPARE(Fotografia(db->c()), prima);
    }

    // Due importazioni per lo stesso soggetto nello stesso momento, da due postazioni. La
    // prima ha bloccato il soggetto e scritto i suoi numeri (5 e 6) senza averli ancora
    // confermati: la seconda la aspetta e prende i numeri che vengono dopo; se la prima
    // tiene il soggetto più dell'attesa configurata, la seconda si ferma con il messaggio del
    // database bloccato e non scrive nulla. Mai la chiave doppia del server.
    void dueImportazioniInsieme_data() {
        QTest::addColumn<bool>("troppoLunga");
        QTest::newRow("la prima finisce") << false;
        QTest::newRow("la prima dura troppo") << true;
    }
    void dueImportazioniInsieme() {
        QFETCH(bool, troppoLunga);
        // A server engine is configured with PostgreSQL credentials, otherwise with TipoDb=M.
        // AttesaBlocco is the configured wait, set to 1 or 30 to pick the outcome.
        const QString accesso = db->server() ? "TipoDb=S\nServer_Utente=" + Prova::UtentePg() +
                                                   "\nServer_Password=" + Prova::PasswordPg()
                                             : QString("TipoDb=M");
        db->ScriviConfigurazione("[opzioni]\n" + accesso +
                                 "\nAttesaBlocco=" + (troppoLunga ? "1" : "30") + "\n");
        Scrivi(File("b.csv"), Utf8(Titoli + "\r\n" + Completa + "\r\n" + Incompleta + "\r\n"));
        Connessione& prima = db->c();
        Transazione lavoro(prima);
        // Locks this subject's DOPE row using the dialect's row-lock clause inside the open
        // transaction. Numbers 5 and 6 are then written but not committed.
        prima.Apri("SELECT * FROM DOPE WHERE OCOD=?" + prima.dialetto().BloccoRighe(), {Ocod});
        InserisciBeneficiario(prima, Ocod, 5);
        InserisciBeneficiario(prima, Ocod, 6);
        EsitoImportazione esito;
        // esito is captured by reference and read only after Fine(), which returns an empty string
        // on success or the error message.
        AltraPostazione seconda(db->programma(), [&](Connessione& c) {
            esito = ImportaBeneficiari(c, Ocod, File("b.csv"), {});
        });
        if (troppoLunga) {
            const QString errore = seconda.Fine();
            QVERIFY2(errore.contains("è bloccato da un'altra postazione"), qPrintable(errore));
            lavoro.Conferma();
            // With the second import refused, only 4, 5 and 6 exist after the commit.
            QCOMPARE(Righe(prima).size(), 3);
            return;
        }
        // The second import must be waiting on the lock before the first commits. Otherwise the
        // test would not show the wait.
        QVERIFY(AltraPostazione::QualcunoAspetta(db->programma()));
        lavoro.Conferma();
        QCOMPARE(seconda.Fine(), QString());
        // The numbers must come after the committed 5 and 6, never reuse them.
        QCOMPARE(esito.primo, 7);
        QCOMPARE(esito.ultimo, 8);
        QCOMPARE(Righe(prima).size(), 5);
    }

    // Un guasto a metà delle righe lascia l'archivio com'era.
    void guastoAMeta() {
        QString testo = Titoli + "\r\n";
        // 30 rows with distinct TIN0 to TIN29. Numbering starts at 5, so APROG 20 is the 16th
        // insert and 15 rows go in before the failure.
        for (int i = 0; i < 30; ++i)
            testo += QString(Completa).replace("TIN1", QString("TIN%1").arg(i)) + "\r\n";
        Scrivi(File("b.csv"), Utf8(testo));
        const QStringList prima = Fotografia(db->c());
        Connessione& c = db->c();
        if (db->server()) {
            // On PostgreSQL a plpgsql trigger function raises when the insert for APROG 20
            // arrives.
            c.Esegui("CREATE FUNCTION guasto() RETURNS trigger AS $$ BEGIN IF NEW.APROG = 20 THEN "
                     "RAISE EXCEPTION 'guasto del disco'; END IF; RETURN NEW; END $$ LANGUAGE "
                     "plpgsql");
            c.Esegui("CREATE TRIGGER guasto BEFORE INSERT ON DANA FOR EACH ROW EXECUTE FUNCTION "
                     "guasto()");
        } else {
            // On SQLite, a WHEN clause limits the trigger to APROG 20, and RAISE(ABORT) fails that
            // insert.
            c.Esegui("CREATE TRIGGER guasto BEFORE INSERT ON DANA WHEN NEW.APROG = 20 BEGIN "
                     "SELECT RAISE(ABORT, 'guasto del disco'); END");
        }
        QVERIFY_THROWS_EXCEPTION(ErroreVelta, ImportaBeneficiari(c, Ocod, File("b.csv"), {}));
        // Removes the trigger before comparing. On PostgreSQL, CASCADE also drops the trigger that
        // depends on the function.
        c.Esegui(db->server() ? "DROP FUNCTION guasto() CASCADE" : "DROP TRIGGER guasto");
        // Equality shows that the 15 rows inserted before the failure were rolled back too.
        QCOMPARE(Fotografia(c), prima);
    }
};

// A main function without a GUI. The moc include follows because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_GUILESS_MAIN(TestImportazione)
#include "tst_importazione.moc"
