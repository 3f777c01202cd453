// Il registro delle comunicazioni aperto dal menu Funzioni della finestra principale.
#include "comunicazione/creazione.h"
#include "comunicazione/invio.h"
#include "dati/contesto.h"
#include "dati/recordset.h"
#include "fcrea/dialogoesito.h"
#include "fcrea/dialogoinvio.h"
#include "fcrea/fcrea.h"
#include "fcrea/fregistro.h"
#include "interfaccia/contestofinestre.h"
#include "principale/fa.h"
#include "principale/finestre.h"
#include "supporto/bancadatiprova.h"
#include "supporto/dialoghiprova.h"
#include "supporto/figlio.h"
#include "supporto/pdfprova.h"
#include "supporto/righeprova.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QTreeView>

namespace {

const OpzioniCreazione SenzaRiferimenti{false, false};
const QString A = "01234567890";
const QString B = "98765432109";

// One registry row as the test writes it into DCOM: record1 and record2 go to RECORD1 and RECORD2,
// and their sum becomes ULTIMO.
struct Voce {
    int id;
    QString ocod, anno, creata;
    int record1, record2;
    QString totali, stato;
    // For A and 2008 this gives "/archivio/CDR01234567890_2008.TXT", the File column checked in
    // elenco.
    QString File() const { return "/archivio/CDR" + ocod + "_" + anno + ".TXT"; }
};

// Le date non seguono i numeri, e in ordine di testo gg/mm/aaaa verrebbero 2, 3, 1;
// i record in ordine di testo verrebbero 3, 1, 2.
const QList<Voce> Voci{
    {1, A, "2008", "2009-04-20T09:05:00", 1118, 82, "EUR 1.500,00; USD 20,00", "completata"},
    {2, B, "2008", "2009-05-02T10:00:00", 9, 0, "EUR 90,00", "completata"},
    {3, A, "2009", "2010-03-10T16:45:30", 1, 0, "EUR 0,25", "in corso"},
};

QStringList Valori(const FRegistro* f, int colonna) {
    QStringList testi;
    for (int r = 0; r < f->Righe(); ++r)
        testi << f->Testo(r, colonna);
    return testi;
}

// Reads every model column of one row, in column order, for comparison against a full expected
// row.
QStringList Riga(const FRegistro* f, int riga) {
    QStringList testi;
    for (int c = 0; c < Figlio<QTreeView>(f, "Elenco")->model()->columnCount(); ++c)
        testi << f->Testo(riga, c);
    return testi;
}

// Un dialogo del registro: sopra il registro, al centro (quanto permette il registro, che si
// allarga dopo ogni lettura), con il titolo intero.
void SopraIlRegistro(const QDialog* d, const FRegistro* f) {
    QCOMPARE(d->parentWidget(), f);
    // The dialog must be a child of the registry, and its centre must lie within 8 pixels of the
    // registry's centre on both axes.
    const QPoint scarto = d->frameGeometry().center() - f->frameGeometry().center();
    QVERIFY2(qAbs(scarto.x()) <= 8 && qAbs(scarto.y()) <= 8,
             qPrintable(QString("%1,%2").arg(scarto.x()).arg(scarto.y())));
    QFont grassetto = d->font();
    grassetto.setBold(true);
    // Il titolo accanto all'icona e ai pulsanti della cornice.
    const QFontMetrics misure(grassetto);
    QVERIFY(d->width() > misure.horizontalAdvance(d->windowTitle()) + 4 * misure.height());
}

void ClicIntestazione(FRegistro* f, int colonna) {
    QHeaderView* h = Figlio<QTreeView>(f, "Elenco")->header();
    // Clicks the middle of the section in header viewport coordinates, which
    // sectionViewportPosition returns, so the click lands on the right column even if the header
    // is scrolled.
    QTest::mouseClick(
        h->viewport(), Qt::LeftButton, {},
        QPoint(h->sectionViewportPosition(colonna) + h->sectionSize(colonna) / 2, h->height() / 2));
}

} // namespace

// Each test builds a fresh database and main window in Prepara. Cleanup drops them in reverse
// order: main window, dialogs, context, database.
class TestFRegistro : public QObject {
    Q_OBJECT
    std::unique_ptr<BancaDatiProva> db;
    std::unique_ptr<ContestoFinestre> ctx;
    std::unique_ptr<DialoghiProva> dialoghi;
    std::unique_ptr<FA> fa;

