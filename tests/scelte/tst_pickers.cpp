/*
 * Drives the two pickers the way a user would: FTAB, the lookup dialog over DTAB rows, and FCale,
 * the calendar dialog. Widgets are found by object name through Figlio, keys and clicks go through
 * QTest, and outcomes are read from result(), Scelta() and DataScelta. Ricerca and ApriCalendario
 * are called from a QLineEdit, with QuandoSiApre supplying the steps to perform in the dialog that
 * opens. Before each test, init builds a new SQLite database and context and fills DTAB with four
 * currencies (VAL) and three countries (STA).
 */
#include "interfaccia/contestofinestre.h"
#include "interfaccia/lista.h"
#include "interfaccia/listavista.h"
#include "interfaccia/twips.h"
#include "scelte/aperture.h"
#include "scelte/fcale.h"
#include "scelte/ftab.h"
#include "supporto/bancadatiprova.h"
#include "supporto/dialoghiprova.h"
#include "supporto/figlio.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

const OpzioniCreazione SenzaRiferimenti{false, false};

// Column 1 of each row, the column titled "Codice", in the order the list shows them.
QStringList Codici(const FTAB& f) {
    QStringList codici;
    for (int r = 0; r < Figlio<ListaVista>(&f, "ListV")->Righe(); ++r)
        codici << Figlio<ListaVista>(&f, "ListV")->Testo(r, 1);
    return codici;
}

// Le celle dei giorni, da G0 a G36.
QList<QLabel*> Celle(const FCale& c) {
    QList<QLabel*> celle;
    // 37 cells: a 31-day month starting on Sunday, the seventh column (index 6), ends exactly at
    // cell 36.
    for (int i = 0; i < 37; ++i)
        celle << Figlio<QLabel>(&c, QString("G%1").arg(i));
    return celle;
}

QStringList Giorni(const FCale& c) {
    QStringList giorni;
    for (QLabel* cella : Celle(c))
        giorni << cella->text();
    return giorni;
}

// Le celle da "da" a "a" numerate da 1, le altre vuote.
QStringList Mese(int da, int giorni) {
    QStringList celle(37);
    for (int i = 0; i < giorni; ++i)
        celle[da + i] = QString::number(i + 1);
    return celle;
}

// Index of the cell showing that day, or -1 if the month has no such day, e.g. 29 in February
// 2009.
int Cella(const FCale& c, int giorno) {
    const QList<QLabel*> celle = Celle(c);
    for (int i = 0; i < celle.size(); ++i)
        if (celle[i]->text() == QString::number(giorno))
            return i;
    return -1;
}

} // namespace

class TestPickers : public QObject {
    Q_OBJECT
    std::unique_ptr<BancaDatiProva> db;
    std::unique_ptr<ContestoFinestre> ctx;

private slots:
    void init() {
        // init runs before every test, so each one starts from the same seven DTAB rows.
        db = std::make_unique<BancaDatiProva>("sqlite", &SenzaRiferimenti);
        ctx = db->NuovoContesto();
        db->c().Esegui("INSERT INTO DTAB (TIPO, COD, DES) VALUES ('VAL', 'EUR', 'EURO'), "
                       "('VAL', 'USD', 'DOLLARO USA'), ('VAL', 'CHF', 'FRANCO SVIZZERO'), "
                       "('VAL', 'GBP', 'STERLINA BRITANNICA'), ('STA', 'IT', 'ITALIA'), "
                       "('STA', 'DE', 'GERMANIA'), ('STA', 'GB', 'REGNO UNITO')");
    }
    void cleanup() {
        // The context is dropped before the database it was made from.
        ctx.reset();
        db.reset();
    }

