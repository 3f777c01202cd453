#include "data/errore.h"
#include "data/lettore.h"
#include "data/recordset.h"
#include "supporto/bancadatiprova.h"

#include <QDate>
#include <QDebug>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

namespace {

const OpzioniCreazione SenzaRiferimenti{false, false};

void InserisciComuni(Connessione& c, const QStringList& nomi) {
    for (const QString& nome : nomi)
        c.Esegui("INSERT INTO T_COMUNI (COMUNE, PRO, CAP) VALUES (?, ?, ?)", {nome, "XX", "0"});
}

int Conta(Connessione& c, const QString& tabella) {
    RecordSet rs = c.Apri("SELECT COUNT(*) AS N FROM " + tabella);
    return rs.Campo("N").toInt();
}

QString Descrivi(const QVariant& v) {
    QString testo;
    QDebug(&testo) << v;
    return testo.left(120);
}

// Vuoto se il Lettore dà lo stesso valore della lettura di Qt; sul server conta anche il
// tipo, Null compreso.
QString Differenza(const QVariant& letto, const QVariant& atteso, bool server) {
    const bool uguali = letto.isNull() == atteso.isNull() &&
                        (!server || letto.metaType() == atteso.metaType()) &&
                        (atteso.isNull() || letto == atteso);
    return uguali ? QString() : Descrivi(letto) + " invece di " + Descrivi(atteso);
}

// Le righe della query come le legge il driver di Qt.
QList<QVariantList> RigheDiQt(Connessione& c, const QString& sql, const QVariantList& parametri,
                              QSqlRecord* record) {
    QSqlQuery query = c.Interroga(sql, parametri);
    *record = query.record();
    QList<QVariantList> righe;
    while (query.next()) {
        QVariantList riga;
        for (int i = 0; i < record->count(); ++i)
            riga << query.value(i);
        righe << riga;
    }
    return righe;
}

// Beneficiari con testi accentati, vuoti e Null, numeri e date di ogni sorta.
void InserisciValoriVari(Connessione& c) {
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    const QVariant nulla;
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
    c.Esegui("CREATE TEMPORARY TABLE LUNGHI (N integer, T text, V varchar)");
    const QString lungo = QString::fromUtf8("àé\xF0\x9F\x98\x80 ").repeated(2000);
    QList<QVariantList> righe;
    for (int n = 1; n <= 2500; ++n) {
        const QVariant t = n % 11 == 0  ? QVariant()
                           : n % 7 == 0 ? QVariant(QString::number(n) + lungo)
                                        : QVariant("riga " + QString::number(n));
        const QString v = n % 13 == 0 ? QString("v").repeated(300 + n) : QString();
        righe << QVariantList{n, t, v};
    }
    Transazione t(c);
    c.EseguiPerOgniRiga("INSERT INTO LUNGHI (N, T, V) VALUES (?, ?, ?)", righe);
    t.Conferma();
}

} // namespace