    // Due soggetti e tre voci del registro, scritte direttamente; A è il soggetto corrente.
    // Una comunicazione (la n. 4) di un beneficiario del soggetto A, scritta in cartella.
    void CreaConUnaRiga(const QTemporaryDir& cartella) {
        // One beneficiary of A with two fields set. CreaComunicazione then writes CDR.TXT into
        // cartella and adds a registry row, number 4 because Prepara already wrote ids 1 to 3.
        InserisciBeneficiario(db->c(), A, 1, {{"ANASSTA", "DE"}, {"IDCREDITO", "IBAN: X"}});
        RichiestaComunicazione r;
        r.ocod = A;
        r.anno = "2008";
        r.percorso = cartella.filePath("CDR.TXT");
        // The communication log goes to the test program's log file.
        r.fileLog = db->programma().Log();
        CreaComunicazione(db->c(), r);
    }

    void Prepara(const QString& motore = "sqlite") {
        db = std::make_unique<BancaDatiProva>(motore, &SenzaRiferimenti);
        ctx = db->NuovoContesto();
        InserisciSoggetto(db->c(), A);
        InserisciSoggetto(db->c(), B);
        // PRIMO is 1 and ULTIMO is record1 + record2, for example 1118 + 82 = 1200 for voce 1.
        // SHA256 gets 64 characters, and the remaining columns get fixed values.
        for (const Voce& v : Voci)
            db->c().Esegui("INSERT INTO DCOM (IDREG, OCOD, ANNO, CREATA, FILE, PROVVISORIO, "
                           "PRIMO, ULTIMO, RECORD1, RECORD2, TOTALI, SHA256, STATO, POSTAZIONE, "
                           "PROCESSO, SOVRASCRIVI, TESTA) "
                           "VALUES (?, ?, ?, ?, ?, '', 1, ?, ?, ?, ?, ?, ?, 'pc1', 1, 0, '')",
                           {v.id, v.ocod, v.anno, v.creata, v.File(), v.record1 + v.record2,
                            v.record1, v.record2, v.totali, QString(64, 'a'), v.stato});
        dialoghi = std::make_unique<DialoghiProva>(*ctx);
        fa = std::make_unique<FA>(*ctx);
        RegistraFinestre(*ctx, *fa);
        fa->show();
        QVERIFY(QTest::qWaitForWindowActive(fa.get()));
        // With A current, the registry opens showing only voci 1 and 3.
        fa->ImpostaSoggetto({A, "BANCA DI PROVA"});
    }

    // Il menu apre la finestra; azione la guarda e la usa mentre è aperta.
    void DalMenu(const std::function<void(FRegistro*)>& azione) {
        ApriEUsa<FRegistro>([this] { fa->Menu("registro")->trigger(); }, azione);
    }

    void RinominaRegistro(const QString& da, const QString& a) {
        // Names are concatenated into the SQL; only DCOM and DCOM_VIA are passed, to make reading
        // fail and then restore it.
        db->c().Esegui("ALTER TABLE " + da + " RENAME TO " + a);
    }

private slots:
    void cleanup() {
        fa.reset();
        dialoghi.reset();
        ctx.reset();
        db.reset();
    }

    // Le voci del soggetto corrente, dalla più recente; "Tutti i soggetti" mostra le altre.
    void elenco_data() { Prova::RighePerMotore(); }
    void elenco() {
        QFETCH(QString, motore);
        Prepara(motore);
        DalMenu([](FRegistro* f) {
            QCOMPARE(f->windowTitle(), QString("Registro comunicazioni"));
            QStringList titoli;
            for (int c = 0; c < Figlio<QTreeView>(f, "Elenco")->model()->columnCount(); ++c)
                titoli << Figlio<QTreeView>(f, "Elenco")
                              ->model()
                              ->headerData(c, Qt::Horizontal)
                              .toString();
            QCOMPARE(titoli,
                     (QStringList{"N.", "Data", "Soggetto", "Anno", "Record", "Prima", "Correzione",
                                  "Importi", "File", "Stato", "Inviata", "Protocollo"}));
            QVERIFY(Figlio<QCheckBox>(f, "Tutti")->isEnabled() &&
                    !Figlio<QCheckBox>(f, "Tutti")->isChecked());
            // The summary counts only A's voci, 2 of them, in the plural form.
            QCOMPARE(Figlio<QLabel>(f, "Riepilogo")->text(),
                     "Soggetto " + A + " - BANCA DI PROVA: 2 comunicazioni");
            // Newest first by creation date: voce 3 (2010) comes before voce 1 (2009).
            QCOMPARE(Valori(f, FRegistro::Numero), (QStringList{"3", "1"}));
            // Record shows the total, and Prima and Correzione show the two parts, with Italian
            // thousands dots: 1200 as "1.200", 1118 as "1.118". Dates drop the seconds (16:45:30
            // becomes 16:45). Inviata and Protocollo stay empty because no voce was sent.
            QCOMPARE(Riga(f, 0),
                     (QStringList{"3", "10/03/2010 16:45", A, "2009", "1", "1", "0", "EUR 0,25",
                                  "/archivio/CDR" + A + "_2009.TXT", "in corso", "", ""}));
            QCOMPARE(Riga(f, 1),
                     (QStringList{"1", "20/04/2009 09:05", A, "2008", "1.200", "1.118", "82",
                                  "EUR 1.500,00; USD 20,00", "/archivio/CDR" + A + "_2008.TXT",
                                  "completata", "", ""}));
            const QModelIndex cella =
                Figlio<QTreeView>(f, "Elenco")->model()->index(0, FRegistro::Importi);
            // The Importi cells are read-only.
            QVERIFY(!(Figlio<QTreeView>(f, "Elenco")->model()->flags(cella) & Qt::ItemIsEditable));

            // Tutti inserts B's voce 2 between them by date; a second click restores the subject
            // filter.
            Figlio<QCheckBox>(f, "Tutti")->click();
            QCOMPARE(Valori(f, FRegistro::Numero), (QStringList{"3", "2", "1"}));
            QCOMPARE(Valori(f, FRegistro::Soggetto), (QStringList{A, B, A}));
            QCOMPARE(Figlio<QLabel>(f, "Riepilogo")->text(),
                     QString("Tutti i soggetti: 3 comunicazioni"));
            Figlio<QCheckBox>(f, "Tutti")->click();
            QCOMPARE(Valori(f, FRegistro::Numero), (QStringList{"3", "1"}));
        });
    }

