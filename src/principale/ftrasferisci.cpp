/*
 * A dialog that moves the archive to the server or from the server into a file. The caller builds
 * it, calls Prepara and runs exec only when Prepara returns true. Prepara stores in esame the
 * result of EsaminaTrasferimento, and Domanda and Conferma read it later. Conferma runs
 * Trasferisci through EseguiLavoro and routes its progress to Avanza. It then closes the dialog
 * with done, reports the result and may offer to switch this station to the server. Padre decides
 * which window messages appear over.
 */
#include "principale/ftrasferisci.h"
#include "interfaccia/moduli.h"

#include "avvio/cartellaprogramma.h"
#include "dati/connessione.h"
#include "interfaccia/confine.h"
#include "interfaccia/contestofinestre.h"
#include "interfaccia/dialoghi.h"
#include "interfaccia/twips.h"

#include "base/formati.h"
#include "interfaccia/dialogolavoro.h"
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>

#include <QLocale>
#include <QMap>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString TitoloFinestra = QStringLiteral("Trasferimento archivio");

// Formats counts through the locale that Italiano() returns.
QString Numero(qint64 n) {
    return Italiano().toString(n);
}

// Le tabelle dette come le conosce l'utente; una tabella nuova con il suo nome.
QString NomeTabella(const QString& tabella) {
    // Built once; value with the key as default shows an unknown table, say "XYZ", under its own
    // name "XYZ".
    static const QMap<QString, QString> nomi{
        {"DOPE", "Soggetti obbligati"},
        {"DANA", "Beneficiari"},
        {"DSTO", "Storico comunicazioni"},
        {"DTAB", "Tabella dei codici (stati, valute, contatori)"},
        {"T_COMUNI", "Comuni"},
        {"T_COMUNICF", "Comuni per codice catastale"},
        {"T_STATICF", "Stati per codice catastale"},
        {"DCOM", "Registro delle comunicazioni"},
        {"DCOMC", "Correzioni del registro"}};
    return nomi.value(tabella, tabella);
}

} // namespace

// ctx is kept by reference, so the dialog must not outlive the context.
FTrasferisci::FTrasferisci(ContestoFinestre& contesto, Verso direzione, QWidget* padre)
    : QDialog(padre), etichettaTitolo(new QLabel(this)), etichettaDescrizione(new QLabel(this)),
      barraAvanzamento(new QProgressBar(this)), etichettaAvanzamento(new QLabel(this)),
      bottoneTrasferisci(new QPushButton("&Trasferisci", this)),
      bottoneChiudi(new QPushButton("Chiudi", this)), ctx(contesto), verso(direzione) {
    setObjectName("FTrasferisci");
    // I nomi dei controlli di una volta, con cui li cercano le prove.
    Nomina({{etichettaTitolo, "Titolo"},
            {etichettaDescrizione, "Descrizione"},
            {barraAvanzamento, "Barra"},
            {etichettaAvanzamento, "Avanzamento"},
            {bottoneTrasferisci, "Btrasferisci"},
            {bottoneChiudi, "Bchiudi"}});
    setWindowTitle(TitoloFinestra);
    setMinimumWidth(PixelDaTwips(8500, this));
    QFont grassetto = etichettaTitolo->font();
    grassetto.setBold(true);
    etichettaTitolo->setFont(grassetto);
    etichettaTitolo->setAlignment(Qt::AlignCenter);
    etichettaTitolo->setText(verso == Verso::Server
                                 ? "TRASFERIMENTO DELL'ARCHIVIO AL SERVER"
                                 : "TRASFERIMENTO DELL'ARCHIVIO DAL SERVER A UN FILE");
    etichettaDescrizione->setWordWrap(true);
    // Progress is kept in thousandths, so the bar never has to hold row totals, which are qint64.
    barraAvanzamento->setRange(0, 1000);
    barraAvanzamento->setTextVisible(false);
    // The bar stays hidden until Conferma starts the work.
    barraAvanzamento->hide();

    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(bottoneTrasferisci);
    pulsanti->addWidget(bottoneChiudi);
    auto* v = new QVBoxLayout(this);
    v->addWidget(etichettaTitolo);
    v->addWidget(etichettaDescrizione);
    v->addStretch();
    v->addWidget(barraAvanzamento);
    v->addWidget(etichettaAvanzamento);
    v->addLayout(pulsanti);

    // Invio sul pulsante che ha il fuoco; all'apertura è "Chiudi": il lavoro vuole un clic.
    bottoneChiudi->setDefault(true);
    bottoneChiudi->setFocus();
    // The work starts only through the Conferma question, never straight from the click.
    connect(bottoneTrasferisci, &QPushButton::clicked, this, &FTrasferisci::Conferma);
    connect(bottoneChiudi, &QPushButton::clicked, this, &QDialog::reject);
}