    void ricercaNelleValute() {
        // An unknown table type gives an empty title.
        QCOMPARE(PreparaRicerca("VAL").titolo, QString(" Tabella Valute "));
        QVERIFY(PreparaRicerca("XYZ").titolo.isEmpty());
        FTAB f(*ctx);
        f.ImpostaQuery(PreparaRicerca("VAL").query);
        f.show();
        f.Lista();
        // The order is the one the VAL query returns, not insertion or alphabetical order.
        QCOMPARE(Codici(f), (QStringList{"USD", "EUR", "CHF", "GBP"}));
        QCOMPARE(Figlio<ListaVista>(&f, "ListV")->Titolo(1), QString("Codice"));

        // Searching with an empty field keeps all four rows.
        QTest::mouseClick(Figlio<QPushButton>(&f, "BCerca"), Qt::LeftButton);
        QCOMPARE(Figlio<ListaVista>(&f, "ListV")->Righe(), 4);
        QTest::keyClicks(Figlio<QLineEdit>(&f, "ricerca"), "ster");
        // "ster" matches STERLINA BRITANNICA in the description, ignoring case.
        QTest::mouseClick(Figlio<QPushButton>(&f, "BCerca"), Qt::LeftButton);
        QCOMPARE(Codici(f), QStringList{"GBP"});
        QCOMPARE(Figlio<QLineEdit>(&f, "ricerca")->text(), QString("ster"));
        // Cancelling the search restores the four rows and clears the field.
        QTest::mouseClick(Figlio<QPushButton>(&f, "BAnnullaCerca"), Qt::LeftButton);
        QCOMPARE(Figlio<ListaVista>(&f, "ListV")->Righe(), 4);
        QVERIFY(Figlio<QLineEdit>(&f, "ricerca")->text().isEmpty());
    }

    void ricercaAncheNeiCodici() {
        FTAB f(*ctx);
        f.ImpostaQuery(PreparaRicerca("STA").query);
        f.show();
        f.Lista();
        // "it" matches code IT and the description REGNO UNITO, which contains "IT"; GERMANIA does
        // not. Return in the field runs the search.
        QTest::keyClicks(Figlio<QLineEdit>(&f, "ricerca"), "it");
        QTest::keyClick(Figlio<QLineEdit>(&f, "ricerca"), Qt::Key_Return);
        QCOMPARE(Codici(f), (QStringList{"IT", "GB"}));
    }

    void sceltaConInvioESpazio_data() {
        QTest::addColumn<int>("tasto");
        QTest::addColumn<bool>("sulPulsante");
        QTest::newRow("Invio nella lista") << int(Qt::Key_Return) << false;
        QTest::newRow("Spazio nella lista") << int(Qt::Key_Space) << false;
        QTest::newRow("Spazio su Chiudi") << int(Qt::Key_Space) << true;
    }
    void sceltaConInvioESpazio() {
        QFETCH(int, tasto);
        QFETCH(bool, sulPulsante);
        FTAB f(*ctx);
        f.ImpostaQuery(PreparaRicerca("VAL").query);
        f.show();
        f.Lista();
        // All three rows expect the first row, USD, to be chosen and the dialog accepted.
        QWidget* bersaglio = sulPulsante
                                 ? static_cast<QWidget*>(Figlio<QPushButton>(&f, "BAnnulla"))
                                 : Figlio<ListaVista>(&f, "ListV");
        QTest::keyClick(bersaglio, Qt::Key(tasto));
        QCOMPARE(f.result(), int(QDialog::Accepted));
        QCOMPARE((QStringList{f.Scelta().codice, f.Scelta().descrizione}),
                 (QStringList{"USD", "DOLLARO USA"}));
    }

    void chiusureSenzaScelta_data() {
        QTest::addColumn<QString>("modo");
        QTest::newRow("Esc") << "esc";
        QTest::newRow("Chiudi") << "chiudi";
        QTest::newRow("sfondo") << "sfondo";
    }
    void chiusureSenzaScelta() {
        QFETCH(QString, modo);
        FTAB f(*ctx);
        f.ImpostaQuery(PreparaRicerca("VAL").query);
        f.show();
        f.Lista();
        if (modo == "esc")
            QTest::keyClick(Figlio<ListaVista>(&f, "ListV"), Qt::Key_Escape);
        else if (modo == "chiudi")
            QTest::mouseClick(Figlio<QPushButton>(&f, "BAnnulla"), Qt::LeftButton);
        else
            QTest::mouseClick(&f, Qt::LeftButton, {}, QPoint(2, f.height() - 2));
        QVERIFY(!f.isVisible());
        QCOMPARE(f.result(), int(QDialog::Rejected));
        QVERIFY(f.Scelta().codice.isEmpty());
    }

