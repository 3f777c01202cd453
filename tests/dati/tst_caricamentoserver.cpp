/*
 * Tests loading rows into the DANA table on the PostgreSQL test server through CaricamentoServer,
 * both one block at a time and in parallel. Each test builds 2500 rows with Riga, passes them to
 * Aggiungi, then calls Completa inside a Transazione. righeUguali compares the server's
 * fingerprint with one computed locally from the same rows, then rereads the awkward values of row
 * 1. valoreRifiutato plants an over-long value at row 1500 and expects the server's message and an
 * empty table.
 */
#include "base/errore.h"
#include "dati/caricamentoserver.h"
#include "dati/connessione.h"
#include "dati/improntatabella.h"
#include "dati/recordset.h"
#include "dati/schema.h"
#include "supporto/bancadatiprova.h"

#include <QDate>
#include <QTest>

namespace {

const OpzioniCreazione SenzaRiferimenti{false, false};
constexpr int Righe = 2500; // tre blocchi, l'ultimo non pieno

const Tabella& Dana() {
    return *Schema::TrovaTabella("DANA");
}

// Linear scan of DANA's columns; returns -1 when no column has that name.
int Posizione(const char* nome) {
    for (int i = 0; i < Dana().colonne.size(); ++i)
        if (Dana().colonne.at(i).nome == nome)
            return i;
    return -1;
}

// Una riga di DANA con un valore qualunque per tipo; alcune righe portano i valori difficili.
QVariantList Riga(int aprog) {
    QVariantList riga;
    // One value per column in schema order, so the indices match those from Posizione.
    for (const Colonna& colonna : Dana().colonne) {
        switch (colonna.tipo) {
        case TipoColonna::Data:
            // Dates cycle over 400 days from 2008-01-01, e.g. aprog 401 gives 2008-01-02.
            riga << QDate(2008, 1, 1).addDays(aprog % 400);
            break;
        case TipoColonna::Doppio:
            riga << aprog / 7.0;
            break;
        case TipoColonna::Intero:
        case TipoColonna::Check:
            riga << aprog % 2;
            break;
        default:
            // Text is cut to the column width, e.g. width 2 and aprog 123 give "R1".
            riga << QString("R%1").arg(aprog).left(colonna.larghezza);
        }
    }
    auto metti = [&](const char* nome, const QVariant& valore) { riga[Posizione(nome)] = valore; };
    metti("OCOD", "01234567890");
    metti("APROG", aprog);
    // With 2500 rows each special case occurs five times, e.g. case 1 at aprog 1, 501, 1001, 1501
    // and 2001.
    const int caso = aprog % 500;
    if (caso == 1) {
        // Quotes, braces, a backslash and a character outside the basic plane; the literal text
        // "NULL", an empty string and a real null must stay distinct.
        metti("ACOG", "O'BRIEN \"EL\" {A,B} \\ È€ 😀");
        metti("ANOME", "NULL");
        metti("A2VIA", "");
        metti("A2CITTA", QVariant());
        metti("A2LIBERO", QString(149, QChar(0xE0)));
        metti("DCIMPO", 0.1 + 0.2);
        metti("ANASD", QDate(1899, 12, 30));
    } else if (caso == 2) {
        metti("ACOG", "  SPAZI  ");
        metti("ANASD", QVariant(QMetaType::fromType<QDate>()));
        // A date given as ISO text; the test loop converts it before adding it to the expected
        // fingerprint.
        metti("DCDATA", "2008-02-29");
        metti("COI", QVariant(QMetaType::fromType<int>()));
        metti("DCIMPO", 1e15 + 0.25);
        metti("A1VIA", "{NULL}");
    } else if (caso == 3) {
        // The smallest subnormal double.
        metti("DCIMPO", 5e-324);
        metti("ACOG", "\\\"");
        metti("ANOME", ",");
    }
    return riga;
}

} // namespace

