// La copia di tutto l'archivio monoutente: uguale, sana, intera o niente.
#include "backup/archivio.h"
#include "base/errore.h"
#include "dati/connessione.h"
#include "dati/recordset.h"
#include "supporto/bancadatiprova.h"
#include "supporto/righeprova.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

const OpzioniCreazione SenzaRiferimenti{false, false};

// Le righe di ogni tabella, in ordine, come testo.
QStringList Contenuto(Connessione& c) {
    QStringList righe;
    // Ordering by the first two columns makes the list independent of physical row order, so a
    // copy with the same rows compares equal.
    for (const char* tabella : {"DOPE", "DANA", "DSTO", "DCOM"})
        for (RecordSet r = c.Apri(QString("SELECT * FROM %1 ORDER BY 1, 2").arg(tabella));
             !r.Fine(); r.Successivo()) {
            QStringList valori{tabella};
            for (int i = 0; i < r.NumeroCampi(); ++i)
                valori << r.Campo(i).toString();
            righe << valori.join('|');
        }
    return righe;
}

QByteArray Leggi(const QString& percorso) {
    QFile f(percorso);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestArchivio : public QObject {
    Q_OBJECT

private slots:
    // Mentre un'altra connessione legge (dentro una transazione): la copia ha le stesse righe,
    // è solo del proprietario e l'avanzamento arriva al totale.
    void copiaUgualeMentreAltriLeggono() {
        BancaDatiProva db("sqlite", &SenzaRiferimenti);
        InserisciSoggetto(db.c(), "A1");
        for (int aprog = 1; aprog <= 200; ++aprog)
            InserisciBeneficiario(db.c(), "A1", aprog);
        const QString database = db.programma().Database();
        const QString copia = db.cartella() + "/archivio.sqlite";
        // BEGIN followed by a read leaves this connection inside an open transaction while the
        // copy runs from the same file; the copy must still complete and match.
        db.c().Esegui("BEGIN");
        QVERIFY(db.c().Apri("SELECT COUNT(*) FROM DANA").Campo(0).toInt() == 200);
        qint64 fatte = 0, totali = -1;
        // Only the values of the last progress call are kept. totali starts at -1, so a copy that
        // never reports progress fails the equality check.
        SalvaArchivioSqlite(database, copia, [&](qint64 f, qint64 t) {
            fatte = f;
            totali = t;
        });
        db.c().Esegui("COMMIT");
        QCOMPARE(fatte, totali);
        // Only owner and user read and write: no group or other bits on the copy.
        QCOMPARE(QFile::permissions(copia),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
        std::unique_ptr<Connessione> letta(Connessione::ApriSqlite(copia));
        QCOMPARE(Contenuto(*letta), Contenuto(db.c()));
        // No file with "provvisorio" in its name remains in the folder after a successful copy.
        QCOMPARE(QDir(db.cartella()).entryList({"*provvisorio*"}, QDir::Files), QStringList());
    }

    // Un'origine che non è un database: l'errore, e il file che c'era resta com'era, senza
    // provvisori lasciati.
    void origineGuastaNonToccaNulla() {
        // 8192 bytes of 'x' are not an SQLite database, so the copy must fail. The destination
        // already holds known text, so any overwrite would show.
        QTemporaryDir cartella;
        const QString origine = cartella.filePath("guasto.sqlite");
        QFile guasto(origine);
        QVERIFY(guasto.open(QIODevice::WriteOnly));
        guasto.write(QByteArray(8192, 'x'));
        guasto.close();
        const QString copia = cartella.filePath("archivio.sqlite");
        QFile vecchio(copia);
        QVERIFY(vecchio.open(QIODevice::WriteOnly));
        vecchio.write("copia di ieri");
        vecchio.close();
        try {
            SalvaArchivioSqlite(origine, copia);
            QFAIL("copiato un file che non è un database");
        } catch (const ErroreVelta& e) {
            QVERIFY2(!e.messaggio().isEmpty(), "messaggio vuoto");
        }
        QCOMPARE(Leggi(copia), QByteArray("copia di ieri"));
        // Only the two files written here remain: the failed copy left no temporary file beside
        // the destination.
        QCOMPARE(QDir(cartella.path()).entryList(QDir::Files),
                 (QStringList{"archivio.sqlite", "guasto.sqlite"}));
    }
};

QTEST_GUILESS_MAIN(TestArchivio)
#include "tst_archivio.moc"
