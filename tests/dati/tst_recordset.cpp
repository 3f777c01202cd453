/*
 * Qt Test cases that check RecordSet, the forward-only Lettore, transactions and the Italian error
 * explanations, mostly once per engine row given by Prova::RighePerMotore. Each engine test builds
 * a fresh BancaDatiProva and fills tables through the anonymous-namespace helpers. It then reads
 * the data back through RecordSet or Lettore and compares it with what was written, or with what a
 * plain QSqlQuery from the same Connessione returns. When db.server() is true the checks are
 * stricter: metatypes must match too, and the date type code differs. The error tests feed raw
 * driver text to SpiegaErroreDatabase, and one PostgreSQL-only test ends its own backend in the
 * middle of a transaction to check recovery.
 */
#include "base/errore.h"
#include "dati/lettore.h"
#include "dati/recordset.h"
#include "base/spiegaerrore.h"
#include "supporto/bancadatiprova.h"

#include <QDate>
#include <QDebug>
#include <QRegularExpression>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

namespace {

// Every BancaDatiProva below receives its address; because it lives at namespace scope, that
// address stays valid for the whole run.
const OpzioniCreazione SenzaRiferimenti{false, false};

// Adds one T_COMUNI row per name with fixed PRO and CAP values, so only COMUNE varies; the read
// step in collegamentoInterrotto filters on PRO 'XX'.
void InserisciComuni(Connessione& c, const QStringList& nomi) {
    for (const QString& nome : nomi)
        c.Esegui("INSERT INTO T_COMUNI (COMUNE, PRO, CAP) VALUES (?, ?, ?)", {nome, "XX", "0"});
}

// The count is read through RecordSet, so a wrong count may also come from RecordSet itself, and
// Campo looks it up by the alias N. tabella is pasted into the SQL, so it must be a plain table
// name.
int Conta(Connessione& c, const QString& tabella) {
    RecordSet rs = c.Apri("SELECT COUNT(*) AS N FROM " + tabella);
    return rs.Campo("N").toInt();
}

// Prints the value the way QDebug does, so its type appears with it, and keeps at most 120
// characters so a long LUNGHI text doesn't flood the failure message.
QString Descrivi(const QVariant& v) {
    QString testo;
    QDebug(&testo) << v;
    return testo.left(120);
}

// Vuoto se il Lettore dà lo stesso valore della lettura di Qt; sul server conta anche il
// tipo, Null compreso.
QString Differenza(const QVariant& letto, const QVariant& atteso, bool server) {
    // Three conditions must all hold. Null-ness must match. On the server the metatype must match
    // as well, so the same number held as int and as qlonglong counts as a difference there but
    // not on the other engine. The values must be equal unless the expected value is null.
    const bool uguali = letto.isNull() == atteso.isNull() &&
                        (!server || letto.metaType() == atteso.metaType()) &&
                        (atteso.isNull() || letto == atteso);
    // An empty QString means a match; every mismatch text contains ' invece di ', so it is never
    // empty.
    return uguali ? QString() : Descrivi(letto) + " invece di " + Descrivi(atteso);
}

// Le righe della query come le legge il driver di Qt.
QList<QVariantList> RigheDiQt(Connessione& c, const QString& sql, const QVariantList& parametri,
                              QSqlRecord* record) {
    // Runs the same SQL and parameters on the same Connessione as the Lettore under test, so both
    // see identical data. record must point to a QSqlRecord, and it is filled before any row is
    // read.
    QSqlQuery query = c.Interroga(sql, parametri);
    *record = query.record();
    QList<QVariantList> righe;
    while (query.next()) {
        QVariantList riga;
        // The record's field count is used for every row, so each inner list has exactly as many
        // values as campiQt has fields.
        for (int i = 0; i < record->count(); ++i)
            riga << query.value(i);
        righe << riga;
    }
    return righe;
}

// Beneficiari con testi accentati, vuoti e Null, numeri e date di ogni sorta.
void InserisciValoriVari(Connessione& c) {
    // emoji is used both inside a short text and repeated 149 times to fill A2LIBERO.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    const QVariant nulla;
    // One batch of four rows. Row 1 has accented and currency text, an empty ANOME and a padded
    // CFBEN. Row 2 leaves every non-key column null. Row 3 has empty strings, a zero COI, a
    // negative amount and a leap-day date. Row 4 uses OCOD B, a twelve-digit amount, a year-1 date
    // and a null DCDATA.
    c.EseguiPerOgniRiga(
        "INSERT INTO DANA (OCOD, APROG, ACOG, ANOME, CFBEN, COI, DCIMPO, ANASD, DCDATA, A2LIBERO) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {{"D'À", 1, QString::fromUtf8("MÜLLER àèìòù €"), "", "  X  ", 1, 1500.25,
          QDate(1965, 12, 31), QDate(1899, 12, 30), emoji.repeated(149)},
         {"D'À", 2, nulla, nulla, nulla, nulla, nulla, nulla, nulla, nulla},
         {"D'À", 3, "", "Z", "", 0, -0.5, QDate(2024, 2, 29), QDate(1899, 12, 30), ""},
         {"B", 4, QString::fromUtf8("ŁÓDŹ ") + emoji, "A", "B", 1, 123456789012.25, QDate(1, 1, 1),
          nulla, QString("x").repeated(149)}});
}

