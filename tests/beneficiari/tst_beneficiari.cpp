// Le procedure dei beneficiari senza finestre, sui due motori: numeri nuovi, lettura e
// scrittura, righe cambiate da un'altra postazione, query degli archivi e del filtro,
// ripristino dallo storico ed eliminazione.
#include "avvio/dichiarazioni.h"
#include "base/cp1252.h"
#include "base/errore.h"
#include "base/formati.h"
#include "base/piegatura.h"
#include "beneficiari/archivi.h"
#include "beneficiari/beneficiari.h"
#include "beneficiari/selezione.h"
#include "dati/recordset.h"
#include "regole/controllo.h"
#include "supporto/bancadatiprova.h"
#include "supporto/righeprova.h"

#include <QDate>
#include <QDeadlineTimer>
#include <QTest>
#include <QThread>
#include <thread>

namespace {

// Shared by every BancaDatiProva built in this file. Its address is passed, so it must outlive
// each database, and a namespace-scope constant does.
const OpzioniCreazione SenzaRiferimenti{false, false};
// The subject code under which every test creates its rows. Rows under "ALTRO" show that the
// queries stay within this code.
const QString Ocod = "01234567890";

// Builds a record that passes Controlla as it is, as the "completo" row and dueVisteDiUnaLista
// confirm. ACOG and ANOME carry extra spaces so that saving shows the trimming, and DCIMPO
// "1.500,00" is stored as 1500.0.
SchedaBeneficiario Completa(int aprog) {
    SchedaBeneficiario s;
    s.APROG = aprog;
    s.ACF = "DE123";
    s.ASTATO = s.A1STATO = s.ANASSTA = "DE";
    s.ACOG = "  rossi ";
    s.ANOME = " mario";
    s.TIPOSOG = "1";
    s.ATP1 = "0";
    s.A1VIA = "VIA";
    s.A1CITTA = "BERLINO";
    s.DCANNO = "2008";
    s.DCVAL = "EUR";
    s.DCIMPO = "1.500,00";
    s.DCTIPO = "2";
    s.IDCREDITO = "IBAN: X";
    s.ADACO = true;
    s.ADACOD = "Prima Comunicazione";
    return s;
}

// Runs a list query with its parameters and returns only the number of rows, so the filter and
// archive queries can be compared by count.
int Righe(Connessione& c, const QueryLista& q) {
    RecordSet rs = c.Apri(q.sql, q.parametri);
    return rs.Conteggio();
}

// Il beneficiario 1 comunicato nel 2007: la sua riga nello storico, e in DANA se resta.
void Comunicato(Connessione& c, bool restaInDana, const QString& adacoStorico = "0") {
    // This code's row carries IDREC and UCANNO 2007, so the restore can be checked column by
    // column; adacoStorico sets ADACO in the history copy.
    InserisciBeneficiario(c, Ocod, 1,
                          {{"ANASSTA", "DE"},
                           {"IDCREDITO", "IBAN: X"},
                           {"IDREC", "01234567890-2007-00001"},
                           {"UCANNO", "2007"},
                           {"ADACO", adacoStorico}});
    // Lo stesso numero di un altro soggetto, solo nello storico, non c'entra.
    InserisciBeneficiario(c, "ALTRO", 1, {{"UCANNO", "2007"}, {"ACOG", "ALTRO"}});
    // Copies every DANA row, both subjects, into DSTO by column order. It then removes the other
    // subject from DANA only, so that subject exists only in history.
    c.Esegui("INSERT INTO DSTO SELECT * FROM DANA");
    c.Esegui("DELETE FROM DANA WHERE OCOD='ALTRO'");
    if (!restaInDana)
        c.Esegui("DELETE FROM DANA");
}

// Un guasto alla seconda riga che si elimina dalla tabella.
void GuastoAllaSeconda(BancaDatiProva& db, const QString& tabella) {
    // The two engines need different trigger syntax. The server raises from a PL/pgSQL function,
    // while SQLite uses RAISE(ABORT) inside the trigger. Both fire only for APROG 2, so deleting
    // 1, 2 and 3 fails part way through.
    if (db.server()) {
        db.c().Esegui("CREATE OR REPLACE FUNCTION guasto() RETURNS trigger AS $$ BEGIN IF "
                      "OLD.APROG = 2 THEN RAISE EXCEPTION 'guasto del disco'; END IF; RETURN "
                      "OLD; END $$ LANGUAGE plpgsql");
        // On the server, eliminazioneInterrotta drops the function with CASCADE at the end, which
        // also takes this trigger with it.
        db.c().Esegui("CREATE TRIGGER guasto BEFORE DELETE ON " + tabella +
                      " FOR EACH ROW EXECUTE FUNCTION guasto()");
    } else {
        db.c().Esegui("CREATE TRIGGER guasto BEFORE DELETE ON " + tabella +
                      " WHEN OLD.APROG = 2 BEGIN SELECT RAISE(ABORT, 'guasto del disco'); END");
    }
}

} // namespace