    // Senza soggetto corrente si vedono tutte le voci, e la casella non si toglie.
    void filtroPerSoggetto_data() {
        QTest::addColumn<QString>("ocod");
        QTest::addColumn<QStringList>("numeri");
        QTest::addColumn<bool>("tutti");
        QTest::addColumn<QString>("riepilogo");
        // The summary uses the singular for one communication and "nessuna" for none.
        QTest::newRow("altro soggetto")
            << B << QStringList{"2"} << false << "Soggetto " + B + " - BANCA: 1 comunicazione";
        QTest::newRow("senza comunicazioni")
            << "11111111111" << QStringList{} << false
            << "Soggetto 11111111111 - BANCA: nessuna comunicazione";
        // An empty code means no subject, so Tutti starts checked and cannot be unchecked.
        QTest::newRow("nessun soggetto")
            << "" << QStringList{"3", "2", "1"} << true << "Tutti i soggetti: 3 comunicazioni";
    }
    void filtroPerSoggetto() {
        QFETCH(QString, ocod);
        QFETCH(bool, tutti);
        Prepara();
        // The subject is set before opening, so the registry filters on it from the start.
        fa->ImpostaSoggetto({ocod, "BANCA"});
        DalMenu([&](FRegistro* f) {
            QTEST(Valori(f, FRegistro::Numero), "numeri");
            QCOMPARE(Figlio<QCheckBox>(f, "Tutti")->isChecked(), tutti);
            QCOMPARE(Figlio<QCheckBox>(f, "Tutti")->isEnabled(), !tutti);
            QTEST(Figlio<QLabel>(f, "Riepilogo")->text(), "riepilogo");
        });
    }

    // Un clic sull'intestazione ordina numeri come numeri e date come date; il secondo inverte.
    void ordinamento_data() {
        QTest::addColumn<int>("colonna");
        QTest::addColumn<QStringList>("crescente");
        // Record totals 1200, 9 and 1 in ascending order give voci 3, 2, 1. Creation dates
        // 2009-04-20, 2009-05-02 and 2010-03-10 give 1, 2, 3.
        QTest::newRow("Record") << int(FRegistro::Record) << QStringList{"3", "2", "1"};
        QTest::newRow("Data") << int(FRegistro::Data) << QStringList{"1", "2", "3"};
    }
    void ordinamento() {
        QFETCH(int, colonna);
        QFETCH(QStringList, crescente);
        Prepara();
        // Without a subject all three voci are listed, so every ordering is visible.
        fa->ImpostaSoggetto({});
        DalMenu([&](FRegistro* f) {
            ClicIntestazione(f, colonna);
            QCOMPARE(Valori(f, FRegistro::Numero), crescente);
            // The second click on the same header reverses the order.
            ClicIntestazione(f, colonna);
            std::reverse(crescente.begin(), crescente.end());
            QCOMPARE(Valori(f, FRegistro::Numero), crescente);
        });
    }

