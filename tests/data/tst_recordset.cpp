#include "data/errore.h"
#include "data/lettore.h"
#include "data/recordset.h"
#include "supporto/bancadatiprova.h"

#include <QDate>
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