// Each slot builds its own BancaDatiProva from its motore column, so the tests share no database
// rows.
class TestBeneficiari : public QObject {
    Q_OBJECT
private slots:
    // The rows are repeated for each engine in Prova::Motori(), and atteso 0 stands for a nullopt
    // result.
    void nuovoProgressivo_data() {
        QTest::addColumn<QString>("motore");
        QTest::addColumn<QList<int>>("dana");
        QTest::addColumn<QList<int>>("storico");
        QTest::addColumn<int>("atteso"); // 0: nessun numero
        for (const QString& m : Prova::Motori()) {
            auto riga = [&](const char* nome) -> QTestData& {
                return QTest::newRow(qPrintable(m + ": " + nome));
            };
            riga("primo") << m << QList<int>{} << QList<int>{} << 1;
            // The next number follows the highest one, not the first gap: 1, 2 and 5 give 6.
            riga("dopo 1, 2, 5") << m << QList<int>{1, 2, 5} << QList<int>{} << 6;
            // History rows of the same code count as well: with 6 in DSTO, the answer is 7.
            riga("il 6 tenuto dallo storico") << m << QList<int>{1, 2, 5} << QList<int>{6} << 7;
            // When DANA already holds ProgressivoMassimo there is no next number, and the nullopt
            // is read as 0.
            riga("al massimo") << m << QList<int>{ProgressivoMassimo} << QList<int>{} << 0;
        }
    }
    void nuovoProgressivo() {
        QFETCH(QString, motore);
        QFETCH(QList<int>, dana);
        QFETCH(QList<int>, storico);
        BancaDatiProva db(motore, &SenzaRiferimenti);
        for (int n : dana)
            InserisciBeneficiario(db.c(), Ocod, n);
        for (int n : storico)
            db.c().Esegui("INSERT INTO DSTO (OCOD, APROG, UCANNO) VALUES (?, ?, '2007')",
                          {Ocod, n});
        // Un altro soggetto non conta.
        InserisciBeneficiario(db.c(), "ALTRO", 100);
        const std::optional<int> nuovo = NuovoProgressivo(db.c(), Ocod);
        QFETCH(int, atteso);
        QCOMPARE(nuovo.value_or(0), atteso);
    }

    void scritturaERilettura_data() { Prova::RighePerMotore(); }
    void scritturaERilettura() {
        QFETCH(QString, motore);
        BancaDatiProva db(motore, &SenzaRiferimenti);
        SchedaBeneficiario s = Completa(1);
        s.ANASD = "05/03/1970";
        s.COI = true;
        s.ATP2 = "";
        // The empty last argument means there is no row read before, so the record is inserted as
        // new.
        SalvaBeneficiario(db.c(), Ocod, s, {});
        RecordSet r = db.c().Apri("SELECT * FROM DANA");
        QCOMPARE(r.Conteggio(), 1);
        // CONOME joins the trimmed ACOG and ANOME with one space: "  rossi " and " mario" give
        // "rossi mario".
        QCOMPARE(r.Campo("CONOME").toString(), QString("rossi mario"));
        QCOMPARE(r.Campo("DCIMPO").toDouble(), 1500.0);
        QCOMPARE(r.Campo("ANASD").toDate(), QDate(1970, 3, 5));
        QCOMPARE(r.Campo("COI").toInt(), 1);
        // ADACO true is stored as "1". ADACOT is "1" for "Prima Comunicazione", and the correction
        // below gives "2".
        QCOMPARE(r.Campo("ADACO").toString(), QString("1"));
        QCOMPARE(r.Campo("ADACOT").toString(), QString("1"));
        QCOMPARE(r.Campo("AERR").toString(), QString("0"));
        QCOMPARE(r.Campo("DCTIPO").toString(), QString("2"));

        // Returns the record in display form, for example the date as dd/MM/yyyy and the amount
        // with a comma, together with the raw row that the next save uses to detect changes.
        std::optional<BeneficiarioLetto> letto = LeggiBeneficiario(db.c(), Ocod, 1);
        QVERIFY(letto);
        QCOMPARE(letto->scheda.DCIMPO, QString("1.500,00"));
        QCOMPARE(letto->scheda.ANASD, QString("05/03/1970"));
        // Senza un tipo scelto la colonna resta com'era; una correzione ha ADACOT "2".
        letto->scheda.DCTIPO.clear();
        letto->scheda.ADACOD = "Correzione dati già inviati";
        // 70 characters of surname plus a name still give a CONOME of exactly 70 characters, as
        // checked below.
        letto->scheda.ACOG = QString(70, 'X');
        // Returns the row as written, which the next save passes in as its read row.
        const QVariantList scritta = SalvaBeneficiario(db.c(), Ocod, letto->scheda, letto->riga);
        // La riga scritta vale come letta: un secondo salvataggio non è un conflitto.
        letto->scheda.ANOME = "LUIGI";
        // Passing the stored row instead of letto->riga avoids a false conflict, because the row
        // in DANA has changed since it was read.
        SalvaBeneficiario(db.c(), Ocod, letto->scheda, scritta);
        r = db.c().Apri("SELECT * FROM DANA");
        QCOMPARE(r.Campo("ANOME").toString(), QString("LUIGI"));
        QCOMPARE(r.Campo("DCTIPO").toString(), QString("2"));
        QCOMPARE(r.Campo("ADACOT").toString(), QString("2"));
        QCOMPARE(r.Campo("CONOME").toString().size(), 70);
        // A number that has no row reads as nullopt.
        QVERIFY(!LeggiBeneficiario(db.c(), Ocod, 2));
    }