    // Le lettere scritte nella lista vanno alla prima riga il cui codice o la cui descrizione
    // comincia con loro; "<" è Backspace, "|" una pausa che fa ricominciare.
    void ricercaRapida_data() {
        QTest::addColumn<QString>("scritto");
        QTest::addColumn<QString>("scelto");
        QTest::newRow("codice") << "de"
                                << "DE";
        QTest::newRow("descrizione") << "ger"
                                     << "DE";
        QTest::newRow("codice o descrizione della prima riga") << "d"
                                                               << "DK";
        QTest::newRow("maiuscole e accenti") << "EIR"
                                             << "IE";
        QTest::newRow("lettera accentata scritta") << QString::fromUtf8("curaç") << "CW";
        QTest::newRow("con lo spazio") << "regno u"
                                       << "GB";
        QTest::newRow("lettera senza righe ignorata") << "dex"
                                                      << "DE";
        QTest::newRow("Backspace") << "dk<e"
                                   << "DE";
        QTest::newRow("Backspace fino a vuoto") << "it<<"
                                                << "IT";
        QTest::newRow("senza pausa si continua") << "di"
                                                 << "DK";
        QTest::newRow("dopo la pausa si ricomincia") << "d|i"
                                                     << "IT";
    }
    void ricercaRapida() {
        QFETCH(QString, scritto);
        // CW and IE carry accented descriptions, bound as parameters, to test matching that
        // ignores accents.
        db->c().Esegui("INSERT INTO DTAB (TIPO, COD, DES) VALUES ('STA', 'AT', 'AUSTRIA'), "
                       "('STA', 'DK', 'DANIMARCA'), ('STA', 'CW', ?), ('STA', 'IE', ?)",
                       {QString::fromUtf8("CURAÇAO"), QString::fromUtf8("ÉIRE")});
        FTAB f(*ctx);
        f.ImpostaQuery(PreparaRicerca("STA").query);
        f.show();
        f.Lista();
        auto* lista = Figlio<ListaVista>(&f, "ListV");
        QCOMPARE(Codici(f).first(), QString("AT"));
        lista->setFocus();
        for (QChar c : scritto) {
            // Waits until the typing timer stops, so the next letter starts a new search.
            if (c == '|')
                QTRY_VERIFY(!Figlio<QTimer>(&f, "pausaDigitazione")->isActive());
            else if (c == '<')
                QTest::keyClick(lista, Qt::Key_Backspace);
            else if (c == ' ')
                QTest::keyClick(lista, Qt::Key_Space);
            else
                QTest::sendKeyEvent(QTest::Click, lista, Qt::Key_unknown, QString(c), {});
        }
        QVERIFY(f.isVisible());
        QTest::keyClick(lista, Qt::Key_Return);
        QCOMPARE(f.result(), int(QDialog::Accepted));
        QTEST(f.Scelta().codice, "scelto");
    }

    void ricercaSenzaRigheNonSceglie() {
        FTAB f(*ctx);
        f.ImpostaQuery(PreparaRicerca("VAL").query);
        f.show();
        f.Lista();
        QTest::keyClicks(Figlio<QLineEdit>(&f, "ricerca"), "ZZZ");
        QTest::mouseClick(Figlio<QPushButton>(&f, "BCerca"), Qt::LeftButton);
        QCOMPARE(Figlio<ListaVista>(&f, "ListV")->Righe(), 0);
        // Return on an empty list chooses nothing, so Scelta stays empty.
        QTest::keyClick(Figlio<ListaVista>(&f, "ListV"), Qt::Key_Return);
        QCOMPARE((QStringList{f.Scelta().codice, f.Scelta().descrizione}), (QStringList{"", ""}));
    }

    void ricercaDaUnCampo() {
        QLineEdit campo("XX");
        campo.setToolTip("prima");
        campo.show();
        // The function given to QuandoSiApre receives the dialog that Ricerca opens and drives it:
        // it picks row 1 of the STA list and presses Return.
        QuandoSiApre([](QWidget* finestra) {
            auto* f = qobject_cast<FTAB*>(finestra);
            QVERIFY(f);
            QCOMPARE(Figlio<QLineEdit>(f, "vtabella")->text(),
                     QString(" Tabella Stati (Tutto il Mondo)"));
            Figlio<ListaVista>(f, "ListV")
                ->setCurrentIndex(Figlio<ListaVista>(f, "ListV")->model()->index(1, 0));
            QTest::keyClick(Figlio<ListaVista>(f, "ListV"), Qt::Key_Return);
        });
        Ricerca(*ctx, &campo, "STA");
        // Ricerca writes the chosen code into the field and its description into the tooltip.
        QCOMPARE(campo.text(), QString("IT"));
        QCOMPARE(campo.toolTip(), QString("ITALIA"));

        QuandoSiApre([](QWidget* f) { QTest::keyClick(f, Qt::Key_Escape); });
        // Escape leaves both the text and the tooltip as they were.
        Ricerca(*ctx, &campo, "VAL");
        QCOMPARE(campo.text(), QString("IT"));
        QCOMPARE(campo.toolTip(), QString("ITALIA"));

        // Un errore del database lascia il campo com'era, lo dice e non apre la ricerca.
        DialoghiProva dialoghi(*ctx);
        ctx->Db().Esegui("DROP TABLE DTAB");
        Ricerca(*ctx, &campo, "VAL");
        QCOMPARE(campo.text(), QString("IT"));
        QCOMPARE(dialoghi.mostrati.size(), 1);
        QVERIFY2(dialoghi.mostrati.first().testo.contains("manca la tabella DTAB"),
                 qPrintable(dialoghi.mostrati.first().testo));
    }

