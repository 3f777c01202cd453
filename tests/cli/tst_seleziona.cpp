// velta-cli seleziona e deseleziona: conteggi, righe scritte, liste di progressivi ed
// errori che lasciano il database com'era.
#include "cli/selezionecomando.h"
#include "base/errore.h"
#include "dati/recordset.h"
#include "supporto/bancadatiprova.h"
#include "supporto/rigadicomando.h"
#include "supporto/righeprova.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTest>

namespace {

// A and B are the two subjects that NuovaBanca registers; rows given to B check that a command run
// on A never touches another subject's rows.
const QString A = "01234567890";
const QString B = "09876543210";
const QString Prima = "Prima Comunicazione";
// Built with fromUtf8 because the text has an accented letter, and Stato compares ADACOD exactly
// with this string.
const QString Correzione = QString::fromUtf8("Correzione dati già inviati");

// I numeri stampati, nell'ordine: incluse, segnalate, già incluse, già segnalate, tolte,
// progressivi senza riga, non incluse lasciate.
QList<int> Conteggi(const EsitoComando& esito) {
    // Reads each non-empty output line and keeps the text after its last space as the number; a
    // non-numeric ending becomes 0. The seven positions match the order in the comment above, so
    // the tests compare whole lists.
    QList<int> numeri;
    for (const QString& riga : esito.uscita.split('\n', Qt::SkipEmptyParts))
        numeri << riga.section(' ', -1).toInt();
    return numeri;
}

// Una riga fuori dalla prossima comunicazione che passa il controllo silenzioso.
void Riga(Connessione& c, const QString& ocod, int aprog,
          const QMap<QString, QVariant>& altri = {}) {
    // These defaults are a row that is not included (ADACO "0", ADACOT and ADACOD empty) and that
    // passes the silent check, as the result for B's row 1 ("0|||0") shows.
    QMap<QString, QVariant> v{{"ANASSTA", "DE"},
                              {"IDCREDITO", "IBAN: X"},
                              {"ADACO", "0"},
                              {"ADACOT", ""},
                              {"ADACOD", ""}};
    // QMap::insert with a whole map replaces the values of keys already present, so each caller's
    // columns win over the defaults above.
    v.insert(altri);
    InserisciBeneficiario(c, ocod, aprog, v);
}

// Inclusa is a row already in the next communication as a first communication (type 1).
const QMap<QString, QVariant> Inclusa{{"ADACO", "1"}, {"ADACOT", "1"}, {"ADACOD", Prima}};
// An empty A1VIA makes the silent check fail; the tests expect such rows to end up with AERR 1 and
// not included.
const QMap<QString, QVariant> Incompleta{{"A1VIA", ""}};
const QMap<QString, QVariant> Segnalata{{"AERR", "1"}};
// A row with an IDREC already went out, so seleziona without --tipo includes it as a correction
// (ADACOT 2).
const QMap<QString, QVariant> Comunicata{{"IDREC", "01234567890-2007-00003"}};

// ADACO|ADACOT|ADACOD|AERR della riga.
QString Stato(Connessione& c, const QString& ocod, int aprog) {
    // Returns the four columns joined by '|', with Null read as an empty string; for example, an
    // untouched row gives "0|||0". It returns "assente" when the subject has no row with that
    // number.
    RecordSet rs = c.Apri("SELECT ADACO, ADACOT, ADACOD, AERR FROM DANA WHERE OCOD=? AND APROG=?",
                          {ocod, aprog});
    if (rs.Fine())
        return "assente";
    QStringList valori;
    for (const QVariant& v : rs.Riga())
        valori << v.toString();
    return valori.join('|');
}

std::unique_ptr<BancaDatiProva> NuovaBanca(const QString& motore) {
    // Static, so the address passed to BancaDatiProva stays valid for as long as the database
    // object lives.
    static const OpzioniCreazione senzaRiferimenti{false, false};
    auto db = std::make_unique<BancaDatiProva>(motore, &senzaRiferimenti);
    InserisciSoggetto(db->c(), A);
    InserisciSoggetto(db->c(), B);
    return db;
}

} // namespace