    // Un'altra postazione ha cambiato o cancellato la riga, o ha già usato il numero:
    // nulla viene scritto.
    void rigaCambiataDaUnAltraPostazione_data() {
        QTest::addColumn<QString>("motore");
        QTest::addColumn<QString>("prima");
        for (const QString& m : Prova::Motori()) {
            QTest::newRow(qPrintable(m + ": cambiata")) << m << "UPDATE DANA SET ACOG='ALTRO'";
            QTest::newRow(qPrintable(m + ": cancellata")) << m << "DELETE FROM DANA";
            // "nuova" is not SQL. The test clears the read row instead, so the save believes it is
            // adding number 1 while that number already exists.
            QTest::newRow(qPrintable(m + ": numero già usato")) << m << "nuova";
        }
    }
    void rigaCambiataDaUnAltraPostazione() {
        QFETCH(QString, motore);
        QFETCH(QString, prima);
        BancaDatiProva db(motore, &SenzaRiferimenti);
        InserisciBeneficiario(db.c(), Ocod, 1);
        std::optional<BeneficiarioLetto> letto = LeggiBeneficiario(db.c(), Ocod, 1);
        QVERIFY(letto);
        QVariantList riga = letto->riga;
        if (prima == "nuova")
            riga.clear(); // questa postazione crede di aggiungere il numero 1
        else
            db.c().Esegui(prima);
        // Takes a snapshot of the whole database, so the final comparison proves the refused save
        // wrote nothing to any table.
        const QStringList fotografia = Fotografia(db.c());
        letto->scheda.ACOG = "MIO";
        try {
            // Every case must throw ErroreVelta with the other-workstation message; reaching QFAIL
            // means the conflict went unseen.
            SalvaBeneficiario(db.c(), Ocod, letto->scheda, riga);
            QFAIL("il salvataggio doveva essere rifiutato");
        } catch (const ErroreVelta& e) {
            QVERIFY2(e.messaggio().contains("modificato da un'altra postazione"),
                     qPrintable(e.messaggio()));
        }
        QCOMPARE(Fotografia(db.c()), fotografia);
    }

    void filtroEArchivi_data() {
        QTest::addColumn<QString>("motore");
        QTest::addColumn<int>("archivio");
        QTest::addColumn<bool>("errore");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("anno");
        QTest::addColumn<int>("righe");
        // The archive values are stored as ints in the data columns and turned back with
        // Archivio(archivio).
        const int b = int(Archivio::Beneficiari), p = int(Archivio::Prossima),
                  s = int(Archivio::Storico);
        for (const QString& m : Prova::Motori()) {
            auto riga = [&](const char* nome) -> QTestData& {
                return QTest::newRow(qPrintable(m + ": " + nome));
            };
            // The counts come from the fixture: four DANA rows for this code, number 2 with AERR
            // "1" and number 4 with ADACO "0", plus two DSTO rows for number 1, in 2006 and 2007.
            riga("tutti") << m << b << false << ""
                          << "" << 4;
            // A name made only of spaces filters nothing. A leading space in a real pattern is
            // kept, though, so " ROSSI" finds nothing in "ROSSI MARIO".
            riga("solo spazi nel nome") << m << b << false << "   "
                                        << "" << 4;
            // The apostrophe must reach the query intact, and it must match only this code's
            // D'ANGELO LUCA, not ALTRO's row.
            riga("apostrofo") << m << b << false << "d'ang"
                              << "" << 1;
            riga("accenti senza maiuscole") << m << b << false << "nègre"
                                            << "" << 1;
            riga("spazio davanti nel modello") << m << b << false << " ROSSI"
                                               << "" << 0;
            riga("errori") << m << b << true << ""
                           << "" << 1;
            riga("errori nella prossima") << m << p << true << ""
                                          << "" << 0;
            // Prossima returns two of the four rows, and the errori row above shows that none of
            // those two has an error.
            riga("prossima") << m << p << false << ""
                             << "" << 2;
            // The year applies only to the history archive. It leaves the DANA count at 4 but
            // narrows DSTO from 2 rows to 1.
            riga("anno ignorato fuori dallo storico") << m << b << false << ""
                                                      << "2006" << 4;
            riga("anno nello storico") << m << s << false << ""
                                       << "2006" << 1;
            riga("storico") << m << s << false << ""
                            << "" << 2;
        }
    }
    void filtroEArchivi() {
        QFETCH(QString, motore);
        QFETCH(int, archivio);
        BancaDatiProva db(motore, &SenzaRiferimenti);
        Connessione& c = db.c();
        InserisciBeneficiario(c, Ocod, 1, {{"CONOME", "D'ANGELO LUCA"}});
        InserisciBeneficiario(c, Ocod, 2, {{"CONOME", "NÈGRE ANNE"}, {"AERR", "1"}});
        InserisciBeneficiario(c, Ocod, 3, {{"CONOME", "ROSSI MARIO"}});
        InserisciBeneficiario(c, Ocod, 4, {{"CONOME", "BIANCHI ANNA"}, {"ADACO", "0"}});
        InserisciBeneficiario(c, "ALTRO", 1, {{"CONOME", "D'ANGELO ALTRO"}});
        c.Esegui("INSERT INTO DSTO (OCOD, APROG, UCANNO, CONOME) VALUES (?, 1, '2006', 'A'), "
                 "(?, 1, '2007', 'A')",
                 {Ocod, Ocod});
        Filtro f;
        QFETCH(bool, errore);
        f.errore = errore;
        QFETCH(QString, nome);
        f.nome = nome;
        QFETCH(QString, anno);
        f.anno = anno;
        const auto a = Archivio(archivio);
        QTEST(Righe(c, QueryFiltro(a, c.dialetto(), Ocod, f)), "righe");
        // With no filter set, QueryArchivio must count the same rows as QueryFiltro.
        if (f.nome.isEmpty() && !f.errore && f.anno.isEmpty())
            QTEST(Righe(c, QueryArchivio(a, Ocod)), "righe");
    }