// Una tabella di prova con più righe di un blocco e testi più lunghi del buffer.
void InserisciTestiLunghi(Connessione& c) {
    // The table is temporary, so it exists only for this connection; N, T and V are integer, text
    // and varchar.
    c.Esegui("CREATE TEMPORARY TABLE LUNGHI (N integer, T text, V varchar)");
    // The short chunk repeated 2000 times gives every text for a multiple of 7 a length far beyond
    // the chunk.
    const QString lungo = QString::fromUtf8("àé\xF0\x9F\x98\x80 ").repeated(2000);
    QList<QVariantList> righe;
    for (int n = 1; n <= 2500; ++n) {
        // The null test comes first, so multiples of both 7 and 11 stay null: n = 77 gives null, n
        // = 14 gives '14' followed by lungo, and n = 5 gives 'riga 5'.
        const QVariant t = n % 11 == 0  ? QVariant()
                           : n % 7 == 0 ? QVariant(QString::number(n) + lungo)
                                        : QVariant("riga " + QString::number(n));
        // Every 13th row gets a V of 300 + n characters, for example 313 for n = 13 and 2796 for n
        // = 2496; other rows pass an empty QString.
        const QString v = n % 13 == 0 ? QString("v").repeated(300 + n) : QString();
        righe << QVariantList{n, t, v};
    }
    // All 2500 inserts go into one transaction that Conferma ends.
    Transazione t(c);
    c.EseguiPerOgniRiga("INSERT INTO LUNGHI (N, T, V) VALUES (?, ?, ?)", righe);
    t.Conferma();
}

} // namespace

// Each private slot is a Qt Test function, and a slot named x_data supplies the rows that QFETCH
// reads in x. Every test builds its own BancaDatiProva, so no test depends on another's data.
class TestRecordSet : public QObject {
    Q_OBJECT
private slots:
    // Prova::RighePerMotore supplies the motore column that QFETCH reads, as in every other _data
    // slot built on it.
    void valoriTornanoUguali_data() { Prova::RighePerMotore(); }
    void valoriTornanoUguali() {
        QFETCH(QString, motore);
        BancaDatiProva db(motore, &SenzaRiferimenti);
        // A filter that matches nothing gives an empty RecordSet that is already at Fine, and
        // Nuovo can still add a row to it.
        RecordSet rs = db.c().Apri("SELECT * FROM DANA WHERE OCOD = ?", {"X"});
        QCOMPARE(rs.Conteggio(), 0);
        QVERIFY(rs.Fine());
        rs.Nuovo();
        // The lower-case ocod shows that Imposta finds columns regardless of case; the value mixes
        // an apostrophe with non-ASCII letters.
        rs.Imposta("ocod", QString::fromUtf8("ÀB'C€"));
        rs.Imposta("APROG", 7);
        rs.Imposta("DCIMPO", 123456789012.25);
        rs.Imposta("ANASD", QDate(1965, 12, 31));
        rs.Imposta("DCDATA", QDate(1899, 12, 30));
        // ACOG is set to null explicitly and ANOME not at all, and both must read back as null;
        // CFBEN's empty string must stay non-null.
        rs.Imposta("ACOG", QVariant());
        rs.Imposta("CFBEN", "");
        rs.Imposta("COI", 1);
        rs.Imposta("ADACO", "1");
        // The leading and trailing spaces must survive the round trip unchanged.
        rs.Imposta("A1VIA", "  VIA ROMA 1  ");
        rs.Aggiorna();

        // Reopening by APROG 7 rather than by OCOD keeps the accented key out of the lookup, so
        // only the read-back values are tested against it.
        RecordSet letto = db.c().Apri("SELECT * FROM DANA WHERE APROG = ?", {7});
        QCOMPARE(letto.Conteggio(), 1);
        QCOMPARE(letto.Campo("OCOD"), QVariant(QString::fromUtf8("ÀB'C€")));
        QCOMPARE(letto.Campo("APROG"), QVariant(7));
        QCOMPARE(letto.Campo("DCIMPO"), QVariant(123456789012.25));
        QCOMPARE(letto.Campo("ANASD"), QVariant(QDate(1965, 12, 31)));
        QCOMPARE(letto.Campo("DCDATA"), QVariant(QDate(1899, 12, 30)));
        QVERIFY(letto.Campo("ACOG").isNull());
        QVERIFY(letto.Campo("ANOME").isNull());
        QVERIFY(!letto.Campo("CFBEN").isNull());
        QCOMPARE(letto.Campo("CFBEN").toString(), QString(""));
        QCOMPARE(letto.Campo("COI"), QVariant(1));
        QCOMPARE(letto.Campo("ADACO"), QVariant(QString("1")));
        QCOMPARE(letto.Campo("A1VIA").toString(), QString("  VIA ROMA 1  "));
    }

    void dataVuotaDiventaNull_data() { Prova::RighePerMotore(); }
    void dataVuotaDiventaNull() {
        QFETCH(QString, motore);
        BancaDatiProva db(motore, &SenzaRiferimenti);
        db.c().Esegui("INSERT INTO DANA (OCOD, APROG, ANASD) VALUES (?, ?, ?)",
                      {"A", 1, QDate(2000, 1, 2)});
        // There is no Primo call: right after Apri the RecordSet already stands on its single row,
        // and Imposta changes that row.
        RecordSet rs = db.c().Apri("SELECT * FROM DANA");
        // An empty string for a date column is stored as null, while an impossible date such as 31
        // February throws ErroreVelta instead of being stored.
        rs.Imposta("ANASD", "");
        rs.Aggiorna();
        QVERIFY(db.c().Apri("SELECT ANASD FROM DANA").Campo(0).isNull());
        QVERIFY_THROWS_EXCEPTION(ErroreVelta, rs.Imposta("ANASD", "31/02/2009"));
    }

