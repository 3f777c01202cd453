// "Seleziona" in blocco contro la regola riga per riga, sui due motori: su una tabella di
// righe difficili le espressioni SQL del controllo silenzioso dicono "buona" solo di righe
// che la regola fa passare e "sbagliata" solo di righe che boccia, e ogni comando dà le
// stesse righe e gli stessi conteggi decidendo in blocco o riga per riga.
#include "base/puntoconferma.h"
#include "beneficiari/selezione.h"
#include "dati/recordset.h"
#include "regole/controllosql.h"
#include "regole/regolefile.h"
#include "supporto/bancadatiprova.h"
#include "supporto/righeprova.h"

#include <QDate>
#include <QTest>

namespace {

// Passed to every BancaDatiProva in this file, so each test builds its database with the same
// creation options.
const OpzioniCreazione SenzaRiferimenti{false, false};
// Every row is inserted under this subject code. The identifier cases build on it: "A1-2007-00004"
// passes as a correction, while "B1-2007-00004" names another subject and must fail.
const QString Ocod = "A1";

// Una riga difficile: i valori cambiati rispetto a una riga buona, o un'istruzione che
// conserva un valore che solo SQLite può tenere (SET ...). passa: il verdetto della regola;
// sql: come lo decide SQL, 'B' buona, 'S' sbagliata, '?' riga per riga.
struct Caso {
    // Used only in failure messages, together with the entry type, so a broken assertion names the
    // row that caused it.
    const char* nome;
    // Handed to InserisciBeneficiario as the values that differ from a good row. Righe always
    // overwrites ADACO and AERR in this map, so setting those two here has no effect.
    QMap<QString, QVariant> valori;
    // A SET fragment run after the insert. Cases that have one are skipped on the server by
    // CasiDelMotore.
    QString soloSqlite = {};
    // Checked only with TipoEntrata::SecondoIdentificativo. With the two forced types, a row's
    // verdict can differ from this value, for example a correction row forced to a first
    // communication.
    bool passa = true;
    // Compared in sqlDiceIlVeroDelleRighe with a 'B' for a true sicuraBuona, an 'S' for a true
    // sicuraSbagliata, and a '?' when neither expression is true.
    char sql = 'B';
};

// Appended to the identifier so the stored value carries trailing padding. The "correzione con gli
// spazi del campo" case expects a row padded like this to pass.
const QString Spazi19(19, ' ');

// A function-local static, built once and never changed. CasiDelMotore can therefore hand out
// pointers to its elements, and they stay valid for the whole run.
const QList<Caso>& Casi() {
    // Order matters here. A case's APROG is its index plus one, and that number both picks the
    // ADACO/AERR pattern in Righe and maps a row back to its case with at(APROG - 1). Inserting a
    // case in the middle changes both.
    static const QList<Caso> casi{
        {"buona", {}},
        {"accenti", {{"ACOG", "MÜLLER"}, {"ANOME", "JOSÉ"}}},
        {"Windows-1252 oltre Latin-1", {{"ACOG", "ŒUVRE €"}}},
        {"spazio unificatore", {{"ANOME", QString("JEAN") + QChar(0xA0) + "PAUL"}}},
        {"fuori da Windows-1252", {{"ACOG", "ŁUKASZ"}}, {}, false, '?'},
        {"tabulazione", {{"A1VIA", "VIA\tROMA"}}, {}, false, '?'},
        {"a capo dopo l'identificativo", {{"IDREC", "A1-2007-00004\n"}}, {}, false, 'S'},
        {"codice fiscale italiano", {{"ACF", "RSSMRA80A01H501U"}}, {}, false, '?'},
        {"partita IVA italiana fra spazi",
         {{"ACF", " 12345670017 "}, {"ASTATO", "FR"}, {"A1STATO", "FR"}},
         {},
         false,
         '?'},
        {"partita IVA di un ufficio che non c'è", {{"ACF", "12345678903"}}, {}, true, '?'},
        {"codice di 12 cifre", {{"ACF", "123456789012"}}, {}, true, '?'},
        {"codice di 17 caratteri", {{"ACF", "RSSMRA80A01H501UX"}}, {}, false, '?'},
        {"senza codice né data", {{"ACF", ""}, {"ANASD", QVariant()}}, {}, false, 'S'},
        {"senza codice con la data zero",
         {{"ACF", ""}, {"ANASD", QDate(1899, 12, 30)}, {"ANASCOM", "BERLINO"}},
         {},
         false,
         '?'},
        {"senza codice con data e città", {{"ACF", ""}, {"ANASCOM", "BERLINO"}}},
        {"data dell'anno 999", {{"ANASD", QDate(999, 1, 1)}}, {}, true, '?'},
        {"data che non esiste", {}, "ANASD='2007-02-30'", false, '?'},
        {"data con l'ora", {}, "ANASD='1970-03-05 10:00:00'", true, '?'},
        {"data come numero", {}, "ANASD=19700305", false, '?'},
        {"importo negativo", {{"DCIMPO", -1.0}}, {}, false, '?'},
        {"importo mancante", {{"DCIMPO", QVariant(QMetaType(QMetaType::Double))}}, {}, false, 'S'},
        {"importo zero", {{"DCIMPO", 0.0}}},
        {"importo con i millesimi", {{"DCIMPO", 1234.565}}},
        {"importo troppo lungo", {{"DCIMPO", 1e19}}, {}, false, '?'},
        {"importo di testo", {}, "DCIMPO='mille'", false, '?'},
        {"casella a 2", {{"COI", 2}}, {}, false, '?'},
        {"TRC Null", {{"TRC", QVariant(QMetaType(QMetaType::Int))}}},
        {"anno di tre cifre", {{"DCANNO", "999"}}, {}, false, 'S'},
        {"anno con uno spazio", {{"DCANNO", "208 "}}, {}, false, 'S'},
        {"mese di una cifra senza giorno", {{"DCMESE", "7"}, {"DCGIO", ""}}},
        {"mese 00", {{"DCMESE", "00"}}, {}, false, 'S'},
        {"mese 13", {{"DCMESE", "13"}}, {}, false, 'S'},
        {"31 aprile", {{"DCMESE", "04"}, {"DCGIO", "31"}}, {}, false, '?'},
        {"29 febbraio bisestile", {{"DCMESE", "02"}, {"DCGIO", "29"}}},
        {"29 febbraio del 1900",
         {{"DCANNO", "1900"}, {"DCMESE", "2"}, {"DCGIO", "29"}},
         {},
         false,
         '?'},
        {"giorno di una cifra", {{"DCGIO", "5"}}},
        {"giorno senza mese", {{"DCMESE", ""}, {"DCGIO", "5"}}, {}, false, '?'},
        {"giorno 0", {{"DCGIO", "0"}}, {}, false, '?'},
        {"stato minuscolo", {{"ASTATO", "de"}, {"A1STATO", "de"}}, {}, false, '?'},
        {"stato fuori dalla tabella", {{"ASTATO", "XX"}, {"A1STATO", "XX"}}, {}, false, '?'},
        {"nato fuori dall'Unione", {{"ANASSTA", "US"}}},
        {"valuta fuori dalla tabella", {{"DCVAL", "USD"}}, {}, false, '?'},
        {"secondo indirizzo in un altro stato", {{"A2STATO", "FR"}}, {}, false, '?'},
        {"primo indirizzo in un altro stato", {{"A1STATO", "FR"}}, {}, false, '?'},
        {"primo altrove con il secondo nello stato", {{"A1STATO", "FR"}, {"A2STATO", "DE"}}},
        {"secondo indirizzo senza tipo", {{"A2VIA", "RUE 1"}}, {}, false, 'S'},
        {"tipo di pagamento 4", {{"DCTIPO", "4"}}, {}, false, '?'},
        {"tipo del primo indirizzo vuoto", {{"ATP1", ""}}, {}, false, 'S'},
        {"beneficiario effettivo senza credito", {{"IDCREDITO", ""}}, {}, false, 'S'},
        {"entità residuale senza pagamento", {{"TIPOSOG", "0"}, {"DCTIPO", ""}, {"IDCREDITO", ""}}},
        {"tipo beneficiario 2 senza pagamento", {{"TIPOSOG", "2"}, {"DCTIPO", ""}}, {}, true, '?'},
        {"correzione", {{"IDREC", "A1-2007-00004"}}},
        {"correzione con gli spazi del campo", {{"IDREC", "A1-2007-00004" + Spazi19}}},
        {"correzione con il numero corto", {{"IDREC", "A1-2007-4"}}, {}, false, 'S'},
        {"correzione di un altro soggetto", {{"IDREC", "B1-2007-00004"}}, {}, false, 'S'},
        {"identificativo di soli spazi", {{"IDREC", "   "}}, {}, false, 'S'},
        {"identificativo con lo spazio davanti", {{"IDREC", " A1-2007-00004"}}, {}, false, 'S'},
        {"cognome vuoto", {{"ACOG", ""}}, {}, false, 'S'},
        {"nome Null", {{"ANOME", QVariant()}}, {}, false, 'S'},
        {"stato binario", {}, "ASTATO=x'4445'", true, '?'},
        {"cognome binario che non è UTF-8", {}, "ACOG=x'ff41'", false, '?'},
        {"tipo beneficiario binario", {}, "TIPOSOG=x'31', DCTIPO=''", false, '?'},
    };
    return casi;
}

// I casi che il motore sa conservare, con il loro numero progressivo.
QList<std::pair<int, const Caso*>> CasiDelMotore(bool server) {
    // Numbers come from the index in the full list, not from this filtered list. On the server the
    // SQLite-only cases leave gaps in APROG, but each APROG still indexes Casi() correctly.
    QList<std::pair<int, const Caso*>> casi;
    for (qsizetype i = 0; i < Casi().size(); ++i)
        if (!server || Casi().at(i).soloSqlite.isEmpty())
            casi.append({int(i) + 1, &Casi().at(i)});
    return casi;
}

// Le righe difficili, fuori dalla comunicazione o dentro, con errori o senza, a turno; le
// tabelle dei codici con pochi codici.
void Righe(Connessione& c, bool server) {
    // Both tables are emptied first, so Righe can be called twice in one test and rebuild exactly
    // the same rows and code tables.
    c.Esegui("DELETE FROM DANA");
    c.Esegui("DELETE FROM DTAB");
    // The code tables hold few codes. STA has DE, FR and US; SEU has only DE and FR; VAL has only
    // EUR. The cases with "XX", "USD" and "US" rely on exactly which codes are missing.
    for (const auto& [tipo, codice] : QList<std::pair<QString, QString>>{{"STA", "DE"},
                                                                         {"STA", "FR"},
                                                                         {"STA", "US"},
                                                                         {"SEU", "DE"},
                                                                         {"SEU", "FR"},
                                                                         {"VAL", "EUR"}})
        c.Esegui("INSERT INTO DTAB (TIPO, COD, DES) VALUES (?, ?, ?)", {tipo, codice, codice});
    for (const auto& [aprog, caso] : CasiDelMotore(server)) {
        QMap<QString, QVariant> valori = caso->valori;
        // ADACO is '1' when aprog % 4 == 1. Example: APROGs 1, 5 and 9 start included, while 2, 3,
        // 4 and 6 start out.
        valori.insert("ADACO", aprog % 4 == 1 ? "1" : "0");
        // AERR is '1' when aprog % 3 == 2, so APROG 2 is out and flagged, 5 is included and
        // flagged, and 1 is included and clean. Together with the line above, every in/out and
        // flagged/clean combination appears.
        valori.insert("AERR", aprog % 3 == 2 ? "1" : "0");
        InserisciBeneficiario(c, Ocod, aprog, valori);
        // The raw UPDATE runs after the insert, so the stored value is written by SQL text rather
        // than through InserisciBeneficiario. Only SQLite keeps some of these values, for example
        // a non-existent date or text in a number column.
        if (!caso->soloSqlite.isEmpty())
            c.Esegui("UPDATE DANA SET " + caso->soloSqlite + " WHERE APROG=?", {aprog});
    }
}

// Quello che un comando ha scritto e i suoi conteggi.
QStringList Risultato(Connessione& c, const EsitoSelezione& e) {
    QStringList r;
    // Rows are read in APROG order, so two results can be compared line by line whatever order a
    // command wrote them in.
    RecordSet rs = c.Apri("SELECT APROG, ADACO, ADACOT, ADACOD, AERR FROM DANA ORDER BY APROG");
    for (; !rs.Fine(); rs.Successivo())
        r << QStringList{rs.Campo(0).toString(), rs.Campo(1).toString(), rs.Campo(2).toString(),
                         rs.Campo(3).toString(), rs.Campo(4).toString()}
                 .join("|");
    // The counters are added as a last line, so a single QCOMPARE of two results checks both the
    // rows written and all seven counts.
    r << QString("incluse %1 segnalate %2 già incluse %3 già segnalate %4 escluse %5 già fuori "
                 "%6 non trovate %7")
             .arg(e.incluse)
             .arg(e.segnalate)
             .arg(e.giaIncluse)
             .arg(e.giaSegnalate)
             .arg(e.escluse)
             .arg(e.giaFuori)
             .arg(e.nonTrovate);
    return r;
}

using Comando = std::function<EsitoSelezione(Connessione&, Decisione)>;

} // namespace