void FTrasferisci::showEvent(QShowEvent* evento) {
    // Centred before the base showEvent, so the dialog does not first appear in another place.
    CentraSulloSchermo(this);
    QDialog::showEvent(evento);
}

// Prepara runs before exec, when the dialog is not yet visible, so its messages go over the
// parent; once shown they go over the dialog; with no parent, over the dialog itself.
QWidget* FTrasferisci::Padre() {
    return isVisible() || !parentWidget() ? this : parentWidget();
}

bool FTrasferisci::Prepara() {
    // Il file su cui il programma sta lavorando non si sostituisce sotto i suoi piedi.
    if (verso == Verso::File && ctx.Db().dialetto().motore() == Motore::SQLite) {
        Messaggi(ctx).Informa(
            Padre(), TitoloFinestra,
            "VELTA sta lavorando sul database di questa postazione: l'archivio del server si "
            "trasferisce in un file da una postazione che lavora sul server (TipoDb=S).",
            Icona::Informazione);
        return false;
    }
    const CartellaProgramma cartella(ctx.programma.cartella);
    // The wait cursor is restored on both outcomes, since AzioneProtetta reports failure by
    // returning false.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool esaminato = AzioneProtetta(ctx, Padre(), "Impossibile preparare il trasferimento.",
                                          [&] { esame = EsaminaTrasferimento(cartella, verso); });
    QApplication::restoreOverrideCursor();
    if (!esaminato)
        return false;
    QStringList righe;
    // One line per table, in the order of esame.righe.
    for (const auto& [tabella, quante] : esame.righe)
        righe << NomeTabella(tabella) + ": " + Numero(quante);
    QString testo = "Origine: " + esame.origine + "\nDestinazione: " + esame.destinazione +
                    "\n\nRighe da trasferire:\n" + righe.join("\n");
    // A non-empty presente means the destination already holds an archive, which Conferma will ask
    // Trasferisci to replace.
    if (!esame.presente.isEmpty())
        testo += "\n\nLa destinazione ha già un archivio (" + esame.presente +
                 "): il trasferimento lo SOSTITUISCE.";
    etichettaDescrizione->setText(testo);
    return true;
}

// Sums the rows of every table: for example 120 and 30 rows give "150 righe in 2 tabelle".
QString FTrasferisci::Domanda() const {
    qint64 totale = 0;
    for (const auto& [tabella, quante] : esame.righe)
        totale += quante;
    QString domanda = "Trasferire l'archivio (" + Numero(totale) + " righe in " +
                      Numero(esame.righe.size()) + " tabelle)?\n\nOrigine: " + esame.origine +
                      "\nDestinazione: " + esame.destinazione;
    if (!esame.presente.isEmpty())
        domanda +=
            "\n\nL'archivio che la destinazione ha già (" + esame.presente + ") sarà SOSTITUITO.";
    return domanda;
}

namespace {

// Sul filo del lavoro: la riga della tabella in corso va con l'avanzamento.
QString TestoAvanzamento(const AvanzamentoTrasferimento& a) {
    return NomeTabella(a.tabella) + ": " + Numero(a.copiate) + " di " + Numero(a.righeTabella) +
           " righe";
}

} // namespace