class TestSeleziona : public QObject {
    Q_OBJECT
private slots:
    // LeggiProgressivi returns the numbers sorted and without duplicates. It ignores spaces around
    // numbers and dashes, accepts leading zeros, and allows values up to 32767; for example,
    // "9,1,5-7" gives {1,5,6,7,9}.
    void listaDeiProgressivi_data() {
        QTest::addColumn<QString>("lista");
        QTest::addColumn<QList<int>>("attesi");
        QTest::newRow("uno") << "7" << QList<int>{7};
        QTest::newRow("intervallo") << "2-4" << QList<int>{2, 3, 4};
        QTest::newRow("misti") << "9,1,5-7" << QList<int>{1, 5, 6, 7, 9};
        QTest::newRow("spazi") << " 3 , 1 - 2 " << QList<int>{1, 2, 3};
        QTest::newRow("doppioni") << "5,5,4-6" << QList<int>{4, 5, 6};
        QTest::newRow("intervallo di uno") << "8-8" << QList<int>{8};
        QTest::newRow("estremi") << "32767,1" << QList<int>{1, 32767};
        QTest::newRow("zeri iniziali") << "007" << QList<int>{7};
    }
    void listaDeiProgressivi() {
        QFETCH(QString, lista);
        QFETCH(QList<int>, attesi);
        QCOMPARE(LeggiProgressivi(lista), attesi);
    }

    void listaSbagliata_data() {
        QTest::addColumn<QString>("lista");
        // Every entry must be refused: empty text, a reversed range, 0 or a value above 32767,
        // empty items between commas, signs, spaces inside an item, decimals and hexadecimal.
        for (const char* lista :
             {"", "  ", "3-1", "a", "0", "40000", "32768", "99999999999", "1,,2", "1,", ",1", "-3",
              "5-", "1-2-3", "1 2", "+5", "1.5", "1-a", "0x10"})
            QTest::addRow("\"%s\"", lista) << QString(lista);
    }
    void listaSbagliata() {
        QFETCH(QString, lista);
        try {
            const QList<int> numeri = LeggiProgressivi(lista);
            // If the text is accepted, the failure message reports how many numbers came out.
            QFAIL(qPrintable("accettata, numeri: " + QString::number(numeri.size())));
        } catch (const ErroreVelta& e) {
            // A refusal counts only when it is an ErroreVelta with a message; any other exception
            // escapes and fails the test.
            QVERIFY(!e.messaggio().isEmpty());
        }
    }

    // Già incluse e già segnalate restano; le altre entrano con il tipo secondo IDREC o
    // prendono l'errore; l'altro soggetto non si tocca. Una seconda volta non cambia nulla.
    void selezionaUnMiscuglio_data() { Prova::RighePerMotore(); }
    void selezionaUnMiscuglio() {
        QFETCH(QString, motore);
        auto db = NuovaBanca(motore);
        Connessione& c = db->c();
        Riga(c, A, 1, Inclusa);
        Riga(c, A, 2);
        Riga(c, A, 3, Comunicata);
        Riga(c, A, 4, Incompleta);
        Riga(c, A, 5, Segnalata);
        Riga(c, A, 6, {{"ADACO", "1"}, {"ADACOT", "1"}, {"ADACOD", Prima}, {"A1VIA", ""}});
        Riga(c, B, 1);

        const EsitoComando esito =
            EseguiComando(db->cartella(), {"seleziona", "--soggetto", A, "--tutti"});
        QVERIFY2(esito.stato == 0, qPrintable(esito.errori));
        // Traced: rows 2 and 3 are included (2), row 4 is flagged (1), rows 1 and 6 were already
        // included (2), and row 5 was already flagged (1). Row 6 is already included, so it is not
        // checked again and keeps AERR 0.
        QCOMPARE(Conteggi(esito), (QList<int>{2, 1, 2, 1, 0, 0, 0}));
        QCOMPARE(Stato(c, A, 1), "1|1|" + Prima + "|0");
        QCOMPARE(Stato(c, A, 2), "1|1|" + Prima + "|0");
        QCOMPARE(Stato(c, A, 3), "1|2|" + Correzione + "|0");
        QCOMPARE(Stato(c, A, 4), QString("0|||1"));
        QCOMPARE(Stato(c, A, 5), QString("0|||1"));
        QCOMPARE(Stato(c, A, 6), "1|1|" + Prima + "|0");
        QCOMPARE(Stato(c, B, 1), QString("0|||0"));

        const QStringList dopo = Fotografia(c);
        const EsitoComando ancora =
            EseguiComando(db->cartella(), {"seleziona", "--soggetto", A, "--tutti"});
        QCOMPARE(ancora.stato, 0);
        // The second run finds rows 1, 2, 3 and 6 already included and rows 4 and 5 already
        // flagged, so it writes nothing; the snapshot proves the database is unchanged.
        QCOMPARE(Conteggi(ancora), (QList<int>{0, 0, 4, 2, 0, 0, 0}));
        QCOMPARE(Fotografia(c), dopo);
    }

