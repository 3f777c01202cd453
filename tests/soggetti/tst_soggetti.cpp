/*
 * Tests how subjects are checked, stored and deleted. The tests cover ControllaSoggetto reporting
 * only the first broken rule in a fixed order, the fields it leaves unchecked, and how
 * SalvaSoggetto maps a SchedaSoggetto onto DOPE columns. They also check that saving refuses a
 * code already held by another subject, and that EliminaSoggetto removes a subject's rows and
 * documents all or nothing. Database tests run once per engine from Prova::Motori, each on a fresh
 * BancaDatiProva. BloccaCancellazioni and SbloccaCancellazioni must be called in pairs on the same
 * table, since both use the fixed trigger name blocca.
 */
#include "base/errore.h"
#include "dati/recordset.h"
#include "soggetti/documenti.h"
#include "soggetti/soggetti.h"
#include "supporto/bancadatiprova.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Every database here is created fresh, with the same options as in the document tests.
const OpzioniCreazione SenzaRiferimenti{false, false};

// A company subject (pnf true) with every field the checks require, so a data row can empty just
// what it tests.
SchedaSoggetto Banca() {
    SchedaSoggetto s;
    s.codice = "01234567890";
    s.pnf = true;
    s.ragioneSociale = "BANCA DI PROVA S.P.A.";
    s.comune = "MILANO";
    s.provincia = "MI";
    s.stato = "IT";
    s.email = "UFFICIO@BANCA.IT";
    return s;
}

// A natural person, complete for the checks; its birth date of 31/12/1965 is what the stored ONDT
// is compared with.
SchedaSoggetto Persona() {
    SchedaSoggetto s;
    s.codice = "DRSMRA65T71H501Z";
    s.pnf = false;
    s.cognome = "DE ROSSI";
    s.nome = "MARIA";
    s.dataNascita = "31/12/1965";
    s.comuneNascita = "ROMA";
    s.provinciaNascita = "RM";
    s.statoNascita = "IT";
    return s;
}

// The table name is concatenated into the SQL, so this is used only with fixed names.
int Conta(Connessione& c, const QString& tabella) {
    return c.Apri("SELECT COUNT(*) FROM " + tabella).Campo(0).toInt();
}

// Un errore del database a metà cancellazione: la tabella non si lascia cancellare.
void BloccaCancellazioni(Connessione& c, const QString& tabella) {
    // Afterwards any deletion from the table fails inside the database with 'cancellazione
    // bloccata', so the error arrives while EliminaSoggetto is partway through its work.
    if (c.dialetto().motore() == Motore::SQLite) {
        c.Esegui("CREATE TRIGGER blocca BEFORE DELETE ON " + tabella +
                 " BEGIN SELECT RAISE(ABORT, 'cancellazione bloccata'); END");
    } else {
        // PostgreSQL needs a trigger function first; CREATE OR REPLACE lets the second table reuse
        // it.
        c.Esegui("CREATE OR REPLACE FUNCTION blocca() RETURNS trigger AS $$ BEGIN "
                 "RAISE EXCEPTION 'cancellazione bloccata'; END $$ LANGUAGE plpgsql");
        // FOR EACH ROW makes the first deleted row abort the statement.
        c.Esegui("CREATE TRIGGER blocca BEFORE DELETE ON " + tabella +
                 " FOR EACH ROW EXECUTE FUNCTION blocca()");
    }
}

void SbloccaCancellazioni(Connessione& c, const QString& tabella) {
    // SQLite drops a trigger by its name alone, PostgreSQL by name and table; the PostgreSQL
    // function blocca is kept and replaced the next time.
    c.Esegui(c.dialetto().motore() == Motore::SQLite ? QString("DROP TRIGGER blocca")
                                                     : "DROP TRIGGER blocca ON " + tabella);
}

} // namespace