class TestCaricamentoServer : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test row, so each row is skipped when the server is missing.
    void init() {
        if (!Prova::Motori().contains("postgresql"))
            QSKIP("serve il server PostgreSQL di prova");
    }

    // Le righe sul server sono quelle date, valore per valore: l'impronta calcolata dal server
    // è quella delle righe date, e i valori difficili si rileggono uguali.
    void righeUguali_data() {
        // valoreRifiutato reuses this column, so both tests run in both modes.
        QTest::addColumn<bool>("inParallelo");
        QTest::newRow("un blocco per volta") << false;
        QTest::newRow("in parallelo") << true;
    }
    void righeUguali() {
        QFETCH(bool, inParallelo);
        BancaDatiProva db("postgresql", &SenzaRiferimenti);
        Connessione& c = db.c();
        // Accumulates the expected fingerprint locally from the same rows the loader receives.
        CalcoloImpronta attesa(Dana());
        {
            Transazione t(c);
            CaricamentoServer carico(c, "DANA", Dana().colonne, inParallelo);
            for (int aprog = 1; aprog <= Righe; ++aprog) {
                QVariantList riga = Riga(aprog);
                carico.Aggiungi(riga);
                // La data scritta come testo arriva come data.
                for (int i = 0; i < riga.size(); ++i)
                    if (riga.at(i).typeId() == QMetaType::QString &&
                        Dana().colonne.at(i).tipo == TipoColonna::Data)
                        riga[i] = QDate::fromString(riga.at(i).toString(), Qt::ISODate);
                // Receives the row after text dates become QDate, matching what the server stores.
                attesa.Aggiungi(riga);
            }
            // Completa comes before Inserite and the commit.
            carico.Completa();
            QCOMPARE(carico.Inserite(), Righe);
            t.Conferma();
        }
        // Runs after the scope closes, so it reads committed data.
        QCOMPARE(ImprontaDi(c, Dana()), attesa.Risultato());
        // APROG=1 is the row carrying case 1's values.
        RecordSet r = c.Apri("SELECT ACOG, ANOME, A2VIA, A2CITTA, A2LIBERO, ANASD FROM DANA "
                             "WHERE APROG=1");
        QCOMPARE(r.Campo("ACOG").toString(), QString("O'BRIEN \"EL\" {A,B} \\ È€ 😀"));
        QCOMPARE(r.Campo("ANOME"), QVariant("NULL"));
        QCOMPARE(r.Campo("A2VIA"), QVariant(""));
        QVERIFY(r.Campo("A2CITTA").isNull());
        QCOMPARE(r.Campo("A2LIBERO").toString(), QString(149, QChar(0xE0)));
        QCOMPARE(r.Campo("ANASD").toDate(), QDate(1899, 12, 30));
    }

    // Un valore che il server rifiuta, in un blocco dopo il primo: ErroreVelta con le parole
    // del server, anche quando il blocco viaggiava su un altro filo; nulla resta scritto.
    void valoreRifiutato_data() { righeUguali_data(); }
    void valoreRifiutato() {
        QFETCH(bool, inParallelo);
        BancaDatiProva db("postgresql", &SenzaRiferimenti);
        Connessione& c = db.c();
        QString messaggio;
        try {
            Transazione t(c);
            CaricamentoServer carico(c, "DANA", Dana().colonne, inParallelo);
            for (int aprog = 1; aprog <= Righe; ++aprog) {
                QVariantList riga = Riga(aprog);
                // Row 1500 lies past the first block; 71 characters exceed the varchar(70) named
                // in the expected message.
                if (aprog == 1500)
                    riga[Posizione("ACOG")] = QString(71, 'A');
                carico.Aggiungi(riga);
            }
            carico.Completa();
            t.Conferma();
        } catch (const ErroreVelta& e) {
            // messaggio stays empty if nothing throws, so QVERIFY2 fails and prints it.
            messaggio = e.messaggio();
        }
        QVERIFY2(messaggio.contains("value too long for type character varying(70)"),
                 qPrintable(messaggio));
        // The exception left the Transazione without Conferma, so a count of 0 shows no row
        // persisted.
        QCOMPARE(c.Apri("SELECT COUNT(*) FROM DANA").Campo(0).toInt(), 0);
    }
};

QTEST_GUILESS_MAIN(TestCaricamentoServer)
#include "tst_caricamentoserver.moc"