    void campiPerNomeEPosizione_data() { Prova::RighePerMotore(); }
    void campiPerNomeEPosizione() {
        QFETCH(QString, motore);
        BancaDatiProva db(motore, &SenzaRiferimenti);
        db.c().Esegui("INSERT INTO DANA (OCOD, APROG, ACOG, DCIMPO, ANASD) VALUES (?, ?, ?, ?, ?)",
                      {"A", 1, "ROSSI", 1500.0, QDate(1980, 1, 1)});
        // The type code expected for a date column differs between the engines.
        const int codiceData = db.server() ? 135 : 7;

        RecordSet tutto = db.c().Apri("SELECT * FROM DANA");
        // DANA and DSTO must have the same column names in the same order, compared position by
        // position.
        RecordSet storico = db.c().Apri("SELECT * FROM DSTO");
        QCOMPARE(tutto.NumeroCampi(), storico.NumeroCampi());
        for (int i = 0; i < tutto.NumeroCampi(); ++i)
            QCOMPARE(tutto.NomeCampo(i), storico.NomeCampo(i));
        QCOMPARE(tutto.NomeCampo(0), QString("OCOD"));
        // Indice ignores case, while NomeCampo gives the name as the table reports it, so 'ucmese'
        // leads back to 'UCMESE'.
        QCOMPARE(tutto.NomeCampo(tutto.Indice("ucmese")), QString("UCMESE"));
        QCOMPARE(tutto.Campo("acog"), tutto.Campo("ACOG"));
        QCOMPARE(tutto.Campo(tutto.Indice("AcOg")).toString(), QString("ROSSI"));
        // ACF and ADACO share one text type code, and DCIMPO has its own on both engines; only the
        // date code depends on the engine.
        QCOMPARE(tutto.CodiceTipo(tutto.Indice("ACF")), 202);
        QCOMPARE(tutto.CodiceTipo(tutto.Indice("ADACO")), 202);
        QCOMPARE(tutto.CodiceTipo(tutto.Indice("DCIMPO")), 5);
        QCOMPARE(tutto.CodiceTipo(tutto.Indice("ANASD")), codiceData);
        // An unknown column name throws rather than giving an empty value.
        QVERIFY_THROWS_EXCEPTION(ErroreVelta, tutto.Campo("NONCE"));

        // Bracketed aliases keep their spaces and case, and Campo still finds them while ignoring
        // case.
        RecordSet alias = db.c().Apri("SELECT ANASD as [Data Nascita], DCIMPO as Importo, "
                                      "ACOG as [Cognome e Nome] FROM DANA");
        QCOMPARE(alias.NomeCampo(0), QString("Data Nascita"));
        QCOMPARE(alias.NomeCampo(1), QString("Importo")); // anche sul server, che non lo abbassa
        QCOMPARE(alias.NomeCampo(2), QString("Cognome e Nome"));
        QCOMPARE(alias.CodiceTipo(0), codiceData);
        QCOMPARE(alias.CodiceTipo(1), 5);
        QCOMPARE(alias.CodiceTipo(2), 202);
        QCOMPARE(alias.Campo("data nascita"), QVariant(QDate(1980, 1, 1)));
    }

    void aggiornaECancella_data() { Prova::RighePerMotore(); }
    void aggiornaECancella() {
        QFETCH(QString, motore);
        BancaDatiProva db(motore, &SenzaRiferimenti);
        // Three rows for OCOD A and one for B, so the later deletes can be shown to touch only the
        // filtered rows.
        for (int p = 1; p <= 3; ++p)
            db.c().Esegui("INSERT INTO DANA (OCOD, APROG, ACOG) VALUES (?, ?, ?)",
                          {"A", p, QString("N%1").arg(p)});
        db.c().Esegui("INSERT INTO DANA (OCOD, APROG, ACOG) VALUES (?, ?, ?)", {"B", 1, "ALTRO"});

        RecordSet rs = db.c().Apri("SELECT * FROM DANA WHERE OCOD = ? ORDER BY APROG", {"A"});
        QCOMPARE(rs.Conteggio(), 3);
        // The first Successivo moves from APROG 1 to APROG 2, which is the row that gets
        // MODIFICATO.
        rs.Successivo();
        rs.Imposta("ACOG", "MODIFICATO");
        rs.Successivo(); // spostarsi scrive la riga, come il record set originale
        QCOMPARE(
            db.c().Apri("SELECT ACOG FROM DANA WHERE OCOD='A' AND APROG=2").Campo(0).toString(),
            QString("MODIFICATO"));

        // Calling Elimina and then Successivo in turn removes all three A rows. The RecordSet's
        // own count drops to 0, while the B row stays in the table.
        rs.Primo();
        while (!rs.Fine()) {
            rs.Elimina();
            rs.Successivo();
        }
        QCOMPARE(rs.Conteggio(), 0);
        QCOMPARE(Conta(db.c(), "DANA"), 1);
        QCOMPARE(db.c().Apri("SELECT ACOG FROM DANA").Campo(0).toString(), QString("ALTRO"));
    }

    void rigaSparitaNonSiAggiornaInSilenzio_data() { Prova::RighePerMotore(); }
    void rigaSparitaNonSiAggiornaInSilenzio() {
        QFETCH(QString, motore);
        BancaDatiProva db(motore, &SenzaRiferimenti);
        // The row is deleted behind the RecordSet's back, so Aggiorna finds nothing to update and
        // must throw rather than report success.
        db.c().Esegui("INSERT INTO DOPE (OCOD, ODES) VALUES (?, ?)", {"A", "UNO"});
        RecordSet rs = db.c().Apri("SELECT * FROM DOPE");
        db.c().Esegui("DELETE FROM DOPE");
        rs.Imposta("ODES", "DUE");
        QVERIFY_THROWS_EXCEPTION(ErroreVelta, rs.Aggiorna());
    }