    // Filtri per anno e per stato, anche insieme a "Tutti i soggetti".
    void filtri() {
        Prepara();
        DalMenu([](FRegistro* f) {
            auto* anno = Figlio<QComboBox>(f, "Anno");
            auto* stato = Figlio<QComboBox>(f, "StatoScelto");
            // Tutti is checked first, so the year combo lists every year: an entry for all years,
            // then 2009 and 2008.
            Figlio<QCheckBox>(f, "Tutti")->click();
            QCOMPARE(anno->count(), 3); // tutti, 2009, 2008
            anno->setCurrentText("2008");
            // Year and state combine. 2008 leaves voci 2 and 1, both completata, so adding "in
            // corso" leaves none.
            QCOMPARE(Valori(f, FRegistro::Numero), (QStringList{"2", "1"}));
            stato->setCurrentText("in corso");
            QCOMPARE(f->Righe(), 0);
            QCOMPARE(Figlio<QLabel>(f, "Riepilogo")->text(),
                     QString("Tutti i soggetti: nessuna comunicazione"));
            // With the year back to all, only voce 3 is in corso. Then, with completata chosen and
            // Tutti unchecked, only A's voce 1 remains, which shows that the filters survive
            // toggling Tutti.
            anno->setCurrentIndex(0);
            QCOMPARE(Valori(f, FRegistro::Numero), (QStringList{"3"}));
            stato->setCurrentText("completata");
            Figlio<QCheckBox>(f, "Tutti")->click();
            QCOMPARE(Valori(f, FRegistro::Numero), (QStringList{"1"}));
        });
    }

    // All'avvio la barra di stato ricorda le comunicazioni create da più di 30 giorni e mai
    // segnate inviate.
    void promemoriaNellaBarraDiStato() {
        Prepara();
        // Voci 1 and 2 are completata and far older than 30 days. The text names voce 1 and counts
        // voce 2 as the other one. Voce 3 is just as old but "in corso", so it is not counted.
        QCOMPARE(Figlio<QLabel>(fa.get(), "PromemoriaInvio")->text(),
                 "La comunicazione 1 (soggetto " + A +
                     ", anno 2008) è stata creata il 20/04/2009 e non risulta inviata (e "
                     "un'altra come lei): segnarla come inviata nel Registro comunicazioni.");
        db->c().Esegui("UPDATE DCOM SET STATO='inviata'");
        // A new main window, built after every row is marked inviata, has no reminder label at
        // all. It is only constructed, never shown.
        const FA dopo(*ctx);
        QVERIFY(!dopo.findChild<QLabel*>("PromemoriaInvio"));
    }

    // Scartata mentre l'elenco mostra solo le inviate: la riga sparisce dall'elenco, ma la
    // domanda e la nuova selezione restano della comunicazione scartata.
    void scartataConIlFiltro() {
        Prepara("sqlite");
        QTemporaryDir cartella;
        CreaConUnaRiga(cartella);
        // Communication 4 is marked as sent today, so the "inviata" filter lists it.
        SegnaInviata(db->c(), 4, {QDate::currentDate(), "17020112345", "ENTRATEL", QString()});
        DalMenu([&](FRegistro* f) {
            Figlio<QComboBox>(f, "StatoScelto")->setCurrentText("inviata");
            QCOMPARE(Valori(f, FRegistro::Numero), (QStringList{"4"}));
            // Yes is queued before the esito dialog, to answer the question that follows a
            // rejection.
            dialoghi->Rispondi(Risposta::Si);
            ApriEUsa<DialogoEsito>(
                [f] { Figlio<QPushButton>(f, "Esito")->click(); },
                [&](DialogoEsito* d) {
                    Figlio<QComboBox>(d, "Esito")->setCurrentText("scartata");
                    Figlio<QDialogButtonBox>(d, "Bottoni")->button(QDialogButtonBox::Ok)->click();
                });
            // Once scartata, the row no longer matches "inviata" and leaves the list. The last two
            // messages are still the question about 4 and the outcome for 4.
            QCOMPARE(Valori(f, FRegistro::Numero), QStringList());
            QVERIFY(dialoghi->mostrati.size() >= 2);
            const QString domanda = dialoghi->mostrati.at(dialoghi->mostrati.size() - 2).testo;
            QVERIFY2(domanda.contains("La comunicazione 4 è stata scartata"), qPrintable(domanda));
            QVERIFY2(dialoghi->mostrati.last().testo.startsWith("Comunicazione 4: "),
                     qPrintable(dialoghi->mostrati.last().testo));
        });
        RecordSet righe =
            db->c().Apri("SELECT ADACO, ADACOT FROM DANA WHERE OCOD=? AND APROG=1", {A});
        // The beneficiary row of A, APROG 1, ends with ADACO and ADACOT both "1", which
        // concatenate into the expected "11".
        QCOMPARE(righe.Campo(0).toString() + righe.Campo(1).toString(), QString("11"));
    }

