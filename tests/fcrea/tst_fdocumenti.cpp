// La finestra dei documenti del soggetto, dal menu Funzioni e dal registro delle comunicazioni.
#include "fcrea/aperturadocumenti.h"
#include "fcrea/fdocumenti.h"
#include "fcrea/fregistro.h"
#include "interfaccia/contestofinestre.h"
#include "principale/fa.h"
#include "principale/finestre.h"
#include "soggetti/documenti.h"
#include "supporto/bancadatiprova.h"
#include "supporto/dialoghiprova.h"
#include "supporto/figlio.h"
#include "supporto/righeprova.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QUrl>

namespace {

// Passed to every BancaDatiProva built in this file; both flags are off.
const OpzioniCreazione SenzaRiferimenti{false, false};
// A and B are the codes of the two test subjects. Prepara makes A current, and the window title is
// checked to contain it.
const QString A = "01234567890";
const QString B = "98765432109";

// Il desktop delle prove: ricorda che cosa gli si chiede di aprire.
class AperturaProva : public ServizioApertura {
public:
    // Always reports success and records the path, so the test can read back the private copy the
    // window hands over. Cleanup clears the list after unregistering the service.
    bool Apri(const QString& percorso) override {
        aperti << percorso;
        return true;
    }
    QStringList aperti;
};

// 10 MB in parte comprimibili, come un PDF con immagini.
QByteArray Grande() {
    // Two iterations out of three append the decimal text of a hash repeated 300 times, and every
    // third appends 4096 copies of one byte. The loop stops once 10 MiB (10485760 bytes) are
    // reached, and left trims the overshoot, so the size is exact.
    QByteArray dati;
    for (int i = 0; dati.size() < 10 * 1024 * 1024; ++i)
        dati += i % 3 ? QByteArray::number(qHash(i)).repeated(300) : QByteArray(4096, char(i));
    return dati.left(10 * 1024 * 1024);
}

// Reads one column of every row through FDocumenti::Testo, in view order, so indexOf on the result
// gives the row number to use with Testo or with the model.
QStringList Valori(const FDocumenti* f, int colonna) {
    QStringList testi;
    for (int r = 0; r < f->Righe(); ++r)
        testi << f->Testo(r, colonna);
    return testi;
}

// Returns the name only when the current row is also selected. An empty string means there is no
// current index, or the current row is not selected, so the test can tell a current row from a
// chosen one.
QString Corrente(const FDocumenti* f) {
    const QTreeView* elenco = Figlio<QTreeView>(f, "Elenco");
    const QModelIndex corrente = elenco->currentIndex();
    if (!corrente.isValid() || !elenco->selectionModel()->isRowSelected(corrente.row()))
        return {};
    return f->Testo(corrente.row(), FDocumenti::Nome);
}

void Scegli(FDocumenti* f, const QString& nome) {
    QTreeView* elenco = Figlio<QTreeView>(f, "Elenco");
    // Looks the row up by name each time, because adding or deleting documents can move rows. A
    // missing name fails with the name in the message.
    const int riga = Valori(f, FDocumenti::Nome).indexOf(nome);
    QVERIFY2(riga >= 0, qPrintable(nome));
    // Column 0 of the found row becomes current, and the Apri, Salva and Elimina clicks that
    // follow act on it.
    elenco->setCurrentIndex(elenco->model()->index(riga, 0));
}

// I file trascinati e lasciati sulla finestra.
void Lascia(FDocumenti* f, const QStringList& percorsi) {
    // The QMimeData stays on the stack for both events. The events only point to it, so it must
    // outlive both sendEvent calls.
    QMimeData dati;
    QList<QUrl> indirizzi;
    for (const QString& p : percorsi)
        indirizzi << QUrl::fromLocalFile(p);
    dati.setUrls(indirizzi);
    const QPoint punto = f->rect().center();
    // Both the drag-enter and the drop must be accepted, at the window's centre with a copy
    // action, as a real drag from the file manager would need.
    QDragEnterEvent entra(punto, Qt::CopyAction, &dati, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f, &entra);
    QVERIFY(entra.isAccepted());
    QDropEvent lascia(punto, Qt::CopyAction, &dati, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f, &lascia);
    QVERIFY(lascia.isAccepted());
}

} // namespace