    void trovaComuni_data() { Prova::RighePerMotore(); }
    void trovaComuni() {
        QFETCH(QString, motore);
        BancaDatiProva db(motore, &SenzaRiferimenti);
        InserisciComuni(db.c(), {"ROMA", "MILAZZO", "MILANO", "SANT'ANGELO LODIGIANO",
                                 "SANTA MARIA", QString::fromUtf8("CANTÙ"), "CANTELLO"});
        // Rows come sorted by COMUNE, and each case restarts with Primo, so every search scans
        // from the first row.
        RecordSet rs = db.c().Apri("SELECT * From T_COMUNI ORDER BY T_COMUNI.COMUNE");
        using C = RecordSet::Confronto;
        struct Caso {
            C confronto;
            QString testo;
            QString atteso; // vuoto: nessuna riga
        };
        // Prefix and equality searches ignore case, including the accented Ù. 'SANT'' keeps its
        // apostrophe, and 'santa' must skip SANT'ANGELO. Uguale 'MIL' finds nothing because
        // equality needs the whole name, and 'XYZ' matches nothing at all.
        const QList<Caso> casi{
            {C::IniziaCon, "mil", "MILANO"},
            {C::IniziaCon, "SANT'", "SANT'ANGELO LODIGIANO"},
            {C::IniziaCon, "santa", "SANTA MARIA"},
            {C::Uguale, QString::fromUtf8("cantù"), QString::fromUtf8("CANTÙ")},
            {C::IniziaCon, QString::fromUtf8("CANTÙ"), QString::fromUtf8("CANTÙ")},
            {C::Uguale, "MIL", ""},
            {C::IniziaCon, "XYZ", ""},
        };
        for (const Caso& caso : casi) {
            rs.Primo();
            const bool trovato = rs.Trova("COMUNE", caso.confronto, caso.testo);
            // A failed search leaves the RecordSet at Fine, so trovato and Fine are opposite in
            // every case.
            QCOMPARE(trovato, !caso.atteso.isEmpty());
            QCOMPARE(rs.Fine(), caso.atteso.isEmpty());
            if (trovato)
                QCOMPARE(rs.Campo("COMUNE").toString(), caso.atteso);
        }
        // La ricerca riparte dalla riga corrente.
        rs.Primo();
        // MIL finds MILANO first because it sorts ahead of MILAZZO, and Successivo then lands on
        // MILAZZO.
        QVERIFY(rs.Trova("COMUNE", C::IniziaCon, "MIL"));
        rs.Successivo();
        QVERIFY(rs.Trova("COMUNE", C::IniziaCon, "MIL"));
        QCOMPARE(rs.Campo("COMUNE").toString(), QString("MILAZZO"));
    }

    void sqlDeiDueMotori_data() { Prova::RighePerMotore(); }
    void sqlDeiDueMotori() {
        QFETCH(QString, motore);
        BancaDatiProva db(motore, &SenzaRiferimenti);
        InserisciComuni(db.c(), {"SANT'ANGELO", QString::fromUtf8("CANTÙ"), "ROMA"});
        Connessione& c = db.c();
        const Dialetto& d = c.dialetto();
        // The apostrophe travels as a bound parameter, not inside the SQL text.
        RecordSet apice = c.Apri("SELECT * FROM T_COMUNI WHERE COMUNE = ?", {"SANT'ANGELO"});
        QCOMPARE(apice.Conteggio(), 1);
        // Both sides are upper-cased: the column through the engine expression from
        // Dialetto::Maiuscolo, and the pattern through QString::toUpper, which gives 'CANTÙ%'. The
        // single match shows that both agree on the accented letter.
        RecordSet accento =
            c.Apri("SELECT COMUNE FROM T_COMUNI WHERE " + d.Maiuscolo("COMUNE") + " LIKE ?",
                   {QString::fromUtf8("cantù").toUpper() + "%"});
        QCOMPARE(accento.Conteggio(), 1);
        // Dialetto::Mid counts from 1, so start 2 and length 3 on ROMA give OMA.
        RecordSet mid = c.Apri("SELECT " + d.Mid("COMUNE", 2, 3) +
                                   " as [Parte Nome] FROM T_COMUNI WHERE COMUNE = ?",
                               {"ROMA"});
        QCOMPARE(mid.NomeCampo(0), QString("Parte Nome"));
        QCOMPARE(mid.Campo(0).toString(), QString("OMA"));
    }

    void letturaInAvanti_data() { Prova::RighePerMotore(); }
    void letturaInAvanti() {
        QFETCH(QString, motore);
        BancaDatiProva db(motore, &SenzaRiferimenti);
        db.c().Esegui("INSERT INTO DANA (OCOD, APROG, ACOG, DCIMPO, ANASD) VALUES (?, ?, ?, ?, ?)",
                      {"D'A", 1, QString::fromUtf8("MÜLLER"), 12.5, QDate(1980, 2, 3)});
        db.c().Esegui("INSERT INTO DANA (OCOD, APROG) VALUES (?, ?)", {"D'A", 2});
        // AND binds tighter than OR, so a row passes if it matches OCOD, APROG and a non-null
        // ANASD, or if ACOG is null. Row 1 passes by the first branch, and row 2, which has only
        // keys set, passes by the second.
        Lettore l(db.c(),
                  "SELECT APROG, ACOG as [Cognome], DCIMPO, ANASD FROM DANA "
                  "WHERE OCOD = ? AND APROG >= ? AND ANASD IS NOT NULL OR ACOG IS NULL",
                  {"D'A", 1});
        // record() gives the columns before any Avanti, with the bracketed alias as the name of
        // field 1.
        QCOMPARE(l.record().count(), 4);
        QCOMPARE(l.record().fieldName(1), QString("Cognome"));
        const Dialetto& d = db.c().dialetto();
        QVERIFY(l.Avanti());
        QCOMPARE(l.Valore(0).toInt(), 1);
        QCOMPARE(l.Valore(1).toString(), QString::fromUtf8("MÜLLER"));
        QCOMPARE(l.Valore(2).toDouble(), 12.5);
        // The raw date goes through Dialetto::ValoreLetto with TipoColonna::Data, so the
        // comparison with a QDate holds on each engine.
        QCOMPARE(d.ValoreLetto(l.Valore(3), TipoColonna::Data), QVariant(QDate(1980, 2, 3)));
        QVERIFY(l.Avanti());
        QVERIFY(l.Valore(1).isNull());
        // Avanti returns false once the last row has been read.
        QVERIFY(!l.Avanti());
        // An unknown column makes the constructor itself throw, before any Avanti.
        QVERIFY_THROWS_EXCEPTION(ErroreVelta, Lettore(db.c(), "SELECT NONCE FROM DANA"));
    }