    // Segnata inviata e poi scartata dalla finestra, con i suoi dialoghi: un dato rifiutato
    // lascia il dialogo aperto; le righe della scartata tornano nella prossima comunicazione.
    void invioEdEsito_data() { Prova::RighePerMotore(); }
    void invioEdEsito() {
        QFETCH(QString, motore);
        Prepara(motore);
        QTemporaryDir cartella;
        CreaConUnaRiga(cartella);
        // Today in the dd/MM/yyyy form that both the dialog and the Inviata column use.
        const QString oggi = QDate::currentDate().toString("dd/MM/yyyy");
        DalMenu([&](FRegistro* f) {
            QCOMPARE(f->Testo(0, FRegistro::Numero), "4");
            auto abilitati = [f] {
                return QList<bool>{Figlio<QPushButton>(f, "SegnaInviata")->isEnabled(),
                                   Figlio<QPushButton>(f, "Esito")->isEnabled(),
                                   Figlio<QPushButton>(f, "Riseleziona")->isEnabled()};
            };
            // A freshly created, completata communication allows only SegnaInviata.
            QCOMPARE(abilitati(), (QList<bool>{true, false, false}));
            ApriEUsa<DialogoInvio>(
                [f] { Figlio<QPushButton>(f, "SegnaInviata")->click(); },
                [&](DialogoInvio* d) {
                    QLineEdit* data = Figlio<QLineEdit>(d, "Data");
                    QLineEdit* protocollo = Figlio<QLineEdit>(d, "Protocollo");
                    QCOMPARE(data->text(), oggi);
                    SopraIlRegistro(d, f);
                    // The protocol field must be wide enough for its whole placeholder.
                    QVERIFY(protocollo->width() > protocollo->fontMetrics().horizontalAdvance(
                                                      protocollo->placeholderText()));
                    // Ogni rifiuto riporta il fuoco al suo campo; quel che è scritto resta;
                    // la data si controlla prima del protocollo.
                    auto ok = Figlio<QDialogButtonBox>(d, "Bottoni")->button(QDialogButtonBox::Ok);
                    // Focus is moved to Nota before OK, so the focusWidget check proves that the
                    // rejection moved focus back to the offending field.
                    const auto rifiuto = [&](const QString& dataScritta, const QString& motivo,
                                             QLineEdit* campo) {
                        data->setText(dataScritta);
                        Figlio<QLineEdit>(d, "Nota")->setFocus();
                        ok->click();
                        QVERIFY(d->isVisible());
                        QVERIFY2(dialoghi->mostrati.last().testo.contains(motivo),
                                 qPrintable(dialoghi->mostrati.last().testo));
                        QCOMPARE(d->focusWidget(), campo);
                        QCOMPARE(data->text(), dataScritta);
                    };
                    // With a valid date and an empty protocol, the protocol is blamed. With
                    // tomorrow's date the date is blamed although the protocol is still empty,
                    // which proves the order. 31/02/2009 is not a real date.
                    rifiuto(oggi, "Indicare il protocollo della ricevuta dell'invio.", protocollo);
                    rifiuto(QDate::currentDate().addDays(1).toString("dd/MM/yyyy"), "è nel futuro",
                            data);
                    rifiuto("31/02/2009", "non è valida", data);
                    data->setText(oggi);
                    QTest::keyClicks(protocollo, "17020112345");
                    Figlio<QComboBox>(d, "Canale")->setCurrentText("FILEINTERNET");
                    ok->click();
                    // Only a valid date and a protocol let OK close the dialog.
                    QVERIFY(!d->isVisible());
                });
            QCOMPARE(f->Testo(0, FRegistro::Stato), "inviata");
            QCOMPARE(f->Testo(0, FRegistro::Inviata), oggi);
            QCOMPARE(f->Testo(0, FRegistro::Protocollo), "17020112345");
            // Once the communication is sent, Esito becomes available as well.
            QCOMPARE(abilitati(), (QList<bool>{true, true, false}));

            dialoghi->Rispondi(Risposta::Si); // "Includerle ora?"
            ApriEUsa<DialogoEsito>(
                [f] { Figlio<QPushButton>(f, "Esito")->click(); },
                [&](DialogoEsito* d) {
                    SopraIlRegistro(d, f);
                    Figlio<QComboBox>(d, "Esito")->setCurrentText("scartata");
                    Figlio<QDialogButtonBox>(d, "Bottoni")->button(QDialogButtonBox::Ok)->click();
                });
            QCOMPARE(f->Testo(0, FRegistro::Stato), "scartata");
            // After scartata, SegnaInviata is off while Esito and Riseleziona are on. The notice
            // appears, and the last message reports one row included again.
            QCOMPARE(abilitati(), (QList<bool>{false, true, true}));
            QVERIFY(Figlio<QLabel>(f, "Avviso")->isVisible());
            QVERIFY(Figlio<QLabel>(f, "Avviso")
                        ->text()
                        .startsWith("La comunicazione 4 è stata scartata: la sua riga va inviata "
                                    "di nuovo come prima comunicazione"));
            QCOMPARE(dialoghi->mostrati.last().testo,
                     QString("Comunicazione 4: 1 riga inclusa di nuovo."));
            // The "scartata" state filter lists communication 4.
            Figlio<QComboBox>(f, "StatoScelto")->setCurrentText("scartata");
            QCOMPARE(Valori(f, FRegistro::Numero), (QStringList{"4"}));
            // La distinta resta quella della comunicazione creata.
            dialoghi->DaiFile(cartella.filePath("distinta.pdf"));
            Figlio<QPushButton>(f, "DistintaPdf")->click();
            QCOMPARE(dialoghi->mostrati.last().testo,
                     "Distinta salvata in " + cartella.filePath("distinta.pdf"));
        });
        RecordSet righe =
            db->c().Apri("SELECT ADACO, ADACOT, ADACOD FROM DANA WHERE OCOD=? AND APROG=1", {A});
        // After the rejection, the beneficiary row reads "1", "1" and "Prima Comunicazione".
        QCOMPARE(righe.Campo(0).toString() + righe.Campo(1).toString() + righe.Campo(2).toString(),
                 QString("11Prima Comunicazione"));
    }