    // Nome e codice fiscale si cercano senza riguardo a maiuscole e accenti, con % e _ del
    // LIKE; i segni delle espressioni regolari valgono per quello che sono.
    void filtroSenzaAccenti_data() {
        QTest::addColumn<QString>("motore");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("cf");
        QTest::addColumn<QList<int>>("trovati");
        for (const QString& m : Prova::Motori()) {
            auto riga = [&](const char* caso, const char* nome, const char* cf, QList<int> t) {
                QTest::newRow(qPrintable(m + ": " + caso))
                    << m << QString::fromUtf8(nome) << QString::fromUtf8(cf) << t;
            };
            riga("garcia trova GARCÍA", "garcia", "", {1});
            riga("mul trova MÜLLER e MULLER", "mul", "", {2, 3});
            riga("müller trova anche MULLER", "müller", "", {2, 3});
            riga("orsted trova ØRSTED", "orsted", "", {4});
            // ß is not folded into other letters, so it finds only STRAßE.
            riga("ß resta ß", "ß", "", {5});
            // _ matches one character, so "m_ller h" finds MÜLLER HANS but not MULLER ANNA.
            riga("_ è un carattere qualsiasi", "m_ller h", "", {2});
            riga("% è un testo qualsiasi", "gar%juan", "", {1});
            // The regex signs match themselves: "(jr.)" finds row 6, while "o.ssi" finds nothing.
            riga("parentesi e punto alla lettera", "(jr.)", "", {6});
            riga("punto non è un carattere qualsiasi", "o.ssi", "", {});
            // Folding applies to the tax code too: "åb1" finds ÅB12.
            riga("codice fiscale", "", "åb1", {5});
            // Name and code must both match: "m" with "de" leaves only MÜLLER HANS, DE1.
            riga("nome e codice insieme", "m", "de", {2});
        }
    }
    void filtroSenzaAccenti() {
        QFETCH(QString, motore);
        BancaDatiProva db(motore, &SenzaRiferimenti);
        Connessione& c = db.c();
        const QList<std::pair<const char*, const char*>> righe{
            {"GARCÍA JUAN", "ES1"},  {"MÜLLER HANS", "DE1"},  {"MULLER ANNA", "FR1"},
            {"ØRSTED NIELS", "DK1"}, {"STRAßE ANNA", "ÅB12"}, {"ROSSI (JR.) MARIO", "US1"}};
        for (int i = 0; i < righe.size(); ++i)
            InserisciBeneficiario(c, Ocod, i + 1,
                                  {{"CONOME", QString::fromUtf8(righe.at(i).first)},
                                   {"ACF", QString::fromUtf8(righe.at(i).second)}});
        Filtro f;
        QFETCH(QString, nome);
        QFETCH(QString, cf);
        f.nome = nome;
        f.cf = cf;
        // The same expected numbers must come out of both archives, so every fixture row here also
        // appears in Prossima.
        for (const Archivio a : {Archivio::Beneficiari, Archivio::Prossima}) {
            const QueryLista q = QueryFiltro(a, c.dialetto(), Ocod, f);
            QList<int> trovati;
            RecordSet rs = c.Apri(q.sql, q.parametri);
            while (!rs.Fine()) {
                // Prog holds the number given at insert, i + 1 for the i-th fixture row.
                trovati << rs.Campo("Prog").toInt();
                rs.Successivo();
            }
            std::sort(trovati.begin(), trovati.end());
            QTEST(trovati, "trovati");
        }
    }

    // Su tutti e due i motori una lettera trova esattamente i caratteri di Windows-1252 che
    // si piegano come lei: la funzione di SQLite e l'espressione del server dicono lo stesso.
    void filtroStessePieghe_data() { Prova::RighePerMotore(); }
    void filtroStessePieghe() {
        QFETCH(QString, motore);
        BancaDatiProva db(motore, &SenzaRiferimenti);
        Connessione& c = db.c();
        QString caratteri;
        // Gathers every byte in the range that decodes to a defined character that is not a
        // control character. Each one becomes its own row, with that character as CONOME.
        for (int b = 0x21; b <= 0xFF; ++b)
            if (const QString c1 = Cp1252::Decodifica(QByteArray(1, char(b)));
                c1 != QString(QChar(0xFFFD)) && !CarattereDiControllo(c1.at(0)))
                caratteri += c1;
        for (int i = 0; i < caratteri.size(); ++i)
            InserisciBeneficiario(c, Ocod, i + 1, {{"CONOME", QString(caratteri.at(i))}});
        for (const QChar cercato : caratteri) {
            // % and _ are LIKE wildcards, and blank characters are trimmed away, so searching for
            // them would say nothing about folding.
            if (cercato == u'%' || cercato == u'_' || QString(cercato).trimmed().isEmpty())
                continue;
            QString attesi, trovati;
            for (const QChar x : caratteri)
                if (Piegato(x) == Piegato(cercato))
                    attesi += x;
            const QueryLista q =
                QueryFiltro(Archivio::Beneficiari, c.dialetto(), Ocod, {false, cercato, "", ""});
            RecordSet rs = c.Apri(q.sql, q.parametri);
            while (!rs.Fine()) {
                // Numbers start at 1, so Prog - 1 indexes back into caratteri.
                trovati += caratteri.at(rs.Campo("Prog").toInt() - 1);
                rs.Successivo();
            }
            // Both sides are sorted, so the order of the result rows does not matter.
            std::sort(trovati.begin(), trovati.end());
            std::sort(attesi.begin(), attesi.end());
            QVERIFY2(trovati == attesi,
                     qPrintable(QString("%1: %2 invece di %3").arg(cercato, trovati, attesi)));
        }
    }