    // Per la stessa query il Lettore dà i campi e i valori che dà la lettura di Qt.
    void letturaComeQt_data() { Prova::RighePerMotore(); }
    void letturaComeQt() {
        QFETCH(QString, motore);
        BancaDatiProva db(motore, &SenzaRiferimenti);
        Connessione& c = db.c();
        const Dialetto& d = c.dialetto();
        // Both fillers run once, and every case below reads the same data twice: first through
        // RigheDiQt, then through Lettore.
        InserisciValoriVari(c);
        InserisciTestiLunghi(c);
        const QVariant nulla;
        struct Caso {
            QString nome;
            QString sql;
            QVariantList parametri;
            int righe;
        };
        // In 'parametri nel filtro' only APROG 1 survives. Rows 1 to 3 have OCOD D'À, but row 2
        // fails DCIMPO < 1e12 because its DCIMPO is null, and row 3 fails COI = true because its
        // COI is 0. 'parametri restituiti' passes a typed null int, an invalid QDate and 1 << 40 =
        // 1099511627776, which is beyond the 32-bit range.
        const QList<Caso> casi{
            {"testi, numeri e date",
             "SELECT OCOD, APROG, ACOG, ANOME, CFBEN, COI, DCIMPO, ANASD, DCDATA, A2LIBERO "
             "FROM DANA ORDER BY APROG",
             {},
             4},
            {"tutte le colonne", "SELECT * FROM DANA ORDER BY APROG", {}, 4},
            {"alias ed espressioni",
             "SELECT APROG as Prog, ACOG as [Cognome Nome], COUNT(*) OVER () AS N, DCIMPO * 2 AS "
             "Doppio, " +
                 d.Maiuscolo("ACOG") + " AS M, " + d.Mid("ACOG", 2, 3) +
                 " as [Parte Nome] FROM DANA ORDER BY APROG",
             {},
             4},
            {"parametri nel filtro",
             "SELECT APROG, ACOG FROM DANA WHERE OCOD = ? AND APROG >= ? AND DCIMPO < ? AND "
             "ANASD >= ? AND APROG <> ? AND COI = ? ORDER BY APROG",
             {"D'À", 1, 1e12, QDate(1900, 1, 1), qlonglong(99), true},
             1},
            {"parametri restituiti",
             "SELECT CAST(? AS varchar(10)) AS T, CAST(? AS varchar(10)) AS TN, CAST(? AS "
             "integer) AS I, CAST(? AS integer) AS INUL, CAST(? AS double precision) AS D, "
             "CAST(? AS date) AS DT, CAST(? AS date) AS DTN, CAST(? AS bigint) AS G FROM DANA "
             "WHERE APROG = ?",
             {QString::fromUtf8("àé€"), nulla, 42, QVariant(QMetaType(QMetaType::Int)), 2.5,
              QDate(1899, 12, 30), QDate(), qlonglong(1) << 40, 1},
             1},
            {"nessuna riga", "SELECT APROG, ACOG FROM DANA WHERE OCOD = ?", {"NESSUNO"}, 0},
            {"più blocchi e testi lunghi", "SELECT N, T, V FROM LUNGHI ORDER BY N", {}, 2500},
            {"tipi lasciati al driver di Qt",
             "SELECT CAST(APROG AS real) AS R, CAST(ANASD AS timestamp) AS TS FROM DANA ORDER "
             "BY APROG",
             {},
             4},
        };
        for (const Caso& caso : casi) {
            QSqlRecord campiQt;
            const QList<QVariantList> righe = RigheDiQt(c, caso.sql, caso.parametri, &campiQt);
            // The Qt reading fixes the row count first, so a case with wrong SQL fails here rather
            // than later in the comparison.
            QVERIFY2(righe.size() == caso.righe, qPrintable(caso.nome));
            Lettore l(c, caso.sql, caso.parametri);
            // Field names must match on every engine, but metatypes are compared only on the
            // server.
            QVERIFY2(l.record().count() == campiQt.count(), qPrintable(caso.nome));
            for (int i = 0; i < campiQt.count(); ++i) {
                const QString dove = caso.nome + ", campo " + campiQt.fieldName(i);
                QVERIFY2(l.record().fieldName(i) == campiQt.fieldName(i), qPrintable(dove));
                QVERIFY2(!db.server() ||
                             l.record().field(i).metaType() == campiQt.field(i).metaType(),
                         qPrintable(dove));
            }
            // For each Qt row Lettore must still have a row, and every value must pass Differenza;
            // the check after the loop forbids any extra row.
            for (int r = 0; r < righe.size(); ++r) {
                QVERIFY2(l.Avanti(), qPrintable(caso.nome));
                for (int i = 0; i < campiQt.count(); ++i) {
                    const QString differenza =
                        Differenza(l.Valore(i), righe.at(r).at(i), db.server());
                    QVERIFY2(differenza.isEmpty(),
                             qPrintable(QString("%1, riga %2, campo %3: %4")
                                            .arg(caso.nome)
                                            .arg(r + 1)
                                            .arg(campiQt.fieldName(i), differenza)));
                }
            }
            QVERIFY2(!l.Avanti(), qPrintable(caso.nome));
        }
    }