    // Tutte le colonne, lo stato compreso, entrano in uno schermo da 1280×720 anche con un
    // percorso lungo e molte valute: il percorso si accorcia, il resto resta intero.
    void tutteLeColonneEntrano() {
        Prepara();
        fa->ImpostaSoggetto({});
        // Voce 2 gets a very long path and five currencies, the widest content the columns must
        // hold.
        db->c().Esegui(
            "UPDATE DCOM SET FILE = ?, TOTALI = ? WHERE IDREG = 2",
            {"/home/ufficio.contabilita/Documenti/Comunicazioni direttiva risparmio/archivio "
             "anni precedenti/" +
                 QString("CDR%1_2008_2.TXT").arg(B),
             "EUR 1.234.567,89; USD 20,00; GBP 3.000,00; CHF 12.345,00; SEK 1.000,00"});
        DalMenu([](FRegistro* f) {
            // The size hint must fit a 1280×720 screen.
            QVERIFY(f->sizeHint().width() <= 1280 && f->sizeHint().height() <= 720);
            auto* elenco = Figlio<QTreeView>(f, "Elenco");
            QVERIFY(f->minimumSizeHint().width() <= 1280);
            // At three widths, from the minimum hint up to 1366, Protocollo must end inside the
            // viewport with no horizontal scroll bar. Every column except File and Importi must
            // keep its full content width; those two are allowed to shrink.
            for (int larghezza : {f->minimumSizeHint().width(), 1280, 1366}) {
                f->resize(larghezza, 600);
                QApplication::processEvents();
                QHeaderView* h = elenco->header();
                const int destra = h->sectionViewportPosition(FRegistro::Protocollo) +
                                   h->sectionSize(FRegistro::Protocollo);
                QVERIFY2(
                    destra <= elenco->viewport()->width(),
                    qPrintable(QString("%1 > %2").arg(destra).arg(elenco->viewport()->width())));
                QVERIFY(!elenco->horizontalScrollBar()->isVisible());
                for (int c = 0; c < h->count(); ++c)
                    if (c != FRegistro::File && c != FRegistro::Importi)
                        QVERIFY2(h->sectionSize(c) >=
                                     static_cast<QAbstractItemView*>(elenco)->sizeHintForColumn(c),
                                 qPrintable(QString::number(c)));
            }
            // Quel che non entra è intero nel suggerimento.
            const QModelIndex importi = elenco->model()->index(1, FRegistro::Importi);
            QVERIFY(importi.data(Qt::ToolTipRole).toString().contains("SEK 1.000,00"));
        });
    }