    // Una scheda che manca esattamente una regola: il campo, il messaggio e il tipo del
    // controllo completo, e l'esito del controllo silenzioso sugli stessi valori.
    void regole_data() {
        QTest::addColumn<int>("caso");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("messaggio");
        QTest::addColumn<bool>("silenziosoPassa");
        // n grows by one for each row, so caso indexes the modifiche list in regole(). The two
        // lists must keep the same order and length.
        int n = 0;
        auto riga = [&](const char* nome, const char* campo, const char* messaggio, bool passa) {
            QTest::newRow(nome) << n++ << QString(campo) << QString(messaggio) << passa;
        };
        riga("completo", "", "", true);
        riga("codice italiano", "vACF",
             "Il Codice fiscale è riconosciuto come codice fiscale italiano corretto. Indicare "
             "il codice fiscale ESTERO",
             false);
        riga("TRC senza TIN né nascita", "vACF",
             "Beneficiario con contratto/transazioni a partire dal 01 Gennaio 2004: Codice "
             "fiscale estero oppure Data E Città di nascita obbligatori ",
             false);
        riga("stato di residenza", "vASTATO", "Stato di residenza obbligatorio", false);
        riga("cognome", "vACOG", "Cognome non valido.", false);
        riga("nome", "vANOME", "Nome non valido.", false);
        riga("TRC con il 31 febbraio", "vANASD", "Data di nascita non valida", false);
        riga("stato di nascita", "vANASSTA", "Stato di Nascita obbligatorio", false);
        // Some rules report a message with no field.
        riga("tipo del primo indirizzo", "", " Indicare il TIPO del PRIMO indirizzo (obbligatorio)",
             false);
        riga("via", "vA1VIA", "Indirizzo (Via/Piazza) del PRIMO indirizzo obbligatorio", false);
        riga("città", "vA1CITTA", "Città  del PRIMO indirizzo obbligatorio", false);
        riga("DE con secondo indirizzo FR", "vA2STATO",
             "Lo stato del secondo indirizzo deve essere uguale allo stato di residenza "
             "(Unione Europea)",
             false);
        riga("primo indirizzo FR", "vA1STATO",
             "Lo stato dell'indirizzo principale deve essere uguale allo stato di residenza "
             "(Unione Europea)",
             false);
        riga("tipo del secondo indirizzo", "", "Indicare il tipo del SECONDO indirizzo", false);
        riga("tipo di beneficiario", "", "Indicare il Tipo Beneficiario", false);
        riga("anno del pagamento", "vDCANNO", "Indicare almeno l'anno del pagamento", false);
        riga("anno di tre cifre", "vDCANNO", "Anno del pagamento errato", false);
        riga("mese 13", "vDCMESE", "Mese del pagamento errato", false);
        riga("mese 0", "vDCMESE", "Mese del pagamento errato", false);
        riga("mese -1", "vDCMESE", "Mese del pagamento errato", false);
        riga("giorno 32", "vDCGIO", "Giorno del pagamento errato", false);
        riga("valuta", "vDCVAL", "Codice Valuta obbligatorio", false);
        riga("importo", "vDCIMPO", "Indicare l'importo pagato", false);
        riga("tipo di pagamento", "",
             "Indicare il Tipo di pagamento (obbligatorio per Beneficiario effettivo)", false);
        riga("credito", "vIDCREDITO",
             "Indicare l'identificazione del credito (obbligatorio per Beneficiario effettivo)",
             false);
        // With TIPOSOG "0", an empty payment type and an empty credit pass, unlike the two rows
        // above, where TIPOSOG stays "1".
        riga("entità residuale senza pagamento né credito", "", "", true);
        riga("data di nascita sbagliata senza TRC", "vANASD", "Data di nascita non valida", false);
    }
    void regole() {
        QFETCH(int, caso);
        // One change per data row; its index equals caso.
        const QList<std::function<void(SchedaBeneficiario&)>> modifiche{
            [](SchedaBeneficiario&) {},
            [](SchedaBeneficiario& s) { s.ACF = "03456780158"; },
            [](SchedaBeneficiario& s) { s.ACF.clear(), s.TRC = true; },
            [](SchedaBeneficiario& s) { s.ASTATO.clear(); },
            [](SchedaBeneficiario& s) { s.ACOG.clear(); },
            [](SchedaBeneficiario& s) { s.ANOME.clear(); },
            [](SchedaBeneficiario& s) {
                // A TRC record without a tax code needs a birth date and a birth city. ANASCOM is
                // set so that the impossible date, not the missing city, is the failure reported.
                s.ACF.clear(), s.TRC = true, s.ANASD = "31/02/1970", s.ANASCOM = "X";
            },
            [](SchedaBeneficiario& s) { s.ANASSTA.clear(); },
            [](SchedaBeneficiario& s) { s.ATP1.clear(); },
            [](SchedaBeneficiario& s) { s.A1VIA.clear(); },
            [](SchedaBeneficiario& s) { s.A1CITTA.clear(); },
            [](SchedaBeneficiario& s) { s.A2STATO = "FR"; },
            [](SchedaBeneficiario& s) { s.A1STATO = "FR"; },
            [](SchedaBeneficiario& s) { s.A2VIA = "RUE"; },
            [](SchedaBeneficiario& s) { s.TIPOSOG.clear(); },
            [](SchedaBeneficiario& s) { s.DCANNO.clear(); },
            [](SchedaBeneficiario& s) { s.DCANNO = "208"; },
            [](SchedaBeneficiario& s) { s.DCMESE = "13"; },
            [](SchedaBeneficiario& s) { s.DCMESE = "0"; },
            [](SchedaBeneficiario& s) { s.DCMESE = "-1"; },
            [](SchedaBeneficiario& s) { s.DCMESE = "2", s.DCGIO = "32"; },
            [](SchedaBeneficiario& s) { s.DCVAL.clear(); },
            [](SchedaBeneficiario& s) { s.DCIMPO.clear(); },
            [](SchedaBeneficiario& s) { s.DCTIPO.clear(); },
            [](SchedaBeneficiario& s) { s.IDCREDITO.clear(); },
            [](SchedaBeneficiario& s) { s.TIPOSOG = "0", s.DCTIPO.clear(), s.IDCREDITO.clear(); },
            [](SchedaBeneficiario& s) { s.ANASD = "31/02/1970"; },
        };
        SchedaBeneficiario s = Completa(1);
        s.ACOG = "ROSSI";
        s.ANOME = "MARIO";
        modifiche.at(caso)(s);
        // A copy is taken before Controlla because Controlla corrects the record in place, and
        // ControllaZitto must see the same uncorrected values.
        const SchedaBeneficiario salvata = s;
        const EsitoBeneficiario esito = Controlla(s);
        QFETCH(QString, campo);
        QFETCH(QString, messaggio);
        // A result is valid exactly when its message is empty.
        QCOMPARE(esito.valido, messaggio.isEmpty());
        QCOMPARE(esito.campo, campo);
        QCOMPARE(esito.messaggio, messaggio);
        // The silent check returns only pass or fail over the same rules.
        QTEST(ControllaZitto(salvata), "silenziosoPassa");
    }