    // Una lettura lasciata a metà o fallita non lascia la connessione in cattivo stato.
    void letturaInterrottaOFallita_data() { Prova::RighePerMotore(); }
    void letturaInterrottaOFallita() {
        QFETCH(QString, motore);
        BancaDatiProva db(motore, &SenzaRiferimenti);
        Connessione& c = db.c();
        InserisciTestiLunghi(c);
        {
            // Molti blocchi: chi prepara quelli seguenti deve fermarsi anche se aspetta.
            Lettore l(c,
                      "SELECT A.N, B.N AS M FROM LUNGHI A, LUNGHI B WHERE B.N <= ? ORDER BY A.N, "
                      "B.N",
                      {4});
            // The join with B.N <= 4 gives four rows for each A.N in order, so row n holds A.N =
            // (n + 3) / 4 and B.N = (n - 1) % 4 + 1; n = 5 gives 2 and 1, and n = 10 gives 3 and
            // 2. Only 10 of the 10000 rows are read before l is destroyed at the end of the scope.
            for (int n = 1; n <= 10; ++n) {
                QVERIFY(l.Avanti());
                QCOMPARE(l.Valore(0).toInt(), (n + 3) / 4);
                QCOMPARE(l.Valore(1).toInt(), (n - 1) % 4 + 1);
            }
        }
        // A missing table must make the constructor throw, with the Italian explanation naming the
        // table.
        try {
            Lettore l(c, "SELECT N FROM NONESISTE WHERE N = ?", {1});
            QFAIL("la tabella mancante doveva dare un errore");
        } catch (const ErroreVelta& e) {
            QVERIFY2(e.messaggio().contains("manca la tabella NONESISTE"),
                     qPrintable(e.messaggio()));
        }
        // After the abandoned read and the failed one, both Lettore and RecordSet must still work
        // on the same connection and see all 2500 rows.
        Lettore l(c, "SELECT COUNT(*) FROM LUNGHI");
        QVERIFY(l.Avanti());
        QCOMPARE(l.Valore(0).toInt(), 2500);
        QCOMPARE(Conta(c, "LUNGHI"), 2500);
    }