class TestSoggetti : public QObject {
    Q_OBJECT
private slots:
    // Each row holds how to spoil the subject, the field the first failing rule reports, and that
    // rule's message.
    void regoleInOrdine_data() {
        QTest::addColumn<QString>("cambio");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("messaggio");
        QTest::newRow("codice") << "codice"
                                << "topiva"
                                << "Codice Fiscale non indicato.";
        QTest::newRow("ragione") << "ragione"
                                 << "torag"
                                 << "Ragione Sociale Intermediario - campo non valido.";
        QTest::newRow("comune") << "comune"
                                << "vOSCOM"
                                << "Indicare il comune della sede legale";
        QTest::newRow("provincia") << "provincia"
                                   << "vOSPRO"
                                   << "Indicare la provincia della sede legale";
        QTest::newRow("stato") << "stato"
                               << "vOSSTA"
                               << "Indicare lo stato della sede legale";
        QTest::newRow("cognome") << "cognome"
                                 << "vOCOG"
                                 << "Indicare il cognome";
        QTest::newRow("nome") << "nome"
                              << "vONOME"
                              << "Indicare il nome";
        QTest::newRow("data vuota") << "data"
                                    << "vONDT"
                                    << "Indicare la data di nascita";
        // 31 February does not exist, so the date is present but invalid.
        QTest::newRow("data sbagliata") << "data 31/02/1965"
                                        << "vONDT"
                                        << "Data non valida";
        // A month of 00 is refused the same way.
        QTest::newRow("mese 00 dal codice") << "data 01/00/1975"
                                            << "vONDT"
                                            << "Data non valida";
        QTest::newRow("comune nascita") << "comuneNascita"
                                        << "vONCOM"
                                        << "Indicare il comune di nascita";
        QTest::newRow("provincia nascita") << "provinciaNascita"
                                           << "vONPRO"
                                           << "Indicare la provincia di nascita";
        QTest::newRow("stato nascita") << "statoNascita"
                                       << "vONSTA"
                                       << "Indicare lo stato di nascita";
    }
    void regoleInOrdine() {
        QFETCH(QString, cambio);
        // Rows whose first word names a name or birth field use Persona, the others Banca; "data
        // 31/02/1965" reads as "data".
        const bool persona = QStringList{"cognome",          "nome",        "data", "comuneNascita",
                                         "provinciaNascita", "statoNascita"}
                                 .contains(cambio.section(' ', 0, 0));
        SchedaSoggetto s = persona ? Persona() : Banca();
        // Tutto ciò che viene dopo la regola è vuoto anch'esso: vince la prima.
        if (cambio == "codice") {
            s.codice.clear();
            s.ragioneSociale.clear();
        }
        // The comma operator makes both assignments run under the if, without braces.
        if (cambio == "ragione")
            s.ragioneSociale.clear(), s.comune.clear();
        // Values made only of spaces count as missing, as the "comune", "nome" and "data" rows
        // show.
        if (cambio == "comune")
            s.comune = "   ", s.stato.clear();
        if (cambio == "provincia")
            s.provincia.clear(), s.stato.clear();
        if (cambio == "stato")
            s.stato.clear();
        if (cambio == "cognome")
            s.cognome.clear(), s.dataNascita.clear();
        if (cambio == "nome")
            s.nome = " ", s.statoNascita.clear();
        if (cambio == "data")
            s.dataNascita = "  ", s.comuneNascita.clear();
        // Whatever follows "data " becomes the birth date.
        if (cambio.startsWith("data "))
            s.dataNascita = cambio.mid(5), s.comuneNascita.clear();
        if (cambio == "comuneNascita")
            s.comuneNascita.clear(), s.statoNascita.clear();
        // These two cases clear only their own field.
        if (cambio == "provinciaNascita")
            s.provinciaNascita.clear();
        if (cambio == "statoNascita")
            s.statoNascita.clear();
        const EsitoControllo esito = ControllaSoggetto(s);
        QVERIFY(!esito.valido);
        // QTEST compares against the column of the current data row.
        QTEST(esito.campo, "campo");
        QTEST(esito.messaggio, "messaggio");
    }

    // The code's format, a company's address and CAP, and a person's residence fields are not
    // required.
    void cosaNonSiControlla() {
        SchedaSoggetto banca = Banca();
        banca.codice = "NON È UN CODICE";
        banca.indirizzo.clear();
        banca.cap.clear();
        QVERIFY(ControllaSoggetto(banca).valido);
        SchedaSoggetto persona = Persona();
        persona.comune.clear();
        persona.provincia.clear();
        persona.stato.clear();
        // Six digits in ddMMyy order are accepted: 31, 12 and 65 become 31 December 1965 in ONDT.
        persona.dataNascita = "311265";
        QVERIFY(ControllaSoggetto(persona).valido);
        QCOMPARE(SoggettoDaScheda(persona).ONDT, QVariant(QDate(1965, 12, 31)));
    }

