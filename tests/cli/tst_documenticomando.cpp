// velta-cli documenti: elencati, aggiunti, estratti ed eliminati dalla riga di comando.
#include "supporto/bancadatiprova.h"
#include "supporto/rigadicomando.h"
#include "supporto/righeprova.h"

#include <QFile>
#include <QTest>

namespace {

// The database is created with these options in every test of this file.
const OpzioniCreazione SenzaRiferimenti{false, false};
// A and B are the codes of two soggetti; giro uses B to check that one subject cannot reach the
// other's documents.
const QString A = "01234567890";
const QString B = "98765432109";

} // namespace

class TestDocumentiComando : public QObject {
    Q_OBJECT
private slots:
    void giro_data() { Prova::RighePerMotore(); }
    void giro() {
        QFETCH(QString, motore);
        BancaDatiProva db(motore, &SenzaRiferimenti);
        InserisciSoggetto(db.c(), A);
        InserisciSoggetto(db.c(), B);
        InserisciVoceDelRegistro(db.c(), 1, A);
        InserisciVoceDelRegistro(db.c(), 2, B);
        const QString cartella = db.cartella();
        QByteArray dati;
        // Builds just over 3 MiB of mixed content. Every line starts with i * 7919, and when i % 5
        // is 0 (i = 0, 5, 10…) it is followed by 300 copies of char(i) instead of " Tj\n".
        // Arbitrary bytes must therefore come back unchanged from extraction.
        for (int i = 0; dati.size() < 3 * 1024 * 1024; ++i)
            dati += QByteArray::number(i * 7919) + (i % 5 ? " Tj\n" : QByteArray(300, char(i)));
        QFile f(cartella + "/ricevuta.pdf");
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(dati) == dati.size());
        f.close();
        // Every call through this lambda acts on subject A; the B checks build their own command
        // line instead.
        const auto esegui = [&](const QStringList& argomenti) {
            return EseguiComando(cartella, QStringList{"documenti", "--soggetto", A} + argomenti);
        };

        EsitoComando e = esegui({});
        QCOMPARE(e.uscita, QString("Nessun documento.\n"));
        // Registro 1 was inserted for A, so the attachment succeeds and becomes document 1.
        e = esegui({"--aggiungi", f.fileName(), "--registro", "1", "--nota", "ricevuta Entratel"});
        QVERIFY2(e.stato == 0, qPrintable(e.errori));
        QCOMPARE(e.uscita, "Documento 1 aggiunto al soggetto " + A + ": ricevuta.pdf\n");
        e = esegui({});
        QVERIFY2(e.uscita.startsWith("1  "), qPrintable(e.uscita));
        // The listing shows the size in bytes, the MIME type, the file name and the linked
        // comunicazione; the size must match the written data exactly.
        QVERIFY(e.uscita.contains(QString("  %1 byte  application/pdf  ricevuta.pdf  "
                                          "comunicazione 1  ")
                                      .arg(dati.size())));
        QVERIFY(e.uscita.trimmed().endsWith("ricevuta Entratel"));

        const QString fuori = cartella + "/estratto.pdf";
        e = esegui({"--estrai", "1", "--file", fuori});
        QVERIFY2(e.stato == 0, qPrintable(e.errori));
        QCOMPARE(ContenutoDelFile(fuori), dati);
        // A second extraction to the same path is refused with stato 1 and succeeds only when
        // --sovrascrivi is added.
        e = esegui({"--estrai", "1", "--file", fuori});
        QCOMPARE(e.stato, 1);
        QVERIFY(e.errori.contains("esiste già"));
        QCOMPARE(esegui({"--estrai", "1", "--file", fuori, "--sovrascrivi"}).stato, 0);

        // Un documento di un altro soggetto non si tocca da qui.
        e = EseguiComando(cartella, {"documenti", "--soggetto", B, "--elimina", "1"});
        QCOMPARE(e.stato, 1);
        QVERIFY(e.errori.contains("Il soggetto " + B + " non ha il documento 1."));
        // Registro 2 was inserted for B, so attaching it to a document of A is refused.
        e = esegui({"--aggiungi", f.fileName(), "--registro", "2"});
        QCOMPARE(e.stato, 1);
        QVERIFY(e.errori.contains("è di un altro soggetto"));

        e = esegui({"--elimina", "1"});
        QVERIFY2(e.stato == 0, qPrintable(e.errori));
        QCOMPARE(e.uscita, QString("Documento 1 (ricevuta.pdf) eliminato.\n"));
        QCOMPARE(esegui({}).uscita, QString("Nessun documento.\n"));
        // DDOCB must also be left with no rows once the document is deleted.
        QCOMPARE(db.c().Apri("SELECT COUNT(*) FROM DDOCB").Campo(0).toInt(), 0);
    }

    // Righe di comando sbagliate: stato 2, nulla fatto.
    void opzioniSbagliate_data() {
        // Each row pairs a command line with a fragment that the error text must contain.
        QTest::addColumn<QStringList>("argomenti");
        QTest::addColumn<QString>("motivo");
        QTest::newRow("senza soggetto") << QStringList{"documenti"} << "--soggetto";
        QTest::newRow("due azioni")
            << QStringList{"documenti", "--soggetto", A, "--aggiungi", "x", "--elimina", "1"}
            << "una per volta";
        QTest::newRow("registro senza aggiungi")
            << QStringList{"documenti", "--soggetto", A, "--registro", "1"}
            << "solo con --aggiungi";
        QTest::newRow("estrai senza file")
            << QStringList{"documenti", "--soggetto", A, "--estrai", "1"} << "vanno insieme";
        QTest::newRow("numero non valido")
            << QStringList{"documenti", "--soggetto", A, "--elimina", "uno"} << "il numero di";
    }
    void opzioniSbagliate() {
        QFETCH(QStringList, argomenti);
        QFETCH(QString, motivo);
        BancaDatiProva db("sqlite", &SenzaRiferimenti);
        const EsitoComando e = EseguiComando(db.cartella(), argomenti);
        // Stato 2 marks a rejected command line, unlike stato 1, which the other tests get for
        // refused operations.
        QCOMPARE(e.stato, 2);
        QVERIFY2(e.errori.contains(motivo), qPrintable(e.errori));
    }

    // Un file oltre i 50 MB non entra.
    void troppoGrande() {
        BancaDatiProva db("sqlite", &SenzaRiferimenti);
        InserisciSoggetto(db.c(), A);
        QFile f(db.cartella() + "/enorme.bin");
        // resize produces a file one byte over 50 MiB without writing its content, so the limit is
        // tested at the first size that must be rejected.
        QVERIFY(f.open(QIODevice::WriteOnly) && f.resize(50 * 1024 * 1024 + 1));
        f.close();
        const EsitoComando e = EseguiComando(
            db.cartella(), {"documenti", "--soggetto", A, "--aggiungi", f.fileName()});
        QCOMPARE(e.stato, 1);
        QVERIFY2(e.errori.contains("al massimo 50 MB"), qPrintable(e.errori));
        // DDOC stays empty, so the oversized file leaves no record behind.
        QCOMPARE(db.c().Apri("SELECT COUNT(*) FROM DDOC").Campo(0).toInt(), 0);
    }
};

QTEST_GUILESS_MAIN(TestDocumentiComando)
#include "tst_documenticomando.moc"