    // Le parole dei driver e del server, come arrivano, diventano la frase italiana seguita
    // dalle sole parole del database: senza le aggiunte inglesi del driver né i codici
    // SQLSTATE in fondo (che dicono la causa solo lì, non dentro i dati).
    void spiegazioneDegliErrori_data() {
        // testo is the raw driver text, server tells which engine produced it, and momento tells
        // when it happened. frase is a piece the explanation must contain, and parole is the exact
        // driver wording expected at its end.
        QTest::addColumn<QString>("testo");
        QTest::addColumn<bool>("server");
        QTest::addColumn<MomentoErrore>("momento");
        QTest::addColumn<QString>("frase");
        QTest::addColumn<QString>("parole");
        const auto lavoro = MomentoErrore::Lavoro, apertura = MomentoErrore::Apertura,
                   conferma = MomentoErrore::Conferma;
        // This lost-connection sentence is shared by every Lavoro row whose cause is a broken
        // link.
        const QString perso = "Il collegamento con il server dell'origine dati VELTA si è "
                              "interrotto o il server non risponde: il lavoro in corso non è "
                              "stato salvato.";
        const QString terminata =
            "FATAL:  terminating connection due to administrator command\nserver closed the "
            "connection unexpectedly\n\tThis probably means the server terminated abnormally\n"
            "\tbefore or while processing the request.\n";
        // The driver's English line after ';\n' is dropped and the trailing newline trimmed, so
        // parole is terminata.trimmed().
        QTest::newRow("terminata, collegamento perso")
            << terminata + ";\nThe connection has been lost" << true << lavoro << perso
            << terminata.trimmed();
        QTest::newRow("terminata, parametri") << terminata + ";\nError while preparing parameters"
                                              << true << lavoro << perso << terminata.trimmed();
        QTest::newRow("savepoint") << "internal SAVEPOINT failed" << true << lavoro << perso
                                   << "internal SAVEPOINT failed";
        QTest::newRow("preparazione")
            << "SQLPrepareW unable due to the connection lost" << true << lavoro << perso
            << "SQLPrepareW unable due to the connection lost";
        QTest::newRow("invio") << "could not send data to server: Broken pipe\n;\nCould not send "
                                  "Query(connection dead)"
                               << true << lavoro << perso
                               << "could not send data to server: Broken pipe";
        QTest::newRow("nessun collegamento")
            << "no connection to the server\n"
            << true << lavoro << perso << "no connection to the server";
        // Trailing SQLSTATE codes after a comma, such as ', 08S01' or ', 08003;HY000', are removed
        // from parole while the lost-connection sentence is still expected.
        QTest::newRow("lettura, 08S01")
            << "Could not send Query(connection dead), 08S01" << true << lavoro << perso
            << "Could not send Query(connection dead)";
        QTest::newRow("lettura, 08003") << "The connection is not open, 08003;HY000" << true
                                        << lavoro << perso << "The connection is not open";
        // At the Conferma moment the same kind of failure needs a different sentence, because
        // whether the commit took effect is unknown.
        QTest::newRow("conferma")
            << "server closed the connection unexpectedly;\nCould not send Query(connection dead)"
            << true << conferma
            << "Il collegamento con il server dell'origine dati VELTA si è interrotto durante la "
               "conferma: non si sa se il server ha salvato il lavoro."
            << "server closed the connection unexpectedly";
        // At Apertura a refused connection gets its own sentence; parole keeps both driver lines
        // but loses the final newline.
        QTest::newRow("server spento")
            << "connection to server at \"127.0.0.1\", port 54379 failed: Connection refused\n\tIs "
               "the server running on that host and accepting TCP/IP connections?\n"
            << true << apertura
            << "Il collegamento con il server dell'origine dati VELTA non si apre:"
            << "connection to server at \"127.0.0.1\", port 54379 failed: Connection refused\n\tIs "
               "the server running on that host and accepting TCP/IP connections?";
        // This sentence is shared by the password, role and 28P01 rows, which all report rejected
        // credentials.
        const QString rifiutati = "Il server ha rifiutato utente o password della configurazione";
        QTest::newRow("password") << "connection to server at \"127.0.0.1\", port 54379 failed: "
                                     "FATAL:  password authentication failed for user \"velta\""
                                  << true << apertura << rifiutati
                                  << "connection to server at \"127.0.0.1\", port 54379 failed: "
                                     "FATAL:  password authentication failed for user \"velta\"";
        QTest::newRow("utente") << "FATAL:  role \"velt\" does not exist" << true << apertura
                                << rifiutati << "FATAL:  role \"velt\" does not exist";
        QTest::newRow("password, 28P01") << "connection to server failed, 28P01" << true << apertura
                                         << rifiutati << "connection to server failed";
        QTest::newRow("computer non ammesso")
            << "connection to server at \"10.0.0.1\", port 5432 failed: FATAL:  no pg_hba.conf "
               "entry for host \"10.0.0.2\", user \"velta\", database \"velta\", no encryption"
            << true << apertura << "non accetta collegamenti da questo computer"
            << "connection to server at \"10.0.0.1\", port 5432 failed: FATAL:  no pg_hba.conf "
               "entry for host \"10.0.0.2\", user \"velta\", database \"velta\", no encryption";
        // The unixODBC bracket prefixes are stripped from parole.
        QTest::newRow("origine dati mancante")
            << "[unixODBC][Driver Manager]Data source name not found and no default driver "
               "specified"
            << true << apertura << "L'origine dati ODBC VELTA non è configurata"
            << "Data source name not found and no default driver specified";
        QTest::newRow("database mancante sul server")
            << "connection to server at \"127.0.0.1\", port 5432 failed: FATAL:  database "
               "\"veltaa\" does not exist"
            << true << apertura << "Sul server non c'è il database indicato"
            << "connection to server at \"127.0.0.1\", port 5432 failed: FATAL:  database "
               "\"veltaa\" does not exist";
        QTest::newRow("lock timeout")
            << "ERROR:  canceling statement due to lock timeout;\nError while executing the query"
            << true << lavoro << "è bloccato da un'altra postazione"
            << "ERROR:  canceling statement due to lock timeout";
        // Una chiave che somiglia a un SQLSTATE del collegamento resta un errore qualsiasi.
        const QString doppia = "ERROR:  duplicate key value violates unique constraint "
                               "\"dana_pkey\"\nDETAIL:  Key (ocod, aprog)=(08006, 1) already "
                               "exists.";
        // The key value 08006 appears only in the data, so it must not trigger the lost-connection
        // sentence. The generic failure sentence is expected, and the driver suffix is dropped.
        QTest::newRow("chiave doppia")
            << doppia + ";\nError while executing the query" << true << lavoro
            << "L'operazione sul server dell'origine dati VELTA non è riuscita." << doppia;
        // Rows with server set to false carry SQLite texts.
        QTest::newRow("sqlite bloccato")
            << "database is locked" << false << lavoro << "è bloccato da un'altra postazione"
            << "database is locked";
        QTest::newRow("sqlite danneggiato") << "database disk image is malformed" << false << lavoro
                                            << "Il database VELTA è danneggiato"
                                            << "database disk image is malformed";
        QTest::newRow("sqlite non è un database")
            << "file is not a database" << false << apertura
            << "Il database VELTA è danneggiato o non è un database di VELTA"
            << "file is not a database";
        QTest::newRow("sqlite disco pieno") << "database or disk is full" << false << lavoro
                                            << "Il disco del database VELTA è pieno"
                                            << "database or disk is full";
        QTest::newRow("sqlite sola lettura")
            << "attempt to write a readonly database" << false << lavoro << "è in sola lettura"
            << "attempt to write a readonly database";
        QTest::newRow("server disco pieno")
            << "ERROR:  could not extend file \"base/16384/16390\": No space left on device" << true
            << lavoro << "Il disco del server dell'origine dati VELTA è pieno"
            << "ERROR:  could not extend file \"base/16384/16390\": No space left on device";
        QTest::newRow("tabella mancante")
            << "ERROR:  relation \"dana\" does not exist;\nError while executing the query" << true
            << lavoro << "manca la tabella DANA"
            << "ERROR:  relation \"dana\" does not exist";
    }
    void spiegazioneDegliErrori() {
        QFETCH(QString, testo);
        QFETCH(bool, server);
        QFETCH(MomentoErrore, momento);
        QFETCH(QString, frase);
        QFETCH(QString, parole);
        // The second argument is the data source name placed into the Italian sentences, as the
        // expected frase texts show.
        const QString messaggio = SpiegaErroreDatabase(testo, "VELTA", server, momento);
        QVERIFY2(messaggio.contains(frase), qPrintable(messaggio));
        // Every explanation ends with a blank line, then 'Messaggio del database: ' and the
        // cleaned driver words.
        QVERIFY2(messaggio.endsWith("\n\nMessaggio del database: " + parole),
                 qPrintable(messaggio));
        // Una sola spiegazione: il rifiuto della password non è un collegamento perso.
        QCOMPARE(messaggio.count("Messaggio del database: "), 1);
        // When frase is not about the connection, the message must not mention it either. For the
        // 'computer non ammesso' row, frase holds 'collegamenti' and not 'collegamento', so this
        // check applies to it.
        if (!frase.contains("collegamento"))
            QVERIFY2(!messaggio.contains("collegamento con il server"), qPrintable(messaggio));
    }