    void salvataggio_data() { Prova::RighePerMotore(); }
    void salvataggio() {
        QFETCH(QString, motore);
        BancaDatiProva db(motore, &SenzaRiferimenti);
        // Saved without an original code, so as a new subject.
        SalvaSoggetto(db.c(), SoggettoDaScheda(Banca()));
        SchedaSoggetto persona = Persona();
        // 35 + 35 characters, longer together than ODES keeps.
        persona.cognome = QString(35, 'C');
        persona.nome = QString(35, 'N');
        SalvaSoggetto(db.c(), SoggettoDaScheda(persona));

        RecordSet banca = db.c().Apri("SELECT * FROM DOPE WHERE OCOD = ?", {"01234567890"});
        // OSTP is "1" for a company; ODES and ORAG both hold the company name, ONDT is NULL, and
        // OOPZ is 0 while opzione is unset.
        QCOMPARE(banca.Campo("OSTP").toString(), QString("1"));
        QCOMPARE(banca.Campo("ODES").toString(), QString("BANCA DI PROVA S.P.A."));
        QCOMPARE(banca.Campo("ORAG").toString(), banca.Campo("ODES").toString());
        QVERIFY(banca.Campo("ONDT").isNull());
        QCOMPARE(banca.Campo("OCOG").toString(), QString(""));
        QCOMPARE(banca.Campo("TEMAIL").toString(), QString("UFFICIO@BANCA.IT"));
        QCOMPARE(banca.Campo("OOPZ").toInt(), 0);

        RecordSet pf = db.c().Apri("SELECT * FROM DOPE WHERE OCOD = ?", {persona.codice});
        QCOMPARE(pf.Campo("OSTP").toString(), QString("0"));
        // ODES is "cognome nome" cut to 70 characters: 35 + 1 space + 34, so the last N is lost.
        QCOMPARE(pf.Campo("ODES").toString(), QString(35, 'C') + " " + QString(34, 'N'));
        QCOMPARE(pf.Campo("ORAG").toString(), QString(""));
        QCOMPARE(pf.Campo("ONDT"), QVariant(QDate(1965, 12, 31)));

        // Il soggetto letto, salvato con il suo codice, si sovrascrive.
        SchedaSoggetto cambiata = Banca();
        cambiata.ragioneSociale = "BANCA NUOVA";
        cambiata.opzione = true;
        // Passing the code the subject was read under, here equal to the new code, overwrites its
        // row: there are still two rows, with the new name and OOPZ 1 from opzione.
        QVERIFY(SalvaSoggetto(db.c(), SoggettoDaScheda(cambiata), cambiata.codice).valido);
        QCOMPARE(Conta(db.c(), "DOPE"), 2);
        RecordSet nuova = db.c().Apri("SELECT * FROM DOPE WHERE OCOD = ?", {"01234567890"});
        QCOMPARE(nuova.Campo("ODES").toString(), QString("BANCA NUOVA"));
        QCOMPARE(nuova.Campo("OOPZ").toInt(), 1);
    }

    // Un soggetto nuovo, o letto e salvato con un altro codice, non prende il codice di un
    // soggetto che c'è già: nulla è scritto e il messaggio va sul codice.
    void codiceDiUnAltroSoggetto_data() { Prova::RighePerMotore(); }
    void codiceDiUnAltroSoggetto() {
        QFETCH(QString, motore);
        BancaDatiProva db(motore, &SenzaRiferimenti);
        QVERIFY(SalvaSoggetto(db.c(), SoggettoDaScheda(Banca())).valido);
        QVERIFY(SalvaSoggetto(db.c(), SoggettoDaScheda(Persona())).valido);
        const QString atteso = "Esiste già un soggetto obbligato con codice fiscale %1 (%2): "
                               "sceglierlo nell'elenco per modificarlo";

        SchedaSoggetto nuova = Banca();
        nuova.ragioneSociale = "ALTRA BANCA";
        // The stored bank's code, given without an original code, is refused on field topiva; the
        // message cites the code and the stored ODES.
        EsitoControllo esito = SalvaSoggetto(db.c(), SoggettoDaScheda(nuova));
        QVERIFY(!esito.valido);
        QCOMPARE(esito.campo, QString("topiva"));
        QCOMPARE(esito.messaggio, atteso.arg("01234567890", "BANCA DI PROVA S.P.A."));

        // La persona letta con il suo codice e salvata con quello della banca.
        SchedaSoggetto persona = Persona();
        persona.codice = Banca().codice;
        // Read as the person but saved with the bank's code: refused as well.
        esito = SalvaSoggetto(db.c(), SoggettoDaScheda(persona), Persona().codice);
        QCOMPARE(esito.messaggio, atteso.arg("01234567890", "BANCA DI PROVA S.P.A."));
        // An original code other than the one checked makes the person's own code count as taken;
        // the message quotes its ODES, "DE ROSSI MARIA".
        QCOMPARE(ControllaCodiceLibero(db.c(), Persona().codice, "ALTRO").messaggio,
                 atteso.arg(Persona().codice, "DE ROSSI MARIA"));
        // Nothing was written: there are still two rows, and the company keeps its name.
        QCOMPARE(Conta(db.c(), "DOPE"), 2);
        QCOMPARE(db.c().Apri("SELECT ODES FROM DOPE WHERE OSTP = '1'").Campo(0).toString(),
                 QString("BANCA DI PROVA S.P.A."));

        // Con un codice libero la persona si aggiunge e quella del codice di prima resta.
        persona.codice = "BNCLCU80A01F205T";
        // A free code, with the person's old code as the original, adds a third row; the old
        // person stays.
        QVERIFY(SalvaSoggetto(db.c(), SoggettoDaScheda(persona), Persona().codice).valido);
        QCOMPARE(Conta(db.c(), "DOPE"), 3);
        // std::nullopt means there is no original code; an unused code is free.
        QVERIFY(ControllaCodiceLibero(db.c(), "NUOVO", std::nullopt).valido);
    }

