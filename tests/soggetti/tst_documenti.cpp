// I documenti dei soggetti: aggiunti a pezzi, estratti solo se interi, legati alle
// comunicazioni, eliminati; sui due motori.
#include "base/errore.h"
#include "comunicazione/filecomunicazione.h"
#include "dati/recordset.h"
#include "soggetti/documenti.h"
#include "supporto/bancadatiprova.h"
#include "supporto/righeprova.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

namespace {

// Given to every BancaDatiProva below, so each data row starts on a newly created database; what
// the two false flags mean is up to CreaDatabase.
const OpzioniCreazione SenzaRiferimenti{false, false};
// The two subjects' codes; Prepara gives A the registry entry 1 and B the entry 2.
const QString A = "01234567890";
const QString B = "98765432109";

// The table name is concatenated into the SQL, so this is only called with fixed names; it returns
// the single COUNT(*) value of the first row.
int Conta(Connessione& c, const QString& tabella) {
    return c.Apri("SELECT COUNT(*) FROM " + tabella).Campo(0).toInt();
}

// Come un PDF: testo che si comprime e parti che non si comprimono (immagini, caratteri).
QByteArray ContenutoDocumento(qint64 byte, quint32 seme) {
    // Seeded, so the same seed always gives the same bytes; each test uses its own seed (1 to 4),
    // so its file differs from the others.
    QRandomGenerator caso(seme);
    QByteArray dati;
    dati.reserve(byte);
    dati += "%PDF-1.7\n";
    // Each round appends 40 text lines, which compress well, and 4096 random bytes, which do not;
    // the last round usually overshoots and the excess is cut off below.
    while (dati.size() < byte) {
        for (int riga = 0; riga < 40; ++riga)
            dati += "BT /F1 12 Tf 72 " + QByteArray::number(700 - riga * 14) +
                    " Td (Ricevuta di presentazione n. " + QByteArray::number(caso.bounded(99999)) +
                    ") Tj ET\n";
        QByteArray casuale(4096, Qt::Uninitialized);
        // 4096 / 4 = 1024 words of 32 bits fill the whole buffer, so no uninitialised byte is
        // left.
        caso.fillRange(reinterpret_cast<quint32*>(casuale.data()), casuale.size() / 4);
        dati += "stream\n" + casuale + "\nendstream\n";
    }
    // The result is exactly byte long, header included.
    dati.truncate(byte);
    return dati;
}

// Due soggetti, una comunicazione per ciascuno (1 di A, 2 di B).
void Prepara(Connessione& c) {
    // The refusals of a comunicazione belonging to someone else rely on entry 2 being B's; no
    // entry beyond 2 exists.
    InserisciSoggetto(c, A);
    InserisciSoggetto(c, B);
    InserisciVoceDelRegistro(c, 1, A);
    InserisciVoceDelRegistro(c, 2, B);
}

} // namespace