// Each test builds a fresh database, context, dialogs and main window in Prepara and drops them in
// cleanup. The temporary dir and the recording desktop service live for the whole class, so files
// written into dir stay available across tests.
class TestFDocumenti : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    std::unique_ptr<BancaDatiProva> db;
    std::unique_ptr<ContestoFinestre> ctx;
    std::unique_ptr<DialoghiProva> dialoghi;
    std::unique_ptr<FA> fa;
    AperturaProva apertura;

    // Due soggetti con una comunicazione ciascuno (1 di A, 2 di B); A è il soggetto corrente.
    void Prepara(const QString& motore) {
        // Builds the database for the engine named by the data row, then the window context on top
        // of it.
        db = std::make_unique<BancaDatiProva>(motore, &SenzaRiferimenti);
        ctx = db->NuovoContesto();
        // The ids are 1 and 2, so A's only communication is number 1, the one the combo box and
        // the registry checks rely on.
        for (const auto& [id, ocod] : {std::pair{1, A}, std::pair{2, B}}) {
            InserisciSoggetto(db->c(), ocod);
            InserisciVoceDelRegistro(db->c(), id, ocod);
        }
        dialoghi = std::make_unique<DialoghiProva>(*ctx);
        fa = std::make_unique<FA>(*ctx);
        RegistraFinestre(*ctx, *fa);
        fa->show();
        QVERIFY(QTest::qWaitForWindowActive(fa.get()));
        // The subject is set only after the main window is active. The document window opened
        // afterwards belongs to A.
        fa->ImpostaSoggetto({A, "BANCA DI PROVA"});
    }

    void DalMenu(const std::function<void(FDocumenti*)>& azione) {
        // The lambda only triggers the menu entry; ApriEUsa takes the FDocumenti that opens and
        // runs azione on it.
        ApriEUsa<FDocumenti>([this] { fa->Menu("documenti")->trigger(); }, azione);
    }

    int Conta(const QString& tabella) {
        // The table name is concatenated into the SQL, and only the fixed names DDOC and DDOCB are
        // passed to it.
        return db->c().Apri("SELECT COUNT(*) FROM " + tabella).Campo(0).toInt();
    }