    // Le due viste leggono una sola lista: una regola aggiunta vale per entrambe.
    void dueVisteDiUnaLista() {
        QList<RegolaBeneficiario> regole = RegoleBeneficiario();
        // A rule is a predicate that is true when the record fails, followed by its field and its
        // message.
        regole << RegolaBeneficiario{[](const SchedaBeneficiario& s) { return s.A1CAP.isEmpty(); },
                                     "vA1CAP", "CAP obbligatorio"};
        SchedaBeneficiario s = Completa(1);
        // Without the extra rule the record passes both views, so the failure below comes only
        // from the added rule.
        QVERIFY(Controlla(s).valido && ControllaZitto(s));
        const EsitoBeneficiario esito = Controlla(s, {}, regole);
        QCOMPARE(esito.campo, QString("vA1CAP"));
        QVERIFY(!ControllaZitto(s, {}, regole));
    }

    // Il ripristino dallo storico: la riga torna colonna per colonna, senza tipo e fuori dalla
    // comunicazione; un numero occupato o una riga che non c'è non cambiano nulla.
    void ripristino_data() {
        QTest::addColumn<QString>("motore");
        QTest::addColumn<bool>("restaInDana");
        QTest::addColumn<QString>("adacoStorico");
        QTest::addColumn<QString>("anno");
        QTest::addColumn<int>("esito");
        for (const QString& m : Prova::Motori()) {
            auto riga = [&](const char* nome) -> QTestData& {
                return QTest::newRow(qPrintable(m + ": " + nome));
            };
            riga("ripristinato") << m << false << "0"
                                 << "2007" << int(EsitoRipristinoStorico::Ripristinato);
            // ADACO "1" in the history copy does not stop the restore; the restored row still gets
            // "0".
            riga("storico segnato come incluso")
                << m << false << "1"
                << "2007" << int(EsitoRipristinoStorico::Ripristinato);
            // DANA already holds number 1, so nothing changes.
            riga("già presente") << m << true << "0"
                                 << "2007" << int(EsitoRipristinoStorico::GiaPresente);
            // There is no 2006 history row for number 1, so nothing changes.
            riga("anno che lo storico non ha")
                << m << false << "0"
                << "2006" << int(EsitoRipristinoStorico::NonNelloStorico);
        }
    }
    void ripristino() {
        QFETCH(QString, motore);
        QFETCH(bool, restaInDana);
        QFETCH(QString, adacoStorico);
        QFETCH(QString, anno);
        BancaDatiProva db(motore, &SenzaRiferimenti);
        Connessione& c = db.c();
        Comunicato(c, restaInDana, adacoStorico);
        const QStringList prima = Fotografia(c);
        // A snapshot of every table except DANA, the only table the restore may change.
        const QStringList primaFuoriDaDana = Fotografia(c, "DANA");
        QTEST(int(RipristinaBeneficiario(c, Ocod, 1, anno)), "esito");
        // In each refused case the whole database must stay exactly as it was.
        if (restaInDana || anno != "2007") {
            QCOMPARE(Fotografia(c), prima);
            return;
        }
        QCOMPARE(Fotografia(c, "DANA"), primaFuoriDaDana);
        RecordSet dana = c.Apri("SELECT * FROM DANA WHERE OCOD=? AND APROG=1", {Ocod});
        RecordSet storico = c.Apri("SELECT * FROM DSTO WHERE OCOD=? AND APROG=1", {Ocod});
        QCOMPARE(c.Apri("SELECT COUNT(*) FROM DANA").Campo(0).toInt(), 1);
        // Every DANA column must equal the history row, except ADACOD, which is emptied, and
        // ADACO, set to "0", so the restored row is outside the communication.
        for (const Colonna& colonna : Schema::TrovaTabella("DANA")->colonne) {
            QVariant atteso = storico.Campo(colonna.nome);
            if (colonna.nome == "ADACOD")
                atteso = "";
            else if (colonna.nome == "ADACO")
                atteso = "0";
            QVERIFY2(dana.Campo(colonna.nome) == atteso, qPrintable(colonna.nome));
        }
        QCOMPARE(dana.Campo("IDREC").toString(), QString("01234567890-2007-00001"));
        QCOMPARE(dana.Campo("UCANNO").toString(), QString("2007"));
        // "Seleziona" la rimanda come correzione di quanto già comunicato.
        Seleziona(c, Ocod, QList<int>{1}, ModoSelezione::Alterna);
        QCOMPARE(c.Apri("SELECT ADACOD FROM DANA WHERE OCOD=?", {Ocod}).Campo(0).toString(),
                 QString("Correzione dati già inviati"));
    }