class TestSelezioneInBlocco : public QObject {
    Q_OBJECT
private slots:
    // Each row here is one database engine. Every test reads it with QFETCH_GLOBAL and runs once
    // per engine.
    void initTestCase_data() { Prova::RighePerMotore(); }

    // Il verdetto della regola riga per riga è quello atteso, e SQL decide solo quando la
    // regola gli dà ragione, con il tipo secondo l'identificativo e con i due tipi scelti.
    void sqlDiceIlVeroDelleRighe() {
        QFETCH_GLOBAL(QString, motore);
        BancaDatiProva db(motore, &SenzaRiferimenti);
        Connessione& c = db.c();
        Righe(c, db.server());
        // Read after Righe has filled DTAB, so the SQL expressions see the reduced code tables
        // built above.
        const TabelleCodici tabelle = LeggiTabelleCodici(c);
        for (TipoEntrata tipo :
             {TipoEntrata::SecondoIdentificativo, TipoEntrata::Prima, TipoEntrata::Correzione}) {
            // Il verdetto della regola riga per riga resta in AERR.
            c.Esegui("UPDATE DANA SET AERR='0'");
            // Running row by row leaves the rule's verdict in AERR. Verifica keeps the type given
            // by the identifier, and CambiaTipo forces type 1 or 2 on every row to match the
            // TipoEntrata under test.
            if (tipo == TipoEntrata::SecondoIdentificativo)
                Seleziona(c, Ocod, std::nullopt, ModoSelezione::Verifica, {},
                          Decisione::RigaPerRiga);
            else
                CambiaTipo(c, Ocod, std::nullopt, tipo == TipoEntrata::Prima ? 1 : 2,
                           Decisione::RigaPerRiga);
            const ControlloInSql sql = ControlloSilenziosoSql(c.dialetto(), tabelle, tipo);
            // The parameters are joined in the same order as the two expressions in the select
            // list. Swapping them would bind each expression's values to the other.
            RecordSet rs = c.Apri("SELECT APROG, AERR, " + sql.sicuraBuona.sql + ", " +
                                      sql.sicuraSbagliata.sql + " FROM DANA ORDER BY APROG",
                                  sql.sicuraBuona.parametri + sql.sicuraSbagliata.parametri);
            for (; !rs.Fine(); rs.Successivo()) {
                // Maps the row back to its case through APROG - 1. This holds on both engines
                // because CasiDelMotore keeps the original numbering.
                const Caso& caso = Casi().at(rs.Campo(0).toInt() - 1);
                const bool passa = rs.Campo(1).toString() == "0";
                // Each SQL expression comes back as a number, and only 1 counts as true. NULL or 0
                // means the expression does not decide.
                const bool buona = rs.Campo(2).toInt() == 1, sbagliata = rs.Campo(3).toInt() == 1;
                const QByteArray dove =
                    QByteArray(caso.nome) + " (tipo " + QByteArray::number(int(tipo)) + ")";
                // These two checks hold for all three types. SQL may decide nothing, but it must
                // never call a row good when the rule flags it, nor wrong when the rule accepts
                // it.
                QVERIFY2(!buona || passa, dove);
                QVERIFY2(!sbagliata || !passa, dove);
                // The expected verdicts and SQL categories in Casi() describe the type given by
                // the identifier, so the forced types stop after the two checks above.
                if (tipo != TipoEntrata::SecondoIdentificativo)
                    continue;
                QVERIFY2(passa == caso.passa, dove);
                QVERIFY2((buona ? 'B' : sbagliata ? 'S' : '?') == caso.sql, dove);
            }
        }
    }