    // Solo i numeri della lista; quelli senza riga del soggetto si contano, anche se un
    // altro soggetto ha quel numero.
    void selezionaConLaLista_data() { Prova::RighePerMotore(); }
    void selezionaConLaLista() {
        QFETCH(QString, motore);
        auto db = NuovaBanca(motore);
        Connessione& c = db->c();
        for (int aprog = 1; aprog <= 6; ++aprog)
            Riga(c, A, aprog);
        Riga(c, B, 7);

        const EsitoComando esito =
            EseguiComando(db->cartella(), {"seleziona", "--soggetto", A, "--prog", "1,3-4,6-9"});
        QVERIFY2(esito.stato == 0, qPrintable(esito.errori));
        QCOMPARE(Conteggi(esito), (QList<int>{4, 0, 0, 0, 0, 3, 0}));
        QString incluse;
        for (int aprog = 1; aprog <= 6; ++aprog)
            incluse += Stato(c, A, aprog).left(1);
        // The first character of Stato is ADACO, so this string shows which of rows 1 to 6 are
        // included.
        QCOMPARE(incluse, QString("101101"));
        QCOMPARE(Stato(c, B, 7), QString("0|||0"));
    }

    // Con --tipo ogni riga scelta entra con quel tipo; AERR secondo il controllo silenzioso.
    void selezionaConIlTipo_data() {
        QTest::addColumn<QString>("motore");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("colonne");
        for (const QString& m : Prova::Motori()) {
            QTest::addRow("%s prima", qPrintable(m)) << m << "prima"
                                                     << "1|1|" + Prima + " ";
            QTest::addRow("%s correzione", qPrintable(m)) << m << "correzione"
                                                          << "1|2|" + Correzione;
        }
    }
    void selezionaConIlTipo() {
        QFETCH(QString, motore);
        QFETCH(QString, tipo);
        QFETCH(QString, colonne);
        auto db = NuovaBanca(motore);
        Connessione& c = db->c();
        // Row 1 is already included as a correction with an IDREC; row 3 is flagged and gets an
        // IDREC below; row 4 lies outside the range 1-3.
        Riga(c, A, 1,
             {{"ADACO", "1"},
              {"ADACOT", "2"},
              {"ADACOD", Correzione},
              {"IDREC", A + "-2007-00001"}});
        Riga(c, A, 2, Incompleta);
        Riga(c, A, 3, Segnalata);
        Riga(c, A, 4, Inclusa);
        // Una correzione porta l'identificativo del record corretto.
        c.Esegui("UPDATE DANA SET IDREC=? WHERE OCOD=? AND APROG=3", {A + "-2007-00002", A});

        const EsitoComando esito = EseguiComando(
            db->cartella(), {"seleziona", "--soggetto", A, "--prog", "1-3", "--tipo", tipo});
        QVERIFY2(esito.stato == 0, qPrintable(esito.errori));
        // With --tipo, rows 1 and 3 count as newly included even though row 1 was already included
        // and row 3 was flagged; only incomplete row 2 is flagged.
        QCOMPARE(Conteggi(esito), (QList<int>{2, 1, 0, 0, 0, 0, 0}));
        QCOMPARE(Stato(c, A, 1), colonne + "|0");
        QCOMPARE(Stato(c, A, 2), colonne + "|1");
        // Row 3 was flagged before the command and passes the check now, so AERR goes back to 0.
        QCOMPARE(Stato(c, A, 3), colonne + "|0");
        QCOMPARE(Stato(c, A, 4), "1|1|" + Prima + "|0");
    }