    // Un'altra postazione scrive lo stesso numero mentre il ripristino è in corso: il
    // ripristino aspetta e poi dice che il beneficiario c'è già, senza errori del database.
    void ripristinoInGaraConUnAltraPostazione_data() { Prova::RighePerMotore(); }
    void ripristinoInGaraConUnAltraPostazione() {
        QFETCH(QString, motore);
        BancaDatiProva db(motore, &SenzaRiferimenti);
        Comunicato(db.c(), false);
        // Only the server gets a watching connection, polling pg_stat_activity. On SQLite the loop
        // below stops at once and only the fixed sleep remains.
        std::unique_ptr<Connessione> osservatore;
        if (db.server())
            osservatore = ApriConnessione(db.programma(), Configurazione::Leggi(db.programma()));
        // The open transaction holds the inserted number 1 uncommitted, as another workstation
        // would.
        Transazione altra(db.c());
        InserisciBeneficiario(db.c(), Ocod, 1, {{"ACOG", "ALTRA POSTAZIONE"}});
        int esito = -1;
        QString errore;
        // The restore runs on its own connection in a thread because it has to block on the held
        // row. Errors are kept as text, because an exception leaving a std::thread would end the
        // program.
        std::thread ripristino([&] {
            try {
                std::unique_ptr<Connessione> c =
                    ApriConnessione(db.programma(), Configurazione::Leggi(db.programma()));
                esito = int(RipristinaBeneficiario(*c, Ocod, 1, "2007"));
            } catch (const std::exception& e) {
                errore = QString::fromLocal8Bit(e.what());
            }
        });
        // Sul server si aspetta che il ripristino sia fermo sulla riga dell'altra postazione.
        QDeadlineTimer limite(5000);
        // Polls every 20 ms, for at most 5 seconds, until some session waits on a lock. The 200 ms
        // after it give the restore time to reach its wait on SQLite too.
        while (
            osservatore && !limite.hasExpired() &&
            osservatore->Apri("SELECT COUNT(*) FROM pg_stat_activity WHERE wait_event_type='Lock'")
                    .Campo(0)
                    .toInt() == 0)
            QThread::msleep(20);
        QThread::msleep(200);
        // The commit releases the row, and the restore must then see it and answer GiaPresente.
        altra.Conferma();
        ripristino.join();
        QVERIFY2(errore.isEmpty(), qPrintable(errore));
        QCOMPARE(esito, int(EsitoRipristinoStorico::GiaPresente));
        // The other workstation's row stays as it was written.
        QCOMPARE(db.c().Apri("SELECT ACOG FROM DANA WHERE OCOD=?", {Ocod}).Campo(0).toString(),
                 QString("ALTRA POSTAZIONE"));
    }