    // Solo un clic sullo sfondo chiude: le etichette e la lista no.
    void clicSullEtichettaNonChiude() {
        FTAB f(*ctx);
        f.ImpostaQuery(PreparaRicerca("VAL").query);
        f.show();
        f.Lista();
        // Clicks on a label and on the read-only title field must not count as clicks on the
        // background.
        QTest::mouseClick(Figlio<QLabel>(&f, "Label2"), Qt::LeftButton);
        QTest::mouseClick(Figlio<QLineEdit>(&f, "vtabella"), Qt::LeftButton);
        QVERIFY(f.isVisible());
    }

    void calendarioAllApertura() {
        // 31 March 2009 is the opening date, so the frame (CellaCornice) starts on the 31st, cell
        // 36.
        FCale c(nullptr, QDate(2009, 3, 31));
        c.show();
        QCOMPARE(Figlio<QLabel>(&c, "lblMESE")->text(), QString("Marzo"));
        QCOMPARE(Figlio<QLabel>(&c, "lblANNO")->text(), QString("2009"));
        QStringList iniziali;
        for (int i = 0; i < 7; ++i)
            iniziali << Figlio<QLabel>(&c, QString("GL%1").arg(i))->text();
        QCOMPARE(iniziali, (QStringList{"L", "M", "M", "G", "V", "S", "D"}));
        QCOMPARE(Figlio<QListWidget>(&c, "lstMESI")->count(), 12);
        QCOMPARE(Figlio<QListWidget>(&c, "lstMESI")->item(0)->text(), QString("Gennaio"));
        // The month list starts hidden.
        QVERIFY(!Figlio<QListWidget>(&c, "lstMESI")->isVisible());
        // Marzo 2009 comincia di domenica: celle da 6 a 36.
        QCOMPARE(Giorni(c), Mese(6, 31));
        QCOMPARE(c.CellaCornice(), 36);
        QVERIFY(c.DataScelta.isEmpty());

        // Aprile ha 30 giorni: la cornice sta sulla cella vuota dopo l'ultimo.
        QTest::mouseClick(Figlio<QToolButton>(&c, "Command3"), Qt::LeftButton);
        QCOMPARE(Figlio<QLabel>(&c, "lblMESE")->text(), QString("Aprile"));
        QCOMPARE(Giorni(c), Mese(2, 30));
        QCOMPARE(c.CellaCornice(), 32);
        QVERIFY(Figlio<QLabel>(&c, QString("G%1").arg(32))->text().isEmpty());
    }

    void nomeDelMeseIntero_data() {
        QTest::addColumn<int>("mese");
        QTest::addColumn<QString>("nome");
        const QStringList nomi{"Gennaio",   "Febbraio", "Marzo",    "Aprile",
                               "Maggio",    "Giugno",   "Luglio",   "Agosto",
                               "Settembre", "Ottobre",  "Novembre", "Dicembre"};
        // One row per month, so each name is checked separately.
        for (int m = 1; m <= 12; ++m)
            QTest::newRow(qPrintable(nomi.at(m - 1))) << m << nomi.at(m - 1);
    }
    void nomeDelMeseIntero() {
        QFETCH(int, mese);
        QFETCH(QString, nome);
        FCale c(nullptr, QDate(2009, mese, 1));
        c.show();
        QCOMPARE(Figlio<QLabel>(&c, "lblMESE")->text(), nome);
        const int testo = Figlio<QLabel>(&c, "lblMESE")->fontMetrics().horizontalAdvance(nome);
        const int posto = Figlio<QLabel>(&c, "lblMESE")->contentsRect().width();
        // The whole month name fits in the label, with no cropping.
        QVERIFY2(testo <= posto, qPrintable(QString("%1 su %2 pixel").arg(testo).arg(posto)));
    }