private slots:
    // Every test gets the recording desktop service. Cleanup sets it back to null before clearing
    // the recorded paths.
    void init() { ImpostaApertura(&apertura); }
    void cleanup() {
        ImpostaApertura(nullptr);
        apertura.aperti.clear();
        // Copies made by Apri are removed before the windows and the database are torn down.
        // Teardown runs in reverse order of creation: main window, dialogs, context, database.
        TogliCopieProvvisorie();
        fa.reset();
        dialoghi.reset();
        ctx.reset();
        db.reset();
    }

    // Il giro di una ricevuta e di una distinta di 10 MB: aggiunte dal dialogo e trascinando,
    // aperte in una copia privata, salvate, legate alla comunicazione, annotate, eliminate.
    void giroCompleto_data() { Prova::RighePerMotore(); }
    void giroCompleto() {
        QFETCH(QString, motore);
        Prepara(motore);
        // Kept in memory to compare byte for byte with the private copy, the saved file and the
        // copy opened later from the registry.
        const QByteArray grande = Grande();
        const QString ricevuta = FileDiProva(dir, "ricevuta.txt", "Protocollo 09043012345678\n");
        const QString distinta = FileDiProva(dir, "distinta.pdf", grande);
        const QString foto = FileDiProva(dir, "firma.png", "\x89PNG\r\n\x1a\n");
        // Ctrl+D no: su X11 è anche "Elimina" (QKeySequence::Delete).
        const QKeySequence tasti(Qt::CTRL | Qt::SHIFT | Qt::Key_D);
        // The menu entry must carry Ctrl+Shift+D, and no other action of the main window may use
        // the same sequence.
        QCOMPARE(fa->Menu("documenti")->shortcut(), tasti);
        for (const QAction* a : fa->findChildren<QAction*>())
            QVERIFY2(a == fa->Menu("documenti") || !a->shortcuts().contains(tasti),
                     qPrintable(a->text()));
        DalMenu([&](FDocumenti* f) {
            QVERIFY(f->windowTitle().contains(A));
            QVERIFY(Figlio<QLabel>(f, "Limite")->text().contains("al massimo 50 MB"));
            // A newly opened window has no documents, so Apri starts disabled.
            QCOMPARE(f->Righe(), 0);
            QVERIFY(!Figlio<QPushButton>(f, "Apri")->isEnabled());
            // The combo has two entries although A has only communication 1. Index 1 is the entry
            // that ties a document to it, as checked further down.
            QCOMPARE(Figlio<QComboBox>(f, "Comunicazione")->count(), 2);

            // DaiFile primes the answer of the file dialog before the click, so Aggiungi adds
            // ricevuta.txt without a real dialog.
            dialoghi->DaiFile(ricevuta);
            Figlio<QPushButton>(f, "Aggiungi")->click();
            QCOMPARE(Valori(f, FDocumenti::Nome), QStringList{"ricevuta.txt"});
            Lascia(f, {distinta, foto});
            // QTRY lets the dropped files finish adding through further events; the row count goes
            // from 1 to 3.
            QTRY_COMPARE(f->Righe(), 3);
            // L'ultimo aggiunto è il corrente, scelto.
            QVERIFY2(QStringList({"distinta.pdf", "firma.png"}).contains(Corrente(f)),
                     qPrintable(Corrente(f)));
            // Each of the three files is one DDOC row, and a successful add shows no message at
            // all.
            QCOMPARE(Conta("DDOC"), 3);
            QVERIFY(dialoghi->mostrati.isEmpty());
            Scegli(f, "distinta.pdf");
            const int riga = Valori(f, FDocumenti::Nome).indexOf("distinta.pdf");
            QCOMPARE(f->Testo(riga, FDocumenti::Tipo), QString("application/pdf"));
            // 10485760 bytes is shown in 1024-based megabytes with a decimal comma. In 1000-based
            // units it would read 10,5.
            QCOMPARE(f->Testo(riga, FDocumenti::Dimensione), QString("10,0 MB"));
            // The Comunicazione column is empty until the combo links the document.
            QCOMPARE(f->Testo(riga, FDocumenti::Comunicazione), QString());

            // Apri: una copia 0600 in una cartella privata, data al desktop.
            Figlio<QPushButton>(f, "Apri")->click();
            QCOMPARE(apertura.aperti.size(), 1);
            const QString copia = apertura.aperti.constFirst();
            QCOMPARE(QFileInfo(copia).fileName(), QString("distinta.pdf"));
            // The copy holds the full content, not a truncated part.
            QCOMPARE(ContenutoDelFile(copia), grande);
            // 0x0077 covers every group and other permission bit in QFileDevice. The copy, and the
            // folder above the copy's own folder, must be readable by the owner only.
            QCOMPARE(QFile::permissions(copia) & 0x0077, QFileDevice::Permissions());
            QCOMPARE(QFile::permissions(QFileInfo(copia).absolutePath() + "/..") & 0x0077,
                     QFileDevice::Permissions());

            // Salva con nome.
            const QString salvata = dir.filePath("salvata-" + motore + ".pdf");
            // The save path includes the engine name, so each data row writes its own file in the
            // shared dir.
            dialoghi->DaiFile(salvata);
            Figlio<QPushButton>(f, "Salva")->click();
            QCOMPARE(ContenutoDelFile(salvata), grande);
            QCOMPARE(dialoghi->mostrati.constLast().testo, "Documento salvato in " + salvata);

            // Legata alla comunicazione 1, con una nota scritta nell'elenco.
            QComboBox* comunicazione = Figlio<QComboBox>(f, "Comunicazione");
            // setCurrentIndex alone does not emit activated, which Qt raises only on user
            // interaction, so the test emits it to make the window store the link.
            comunicazione->setCurrentIndex(1);
            emit comunicazione->activated(1);
            QCOMPARE(f->Testo(Valori(f, FDocumenti::Nome).indexOf("distinta.pdf"),
                              FDocumenti::Comunicazione),
                     QString("1"));
            auto* modello = Figlio<QTreeView>(f, "Elenco")->model();
            // Writing the note through the list model follows the same route as an in-place edit.
            // The note is then read back from the database for subject A and communication 1.
            modello->setData(modello->index(Valori(f, FDocumenti::Nome).indexOf("distinta.pdf"),
                                            FDocumenti::Nota),
                             "firmata dal direttore");
            QTRY_COMPARE(LeggiDocumenti(db->c(), A, 1).constFirst().nota,
                         QString("firmata dal direttore"));

            // Elimina chiede, con il No predefinito.
            Scegli(f, "firma.png");
            // The No answer is queued before the click. The confirmation must offer No as default
            // and leave all three rows. Yes then removes the row and its DDOC record.
            dialoghi->Rispondi(Risposta::No);
            Figlio<QPushButton>(f, "Elimina")->click();
            QCOMPARE(dialoghi->mostrati.constLast().predefinita, Risposta::No);
            QCOMPARE(f->Righe(), 3);
            dialoghi->Rispondi(Risposta::Si);
            Figlio<QPushButton>(f, "Elimina")->click();
            QCOMPARE(f->Righe(), 2);
            QCOMPARE(
                db->c().Apri("SELECT COUNT(*) FROM DDOC WHERE NOME='firma.png'").Campo(0).toInt(),
                0);

            // All'uscita le copie se ne vanno.
            TogliCopieProvvisorie();
            // Both the copy and its private folder are gone after TogliCopieProvvisorie.
            QVERIFY(!QFile::exists(copia));
            QVERIFY(!QFileInfo::exists(QFileInfo(copia).absolutePath()));
        });

        // Dal registro: i documenti della comunicazione 1, che si aprono.
        ApriEUsa<FRegistro>(
            [this] { fa->Menu("registro")->trigger(); },
            [&](FRegistro* r) {
                // The Documenti button of the registry opens FDocumenti for the registry's current
                // row. For A that row is communication 1, so only the linked distinta.pdf is
                // listed.
                ApriEUsa<FDocumenti>(
                    [r] { Figlio<QPushButton>(r, "Documenti")->click(); },
                    [&](FDocumenti* f) {
                        QCOMPARE(Valori(f, FDocumenti::Nome), QStringList{"distinta.pdf"});
                        Scegli(f, "distinta.pdf");
                        Figlio<QPushButton>(f, "Apri")->click();
                        // The recorded paths still hold the first opening, so this second Apri
                        // makes two entries.
                        QCOMPARE(apertura.aperti.size(), 2);
                        QCOMPARE(ContenutoDelFile(apertura.aperti.constLast()), grande);
                    });
            });
    }

    // Un file oltre il limite è rifiutato con un messaggio chiaro e niente è scritto; un
    // errore del database si mostra e la finestra resta.
    void rifiutiEdErrori() {
        Prepara("sqlite");
        const QString buono = FileDiProva(dir, "buono.txt", "ok");
        const QString troppo = dir.filePath("enorme.bin");
        QFile f(troppo);
        // resize grows the empty file to one byte over the limit without writing any data.
        QVERIFY(f.open(QIODevice::WriteOnly) && f.resize(DimensioneMassimaDocumento + 1));
        f.close();
        DalMenu([&](FDocumenti* finestra) {
            // One good and one oversized file are dropped together. Exactly one message must
            // appear, and nothing is stored, not even the good file, since both tables stay at
            // zero rows.
            Lascia(finestra, {buono, troppo});
            QTRY_COMPARE(dialoghi->mostrati.size(), 1);
            QVERIFY(dialoghi->mostrati.constLast().testo.startsWith(
                "Nessun documento è stato aggiunto."));
            QCOMPARE(dialoghi->mostrati.constLast().testo.count("Nessun documento"), 1);
            QVERIFY(dialoghi->mostrati.constLast().testo.contains("al massimo 50 MB"));
            QCOMPARE(Conta("DDOC") + Conta("DDOCB"), 0);

            // The good file alone is added directly, without the dialog or a drop.
            QVERIFY(finestra->AggiungiFile({buono}));
            Scegli(finestra, "buono.txt");
            // With DDOCB renamed, reading the document content fails. An error is shown, nothing
            // reaches the desktop, and the window stays open. The table is renamed back before
            // leaving.
            db->c().Esegui("ALTER TABLE DDOCB RENAME TO DDOCB_VIA");
            Figlio<QPushButton>(finestra, "Apri")->click();
            QCOMPARE(dialoghi->mostrati.constLast().titolo, QString("Errore"));
            QVERIFY(dialoghi->mostrati.constLast().testo.startsWith(
                "Impossibile aprire il documento."));
            QVERIFY(apertura.aperti.isEmpty());
            QVERIFY(finestra->isVisible());
            db->c().Esegui("ALTER TABLE DDOCB_VIA RENAME TO DDOCB");
        });
    }

    // La finestra si apre sopra la principale, al centro, con ogni colonna intera.
    void misureEPosto() {
        Prepara("sqlite");
        // One document linked to communication 1, with a note, so every column has content to size
        // against.
        AggiungiDocumento(db->c(), A, {FileDiProva(dir, "r.txt", "ok"), "firmata e timbrata", 1});
        const QRect schermo = fa->screen()->availableGeometry();
        // The main window takes the full width and the lower two thirds of the screen. On a
        // 1920×1080 area, for example, it spans y 360 to 1080 with its centre at 720, and the
        // document window must sit centred there.
        fa->setGeometry(schermo.left(), schermo.top() + schermo.height() / 3, schermo.width(),
                        schermo.height() * 2 / 3);
        DalMenu([&](FDocumenti* f) {
            // At most 95 percent of the available screen in each direction.
            QVERIFY(f->width() <= schermo.width() * 0.95 && f->height() <= schermo.height() * 0.95);
            // Al centro della principale, quanto lo schermo lascia.
            const QRect posto = f->frameGeometry();
            const QPoint scarto = posto.center() - fa->frameGeometry().center();
            QVERIFY(schermo.contains(posto));
            // Horizontal centring must hold within 2 pixels unless the window was pushed against a
            // screen edge. Vertical centring must always hold within 2 pixels.
            QVERIFY2(qAbs(scarto.x()) <= 2 || posto.left() == schermo.left() ||
                         posto.right() == schermo.right(),
                     qPrintable(QString::number(scarto.x())));
            QVERIFY2(qAbs(scarto.y()) <= 2, qPrintable(QString::number(scarto.y())));
            auto* elenco = Figlio<QTreeView>(f, "Elenco");
            const QHeaderView* h = elenco->header();
            // Every column must be at least as wide as both its header hint and its content hint,
            // and the last one must end inside the viewport, so no column is cut.
            const auto intere = [&] {
                for (int c = 0; c < h->count(); ++c)
                    QVERIFY2(
                        h->sectionSize(c) >=
                            qMax(h->sectionSizeHint(c),
                                 static_cast<QAbstractItemView*>(elenco)->sizeHintForColumn(c)),
                        qPrintable(QString::number(c)));
                QVERIFY(h->sectionViewportPosition(h->count() - 1) +
                            h->sectionSize(h->count() - 1) <=
                        elenco->viewport()->width());
            };
            intere();
            const int prima = f->width();
            // Un nome più lungo allarga la finestra.
            QVERIFY(f->AggiungiFile({FileDiProva(dir, "ricevuta.txt", "x")}));
            QApplication::processEvents();
            QVERIFY(f->width() > prima);
            intere();
        });
    }

    // Senza soggetto corrente la finestra non si apre e lo dice.
    void senzaSoggetto() {
        Prepara("sqlite");
        // With the subject cleared, triggering the menu shows exactly one message and leaves no
        // modal window open.
        fa->ImpostaSoggetto({});
        fa->Menu("documenti")->trigger();
        QCOMPARE(dialoghi->mostrati.size(), 1);
        QVERIFY(dialoghi->mostrati.constLast().testo.contains("Scegliere prima un soggetto"));
        QVERIFY(!QApplication::activeModalWidget());
    }
};

QTEST_MAIN(TestFDocumenti)
#include "tst_fdocumenti.moc"