    // Con --alterna come "Seleziona": le incluse escono, le altre entrano o prendono
    // l'errore, le segnalate restano; le opzioni di prima restano come erano.
    void selezionaAlterna_data() { Prova::RighePerMotore(); }
    void selezionaAlterna() {
        QFETCH(QString, motore);
        auto db = NuovaBanca(motore);
        Connessione& c = db->c();
        Riga(c, A, 1, Inclusa);
        Riga(c, A, 2);
        Riga(c, A, 3, Comunicata);
        Riga(c, A, 4, Incompleta);
        Riga(c, A, 5, Segnalata);

        const EsitoComando esito = EseguiComando(
            db->cartella(), {"seleziona", "--soggetto", A, "--prog", "1-5", "--alterna"});
        QVERIFY2(esito.stato == 0, qPrintable(esito.errori));
        // Traced: row 1 is removed (removed 1), rows 2 and 3 are included, row 4 is flagged, and
        // row 5 stays flagged (already flagged 1).
        QCOMPARE(Conteggi(esito), (QList<int>{2, 1, 0, 1, 1, 0, 0}));
        QCOMPARE(Stato(c, A, 1), QString("0|||0"));
        QCOMPARE(Stato(c, A, 2), "1|1|" + Prima + "|0");
        QCOMPARE(Stato(c, A, 3), "1|2|" + Correzione + "|0");
        QCOMPARE(Stato(c, A, 4), QString("0|||1"));
        QCOMPARE(Stato(c, A, 5), QString("0|||1"));
        // Una seconda volta torna indietro chi era entrato.
        const EsitoComando ancora =
            EseguiComando(db->cartella(), {"seleziona", "--soggetto", A, "--tutti", "--alterna"});
        // Over every row of A: row 1 comes back in, rows 2 and 3 are removed, and rows 4 and 5 are
        // already flagged.
        QCOMPARE(Conteggi(ancora), (QList<int>{1, 0, 0, 2, 2, 0, 0}));
        QCOMPARE(Stato(c, A, 1), "1|1|" + Prima + "|0");
        QCOMPARE(Stato(c, A, 2), QString("0|||0"));
    }