    // Ogni comando, in blocco e riga per riga, sulle stesse righe: stesse righe scritte e
    // stessi conteggi, anche con una lista che ne lascia fuori alcune e un numero senza riga.
    void inBloccoComeRigaPerRiga_data() {
        QTest::addColumn<Comando>("comando");
        // The list has gaps and includes 99, which matches no row, so commands also skip rows and
        // count numbers they don't find. On the server, some listed numbers belong to SQLite-only
        // cases and have no row either.
        const Progressivi lista = QList<int>{1, 2, 3, 5, 8, 13, 21, 34, 40, 41, 42, 55, 99};
        // Each mode is added twice: once for every row (nullopt) and once for the list above.
        for (const auto& [nome, modo] : QList<std::pair<const char*, ModoSelezione>>{
                 {"alterna", ModoSelezione::Alterna},
                 {"solo includi", ModoSelezione::SoloIncludi},
                 {"solo escludi", ModoSelezione::SoloEscludi},
                 {"verifica", ModoSelezione::Verifica}}) {
            QTest::addRow("%s, tutte", nome) << Comando([modo](Connessione& c, Decisione d) {
                return Seleziona(c, Ocod, std::nullopt, modo, {}, d);
            });
            QTest::addRow("%s, lista", nome) << Comando([modo, lista](Connessione& c, Decisione d) {
                return Seleziona(c, Ocod, lista, modo, {}, d);
            });
        }
        // Voce 1 and 2 are the types that CambiaTipo forces, the same two values used in
        // sqlDiceIlVeroDelleRighe.
        for (int voce : {1, 2})
            QTest::addRow("cambia tipo %d", voce) << Comando([voce](Connessione& c, Decisione d) {
                return CambiaTipo(c, Ocod, std::nullopt, voce, d);
            });
    }
    void inBloccoComeRigaPerRiga() {
        QFETCH_GLOBAL(QString, motore);
        QFETCH(Comando, comando);
        BancaDatiProva db(motore, &SenzaRiferimenti);
        Connessione& c = db.c();
        Righe(c, db.server());
        // The command runs before Risultato reads the table, so the rows captured are the ones
        // written by the row-by-row run.
        const QStringList rigaPerRiga = Risultato(c, comando(c, Decisione::RigaPerRiga));
        // The rows are rebuilt before the in-block run, so both decisions start from identical
        // data.
        Righe(c, db.server());
        QCOMPARE(Risultato(c, comando(c, Decisione::InBlocco)), rigaPerRiga);
    }