class TestRecordSet : public QObject {
    Q_OBJECT
private slots:
    void valoriTornanoUguali_data() { Prova::RighePerMotore(); }
    void valoriTornanoUguali() {
        QFETCH(QString, motore);
        BancaDatiProva db(motore, &SenzaRiferimenti);
        RecordSet rs = db.c().Apri("SELECT * FROM DANA WHERE OCOD = ?", {"X"});
        QCOMPARE(rs.Conteggio(), 0);
        QVERIFY(rs.Fine());
        rs.Nuovo();
        rs.Imposta("ocod", QString::fromUtf8("ÀB'C€"));
        rs.Imposta("APROG", 7);
        rs.Imposta("DCIMPO", 123456789012.25);
        rs.Imposta("ANASD", QDate(1965, 12, 31));
        rs.Imposta("DCDATA", QDate(1899, 12, 30));
        rs.Imposta("ACOG", QVariant());
        rs.Imposta("CFBEN", "");
        rs.Imposta("COI", 1);
        rs.Imposta("ADACO", "1");
        rs.Imposta("A1VIA", "  VIA ROMA 1  ");
        rs.Aggiorna();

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
        RecordSet rs = db.c().Apri("SELECT * FROM DANA");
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
        const int codiceData = db.server() ? 135 : 7;

        RecordSet tutto = db.c().Apri("SELECT * FROM DANA");
        RecordSet storico = db.c().Apri("SELECT * FROM DSTO");
        QCOMPARE(tutto.NumeroCampi(), storico.NumeroCampi());
        for (int i = 0; i < tutto.NumeroCampi(); ++i)
            QCOMPARE(tutto.NomeCampo(i), storico.NomeCampo(i));
        QCOMPARE(tutto.NomeCampo(0), QString("OCOD"));
        QCOMPARE(tutto.NomeCampo(tutto.Indice("ucmese")), QString("UCMESE"));
        QCOMPARE(tutto.Campo("acog"), tutto.Campo("ACOG"));
        QCOMPARE(tutto.Campo(tutto.Indice("AcOg")).toString(), QString("ROSSI"));
        QCOMPARE(tutto.CodiceTipo(tutto.Indice("ACF")), 202);
        QCOMPARE(tutto.CodiceTipo(tutto.Indice("ADACO")), 202);
        QCOMPARE(tutto.CodiceTipo(tutto.Indice("DCIMPO")), 5);
        QCOMPARE(tutto.CodiceTipo(tutto.Indice("ANASD")), codiceData);
        QVERIFY_THROWS_EXCEPTION(ErroreVelta, tutto.Campo("NONCE"));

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
        for (int p = 1; p <= 3; ++p)
            db.c().Esegui("INSERT INTO DANA (OCOD, APROG, ACOG) VALUES (?, ?, ?)",
                          {"A", p, QString("N%1").arg(p)});
        db.c().Esegui("INSERT INTO DANA (OCOD, APROG, ACOG) VALUES (?, ?, ?)", {"B", 1, "ALTRO"});

        RecordSet rs = db.c().Apri("SELECT * FROM DANA WHERE OCOD = ? ORDER BY APROG", {"A"});
        QCOMPARE(rs.Conteggio(), 3);
        rs.Successivo();
        rs.Imposta("ACOG", "MODIFICATO");
        rs.Successivo(); // spostarsi scrive la riga, come il record set originale
        QCOMPARE(
            db.c().Apri("SELECT ACOG FROM DANA WHERE OCOD='A' AND APROG=2").Campo(0).toString(),
            QString("MODIFICATO"));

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
        RecordSet rs = db.c().Apri("SELECT * From T_COMUNI ORDER BY T_COMUNI.COMUNE");
        using C = RecordSet::Confronto;
        struct Caso {
            C confronto;
            QString testo;
            QString atteso; // vuoto: nessuna riga
        };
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
            QCOMPARE(trovato, !caso.atteso.isEmpty());
            QCOMPARE(rs.Fine(), caso.atteso.isEmpty());
            if (trovato)
                QCOMPARE(rs.Campo("COMUNE").toString(), caso.atteso);
        }
        // La ricerca riparte dalla riga corrente.
        rs.Primo();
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
        RecordSet apice = c.Apri("SELECT * FROM T_COMUNI WHERE COMUNE = ?", {"SANT'ANGELO"});
        QCOMPARE(apice.Conteggio(), 1);
        RecordSet accento =
            c.Apri("SELECT COMUNE FROM T_COMUNI WHERE " + d.Maiuscolo("COMUNE") + " LIKE ?",
                   {QString::fromUtf8("cantù").toUpper() + "%"});
        QCOMPARE(accento.Conteggio(), 1);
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
        Lettore l(db.c(),
                  "SELECT APROG, ACOG as [Cognome], DCIMPO, ANASD FROM DANA "
                  "WHERE OCOD = ? AND APROG >= ? AND ANASD IS NOT NULL OR ACOG IS NULL",
                  {"D'A", 1});
        QCOMPARE(l.record().count(), 4);
        QCOMPARE(l.record().fieldName(1), QString("Cognome"));
        const Dialetto& d = db.c().dialetto();
        QVERIFY(l.Avanti());
        QCOMPARE(l.Valore(0).toInt(), 1);
        QCOMPARE(l.Valore(1).toString(), QString::fromUtf8("MÜLLER"));
        QCOMPARE(l.Valore(2).toDouble(), 12.5);
        QCOMPARE(d.ValoreLetto(l.Valore(3), TipoColonna::Data), QVariant(QDate(1980, 2, 3)));
        QVERIFY(l.Avanti());
        QVERIFY(l.Valore(1).isNull());
        QVERIFY(!l.Avanti());
        QVERIFY_THROWS_EXCEPTION(ErroreVelta, Lettore(db.c(), "SELECT NONCE FROM DANA"));
    }

    // Per la stessa query il Lettore dà i campi e i valori che dà la lettura di Qt.
    void letturaComeQt_data() { Prova::RighePerMotore(); }
    void letturaComeQt() {
        QFETCH(QString, motore);
        BancaDatiProva db(motore, &SenzaRiferimenti);
        Connessione& c = db.c();
        const Dialetto& d = c.dialetto();
        InserisciValoriVari(c);
        InserisciTestiLunghi(c);
        const QVariant nulla;
        struct Caso {
            QString nome;
            QString sql;
            QVariantList parametri;
            int righe;
        };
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
            QVERIFY2(righe.size() == caso.righe, qPrintable(caso.nome));
            Lettore l(c, caso.sql, caso.parametri);
            QVERIFY2(l.record().count() == campiQt.count(), qPrintable(caso.nome));
            for (int i = 0; i < campiQt.count(); ++i) {
                const QString dove = caso.nome + ", campo " + campiQt.fieldName(i);
                QVERIFY2(l.record().fieldName(i) == campiQt.fieldName(i), qPrintable(dove));
                QVERIFY2(!db.server() ||
                             l.record().field(i).metaType() == campiQt.field(i).metaType(),
                         qPrintable(dove));
            }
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
            for (int n = 1; n <= 10; ++n) {
                QVERIFY(l.Avanti());
                QCOMPARE(l.Valore(0).toInt(), (n + 3) / 4);
                QCOMPARE(l.Valore(1).toInt(), (n - 1) % 4 + 1);
            }
        }
        try {
            Lettore l(c, "SELECT N FROM NONESISTE WHERE N = ?", {1});
            QFAIL("la tabella mancante doveva dare un errore");
        } catch (const ErroreVelta& e) {
            QVERIFY2(e.messaggio().contains("manca la tabella NONESISTE"),
                     qPrintable(e.messaggio()));
        }
        Lettore l(c, "SELECT COUNT(*) FROM LUNGHI");
        QVERIFY(l.Avanti());
        QCOMPARE(l.Valore(0).toInt(), 2500);
        QCOMPARE(Conta(c, "LUNGHI"), 2500);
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
            c.Esegui("INSERT INTO DOPE (OCOD, ODES) VALUES (?, ?)", {"A", "DOPPIO"});
            t.Conferma();
            QFAIL("la chiave doppia doveva fermare la transazione");
        } catch (const ErroreVelta& e) {
            QVERIFY(!e.messaggio().isEmpty());
        }
        QVERIFY(!c.InTransazione());
        QCOMPARE(Conta(c, "DOPE"), 0);
        QCOMPARE(Conta(c, "DANA"), 0);

        {
            Transazione t(c);
            c.Esegui("INSERT INTO DOPE (OCOD, ODES) VALUES (?, ?)", {"B", "DUE"});
            t.Conferma();
        }
        QCOMPARE(Conta(c, "DOPE"), 1);
    }
};

QTEST_GUILESS_MAIN(TestRecordSet)
#include "tst_recordset.moc"