    void deseleziona_data() { Prova::RighePerMotore(); }
    void deseleziona() {
        QFETCH(QString, motore);
        auto db = NuovaBanca(motore);
        Connessione& c = db->c();
        Riga(c, A, 1, Inclusa);
        // A correction with an IDREC: deseleziona must clear it just as it clears a type 1 row.
        Riga(c, A, 2, {{"ADACO", "1"}, {"ADACOT", "2"}, {"ADACOD", Correzione}, {"IDREC", "X"}});
        Riga(c, A, 3, Inclusa);
        Riga(c, A, 4);
        Riga(c, A, 5, {{"ADACO", "1"}, {"ADACOT", "1"}, {"ADACOD", Prima}, {"AERR", "1"}});
        Riga(c, B, 1, Inclusa);

        const EsitoComando esito =
            EseguiComando(db->cartella(), {"deseleziona", "--soggetto", A, "--prog", "1-2,4-5,9"});
        QVERIFY2(esito.stato == 0, qPrintable(esito.errori));
        // The list gives 1,2,4,5,9. Rows 1, 2 and 5 are removed (3), 9 has no row (1), and row 4
        // was not included (1). Row 3 lies outside the list and stays included.
        QCOMPARE(Conteggi(esito), (QList<int>{0, 0, 0, 0, 3, 1, 1}));
        QCOMPARE(Stato(c, A, 1), QString("0|||0"));
        QCOMPARE(Stato(c, A, 2), QString("0|||0"));
        QCOMPARE(Stato(c, A, 3), "1|1|" + Prima + "|0");
        QCOMPARE(Stato(c, A, 4), QString("0|||0"));
        // Removing row 5 from the communication keeps its AERR 1.
        QCOMPARE(Stato(c, A, 5), QString("0|||1"));

        const EsitoComando tutte =
            EseguiComando(db->cartella(), {"deseleziona", "--soggetto", A, "--tutti"});
        QCOMPARE(tutte.stato, 0);
        // Now only row 3 is removed, while rows 1, 2, 4 and 5 count as not included; afterwards
        // the only included row in DANA is B's.
        QCOMPARE(Conteggi(tutte), (QList<int>{0, 0, 0, 0, 1, 0, 4}));
        QCOMPARE(c.Apri("SELECT COUNT(*) FROM DANA WHERE ADACO='1'").Campo(0).toInt(), 1);
        QCOMPARE(Stato(c, B, 1), "1|1|" + Prima + "|0");
    }

    // Ogni errore: un messaggio, nessuna riga cambiata; stato 2 per una riga di comando
    // sbagliata (con l'uso del comando), 1 per le altre.
    void erroriNonToccanoNulla_data() { Prova::RighePerMotore(); }
    void erroriNonToccanoNulla() {
        QFETCH(QString, motore);
        auto db = NuovaBanca(motore);
        Connessione& c = db->c();
        Riga(c, A, 1, Inclusa);
        Riga(c, A, 2);
        Riga(c, A, 3, Incompleta);
        Riga(c, A, 4, Comunicata);
        // The snapshot taken before the loop is the reference for every case, so no case may
        // change even one row.
        const QStringList prima = Fotografia(c);

        const QList<std::pair<QStringList, QString>> casi{
            {{"seleziona", "--soggetto", "ZZZ", "--tutti"}, "non esiste"},
            {{"deseleziona", "--soggetto", "ZZZ", "--prog", "1"}, "non esiste"},
            {{"seleziona", "--soggetto", A, "--tutti", "--prog", "1"}, "non entrambe"},
            {{"deseleziona", "--soggetto", A, "--prog", "1", "--tutti"}, "non entrambe"},
            {{"seleziona", "--soggetto", A}, "--tutti oppure --prog"},
            {{"deseleziona", "--soggetto", A}, "--tutti oppure --prog"},
            {{"seleziona", "--tutti"}, "--soggetto"},
            {{"seleziona", "--soggetto", A, "--prog", "3-1"}, "al contrario"},
            {{"seleziona", "--soggetto", A, "--prog", "a"}, "non valido"},
            {{"seleziona", "--soggetto", A, "--prog", ""}, "vuota"},
            {{"seleziona", "--soggetto", A, "--prog", "0"}, "fuori dai limiti"},
            {{"seleziona", "--soggetto", A, "--prog", "40000"}, "fuori dai limiti"},
            {{"seleziona", "--soggetto", A, "--prog", "2-4,x"}, "non valido"},
            {{"deseleziona", "--soggetto", A, "--prog", "1,,2"}, "Virgola"},
            {{"seleziona", "--soggetto", A, "--prog"}, "Manca il valore"},
            {{"seleziona", "--soggetto", A, "--tutti", "--tipo", "terza"}, "sconosciuto"},
            {{"seleziona", "--soggetto", A, "--tutti", "--tipo", "PRIMA"}, "sconosciuto"},
            {{"seleziona", "--soggetto", A, "--tutti", "--alterna", "--tipo", "prima"},
             "non entrambe"},
            {{"deseleziona", "--soggetto", A, "--tutti", "--alterna"}, "Opzione sconosciuta"},
            {{"deseleziona", "--soggetto", A, "--tutti", "--tipo", "prima"}, "Opzione sconosciuta"},
        };
        // A case whose expected text is one of these is a command-line error: exit status 2 plus
        // the usage text. Every other case expects status 1.
        const QStringList dellaRigaDiComando{"--soggetto", "Manca il valore",
                                             "Opzione sconosciuta"};
        for (const auto& [argomenti, messaggio] : casi) {
            const QString caso = argomenti.join(' ');
            const EsitoComando esito = EseguiComando(db->cartella(), argomenti);
            const int atteso = dellaRigaDiComando.contains(messaggio) ? 2 : 1;
            QVERIFY2(esito.stato == atteso, qPrintable(caso));
            QVERIFY2(atteso == 1 ||
                         esito.errori.contains("\nUso: velta-cli [--cartella CARTELLA] "),
                     qPrintable(caso + " -> " + esito.errori));
            QVERIFY2(esito.errori.startsWith("velta-cli: ") && esito.errori.contains(messaggio),
                     qPrintable(caso + " -> " + esito.errori));
            QVERIFY2(esito.uscita.isEmpty(), qPrintable(caso + " -> " + esito.uscita));
            // Each case also leaves standard output empty, so an error never prints partial
            // counts.
            QVERIFY2(Fotografia(c) == prima, qPrintable(caso));
        }
    }