    // L'avanzamento dice ogni riga letta delle scelte; un annullamento dall'avanzamento, anche
    // all'ultima riga, lascia tutto com'era.
    void avanzamentoEAnnullamento() {
        QFETCH_GLOBAL(QString, motore);
        BancaDatiProva db(motore, &SenzaRiferimenti);
        Connessione& c = db.c();
        Righe(c, db.server());
        const QStringList prima = Fotografia(c);
        // Five numbers out of order, and 99 has no row. The total reported is therefore 5, but
        // progress reaches only 4, once for each row actually read.
        const QList<int> scelte{3, 1, 2, 99, 5};
        QVERIFY_THROWS_EXCEPTION(LavoroAnnullato, Seleziona(c, Ocod, scelte, ModoSelezione::Alterna,
                                                            [&](qint64 fatti, qint64) {
                                                                // Cancelling at 4 stops at the last existing row,
                                                                // after the other rows have been handled. The
                                                                // snapshot must still match, so nothing is kept from
                                                                // before the cancellation.
                                                                if (fatti == 4)
                                                                    throw LavoroAnnullato();
                                                            }));
        QCOMPARE(Fotografia(c), prima);
        QList<qint64> fatti;
        Seleziona(c, Ocod, scelte, ModoSelezione::Alterna, [&](qint64 f, qint64 totale) {
            QCOMPARE(totale, qint64(5));
            fatti << f;
        });
        // Progress counts from 1 in steps of one, and the missing 99 adds no step.
        QCOMPARE(fatti, (QList<qint64>{1, 2, 3, 4}));
    }
};

QTEST_GUILESS_MAIN(TestSelezioneInBlocco)
#include "tst_selezioneinblocco.moc"