    // Al centro dello schermo anche se si apre da una finestra in un angolo; mai più piccolo
    // della misura in twip e con le sette colonne dei giorni uguali.
    void misureDelCalendario() {
        // A small parent near the top-left corner, to show that FCale centres on the screen and
        // not on the parent.
        QWidget padre;
        padre.setGeometry(10, 10, 200, 150);
        padre.show();
        FCale c(&padre, QDate(2009, 9, 15));
        c.show();
        const QPoint centro = c.screen()->availableGeometry().center();
        const QPoint scarto = c.geometry().center() - centro;
        // Allows 2 pixels of rounding in the centring.
        QVERIFY2(qAbs(scarto.x()) <= 2 && qAbs(scarto.y()) <= 2,
                 qPrintable(QString("scarto %1, %2").arg(scarto.x()).arg(scarto.y())));
        // Minimum size in twips converted to pixels for this widget's screen.
        QVERIFY(c.width() >= PixelDaTwips(3315, &c));
        QVERIFY(c.height() >= PixelDaTwips(3285, &c));
        // The seven columns of the first week have the same width as G0.
        for (int i = 1; i < 7; ++i)
            QCOMPARE(Figlio<QLabel>(&c, QString("G%1").arg(i))->width(),
                     Figlio<QLabel>(&c, QString("G%1").arg(0))->width());
    }

    // La lista si apre sotto il nome del mese con tutti i dodici mesi, dentro il calendario e
    // sopra la cornice del giorno, anche con un carattere grande.
    void listaDeiMesiIntera_data() {
        QTest::addColumn<int>("punti");
        QTest::newRow("carattere del programma") << 0;
        QTest::newRow("carattere grande") << 16;
    }
    void listaDeiMesiIntera() {
        QFETCH(int, punti);
        const QFont normale = QApplication::font();
        // Puts the application font back even when a check fails and the test returns early.
        const auto ripristina = qScopeGuard([&] { QApplication::setFont(normale); });
        if (punti) {
            QFont grande = normale;
            grande.setPointSize(punti);
            QApplication::setFont(grande);
        }
        // Il 15 settembre 2009 cade di martedì: la cornice finisce sotto la lista.
        FCale c(nullptr, QDate(2009, 9, 15));
        c.show();
        QTest::mouseClick(Figlio<QLabel>(&c, "lblMESE"), Qt::LeftButton);
        QVERIFY(Figlio<QListWidget>(&c, "lstMESI")->isVisible());
        // Changing the year while the list is open redraws the frame under it.
        c.ImpostaAnno(2010); // ridisegna la cornice a lista aperta
        QApplication::processEvents();

        QListWidget* l = Figlio<QListWidget>(&c, "lstMESI");
        // All twelve months are shown with no scroll bar, each fully inside the viewport.
        QVERIFY(!l->verticalScrollBar()->isVisible());
        for (int r = 0; r < 12; ++r)
            QVERIFY2(l->viewport()->rect().contains(l->visualItemRect(l->item(r))),
                     qPrintable(l->item(r)->text()));
        const QRect lista(l->mapTo(&c, QPoint()), l->size());
        const QRect nome(Figlio<QLabel>(&c, "lblMESE")->mapTo(&c, QPoint()),
                         Figlio<QLabel>(&c, "lblMESE")->size());
        QVERIFY(c.rect().contains(lista));
        QCOMPARE(lista.left(), nome.left());
        // The list sits inside the calendar, aligned left with the month name and just below it.
        QVERIFY(lista.top() > nome.bottom());

        const QRect cornice(Figlio<QFrame>(&c, "Shape1")->mapTo(&c, QPoint()),
                            Figlio<QFrame>(&c, "Shape1")->size());
        // The frame is visible and overlaps the list, so the pixel count below means something.
        QVERIFY(Figlio<QFrame>(&c, "Shape1")->isVisible() && lista.intersects(cornice));
        const QImage immagine = c.grab().toImage();
        const QRect sotto = lista.intersected(cornice);
        int puntiCornice = 0;
        // Counts pixels of the frame colour inside the overlap; zero means the list is painted
        // over the frame.
        for (int y = sotto.top(); y <= sotto.bottom(); ++y)
            for (int x = sotto.left(); x <= sotto.right(); ++x)
                puntiCornice += immagine.pixelColor(x, y) == QColor(128, 0, 0);
        QCOMPARE(puntiCornice, 0);
    }