    // Da DANA escono i numeri scelti (lo storico resta); dallo storico la sola riga di quel
    // numero e di quell'anno. Un numero senza riga si salta.
    void eliminazione_data() {
        QTest::addColumn<QString>("motore");
        QTest::addColumn<bool>("storico");
        for (const QString& m : Prova::Motori()) {
            QTest::newRow(qPrintable(m + ": beneficiari")) << m << false;
            QTest::newRow(qPrintable(m + ": storico")) << m << true;
        }
    }
    void eliminazione() {
        QFETCH(QString, motore);
        QFETCH(bool, storico);
        BancaDatiProva db(motore, &SenzaRiferimenti);
        Connessione& c = db.c();
        for (int aprog : {1, 2, 3})
            InserisciBeneficiario(c, Ocod, aprog);
        InserisciBeneficiario(c, "ALTRO", 1);
        // Every DANA row, ALTRO's included, is copied to history and marked 2007; this code's
        // number 1 also gets a 2006 row.
        c.Esegui("INSERT INTO DSTO SELECT * FROM DANA");
        c.Esegui("UPDATE DSTO SET UCANNO='2007'");
        c.Esegui("INSERT INTO DSTO (OCOD, APROG, UCANNO) VALUES (?, 1, '2006')", {Ocod});
        const QString tabella = storico ? "DSTO" : "DANA";
        const QStringList prima = Fotografia(c, tabella);
        // Number 9 has no row and is skipped, so both paths report 2 deletions.
        const int eliminate = storico
                                  ? EliminaStorico(c, Ocod, {{1, "2007"}, {3, "2007"}, {9, "2007"}})
                                  : EliminaBeneficiari(c, Ocod, {1, 3, 9});
        QCOMPARE(eliminate, 2);
        // Every table except the one deleted from stays unchanged.
        QCOMPARE(Fotografia(c, tabella), prima);
        QStringList restano;
        for (RecordSet r = c.Apri("SELECT OCOD, APROG, UCANNO FROM " + tabella +
                                  " ORDER BY OCOD, APROG, UCANNO");
             !r.Fine(); r.Successivo())
            restano << r.Campo(0).toString() + " " + r.Campo(1).toString() +
                           (storico ? " " + r.Campo(2).toString() : QString());
        const QStringList attese =
            storico ? QStringList{"01234567890 1 2006", "01234567890 2 2007", "ALTRO 1 2007"}
                    : QStringList{"01234567890 2", "ALTRO 1"};
        QCOMPARE(restano, attese);
    }

    // Un errore alla seconda riga: tutte le righe scelte restano dove erano.
    void eliminazioneInterrotta_data() { eliminazione_data(); }
    void eliminazioneInterrotta() {
        QFETCH(QString, motore);
        QFETCH(bool, storico);
        BancaDatiProva db(motore, &SenzaRiferimenti);
        Connessione& c = db.c();
        for (int aprog : {1, 2, 3})
            InserisciBeneficiario(c, Ocod, aprog, {{"UCANNO", "2007"}});
        // The history copy keeps UCANNO 2007, so both deletions target existing rows.
        c.Esegui("INSERT INTO DSTO SELECT * FROM DANA");
        // The trigger fails the delete at number 2, after number 1 has already gone.
        GuastoAllaSeconda(db, storico ? "DSTO" : "DANA");
        const QStringList prima = Fotografia(c);
        try {
            if (storico)
                EliminaStorico(c, Ocod, {{1, "2007"}, {2, "2007"}, {3, "2007"}});
            else
                EliminaBeneficiari(c, Ocod, {1, 2, 3});
            QFAIL("l'eliminazione doveva fallire");
        } catch (const ErroreVelta& e) {
            QVERIFY2(e.messaggio().contains("guasto del disco"), qPrintable(e.messaggio()));
        }
        // After the failure no transaction may stay open, and the database must be exactly as
        // before, number 1 included.
        QVERIFY(!c.InTransazione());
        QCOMPARE(Fotografia(c), prima);
        if (db.server())
            c.Esegui("DROP FUNCTION guasto() CASCADE");
    }

    void giornoSenzaMese() {
        SchedaBeneficiario s = Completa(1);
        s.DCGIO = "15";
        // A day given without a month is dropped by Controlla, not reported as an error.
        QVERIFY(Controlla(s).valido);
        QVERIFY(s.DCGIO.isEmpty());
    }

    void controlloCorreggeLaScheda() {
        SchedaBeneficiario s = Completa(1);
        s.ACOG = "  ROSSI";
        s.A1STATO.clear();
        // Six digits are expanded into 05/03/1970, as AnalizzaData does.
        s.ANASD = "050370";
        s.DCGIO = "12";
        s.ADACOD = "Correzione dati già inviati";
        s.A2VIA = "RUE 1";
        s.ATP2 = "1";
        const EsitoBeneficiario esito = Controlla(s);
        QVERIFY(esito.valido);
        QCOMPARE(s.A2STATO, QString("DE")); // il secondo indirizzo prende lo stato di residenza
        QCOMPARE(s.ACOG, QString("ROSSI"));
        QCOMPARE(s.A1STATO, QString("DE"));
        QCOMPARE(s.ANASD, QString("05/03/1970"));
        QVERIFY(s.DCGIO.isEmpty()); // un giorno senza mese non resta
        // Controlla turns the correction back into "Prima Comunicazione" for this record and
        // reports it under the field "TCD", while the result stays valid.
        QCOMPARE(s.ADACOD, QString("Prima Comunicazione"));
        QCOMPARE(esito.campo, QString("TCD"));
    }
};

QTEST_GUILESS_MAIN(TestBeneficiari)
#include "tst_beneficiari.moc"