// dir lives as long as the test object and is shared by every slot and data row, so files written
// by one row are still there in the next.
class TestDocumenti : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    // Due file, uno di 10 MB, aggiunti insieme; l'elenco dice nome, tipo, dimensione,
    // postazione, comunicazione e impronta; estratti, sono uguali byte per byte e 0600.
    void aggiuntaEdEstrazione_data() { Prova::RighePerMotore(); }
    void aggiuntaEdEstrazione() {
        QFETCH(QString, motore);
        BancaDatiProva db(motore, &SenzaRiferimenti);
        Connessione& c = db.c();
        Prepara(c);
        const QByteArray grande = ContenutoDocumento(10 * 1024 * 1024, 1);
        const QByteArray ricevuta = "Ricevuta n. 123456 del 30/04/2009\n";
        const QString pdf = FileDiProva(dir, "distinta firmata.pdf", grande);
        const QString txt = FileDiProva(dir, "ricevuta.txt", ricevuta);
        qint64 ultimo = 0, totale = 0;
        // Entries are {path, nota, idreg}: the PDF is linked to comunicazione 1 with a note, the
        // text file to none (0). Progress covers the whole group: fatti must grow at every call,
        // it ends at the sum of both sizes, and tutti equals that sum.
        const QList<int> nuovi = AggiungiDocumenti(c, A, {{pdf, "firmata", 1}, {txt, QString(), 0}},
                                                   [&](qint64 fatti, qint64 tutti) {
                                                       QVERIFY(fatti > ultimo);
                                                       ultimo = fatti;
                                                       totale = tutti;
                                                   });
        // Ids follow the order of the input list.
        QCOMPARE(nuovi, (QList<int>{1, 2}));
        // 10 * 1024 * 1024 + 34 = 10485794 bytes, since the receipt line is 34 bytes with its
        // newline.
        QCOMPARE(ultimo, grande.size() + ricevuta.size());
        QCOMPARE(totale, ultimo);
        // Compressi quando conviene: il PDF di prova occupa meno della metà.
        QVERIFY(c.Apri("SELECT SUM(LENGTH(DATI)) FROM DDOCB").Campo(0).toLongLong() <
                grande.size());

        // LeggiDocumenti lists id 2 before id 1, so the PDF is at index 1.
        const QList<Documento> documenti = LeggiDocumenti(c, A);
        QCOMPARE(documenti.size(), 2);
        const Documento& d = documenti.at(1);
        QCOMPARE(d.id, 1);
        QCOMPARE(d.nome, QString("distinta firmata.pdf"));
        QCOMPARE(d.tipo, QString("application/pdf"));
        QCOMPARE(d.dimensione, grande.size());
        QCOMPARE(d.postazione, QuestaPostazione());
        QCOMPARE(d.nota, QString("firmata"));
        QCOMPARE(d.idreg, 1);
        QCOMPARE(d.sha256,
                 QString(QCryptographicHash::hash(grande, QCryptographicHash::Sha256).toHex()));
        // aggiunto is an ISO date-time string that must fall within the last minute.
        QVERIFY(
            QDateTime::fromString(d.aggiunto, Qt::ISODate).secsTo(QDateTime::currentDateTime()) <
            60);
        QCOMPARE(documenti.at(0).tipo, QString("text/plain"));
        // The third argument filters by linked comunicazione: 1 keeps only the PDF, 0 only the
        // unlinked text file.
        QCOMPARE(LeggiDocumenti(c, A, 1).size(), 1);
        QCOMPARE(LeggiDocumenti(c, A, 0).constFirst().nome, QString("ricevuta.txt"));
        QVERIFY(LeggiDocumenti(c, B).isEmpty());
        QCOMPARE(ContaDocumenti(c, A), 2);

        const QString fuori = dir.filePath("estratto-" + motore + ".pdf");
        // With false the target must not exist yet; here it does not.
        EstraiDocumento(c, 1, fuori, false);
        QCOMPARE(ContenutoDelFile(fuori), grande);
        // 0x7777 keeps every Qt permission bit, so the equality also requires group and others to
        // have none: the file is 0600.
        QCOMPARE(QFile::permissions(fuori) & 0x7777,
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                     QFileDevice::WriteUser);
        // Without overwrite, an existing target is refused and, as the next check shows, keeps its
        // previous content.
        QVERIFY_THROWS_EXCEPTION(ErroreVelta, EstraiDocumento(c, 2, fuori, false));
        QCOMPARE(ContenutoDelFile(fuori), grande);
        // With overwrite true the PDF is replaced by the receipt.
        EstraiDocumento(c, 2, fuori, true);
        QCOMPARE(ContenutoDelFile(fuori), ricevuta);
    }

    // Un file che non si può aggiungere è rifiutato prima di scrivere qualunque cosa, anche
    // se gli altri del gruppo andavano bene.
    void rifiuti_data() {
        // Each row holds the engine, the case to build, and a text the error message must contain.
        QTest::addColumn<QString>("motore");
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("messaggio");
        for (const QString& m : Prova::Motori()) {
            const auto riga = [&](const char* caso, const char* messaggio) {
                QTest::addRow("%s-%s", qPrintable(m), caso) << m << caso << messaggio;
            };
            // The check uses contains, so only this wording has to appear in the message for a
            // file of DimensioneMassimaDocumento + 1 bytes.
            riga("troppo grande",
                 "è di 51 MB: si possono aggiungere documenti di al massimo 50 MB");
            riga("cartella", "è una cartella");
            riga("mancante", "non esiste");
            riga("illeggibile", "Impossibile leggere il file");
            riga("comunicazione inesistente", "La comunicazione n. 9 non è nel registro");
            riga("comunicazione di altri", "La comunicazione n. 2 è di un altro soggetto");
            riga("nota lunga", "La nota è troppo lunga");
        }
    }
    void rifiuti() {
        QFETCH(QString, motore);
        QFETCH(QString, caso);
        QFETCH(QString, messaggio);
        BancaDatiProva db(motore, &SenzaRiferimenti);
        Connessione& c = db.c();
        Prepara(c);
        // The good file goes first, linked to A's comunicazione 1; f starts as an unlinked copy of
        // it and each case spoils one field. Zero rows at the end therefore show that the good
        // file was not written either.
        const QString buono = FileDiProva(dir, "buono.txt", "ok");
        FileDaAggiungere f{buono, QString(), 0};
        if (caso == "troppo grande") {
            f.percorso = dir.filePath("grande.bin");
            QFile grande(f.percorso);
            // Un byte oltre il limite (rado: non occupa il disco).
            QVERIFY(grande.open(QIODevice::WriteOnly) &&
                    grande.resize(DimensioneMassimaDocumento + 1));
        } else if (caso == "cartella") {
            f.percorso = dir.path();
        } else if (caso == "mancante") {
            f.percorso = dir.filePath("non-c-e.pdf");
        } else if (caso == "illeggibile") {
            // A process with effective user id 0 reads the file despite its permissions, so this
            // case cannot fail there.
            if (geteuid() == 0)
                QSKIP("l'amministratore legge ogni file");
            f.percorso = FileDiProva(dir, "chiuso.txt", "x");
            // Only write permission is left for the owner, so opening the file for reading fails.
            QFile::setPermissions(f.percorso, QFileDevice::WriteOwner);
        } else if (caso == "comunicazione inesistente") {
            // Prepara created only entries 1 and 2.
            f.idreg = 9;
        } else if (caso == "comunicazione di altri") {
            // Entry 2 belongs to B, while the documents are added for A.
            f.idreg = 2;
        } else if (caso == "nota lunga") {
            f.nota = QString(1001, 'x');
        }
        try {
            AggiungiDocumenti(c, A, {{buono, QString(), 1}, f});
            // Reached only if no ErroreVelta was thrown.
            QFAIL("il file è stato aggiunto");
        } catch (const ErroreVelta& e) {
            // On a mismatch the actual message is printed.
            QVERIFY2(e.messaggio().contains(messaggio), qPrintable(e.messaggio()));
        }
        // The failure must not leave a transaction open on the connection.
        QVERIFY(!c.InTransazione());
        QCOMPARE(Conta(c, "DDOC"), 0);
        QCOMPARE(Conta(c, "DDOCB"), 0);
    }

    // Un annullamento durante la lettura non lascia nulla.
    void annullamento_data() { Prova::RighePerMotore(); }
    void annullamento() {
        QFETCH(QString, motore);
        BancaDatiProva db(motore, &SenzaRiferimenti);
        Connessione& c = db.c();
        Prepara(c);
        // 3 MiB, so the callback's 1 MiB threshold is crossed partway through reading.
        const QString pdf = FileDiProva(dir, "lungo.pdf", ContenutoDocumento(3 * 1024 * 1024, 2));
        // The type belongs to the test alone, so the check proves the exception leaves
        // AggiungiDocumenti unchanged instead of being turned into an ErroreVelta.
        struct Fermato {};
        QVERIFY_THROWS_EXCEPTION(
            Fermato, AggiungiDocumenti(c, A, {{pdf, QString(), 0}}, [](qint64 fatti, qint64) {
                if (fatti > 1024 * 1024)
                    throw Fermato{};
            }));
        // Neither the document row nor any part written before the stop remains.
        QCOMPARE(Conta(c, "DDOC"), 0);
        QCOMPARE(Conta(c, "DDOCB"), 0);
    }

    // Ciò che DDOC e DDOCB dicono è letto come un dato venuto da fuori: un documento alterato
    // non diventa un file.
    void contenutoAlterato_data() {
        // Each row holds the engine and one SQL statement that corrupts the stored document after
        // it has been added.
        QTest::addColumn<QString>("motore");
        QTest::addColumn<QString>("modifica");
        for (const QString& m : Prova::Motori()) {
            QTest::addRow("%s-impronta", qPrintable(m))
                << m << "UPDATE DDOC SET SHA256='" + QString(64, 'b') + "'";
            QTest::addRow("%s-impronta-non-esadecimale", qPrintable(m))
                << m << "UPDATE DDOC SET SHA256='../../x'";
            // The declared size becomes smaller, or in the next row larger, than the bytes
            // actually stored.
            QTest::addRow("%s-piu-corto", qPrintable(m)) << m << "UPDATE DDOC SET DIMENSIONE=10";
            QTest::addRow("%s-piu-lungo", qPrintable(m))
                << m << "UPDATE DDOC SET DIMENSIONE=DIMENSIONE+1";
            QTest::addRow("%s-oltre-il-limite", qPrintable(m))
                << m << "UPDATE DDOC SET DIMENSIONE=60000000";
            QTest::addRow("%s-pezzo-mancante", qPrintable(m))
                << m << "DELETE FROM DDOCB WHERE PARTE=1";
        }
    }
    void contenutoAlterato() {
        QFETCH(QString, motore);
        QFETCH(QString, modifica);
        BancaDatiProva db(motore, &SenzaRiferimenti);
        Connessione& c = db.c();
        Prepara(c);
        // 1536 * 1024 = 1572864 bytes; a document of this size takes two DDOCB rows, as
        // eliminazione also counts.
        const QString pdf = FileDiProva(dir, "due-pezzi.pdf", ContenutoDocumento(1536 * 1024, 3));
        const int id = AggiungiDocumento(c, A, {pdf, QString(), 0});
        // The corruption is applied after the add has fully completed.
        c.Esegui(modifica);
        const QString fuori = dir.filePath("alterato.pdf");
        // Overwrite is true, so the refusal comes from the stored data and not from an existing
        // target.
        QVERIFY_THROWS_EXCEPTION(ErroreVelta, EstraiDocumento(c, id, fuori, true));
        // Neither the target nor any hidden or temporary file whose name starts with "alterato"
        // may remain, so nothing half-written is left behind.
        QVERIFY(!QFile::exists(fuori));
        QCOMPARE(QDir(dir.path()).entryList({"alterato*"}, QDir::Files | QDir::Hidden).size(), 0);
    }

    // Nota e comunicazione si cambiano (solo con una comunicazione dello stesso soggetto);
    // l'eliminazione toglie riga e byte insieme.
    void notaCollegamentoEliminazione_data() { Prova::RighePerMotore(); }
    void notaCollegamentoEliminazione() {
        QFETCH(QString, motore);
        BancaDatiProva db(motore, &SenzaRiferimenti);
        Connessione& c = db.c();
        Prepara(c);
        const QString pdf =
            FileDiProva(dir, "ricevuta.pdf", ContenutoDocumento(2 * 1024 * 1024, 4));
        // A's document is unlinked; B's uses the same file, linked to B's own entry 2.
        const int id = AggiungiDocumento(c, A, {pdf, QString(), 0});
        const int altro = AggiungiDocumento(c, B, {pdf, QString(), 2});
        CambiaNotaDocumento(c, id, "protocollo 0815");
        CollegaDocumento(c, id, 1);
        QCOMPARE(LeggiDocumento(c, id)->nota, QString("protocollo 0815"));
        QCOMPARE(LeggiDocumento(c, id)->idreg, 1);
        // Entry 2 belongs to B and entry 7 does not exist; both are refused and the link stays 1.
        QVERIFY_THROWS_EXCEPTION(ErroreVelta, CollegaDocumento(c, id, 2));
        QVERIFY_THROWS_EXCEPTION(ErroreVelta, CollegaDocumento(c, id, 7));
        QCOMPARE(LeggiDocumento(c, id)->idreg, 1);
        // 0 removes the link.
        CollegaDocumento(c, id, 0);
        QCOMPARE(LeggiDocumento(c, id)->idreg, 0);

        EliminaDocumento(c, id);
        // The row is gone along with its DDOCB parts, while B's document keeps its own parts.
        QVERIFY(!LeggiDocumento(c, id));
        QCOMPARE(c.Apri("SELECT COUNT(*) FROM DDOCB WHERE IDDOC=?", {id}).Campo(0).toInt(), 0);
        QVERIFY(c.Apri("SELECT COUNT(*) FROM DDOCB WHERE IDDOC=?", {altro}).Campo(0).toInt() > 0);
        // Il numero nuovo segue il più alto rimasto.
        QCOMPARE(AggiungiDocumento(c, A, {pdf, QString(), 0}), altro + 1);
    }

    // Il nome conservato non porta fuori dalla cartella scelta dal programma.
    void nomeFileSicuro_data() {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("atteso");
        QTest::newRow("normale") << "ricevuta 2009.pdf"
                                 << "ricevuta 2009.pdf";
        QTest::newRow("cartelle") << "../../etc/passwd"
                                  << "passwd";
        QTest::newRow("windows") << "C:\\Documenti\\firma.p7m"
                                 << "firma.p7m";
        // The literal is split because a hex escape takes every following hex digit: written
        // together, \x01c would be one character and the c would be lost.
        QTest::newRow("controllo") << QString("a\nb\x01"
                                              "c.txt")
                                   << "abc.txt";
        QTest::newRow("punti") << ".."
                               << "documento";
        QTest::newRow("vuoto") << "/"
                               << "documento";
    }
    void nomeFileSicuro() {
        QFETCH(QString, nome);
        QFETCH(QString, atteso);
        QCOMPARE(NomeFileSicuro(nome), atteso);
    }
};

// The macro supplies main with a QCoreApplication; a Q_OBJECT class in a .cpp file needs its moc
// output included here.
QTEST_GUILESS_MAIN(TestDocumenti)
#include "tst_documenti.moc"