    void mesiEAnni() {
        FCale c(nullptr, QDate(2009, 1, 15));
        c.show();
        QTest::mouseClick(Figlio<QToolButton>(&c, "Command2"), Qt::LeftButton);
        // Month and year packed into one number so a single comparison checks both: January 2009
        // back one month is 12 * 10000 + 2008.
        QCOMPARE(c.Mese() * 10000 + c.Anno(), 12 * 10000 + 2008);
        QTest::mouseClick(Figlio<QToolButton>(&c, "Command3"), Qt::LeftButton);
        QTest::mouseClick(Figlio<QToolButton>(&c, "Command3"), Qt::LeftButton);
        QCOMPARE(c.Mese(), 2);
        QCOMPARE(c.Anno(), 2009);
        // February 2009 has 28 days; setting the leap year 2008 brings back the 29th.
        QCOMPARE(Giorni(c).count(QString("28")), 1);
        QVERIFY(!Giorni(c).contains("29"));
        c.ImpostaAnno(2008);
        QVERIFY(Giorni(c).contains("29"));

        QTest::mouseClick(Figlio<QToolButton>(&c, "cmdMESI"), Qt::LeftButton);
        QVERIFY(Figlio<QListWidget>(&c, "lstMESI")->isVisible());
        // Clicking item 11 sets Dicembre and closes the list.
        QTest::mouseClick(Figlio<QListWidget>(&c, "lstMESI")->viewport(), Qt::LeftButton, {},
                          Figlio<QListWidget>(&c, "lstMESI")
                              ->visualItemRect(Figlio<QListWidget>(&c, "lstMESI")->item(11))
                              .center());
        QCOMPARE(Figlio<QLabel>(&c, "lblMESE")->text(), QString("Dicembre"));
        QVERIFY(!Figlio<QListWidget>(&c, "lstMESI")->isVisible());

        // La freccia in alto della barra aggiunge un anno.
        QTest::mouseClick(Figlio<QScrollBar>(&c, "VScroll1"), Qt::LeftButton, {},
                          QPoint(Figlio<QScrollBar>(&c, "VScroll1")->width() / 2, 2));
        QCOMPARE(c.Anno(), 2009);
        QTest::mouseClick(Figlio<QLabel>(&c, "lblANNO"), Qt::LeftButton);
        QCOMPARE(c.Anno(), 2009);
        c.ImpostaAnno(1987);
        // After the year is moved to 1987, a click on the year label brings back 2009, the opening
        // year, and leaves the month at 12.
        QTest::mouseClick(Figlio<QLabel>(&c, "lblANNO"), Qt::LeftButton);
        QCOMPARE(c.Anno(), 2009);
        QCOMPARE(c.Mese(), 12);
    }

    void limitiDegliAnni() {
        FCale c(nullptr, QDate(2009, 1, 15));
        c.show();
        // Years are clamped to 1500-2500: 1400 becomes 1500, and moving back from January 1500
        // stays there.
        c.ImpostaAnno(1400);
        QCOMPARE(c.Anno(), 1500);
        QTest::mouseClick(Figlio<QToolButton>(&c, "Command2"), Qt::LeftButton);
        QCOMPARE(c.Mese(), 1);
        QCOMPARE(c.Anno(), 1500);
        c.ImpostaAnno(2500);
        QTest::mouseClick(Figlio<QLabel>(&c, "lblMESE"), Qt::LeftButton);
        QTest::mouseClick(Figlio<QListWidget>(&c, "lstMESI")->viewport(), Qt::LeftButton, {},
                          Figlio<QListWidget>(&c, "lstMESI")
                              ->visualItemRect(Figlio<QListWidget>(&c, "lstMESI")->item(11))
                              .center());
        // Moving forward from December 2500 also stays put.
        QTest::mouseClick(Figlio<QToolButton>(&c, "Command3"), Qt::LeftButton);
        QCOMPARE(c.Mese(), 12);
        QCOMPARE(c.Anno(), 2500);
    }