void FTrasferisci::Avanza(qint64 fatte, qint64 totale, const QString& testo) {
    // With fatte 250 and totale 1000 the bar reads 250 thousandths. With totale 0 the divisor
    // becomes 1, avoiding division by zero. The product is computed in qint64 before the int cast.
    barraAvanzamento->setValue(int(1000 * fatte / qMax<qint64>(totale, 1)));
    etichettaAvanzamento->setText(testo);
}

void FTrasferisci::Conferma() {
    // The default answer is No, so an accidental Enter does not start the transfer.
    if (Messaggi(ctx).Chiedi(Padre(), TitoloFinestra, Domanda(), Icona::Domanda, Risposta::No) !=
        Risposta::Si)
        return;
    barraAvanzamento->setValue(0);
    barraAvanzamento->show();
    // Both buttons stay disabled during the work, so it cannot be started twice or the dialog
    // closed halfway.
    bottoneTrasferisci->setEnabled(false);
    bottoneChiudi->setEnabled(false);
    EsitoTrasferimento esito;
    RichiestaLavoro lavoro;
    lavoro.titolo = TitoloFinestra;
    lavoro.testo = "Trasferimento dell'archivio in corso…";
    lavoro.cosa = "Il trasferimento dell'archivio non è riuscito.";
    lavoro.conConnessione = false; // il trasferimento apre da sé origine e destinazione
    lavoro.avanzamento = [this](qint64 fatte, qint64 totale, const QString& testo) {
        Avanza(fatte, totale, testo);
    };
    const CartellaProgramma cartella(ctx.programma.cartella);
    // Replacement is requested exactly when Prepara found an existing archive, matching what the
    // question said.
    const bool sostituisci = !esame.presente.isEmpty();
    // The lambda fills esito by reference; the Connessione pointer goes unused because
    // conConnessione is false.
    const bool riuscito = EseguiLavoro(ctx, this, lavoro, [&](Lavoro& l, Connessione*) {
        // Each progress step from Trasferisci carries the row text of the current table to the
        // work's progress, which lavoro.avanzamento passes on to Avanza.
        esito = Trasferisci(cartella, verso, sostituisci, [&l](const AvanzamentoTrasferimento& a) {
            l.Avanza(a.fatte, a.totale, TestoAvanzamento(a));
        });
    });
    // The dialog closes before the result is shown, so Padre then points to the parent window.
    done(riuscito ? QDialog::Accepted : QDialog::Rejected);
    if (!riuscito)
        return;
    Messaggi(ctx).Informa(
        Padre(), TitoloFinestra,
        "Archivio trasferito: " + Numero(esito.Righe()) + " righe in " +
            Numero(esito.tabelle.size()) +
            " tabelle, ognuna uguale all'originale.\nDestinazione: " + esito.destinazione,
        Icona::Informazione);
    // Offered only after a transfer to the server from a station that still works on its local
    // SQLite file.
    if (verso == Verso::Server && ctx.Db().dialetto().motore() == Motore::SQLite)
        ProponiServer();
}

// The default answer is Yes. The success message is shown only when AttivaServer has not failed
// inside AzioneProtetta.
void FTrasferisci::ProponiServer() {
    if (Messaggi(ctx).Chiedi(Padre(), TitoloFinestra,
                             "Da ora in poi questa postazione deve lavorare sul server?\n"
                             "La configurazione avrà TipoDb=S: vale dal prossimo avvio di VELTA.",
                             Icona::Domanda, Risposta::Si) != Risposta::Si)
        return;
    if (AzioneProtetta(ctx, Padre(), "Impossibile cambiare la configurazione.",
                       [this] { AttivaServer(CartellaProgramma(ctx.programma.cartella)); }))
        Messaggi(ctx).Informa(Padre(), TitoloFinestra,
                              "Configurazione cambiata: chiudere e riaprire VELTA per lavorare "
                              "sul server.",
                              Icona::Informazione);
}