    // Il programma vero: conteggi sull'uscita, errore su stderr con stato 1, aiuto.
    void eseguibile_data() { Prova::RighePerMotore(); }
    void eseguibile() {
        QFETCH(QString, motore);
        // This test runs the real program as a separate process, only when the VELTA_CLI
        // environment variable names it.
        const QString programma = qEnvironmentVariable("VELTA_CLI");
        if (programma.isEmpty())
            QSKIP("VELTA_CLI non indicato");
        auto db = NuovaBanca(motore);
        Riga(db->c(), A, 1);
        Riga(db->c(), A, 2, Incompleta);
        // Prepends --cartella so the process works on the test database, and waits up to 60
        // seconds. Returning the QProcess keeps its exit code and outputs available for reading.
        auto esegui = [&](const QStringList& argomenti) {
            auto p = std::make_unique<QProcess>();
            p->start(programma, QStringList{"--cartella", db->cartella()} + argomenti);
            p->waitForFinished(60000);
            return p;
        };

        const QStringList prima = Fotografia(db->c());
        auto sbagliato = esegui({"seleziona", "--soggetto", A, "--prog", "3-1"});
        QCOMPARE(sbagliato->exitCode(), 1);
        // A reversed range exits with status 1 and writes the message to standard error, and the
        // snapshot shows the database unchanged.
        QVERIFY(QString::fromUtf8(sbagliato->readAllStandardError())
                    .startsWith("velta-cli: Intervallo al contrario"));
        QCOMPARE(Fotografia(db->c()), prima);

        auto giusto = esegui({"seleziona", "--soggetto", A, "--tutti"});
        QVERIFY2(giusto->exitCode() == 0, giusto->readAllStandardError().constData());
        const QString uscita = QString::fromUtf8(giusto->readAllStandardOutput());
        QVERIFY2(
            uscita.contains(QRegularExpression("Incluse nella prossima comunicazione: +1\n")) &&
                uscita.contains(QRegularExpression("Segnalate per errori formali: +1\n")),
            qPrintable(uscita));
        QCOMPARE(Stato(db->c(), A, 1), "1|1|" + Prima + "|0");

        auto aiuto = esegui({"--help"});
        const QString testo = QString::fromUtf8(aiuto->readAllStandardOutput());
        // The help lists both commands, each indented by two spaces.
        QVERIFY(testo.contains("  seleziona ") && testo.contains("  deseleziona "));
    }
};

// QTEST_GUILESS_MAIN builds a main function that starts the tests without a graphical application.
QTEST_GUILESS_MAIN(TestSeleziona)
#include "tst_seleziona.moc"