    void sceltaDelGiorno() {
        FCale c(nullptr, QDate(2009, 3, 20));
        c.show();
        // A double-click on a day chooses it and accepts the dialog.
        QTest::mouseDClick(Figlio<QLabel>(&c, QString("G%1").arg(Cella(c, 5))), Qt::LeftButton);
        QCOMPARE(c.DataScelta, QString("05/03/2009"));
        QCOMPARE(c.result(), int(QDialog::Accepted));

        // Invio senza clic sceglie il giorno nella cornice.
        FCale invioSenzaClic(nullptr, QDate(2009, 3, 20));
        invioSenzaClic.show();
        // Return with no click chooses the opening day, the 20th.
        QTest::keyClick(Figlio<QWidget>(&invioSenzaClic, "pctCAL"), Qt::Key_Return);
        QCOMPARE(invioSenzaClic.DataScelta, QString("20/03/2009"));

        FCale invioDopoClic(nullptr, QDate(2009, 3, 20));
        invioDopoClic.show();
        QTest::mouseClick(Celle(invioDopoClic)[Cella(invioDopoClic, 10)], Qt::LeftButton);
        QCOMPARE(invioDopoClic.CellaCornice(), Cella(invioDopoClic, 10));
        // The clicked day stays chosen after moving to April: Space still gives 10/03/2009.
        QTest::mouseClick(Figlio<QToolButton>(&invioDopoClic, "Command3"), Qt::LeftButton);
        QTest::keyClick(Figlio<QWidget>(&invioDopoClic, "pctCAL"), Qt::Key_Space);
        QCOMPARE(invioDopoClic.DataScelta, QString("10/03/2009"));

        FCale esc(nullptr, QDate(2009, 3, 20));
        esc.show();
        QTest::mouseClick(Celle(esc)[Cella(esc, 10)], Qt::LeftButton);
        // Escape after a click still closes with no date and Rejected.
        QTest::keyClick(Figlio<QWidget>(&esc, "pctCAL"), Qt::Key_Escape);
        QVERIFY(esc.DataScelta.isEmpty());
        QCOMPARE(esc.result(), int(QDialog::Rejected));
    }

    // Dal giorno di partenza i tasti spostano la cornice; Invio sceglie il giorno incorniciato.
    void tastiDelCalendario_data() {
        QTest::addColumn<QDate>("da");
        QTest::addColumn<QList<int>>("tasti");
        QTest::addColumn<QString>("scelto");
        const QDate d(2009, 9, 15);
        // Modifier and key are combined into one int, so a row can hold Ctrl+PageUp;
        // tastiDelCalendario splits them again.
        const int ctrl = Qt::ControlModifier;
        QTest::newRow("nessuno") << d << QList<int>{} << "15/09/2009";
        QTest::newRow("destra") << d << QList<int>{Qt::Key_Right} << "16/09/2009";
        QTest::newRow("sinistra") << d << QList<int>{Qt::Key_Left} << "14/09/2009";
        QTest::newRow("su") << d << QList<int>{Qt::Key_Up} << "08/09/2009";
        QTest::newRow("giù") << d << QList<int>{Qt::Key_Down} << "22/09/2009";
        // Up moves back a week: 15 to 8 to 1 September, then 25 August.
        QTest::newRow("su nel mese prima")
            << d << QList<int>{Qt::Key_Up, Qt::Key_Up, Qt::Key_Up} << "25/08/2009";
        QTest::newRow("Pag su") << d << QList<int>{Qt::Key_PageUp} << "15/08/2009";
        QTest::newRow("Pag giù") << d << QList<int>{Qt::Key_PageDown} << "15/10/2009";
        QTest::newRow("Ctrl+Pag su") << d << QList<int>{ctrl | Qt::Key_PageUp} << "15/09/2008";
        QTest::newRow("Ctrl+Pag giù") << d << QList<int>{ctrl | Qt::Key_PageDown} << "15/09/2010";
        QTest::newRow("Inizio") << d << QList<int>{Qt::Key_Home} << "01/09/2009";
        QTest::newRow("Fine") << d << QList<int>{Qt::Key_End} << "30/09/2009";
        // Paging from 31 January goes to the last day of February, 28 in 2009.
        QTest::newRow("Pag giù dal 31 gennaio")
            << QDate(2009, 1, 31) << QList<int>{Qt::Key_PageDown} << "28/02/2009";
        QTest::newRow("Fine di febbraio bisestile")
            << QDate(2008, 2, 3) << QList<int>{Qt::Key_End} << "29/02/2008";
        QTest::newRow("destra all'ultimo dell'anno")
            << QDate(2009, 12, 31) << QList<int>{Qt::Key_Right} << "01/01/2010";
        // At the limits the keys do nothing: still 01/01/1500 and 31/12/2500.
        QTest::newRow("non prima del 1500")
            << QDate(1500, 1, 1) << QList<int>{Qt::Key_Left, ctrl | Qt::Key_PageUp} << "01/01/1500";
        QTest::newRow("non dopo il 2500")
            << QDate(2500, 12, 31) << QList<int>{Qt::Key_Down} << "31/12/2500";
    }
    void tastiDelCalendario() {
        QFETCH(QDate, da);
        QFETCH(QList<int>, tasti);
        QFETCH(QString, scelto);
        // The start day comes from the row's da, not from the other date.
        FCale c(nullptr, QDate(2020, 6, 10), da);
        c.show();
        for (int tasto : tasti) {
            const QKeyCombination combinazione = QKeyCombination::fromCombined(tasto);
            QTest::keyClick(Figlio<QWidget>(&c, "pctCAL"), combinazione.key(),
                            combinazione.keyboardModifiers());
        }
        // La cornice mostra il giorno che Invio sceglie.
        const QDate atteso = QDate::fromString(scelto, "dd/MM/yyyy");
        // The shown month and the framed cell must match the day Return then picks.
        QCOMPARE(c.Anno() * 100 + c.Mese(), atteso.year() * 100 + atteso.month());
        QCOMPARE(c.CellaCornice(), Cella(c, atteso.day()));
        QTest::keyClick(Figlio<QWidget>(&c, "pctCAL"), Qt::Key_Return);
        QCOMPARE(c.result(), int(QDialog::Accepted));
        QCOMPARE(c.DataScelta, scelto);
    }