    // Tutto con la tastiera: le frecce nell'elenco, Tab fino alla casella, Spazio la cambia.
    void tastiera() {
        Prepara();
        DalMenu([](FRegistro* f) {
            QVERIFY(QTest::qWaitForWindowActive(f));
            // On opening, the list has focus with row 0, voce 3, current. Down moves to voce 1 on
            // row 1.
            QCOMPARE(QApplication::focusWidget(), Figlio<QTreeView>(f, "Elenco"));
            QCOMPARE(Figlio<QTreeView>(f, "Elenco")->currentIndex().row(), 0);
            QTest::keyClick(Figlio<QTreeView>(f, "Elenco"), Qt::Key_Down);
            QCOMPARE(Figlio<QTreeView>(f, "Elenco")->currentIndex().row(), 1);
            QTest::keyClick(Figlio<QTreeView>(f, "Elenco"), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), Figlio<QCheckBox>(f, "Tutti"));
            QTest::keyClick(Figlio<QCheckBox>(f, "Tutti"), Qt::Key_Space);
            // Space toggles Tutti; voce 1 becomes row 2 and stays current.
            QCOMPARE(Valori(f, FRegistro::Numero), (QStringList{"3", "2", "1"}));
            // La voce che era corrente resta corrente.
            QCOMPARE(Figlio<QTreeView>(f, "Elenco")->currentIndex().row(), 2);
        });
    }

    void chiusura_data() {
        QTest::addColumn<bool>("suChiudi");
        QTest::addColumn<int>("tasto");
        // Three ways to close: Return on Chiudi, Return with focus in the list, and Escape. Each
        // must hide the window without showing any message.
        QTest::newRow("Invio su Chiudi") << true << int(Qt::Key_Return);
        QTest::newRow("Invio nell'elenco") << false << int(Qt::Key_Return);
        QTest::newRow("Esc") << false << int(Qt::Key_Escape);
    }
    void chiusura() {
        QFETCH(bool, suChiudi);
        QFETCH(int, tasto);
        Prepara();
        DalMenu([&](FRegistro* f) {
            QVERIFY(QTest::qWaitForWindowActive(f));
            // The cast gives both branches of the conditional a common QWidget pointer type.
            QWidget* dove = suChiudi ? static_cast<QWidget*>(Figlio<QPushButton>(f, "Chiudi"))
                                     : Figlio<QTreeView>(f, "Elenco");
            dove->setFocus();
            QTest::keyClick(dove, Qt::Key(tasto));
            QVERIFY(!f->isVisible());
        });
        QVERIFY(dialoghi->mostrati.isEmpty());
    }

    // Un errore del database è un messaggio: la finestra non si apre, o resta com'era.
    void erroreDelDatabase_data() { Prova::RighePerMotore(); }
    void erroreDelDatabase() {
        QFETCH(QString, motore);
        Prepara(motore);
        // With DCOM renamed, the menu shows a single error, no modal window remains and the main
        // window stays visible. The table is restored before the next step.
        RinominaRegistro("DCOM", "DCOM_VIA");
        fa->Menu("registro")->trigger();
        QCOMPARE(dialoghi->mostrati.size(), 1);
        QCOMPARE(dialoghi->mostrati.last().titolo, QString("Errore"));
        QVERIFY(dialoghi->mostrati.last().testo.startsWith(
            "Impossibile aprire il registro delle comunicazioni."));
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(fa->isVisible());
        RinominaRegistro("DCOM_VIA", "DCOM");

        DalMenu([&](FRegistro* f) {
            // Reading fails while the window is open. Tutti falls back to unchecked, the list
            // keeps A's voci 3 and 1, and after restoring the table a new click lists all three.
            RinominaRegistro("DCOM", "DCOM_VIA");
            Figlio<QCheckBox>(f, "Tutti")->click();
            QCOMPARE(dialoghi->mostrati.size(), 2);
            QVERIFY(dialoghi->mostrati.last().testo.startsWith(
                "Impossibile leggere il registro delle comunicazioni."));
            QVERIFY(!Figlio<QCheckBox>(f, "Tutti")->isChecked());
            QCOMPARE(Valori(f, FRegistro::Numero), (QStringList{"3", "1"}));
            QVERIFY(f->isVisible());
            RinominaRegistro("DCOM_VIA", "DCOM");
            Figlio<QCheckBox>(f, "Tutti")->click();
            QCOMPARE(Valori(f, FRegistro::Numero), (QStringList{"3", "2", "1"}));
        });
    }

    // La comunicazione creata da "CREA Com." è quella che il messaggio e il registro dicono.
    void dopoLaCreazione() {
        Prepara();
        InserisciBeneficiario(db->c(), A, 1);
        QTemporaryDir uscita;
        // The output path is primed for the file dialog that the creation asks for.
        const QString percorso = uscita.path() + "/nuova.TXT";
        dialoghi->DaiFile(percorso);
        // When a window opens, Crea runs on it if it is an FCrea. Any other window, or a failed
        // Crea, closes the window, so the test never waits on an open window.
        QuandoSiApre([](QWidget* finestra) {
            auto* crea = qobject_cast<FCrea*>(finestra);
            if (!crea || !crea->Crea())
                finestra->close();
        });
        fa->ClicTB2(Tasto::Crea);
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(dialoghi->mostrati.last().titolo, QString("Crea comunicazione"));
        // The message names registry number 4, the next id after the three rows written by
        // Prepara.
        QVERIFY2(dialoghi->mostrati.last().testo.contains("\n Registro comunicazioni n. 4\n"),
                 qPrintable(dialoghi->mostrati.last().testo));

        DalMenu([&](FRegistro* f) {
            // A's voci newest first: 4, 3, 1. The creation time is checked only for its format,
            // the year is last year, and File is the primed path.
            QCOMPARE(Valori(f, FRegistro::Numero), (QStringList{"4", "3", "1"}));
            const QStringList riga = Riga(f, 0);
            QVERIFY2(QRegularExpression("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d$")
                         .match(riga[FRegistro::Data])
                         .hasMatch(),
                     qPrintable(riga[FRegistro::Data]));
            QCOMPARE(riga.mid(FRegistro::Soggetto),
                     (QStringList{A, QString::number(QDate::currentDate().year() - 1), "1", "1",
                                  "0", "EUR 1.500,00", percorso, "completata", "", ""}));
        });
    }

    // La distinta di una comunicazione completata: anteprima di stampa e PDF; una voce
    // "in corso" non ne ha.
    void distinta() {
        Prepara();
        QTemporaryDir cartella;
        // One beneficiary with an accented name and an amount of 99.5, which the PDF must show as
        // "99,50".
        InserisciBeneficiario(db->c(), A, 1, {{"ACOG", "ÉTIENNE"}, {"DCIMPO", 99.5}});
        RichiestaComunicazione r;
        r.ocod = A;
        r.anno = "2008";
        r.percorso = cartella.filePath("CDR.TXT");
        r.fileLog = db->programma().Log();
        CreaComunicazione(db->c(), r);
        const QString pdf = cartella.filePath("distinta.pdf");
        // The PDF path is primed before the window opens; the DistintaPdf click below consumes it.
        dialoghi->DaiFile(pdf);
        DalMenu([&](FRegistro* f) {
            QCOMPARE(f->Testo(0, FRegistro::Stato), "completata");
            QVERIFY(Figlio<QPushButton>(f, "DistintaStampa")->isEnabled() &&
                    Figlio<QPushButton>(f, "DistintaPdf")->isEnabled());
            ApriEUsa<QPrintPreviewDialog>(
                [f] { Figlio<QPushButton>(f, "DistintaStampa")->click(); },
                [](QPrintPreviewDialog* anteprima) {
                    auto* pagine = anteprima->findChild<QPrintPreviewWidget*>();
                    QVERIFY(pagine);
                    // The print preview of one beneficiary fits on exactly one page.
                    QCOMPARE(pagine->pageCount(), 1);
                });
            Figlio<QPushButton>(f, "DistintaPdf")->click();
            // Both distinta buttons follow the current row and turn off on an "in corso" voce.
            QTest::keyClick(Figlio<QTreeView>(f, "Elenco"), Qt::Key_Down); // la voce 3, "in corso"
            QCOMPARE(f->Testo(1, FRegistro::Stato), "in corso");
            QVERIFY(!Figlio<QPushButton>(f, "DistintaStampa")->isEnabled() &&
                    !Figlio<QPushButton>(f, "DistintaPdf")->isEnabled());
        });
        // The preview shows no message, so the only message is the PDF save.
        QCOMPARE(dialoghi->mostrati.size(), 1);
        QCOMPARE(dialoghi->mostrati.at(0).testo, "Distinta salvata in " + pdf);
        // La comunicazione n. 1 del registro ha già dato gli identificativi fino a 1200.
        const QString testo = TestoDelPdf(pdf);
        // Voce 1 of A for 2008 has ULTIMO 1118 + 82 = 1200, so the new communication continues at
        // 1201, written as five digits after the subject and the year.
        QVERIFY2(testo.contains("Distinta della comunicazione n. 4 - anno 2008") &&
                     testo.contains(A + "-2008-01201") && testo.contains("ÉTIENNE") &&
                     testo.contains("99,50"),
                 qPrintable(testo));
    }
};

QTEST_MAIN(TestFRegistro)
#include "tst_fregistro.moc"