    void eliminazione_data() { Prova::RighePerMotore(); }
    void eliminazione() {
        QFETCH(QString, motore);
        BancaDatiProva db(motore, &SenzaRiferimenti);
        Connessione& c = db.c();
        // Each subject gets one DOPE row, two DANA rows and one DSTO row.
        for (const QString& ocod : {QString("A"), QString("B")}) {
            c.Esegui("INSERT INTO DOPE (OCOD, ODES) VALUES (?, ?)", {ocod, ocod});
            c.Esegui("INSERT INTO DANA (OCOD, APROG) VALUES (?, 1), (?, 2)", {ocod, ocod});
            c.Esegui("INSERT INTO DSTO (OCOD, APROG, UCANNO) VALUES (?, 1, '2008')", {ocod});
        }
        // Un documento per soggetto, di due pezzi.
        QTemporaryDir cartella;
        QFile file(cartella.filePath("ricevuta.bin"));
        // 1536 KiB of one repeated byte; each document takes two DDOCB rows, four in all before
        // the deletion.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(QByteArray(1536 * 1024, 'r')) > 0);
        file.close();
        for (const QString& ocod : {QString("A"), QString("B")})
            AggiungiDocumento(c, ocod, {file.fileName(), QString(), 0});
        // The test expects DTAB to hold one row after A is deleted.
        c.Esegui("INSERT INTO DTAB (TIPO, COD, DES) VALUES ('IDFUNI', 'A', '00007')");
        EliminaSoggetto(c, "A");
        // All of A's rows go and B's stay: two DANA rows and two DDOCB parts are left.
        QCOMPARE(Conta(c, "DOPE"), 1);
        QCOMPARE(Conta(c, "DANA"), 2);
        QCOMPARE(Conta(c, "DSTO"), 1);
        QCOMPARE(c.Apri("SELECT COUNT(*) FROM DANA WHERE OCOD = 'A'").Campo(0).toInt(), 0);
        QCOMPARE(Conta(c, "DTAB"), 1);
        QCOMPARE(ContaDocumenti(c, "A"), 0);
        QCOMPARE(ContaDocumenti(c, "B"), 1);
        QCOMPARE(Conta(c, "DDOCB"), 2);

        // Un errore sulle ultime tabelle (i documenti) lascia anche le prime come erano.
        for (const char* tabella : {"DSTO", "DDOC"}) {
            BloccaCancellazioni(c, tabella);
            QVERIFY_THROWS_EXCEPTION(ErroreVelta, EliminaSoggetto(c, "B"));
            QVERIFY(!c.InTransazione());
            QCOMPARE(Conta(c, "DOPE"), 1);
            QCOMPARE(Conta(c, "DANA"), 2);
            QCOMPARE(Conta(c, "DSTO"), 1);
            QCOMPARE(Conta(c, "DDOC"), 1);
            QCOMPARE(Conta(c, "DDOCB"), 2);
            // Removed before the next round, so only one table is blocked at a time.
            SbloccaCancellazioni(c, tabella);
        }
    }
};

// The macro supplies main; the moc output is included for the Q_OBJECT class defined in this file.
QTEST_GUILESS_MAIN(TestSoggetti)
#include "tst_soggetti.moc"