    // Dopo un clic sulla barra dell'anno o sulla lista dei mesi i tasti vanno ancora al
    // calendario; Esc chiude senza data anche dopo gli spostamenti.
    void tastiDopoIClic() {
        FCale c(nullptr, QDate(2009, 3, 20));
        c.show();
        QVERIFY(QTest::qWaitForWindowActive(&c));
        // Up arrow of the year bar, then month item 4, Maggio: 20 March 2009 becomes 20 May 2010.
        QTest::mouseClick(Figlio<QScrollBar>(&c, "VScroll1"), Qt::LeftButton, {},
                          QPoint(Figlio<QScrollBar>(&c, "VScroll1")->width() / 2, 2));
        QTest::mouseClick(Figlio<QLabel>(&c, "lblMESE"), Qt::LeftButton);
        QListWidget* mesi = Figlio<QListWidget>(&c, "lstMESI");
        QTest::mouseClick(mesi->viewport(), Qt::LeftButton, {},
                          mesi->visualItemRect(mesi->item(4)).center());
        // Focus goes back to the calendar after clicks elsewhere, so Right moves the frame to the
        // 21st.
        QCOMPARE(QApplication::focusWidget(), Figlio<QWidget>(&c, "pctCAL"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QCOMPARE(c.CellaCornice(), Cella(c, 21));
        QCOMPARE(c.Mese(), 5);
        QCOMPARE(c.Anno(), 2010);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(c.result(), int(QDialog::Rejected));
        QVERIFY(c.DataScelta.isEmpty());
    }

    // Il calendario si apre sulla data del campo, se è valida; altrimenti su oggi.
    void calendarioDaUnCampo_data() {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QDate>("aperto");
        const QDate oggi = QDate::currentDate();
        QTest::newRow("data") << "01/01/2000" << QDate(2000, 1, 1);
        // Six digits are read as ddMMyy: 050370 opens on 5 March 1970.
        QTest::newRow("nascita di sei cifre") << "050370" << QDate(1970, 3, 5);
        QTest::newRow("vuoto") << "" << oggi;
        // 31 February does not exist, so the calendar opens on today, as for empty or non-date
        // text.
        QTest::newRow("data sbagliata") << "31/02/1970" << oggi;
        QTest::newRow("non una data") << "ABC" << oggi;
    }
    void calendarioDaUnCampo() {
        QFETCH(QString, campo);
        QFETCH(QDate, aperto);
        QLineEdit casella(campo);
        casella.show();
        QuandoSiApre([aperto](QWidget* finestra) {
            auto* c = qobject_cast<FCale*>(finestra);
            QVERIFY(c);
            QCOMPARE(c->Anno() * 100 + c->Mese(), aperto.year() * 100 + aperto.month());
            QCOMPARE(c->CellaCornice(), Cella(*c, aperto.day()));
            // Down then Return picks the day one week later, so the field should read aperto + 7
            // days.
            QTest::keyClick(Figlio<QWidget>(c, "pctCAL"), Qt::Key_Down);
            QTest::keyClick(Figlio<QWidget>(c, "pctCAL"), Qt::Key_Return);
        });
        ApriCalendario(&casella);
        QCOMPARE(casella.text(), aperto.addDays(7).toString("dd/MM/yyyy"));

        QuandoSiApre([](QWidget* finestra) {
            QTest::keyClick(Figlio<QWidget>(finestra, "pctCAL"), Qt::Key_Escape);
        });
        // Escape leaves the field at the date written by the first pick.
        ApriCalendario(&casella);
        QCOMPARE(casella.text(), aperto.addDays(7).toString("dd/MM/yyyy"));
    }
};

QTEST_MAIN(TestPickers)
#include "tst_pickers.moc"
