/*
 * Tests storing a byte content as pieces in DDOCB with ScritturaContenuto and reading it back with
 * LeggiContenuto, on every test engine. scrittoELetto writes mixed content in odd-sized chunks,
 * checks the stored size, the bytes and SHA-256 read back, HaContenuto, the table fingerprint and
 * deletion. danneggiatoNonSiLegge corrupts one piece and removes another, and expects an
 * ErroreVelta naming the problem.
 */
#include "base/errore.h"
#include "base/impronta.h"
#include "dati/contenuti.h"
#include "dati/improntatabella.h"
#include "dati/letturatabella.h"
#include "dati/schema.h"
#include "supporto/bancadatiprova.h"

#include <QRandomGenerator>
#include <QTest>

namespace {

const OpzioniCreazione SenzaRiferimenti{false, false};

// Un mega e mezzo di record quasi vuoti, un mega di byte a caso (che non si comprimono), e
// dieci byte con lo zero e gli apici: tre pezzi di genere diverso.
QByteArray ContenutoMisto() {
    // Each line is 2902 bytes; the loop stops at 542 lines, 1,572,884 bytes.
    QByteArray record(2900, ' ');
    record.replace(0, 20, "0RECORD DI PROVA 001");
    QByteArray contenuto;
    while (contenuto.size() < 1536 * 1024)
        contenuto += record + "\r\n";
    QByteArray caso(1024 * 1024, Qt::Uninitialized);
    // The fixed seed makes the random megabyte the same on every run; size/4 words fill exactly
    // 1048576 bytes.
    QRandomGenerator generatore(28);
    generatore.fillRange(reinterpret_cast<quint32*>(caso.data()), caso.size() / 4);
    contenuto += caso;
    // The explicit length 10 keeps the embedded zero byte; splitting the literal stops \x81 from
    // absorbing the hex digits "ab".
    contenuto += QByteArray("\0'\\\"x\xff"
                            "\x81"
                            "ab\n",
                            10);
    return contenuto;
}

// Concatenates the pieces delivered to the callback; the optional letto receives the read result.
QByteArray Leggi(Connessione& c, int id, LetturaContenuto* letto = nullptr) {
    QByteArray ricevuto;
    const LetturaContenuto esito = LeggiContenuto(c, Contenuti::Documenti(), id,
                                                  [&](QByteArrayView pezzo) { ricevuto += pezzo; });
    if (letto)
        *letto = esito;
    return ricevuto;
}

} // namespace

class TestContenuti : public QObject {
    Q_OBJECT

private slots:
    void scrittoELetto_data() { Prova::RighePerMotore(); }
    void scrittoELetto() {
        QFETCH(QString, motore);
        BancaDatiProva db(motore, &SenzaRiferimenti);
        const QByteArray contenuto = ContenutoMisto();
        ScritturaContenuto scrittura(db.c(), Contenuti::Documenti(), 7);
        // A pezzi di misure strane: i confini dei pezzi conservati non dipendono da chi scrive.
        for (qsizetype i = 0; i < contenuto.size(); i += 300007)
            scrittura.Aggiungi(QByteArrayView(contenuto).sliced(i).first(
                qMin<qsizetype>(300007, contenuto.size() - i)));
        scrittura.Completa();
        QCOMPARE(scrittura.Byte(), contenuto.size());
        // I record si riducono a poco; i byte a caso restano come sono.
        QVERIFY(scrittura.Conservati() < 1024 * 1024 + 200 * 1024);
        QCOMPARE(ByteConservati(db.c(), Contenuti::Documenti(), 7), scrittura.Conservati());

        LetturaContenuto letto;
        QCOMPARE(Leggi(db.c(), 7, &letto), contenuto);
        QCOMPARE(letto.byte, contenuto.size());
        ImprontaSha256 impronta;
        impronta.Aggiungi(contenuto);
        QCOMPARE(letto.sha256, impronta.Esadecimale());
        QVERIFY(HaContenuto(db.c(), Contenuti::Documenti(), 7));
        // Id 8 was never written, so it has no content and reads as empty.
        QVERIFY(!HaContenuto(db.c(), Contenuti::Documenti(), 8));
        QCOMPARE(Leggi(db.c(), 8), QByteArray());

        // L'impronta della tabella, che il trasferimento confronta fra i due motori, è la
        // stessa letta riga per riga e calcolata dal motore.
        const Tabella& t = *Schema::TrovaTabella("DDOCB");
        Transazione transazione(db.c());
        CalcoloImpronta calcolo(t);
        LetturaTabella lettura(db.c(), t);
        int righe = 0;
        while (lettura.Avanti()) {
            // Column 3 must come back as QByteArray.
            QCOMPARE(lettura.Riga().at(3).typeId(), int(QMetaType::QByteArray));
            calcolo.Aggiungi(lettura.Riga());
            ++righe;
        }
        // The fresh database holds only id 7's content, stored as three rows.
        QCOMPARE(righe, 3);
        QCOMPARE(ImprontaDi(db.c(), t).somma, calcolo.Risultato().somma);

        EliminaContenuto(db.c(), Contenuti::Documenti(), 7);
        QVERIFY(!HaContenuto(db.c(), Contenuti::Documenti(), 7));
    }

    void danneggiatoNonSiLegge_data() { Prova::RighePerMotore(); }
    void danneggiatoNonSiLegge() {
        QFETCH(QString, motore);
        BancaDatiProva db(motore, &SenzaRiferimenti);
        const QByteArray contenuto = ContenutoMisto();
        // Ids 1 and 2 each get the full content.
        for (int id : {1, 2}) {
            ScritturaContenuto scrittura(db.c(), Contenuti::Documenti(), id);
            scrittura.Aggiungi(contenuto);
            scrittura.Completa();
        }
        // Overwrites piece 0 of id 1 with bytes that are not compressed; reading must report it as
        // damaged.
        db.c().Esegui("UPDATE DDOCB SET DATI=? WHERE IDDOC=1 AND PARTE=0",
                      {QByteArray("non compresso")});
        // Removes piece 1 of id 2, so reading must report that piece as missing.
        db.c().Esegui("DELETE FROM DDOCB WHERE IDDOC=2 AND PARTE=1");
        for (const auto& [id, parole] : {std::pair{1, "è danneggiato"}, {2, "manca il pezzo 1"}}) {
            try {
                Leggi(db.c(), id);
                // Reached only if Leggi returns without throwing.
                QFAIL("letto un contenuto danneggiato");
            } catch (const ErroreVelta& e) {
                QVERIFY2(e.messaggio().contains(parole), qPrintable(e.messaggio()));
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestContenuti)
#include "tst_contenuti.moc"