    // Il server toglie il collegamento a metà lavoro (pg_terminate_backend da un'altra
    // connessione): il messaggio in italiano, senza gli avvisi inglesi del driver, nulla
    // salvato, e la connessione si riapre da sola per il lavoro seguente.
    void collegamentoInterrotto_data() {
        QTest::addColumn<QString>("passo");
        QTest::addColumn<QString>("frase");
        const QString nonSalvato = "si è interrotto o il server non risponde: il lavoro in corso "
                                   "non è stato salvato";
        QTest::newRow("scrittura") << "scrittura" << nonSalvato;
        QTest::newRow("lettura") << "lettura" << nonSalvato;
        QTest::newRow("conferma") << "conferma"
                                  << "si è interrotto durante la conferma: non si sa se il server "
                                     "ha salvato il lavoro";
    }
    void collegamentoInterrotto() {
        // The test needs the PostgreSQL engine; without it the whole test is skipped.
        if (!Prova::Motori().contains("postgresql"))
            QSKIP("server PostgreSQL di prova non configurato");
        QFETCH(QString, passo);
        QFETCH(QString, frase);
        // Any Qt warning matching QODBC fails the test, so the driver's English notices must not
        // reach the log.
        QTest::failOnWarning(QRegularExpression("QODBC"));
        BancaDatiProva db("postgresql", &SenzaRiferimenti);
        Connessione& c = db.c();
        InserisciComuni(c, {"ROMA"});
        // This is the server backend process id of c, which a second connection uses below to end
        // it.
        const int pid = c.Apri("SELECT pg_backend_pid()").Campo(0).toInt();
        // A separate ODBC connection through the configured DSN, so the request to end the backend
        // does not travel over the link being cut.
        std::unique_ptr<Connessione> altra(Connessione::ApriOdbc(
            CartellaProgramma::Dsn(), Prova::UtentePg(), Prova::PasswordPg()));
        QString messaggio;
        try {
            Transazione t(c);
            InserisciComuni(c, {"MILANO"});
            // pg_terminate_backend asks the server to end c's backend. The loop then polls
            // pg_stat_activity every 50 ms, at most 100 times (about 5 seconds), until that pid is
            // gone.
            altra->Apri("SELECT pg_terminate_backend(?)", {pid});
            for (int volta = 0; volta < 100 && altra->Apri("SELECT COUNT(*) FROM "
                                                           "pg_stat_activity WHERE pid = ?",
                                                           {pid})
                                                       .Campo(0)
                                                       .toInt() > 0;
                 ++volta)
                QTest::qWait(50);
            // The three rows differ in which step first meets the dead link: an insert, a read
            // through Lettore, or, for conferma, Conferma itself.
            if (passo == "scrittura") {
                InserisciComuni(c, {"TORINO"});
            } else if (passo == "lettura") {
                Lettore l(c, "SELECT COMUNE FROM T_COMUNI WHERE PRO = ?", {"XX"});
                while (l.Avanti()) {
                }
            }
            t.Conferma();
        } catch (const ErroreVelta& e) {
            messaggio = e.messaggio();
        }
        // If nothing threw, messaggio stays empty and this check fails.
        QVERIFY2(
            messaggio.startsWith("Il collegamento con il server dell'origine dati VELTA " + frase),
            qPrintable(messaggio));
        QVERIFY2(!messaggio.contains("QODBC") && !messaggio.contains("Error while"),
                 qPrintable(messaggio));
        // After the failure c is out of the transaction, and AssicuraCollegamento reopens the
        // link. Only ROMA remains, so neither MILANO nor TORINO was saved.
        QVERIFY(!c.InTransazione());
        c.AssicuraCollegamento();
        QCOMPARE(Conta(c, "T_COMUNI"), 1);
    }

    void transazioneAnnullata_data() { Prova::RighePerMotore(); }
    void transazioneAnnullata() {
        QFETCH(QString, motore);
        BancaDatiProva db(motore, &SenzaRiferimenti);
        Connessione& c = db.c();
        try {
            Transazione t(c);
            c.Esegui("INSERT INTO DOPE (OCOD, ODES) VALUES (?, ?)", {"A", "UNO"});
            c.Esegui("INSERT INTO DANA (OCOD, APROG) VALUES (?, ?)", {"A", 1});
            // This second DOPE row with OCOD A is the duplicate key that ends the transaction
            // before Conferma is reached.
            c.Esegui("INSERT INTO DOPE (OCOD, ODES) VALUES (?, ?)", {"A", "DOPPIO"});
            t.Conferma();
            QFAIL("la chiave doppia doveva fermare la transazione");
        } catch (const ErroreVelta& e) {
            QVERIFY(!e.messaggio().isEmpty());
        }
        // The rollback covers both tables: the first DOPE row and the DANA row are both gone.
        QVERIFY(!c.InTransazione());
        QCOMPARE(Conta(c, "DOPE"), 0);
        QCOMPARE(Conta(c, "DANA"), 0);

        {
            // A new transaction on the same connection still commits normally after the failed
            // one.
            Transazione t(c);
            c.Esegui("INSERT INTO DOPE (OCOD, ODES) VALUES (?, ?)", {"B", "DUE"});
            t.Conferma();
        }
        QCOMPARE(Conta(c, "DOPE"), 1);
    }
};

// The test runs without a GUI application; the moc include is needed because the Q_OBJECT class is
// defined in this source file.
QTEST_GUILESS_MAIN(TestRecordSet)
#include "tst_recordset.moc"
