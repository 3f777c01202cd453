/*
 * Shows the obligated subjects from the DOPE table in an upper list and edits the chosen one in a
 * lower detail panel that stays tied to the highlighted row. Highlight changes, clicks, Enter and
 * Esc all go through VaiAllEvidenziata and PuoLasciare, which offers to save unsaved edits before
 * the detail leaves its row, while domandaAperta blocks a second question while one is open.
 * Unsaved edits are found by comparing the fields with contenutoLetto, which SegnaComeLetto
 * records after every read or save. Saving runs Conferma, then Aggiorna (checks, code question,
 * write), then Lista, which reselects the saved code through daRiselezionare. Database steps run
 * through Protetta, and callers stop when it returns false.
 */
#include "fopc/fopc.h"

#include "base/errore.h"
#include "base/valori.h"
#include "dati/connessione.h"
#include "dati/recordset.h"
#include "interfaccia/campi.h"
#include "interfaccia/comuni.h"
#include "interfaccia/confine.h"
#include "interfaccia/contestofinestre.h"
#include "interfaccia/dialoghi.h"
#include "interfaccia/lista.h"
#include "interfaccia/listavista.h"
#include "interfaccia/moduli.h"
#include "interfaccia/seguidisposizione.h"
#include "regole/codicefiscale.h"
#include "scelte/aperture.h"
#include "soggetti/documenti.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

const QString TitoloDettaglio = " Dettaglio Soggetto obbligato ";
const QString Titolo = "Elenco Soggetti obbligati alla Comunicazione Direttiva Risparmio "
                       "(DL 18 Aprile 2005, N. 84)";

// The alias "Codice Fiscale" is the column name that CodiceEvidenziato and every SelezionaRiga
// call look up, so renaming it would break selection and highlighting throughout the window.
const QString QueryElenco = "SELECT DOPE.Ocod AS [Codice Fiscale], DOPE.ODES as [Ragione Sociale], "
                            "DOPE.OSCOM as [Comune], DOPE.OSIND AS [Indirizzo] FROM DOPE ORDER BY "
                            "DOPE.Odes";

} // namespace

// daRiselezionare is kept until the first Selezione, which highlights that code instead of
// whatever row the list starts on.
FOPC::FOPC(ContestoFinestre& contesto, const QString& riselezionare, QWidget* padre)
    : FinestraArchivio(contesto, padre), daRiselezionare(riselezionare) {
    setObjectName("FOPC");
    setWindowTitle(Titolo);
    setAttribute(Qt::WA_DeleteOnClose);
    // The widgets must exist before the splitter takes the list and CreaDettaglio lays them out.
    // Collega runs last because it connects to all of them, including the list's selection model.
    CreaCampi();
    auto* divisore = new QSplitter(Qt::Vertical, this);
    divisore->addWidget(elencoSoggetti);
    divisore->addWidget(CreaDettaglio());
    divisore->setStretchFactor(0, 1);
    SeguiDivisore(divisore);
    (new QVBoxLayout(this))->addWidget(divisore);
    PreparaCampi(this);
    Collega();
}

// The comuni are loaded only once per context. Lista then reads the rows, highlights one and fills
// the detail.
void FOPC::Carica() {
    if (!ctx.ComuniCaricati())
        ctx.CaricaComuni();
    emit ImpostaTB2(StatoBarra::Soggetti);
    Lista();
    // Con dei soggetti il fuoco va all'elenco: frecce per scegliere, Invio per i beneficiari.
    if (elencoSoggetti->Righe() > 0)
        elencoSoggetti->setFocus();
}

// Returns whatever AzioneProtetta returns; every caller here treats false as a failed step and
// stops.
bool FOPC::Protetta(const QString& cosa, const std::function<void()>& azione) {
    return AzioneProtetta(ctx, this, cosa, azione);
}

void FOPC::CreaCampi() {
    // The list's rows and selection are the source of CodiceEvidenziato; the detail below follows
    // them.
    elencoSoggetti = new ListaVista(this);
    elencoSoggetti->setObjectName("LVOpe");
    riquadroDettaglio = new QGroupBox(TitoloDettaglio, this);
    riquadroDettaglio->setObjectName("dettaglio");
    casellaCodice = Casella("topiva", 16, riquadroDettaglio);
    // Un codice fiscale o una partita IVA hanno solo lettere e cifre.
    casellaCodice->setValidator(
        new QRegularExpressionValidator(QRegularExpression("[A-Za-z0-9]*"), casellaCodice));
    bottoneLeggiCodiceFiscale = Pulsante("Rs3", "Ricerca", riquadroDettaglio);
    opzioneNonFisica = new QRadioButton("PNF", riquadroDettaglio);
    opzioneNonFisica->setObjectName("o1");
    opzioneFisica = new QRadioButton("PF", riquadroDettaglio);
    opzioneFisica->setObjectName("o2");
    // Both type panels share one place in the grid; MostraTipo picks which page is visible.
    riquadriTipo = new QStackedWidget(riquadroDettaglio);
    riquadroNonFisica = new QGroupBox(riquadriTipo);
    riquadroNonFisica->setObjectName("FPNF");
    casellaRagioneSociale = Casella("torag", 70, riquadroNonFisica);
    riquadroFisica = new QGroupBox(riquadriTipo);
    riquadroFisica->setObjectName("FPF");
    casellaCognome = Casella("vOCOG", 35, riquadroFisica);
    casellaNome = Casella("vONOME", 35, riquadroFisica);
    casellaDataNascita = Casella("vONDT", 26, riquadroFisica);
    bottoneCalendario = Pulsante("rdata", "Calendario ", riquadroFisica);
    casellaComuneNascita = Casella("vONCOM", 35, riquadroFisica);
    casellaProvinciaNascita = Casella("vONPRO", 2, riquadroFisica);
    casellaStatoNascita = Casella("vONSTA", 2, riquadroFisica);
    ricercaStatoNascita = Pulsante("rStato2", "Ricerca", riquadroFisica);
    casellaIndirizzoSede = Casella("vOSIND", 70, riquadroDettaglio);
    casellaComuneSede = Casella("vOSCOM", 35, riquadroDettaglio);
    casellaProvinciaSede = Casella("vOSPRO", 2, riquadroDettaglio);
    casellaCapSede = Casella("vOSCAP", 9, riquadroDettaglio);
    casellaStatoSede = Casella("vOSSTA", 2, riquadroDettaglio);
    ricercaStatoSede = Pulsante("rSTATO", "Ricerca", riquadroDettaglio);
    casellinaOpzione =
        new QCheckBox("Soggetto che ha effettuato l'opzione asi sensi dell'art. 1, co. 4, "
                      "D.Leg. 84/2005",
                      riquadroDettaglio);
    casellinaOpzione->setObjectName("vOOPZ");
    casellaCognomeReferente = Casella("vTCOG", 35, riquadroDettaglio);
    casellaNomeReferente = Casella("vTNOME", 35, riquadroDettaglio);
    casellaEmailReferente = Casella("vTEMAIL", 100, riquadroDettaglio);
    bottoneConferma = Pulsante("Cmd_Conferma", "Conferma", riquadroDettaglio);
    bottoneAnnulla = Pulsante("Cmd_Annulla", "Annulla", riquadroDettaglio);
    bottoneAnnulla->setToolTip("Lascia le modifiche e torna al soggetto evidenziato (Esc)");
}

QWidget* FOPC::CreaDettaglio() {
    auto* pnf = new QGridLayout(riquadroNonFisica);
    Riga(pnf, 0, "Ragione Sociale", casellaRagioneSociale);
    // La ragione sociale in alto: lo spazio che resta è quello delle righe della persona fisica.
    pnf->setRowStretch(1, 1);
    auto* pf = new QGridLayout(riquadroFisica);
    Riga(pf, 0, "Cognome", casellaCognome);
    Riga(pf, 0, "Nome", casellaNome, 2, 3);
    Riga(pf, 1, "Data di nascita", casellaDataNascita);
    pf->addWidget(bottoneCalendario, 1, 2);
    Riga(pf, 2, "Comune di nascita", casellaComuneNascita);
    Riga(pf, 2, "Prov.", casellaProvinciaNascita, 2);
    Riga(pf, 2, "Stato", casellaStatoNascita, 4);
    pf->addWidget(ricercaStatoNascita, 2, 6);

    auto* g = new QGridLayout(riquadroDettaglio);
    Riga(g, 0, "Codice Fiscale ", casellaCodice);
    g->addWidget(bottoneLeggiCodiceFiscale, 0, 2);
    auto* tipo = new QHBoxLayout;
    tipo->addWidget(new QLabel("Tipo "));
    tipo->addWidget(opzioneNonFisica);
    tipo->addWidget(opzioneFisica);
    tipo->addStretch();
    g->addLayout(tipo, 0, 3, 1, 4);
    riquadriTipo->addWidget(riquadroNonFisica);
    riquadriTipo->addWidget(riquadroFisica);
    // The stack spans grid rows 1 and 2 and nine columns, so the sede fields below keep their
    // columns whichever page is shown.
    g->addWidget(riquadriTipo, 1, 0, 2, 9);
    Riga(g, 3, "Indirizzo", casellaIndirizzoSede, 0, 3);
    Riga(g, 4, "Comune", casellaComuneSede);
    Riga(g, 4, "Prov.", casellaProvinciaSede, 2);
    Riga(g, 4, "Cap", casellaCapSede, 4);
    Riga(g, 4, "Stato", casellaStatoSede, 6);
    g->addWidget(ricercaStatoSede, 4, 8);
    Riga(g, 5, "Opzione:", casellinaOpzione, 0, 7);
    g->addWidget(new QLabel("Persona da contattare in caso di problemi relativi alla "
                            "trasmissione:"),
                 6, 0, 1, 8);
    Riga(g, 7, "Cognome", casellaCognomeReferente);
    Riga(g, 7, "Nome", casellaNomeReferente, 2, 3);
    Riga(g, 8, "Indirizzo Email", casellaEmailReferente, 0, 5);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addWidget(bottoneConferma);
    pulsanti->addWidget(bottoneAnnulla);
    g->addLayout(pulsanti, 8, 7, 1, 2);
    return riquadroDettaglio;
}

void FOPC::Collega() {
    // Il dettaglio segue l'evidenza, comunque si muova (frecce, pagine, lettere, clic). In
    // coda: la domanda e il ritorno dell'evidenza vengono dopo il lavoro della lista.
    connect(elencoSoggetti->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &FOPC::SeguiEvidenza, Qt::QueuedConnection);
    // Dopo "Aggiungi" anche un clic sulla riga evidenziata la mostra di nuovo.
    connect(elencoSoggetti, &QAbstractItemView::clicked, this, [this] {
        // This acts only when the highlighted row is the row the detail belongs to but the detail
        // does not show that row's subject. After Aggiungi, codiceLetto is empty, so a click on
        // row "X" compares "X" with "" and reloads it. Clicks that change the row are left to
        // currentRowChanged.
        const QString evidenziato = CodiceEvidenziato();
        if (evidenziato == rigaDelDettaglio && evidenziato != codiceLetto.value_or(QString()))
            VaiAllEvidenziata();
    });
    // Double-click and Enter on the list both lead to ApriBeneficiari.
    connect(elencoSoggetti, &QAbstractItemView::doubleClicked, this, &FOPC::ApriBeneficiari);
    // The list needs the filter for Enter and Esc, since it has no field of its own.
    elencoSoggetti->installEventFilter(this);
    connect(opzioneNonFisica, &QRadioButton::toggled, this, &FOPC::MostraTipo);
    connect(opzioneFisica, &QRadioButton::toggled, this, &FOPC::MostraTipo);
    connect(bottoneLeggiCodiceFiscale, &QPushButton::clicked, this, [this] {
        Protetta("Impossibile leggere i dati del codice fiscale.",
                 [this] { LeggiCodiceFiscale(); });
    });
    connect(bottoneCalendario, &QPushButton::clicked, this, [this] {
        ApriCalendario(casellaDataNascita);
        casellaDataNascita->setFocus();
    });
    connect(ricercaStatoSede, &QPushButton::clicked, this, [this] {
        Ricerca(ctx, casellaStatoSede, "STA");
        casellaStatoSede->setFocus();
    });
    connect(ricercaStatoNascita, &QPushButton::clicked, this, [this] {
        Ricerca(ctx, casellaStatoNascita, "STA");
        casellaStatoNascita->setFocus();
    });
    connect(bottoneConferma, &QPushButton::clicked, this, [this] {
        emit ImpostaTB2(StatoBarra::Libera);
        Conferma();
    });
    connect(bottoneAnnulla, &QPushButton::clicked, this, &FOPC::AnnullaModifiche);
    // Each completion fills the fields in the order comune, provincia, cap, stato. Birth has no
    // cap field, so its slot is nullptr.
    new CompletamentoComune(
        ctx.RsComuni(), CasellaComune::SedeLegale,
        {casellaComuneSede, casellaProvinciaSede, casellaCapSede, casellaStatoSede});
    new CompletamentoComune(
        ctx.RsComuni(), CasellaComune::Nascita,
        {casellaComuneNascita, casellaProvinciaNascita, nullptr, casellaStatoNascita});
    // These two fields get the filter for their focus-out clean-up.
    casellaCodice->installEventFilter(this);
    casellaDataNascita->installEventFilter(this);
    // Invio in un campo del dettaglio conferma, come il pulsante predefinito.
    for (QWidget* campo : riquadroDettaglio->findChildren<QWidget*>())
        if (qobject_cast<QLineEdit*>(campo) || qobject_cast<QAbstractButton*>(campo))
            campo->installEventFilter(this);
    // Ogni cambiamento del dettaglio aggiorna il segno delle modifiche nel titolo.
    SeguiCampi({riquadroDettaglio}, this, [this] { MostraModifiche(); });
}

// Order matters. Esc is handled first for every filtered object. The list keeps only Enter and
// returns false for other keys, so the view still moves with arrows and letters. Enter in the
// detail then goes to InvioNelDettaglio. Focus-out clean-up returns false, so the field still
// receives the event.
bool FOPC::eventFilter(QObject* oggetto, QEvent* evento) {
    // Esc, nell'elenco o nel dettaglio, annulla le modifiche come il pulsante "Annulla".
    if (evento->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(evento)->key() == Qt::Key_Escape) {
        AnnullaModifiche();
        return true;
    }
    // Invio sul soggetto scelto apre i suoi beneficiari, come il doppio clic.
    if (oggetto == elencoSoggetti && evento->type() == QEvent::KeyPress) {
        const int tasto = static_cast<QKeyEvent*>(evento)->key();
        if (tasto == Qt::Key_Return || tasto == Qt::Key_Enter) {
            ApriBeneficiari();
            return true;
        }
        return false;
    }
    if (oggetto != elencoSoggetti && InvioNelDettaglio(oggetto, evento, bottoneConferma))
        return true;
    if (evento->type() == QEvent::FocusOut && UscitaDalCampo(evento)) {
        // Leaving the code field turns "abc123 " into "ABC123".
        if (oggetto == casellaCodice)
            casellaCodice->setText(casellaCodice->text().toUpper().trimmed());
        else if (oggetto == casellaDataNascita && !casellaDataNascita->text().trimmed().isEmpty())
            ControllaCampoData(ctx, casellaDataNascita);
    }
    return false;
}

void FOPC::Lista() {
    // The query has no parameters. Selezione then picks the row and fills the detail.
    RiempiLista(ctx.Db(), {QueryElenco, {}}, elencoSoggetti);
    Selezione();
}

// Se il soggetto scelto non si legge, la lista torna sul soggetto che il dettaglio mostra.
bool FOPC::SelezioneProtetta() {
    // Selezione moves rigaDelDettaglio and the highlight to the new code before the read can fail.
    // The copy taken here lets the current subject, the highlight and rigaDelDettaglio all be put
    // back.
    const SoggettoCorrente prima = corrente;
    if (Protetta("Impossibile leggere il soggetto obbligato scelto.", [this] { Selezione(); }))
        return true;
    ImpostaCorrente(prima);
    SelezionaRiga(elencoSoggetti, prima.codice, "Codice Fiscale");
    rigaDelDettaglio = prima.codice;
    return false;
}

QString FOPC::CodiceEvidenziato() const {
    // With no highlighted row the selection is empty and value(0) gives "".
    return LeggiSelezione(elencoSoggetti, {"Codice Fiscale"}).value(0);
}

// Returns true only when the detail has moved to the highlighted row and the read succeeded.
bool FOPC::VaiAllEvidenziata() {
    // Il rilascio del clic può arrivare mentre la domanda è aperta: decide quella.
    if (domandaAperta)
        return false;
    const QString scelto = CodiceEvidenziato();
    // Staying puts the highlight back. The queued currentRowChanged this causes finds the code
    // equal to rigaDelDettaglio, so SeguiEvidenza does nothing.
    if (!PuoLasciare()) {
        SelezionaRiga(elencoSoggetti, rigaDelDettaglio, "Codice Fiscale");
        return false;
    }
    // Dopo un salvataggio l'elenco è stato riletto: l'evidenza torna sulla riga scelta.
    SelezionaRiga(elencoSoggetti, scelto, "Codice Fiscale");
    return SelezioneProtetta();
}

void FOPC::SeguiEvidenza() {
    // Highlight moves that the code makes back to rigaDelDettaglio are ignored here, so no reload
    // or question follows them.
    if (CodiceEvidenziato() != rigaDelDettaglio)
        VaiAllEvidenziata();
}

// La finestra principale chiude questa e apre i beneficiari del soggetto evidenziato.
void FOPC::ApriBeneficiari() {
    // If the detail already shows the highlighted subject, the signal goes out at once. Otherwise
    // the detail first moves there, and the signal is sent only if the move and read succeeded.
    if (CodiceEvidenziato() == codiceLetto.value_or(QString()) || VaiAllEvidenziata())
        emit ClicTB1(2);
}

void FOPC::Selezione() {
    QString codice;
    // A pending code takes precedence once and is then cleared, so later rereads follow the
    // highlight.
    if (!daRiselezionare.isEmpty()) {
        codice = daRiselezionare;
        SelezionaRiga(elencoSoggetti, codice, "Codice Fiscale");
        daRiselezionare.clear();
    } else {
        codice = CodiceEvidenziato();
        SelezionaRiga(elencoSoggetti, codice, "Codice Fiscale");
    }
    rigaDelDettaglio = codice;
    Dettaglio(codice);
}

void FOPC::Dettaglio(const QString& codice) {
    const std::optional<Soggetto> soggetto = LeggiSoggetto(ctx.Db(), codice);
    // When no subject is read, the detail becomes a blank new subject and the current subject is
    // emptied, so the rest of the program sees none.
    if (!soggetto) {
        Nuovo();
        casellaCodice->setEnabled(true);
        ImpostaCorrente({});
        return;
    }
    MostraSoggetto(*soggetto);
    // Il soggetto corrente è quello letto, non il testo delle caselle.
    ImpostaCorrente({soggetto->OCOD, NomeDelSoggetto(*soggetto)});
}

void FOPC::MostraSoggetto(const Soggetto& s) {
    // codiceLetto is set before the fields, and SegnaComeLetto at the end takes the filled fields
    // as the baseline, so filling them here does not count as an edit.
    codiceLetto = s.OCOD;
    casellaRagioneSociale->setText(s.ORAG);
    casellaCodice->setText(s.OCOD);
    casellinaOpzione->setChecked(s.OOPZ == 1);
    casellaNomeReferente->setText(s.Tnome);
    casellaCognomeReferente->setText(s.TCOG);
    casellaEmailReferente->setText(s.TEMAIL);
    casellaComuneSede->setText(s.OSCOM);
    casellaProvinciaSede->setText(s.OSPRO);
    casellaIndirizzoSede->setText(s.OSIND);
    casellaCapSede->setText(s.OScap);
    casellaStatoSede->setText(s.OSsta);
    MostraDescrizione(ctx, casellaStatoSede, "STA");
    // OSTP equal to "0" selects the physical-person page and fills the name and birth fields. Any
    // other value selects the non-physical page and disables the code field.
    if (s.OSTP == "0") {
        casellaCognome->setText(s.OCOG);
        casellaNome->setText(s.ONOME);
        casellaDataNascita->setText(TestoData(s.ONDT));
        casellaComuneNascita->setText(s.ONCOM);
        casellaProvinciaNascita->setText(s.ONPRO);
        casellaStatoNascita->setText(s.ONSTA);
        MostraDescrizione(ctx, casellaStatoNascita, "STA");
        opzioneFisica->setChecked(true);
    } else {
        opzioneNonFisica->setChecked(true);
        casellaCodice->setEnabled(false);
    }
    MostraTipo();
    SegnaComeLetto();
}

const ModelloLista* FOPC::ElencoMostrato() const {
    return elencoSoggetti->modello();
}

void FOPC::ImpostaCorrente(const SoggettoCorrente& soggetto) {
    corrente = soggetto;
    emit SoggettoScelto(corrente);
}

void FOPC::MostraTipo() {
    // Both radio buttons call this on toggled, so one change runs it twice; both runs read the
    // same checked state.
    riquadriTipo->setCurrentWidget(opzioneFisica->isChecked() ? riquadroFisica : riquadroNonFisica);
}

QStringList FOPC::Contenuto() const {
    return ValoriDeiCampi({riquadroDettaglio});
}

// Quello che il dettaglio mostra ora è quello letto (o salvato): nessuna modifica.
void FOPC::SegnaComeLetto() {
    // After an Aggiorna this happens after the uppercasing, so the saved text is the baseline.
    contenutoLetto = Contenuto();
    MostraModifiche();
}

bool FOPC::HaModifiche() const {
    // The comparison is by content: typing a letter and deleting it again leaves no edit.
    return Contenuto() != contenutoLetto;
}

void FOPC::MostraModifiche() {
    // Il segno sta nel titolo del dettaglio: quello della finestra va sugli elenchi stampati.
    riquadroDettaglio->setTitle(HaModifiche() ? TitoloDettaglio + "* " : TitoloDettaglio);
}

QString FOPC::NomeInDomanda() const {
    // Examples: after Aggiungi the question says "nuovo soggetto". A read subject with a blank
    // name is named by its code.
    if (!codiceLetto)
        return "nuovo soggetto";
    return "soggetto " +
           (corrente.nome.trimmed().isEmpty() ? *codiceLetto : corrente.nome.trimmed());
}

bool FOPC::PuoLasciare() {
    if (!HaModifiche())
        return true;
    // While the question is open, a click release or a queued row change can reach here; refusing
    // keeps the user's answer the only decision.
    if (domandaAperta)
        return false;
    domandaAperta = true;
    const Risposta risposta = Messaggi(ctx).ChiediSalvataggio(
        this, "Richiesta conferma", "Salvare le modifiche al " + NomeInDomanda() + "?");
    domandaAperta = false;
    switch (risposta) {
    case Risposta::Si:
        Conferma();
        // DatiValidi is true only when Aggiorna saved everything, so a refused or failed save
        // keeps the user on the detail.
        return DatiValidi;
    case Risposta::No:
        return true;
    case Risposta::Annulla:
        break;
    }
    return false;
}

void FOPC::AnnullaModifiche() {
    if (!PuoLasciare())
        return;
    // The detail is read again from the database for the row it belongs to, replacing the edits
    // that "No" let go. Without edits it simply rereads.
    SelezionaRiga(elencoSoggetti, rigaDelDettaglio, "Codice Fiscale");
    SelezioneProtetta();
    emit ImpostaTB2(StatoBarra::Soggetti);
}

void FOPC::LeggiCodiceFiscale() {
    // The code is decoded only for a physical person with a code typed. When nothing can be
    // decoded, the fields stay as they are.
    if (casellaCodice->text().trimmed().isEmpty() || !opzioneFisica->isChecked())
        return;
    casellaCodice->setText(casellaCodice->text().toUpper());
    const auto dati = DatiDaCodiceFiscale(casellaCodice->text(), ctx.Db());
    if (!dati)
        return;
    casellaDataNascita->setText(dati->data);
    // Nato all'estero: nessun comune italiano; lo stato è quello del codice, se è noto.
    if (dati->comuneTrovato || dati->estero) {
        casellaComuneNascita->setText(dati->comune);
        casellaProvinciaNascita->setText(dati->provincia);
    }
    // Date and stato are always overwritten; comune and provincia only as the condition above
    // allows.
    casellaStatoNascita->setText(dati->stato);
    MostraDescrizione(ctx, casellaStatoNascita, "STA");
}

void FOPC::Aggiungi() {
    if (PuoLasciare())
        Nuovo();
}

void FOPC::Nuovo() {
    // Without codiceLetto, a save adds a subject and CodiceAccettato asks about a code that is not
    // valid. rigaDelDettaglio stays on the row of before.
    codiceLetto.reset();
    PulisciCampi(this);
    // Un soggetto nuovo parte come non persona fisica: cornice e regole coincidono.
    opzioneNonFisica->setChecked(true);
    MostraTipo();
    casellaCodice->setEnabled(true);
    casellaCodice->setFocus();
    // The blank form becomes the baseline, so a new empty detail has no edits to save.
    SegnaComeLetto();
}

void FOPC::Conferma() {
    // Nothing is reread when Aggiorna failed or refused the data. Saving the code in
    // daRiselezionare makes Lista's Selezione return to the saved subject.
    if (!Protetta("Il soggetto obbligato non è stato salvato.", [this] { Aggiorna(); }) ||
        !DatiValidi)
        return;
    daRiselezionare = corrente.codice;
    Protetta("Il soggetto obbligato è stato salvato, ma l'elenco non si è potuto rileggere.",
             [this] { Lista(); });
}

SchedaSoggetto FOPC::Scheda() const {
    SchedaSoggetto s;
    s.codice = casellaCodice->text();
    s.pnf = opzioneNonFisica->isChecked();
    s.ragioneSociale = casellaRagioneSociale->text();
    s.cognome = casellaCognome->text();
    s.nome = casellaNome->text();
    s.dataNascita = casellaDataNascita->text();
    s.comuneNascita = casellaComuneNascita->text();
    s.provinciaNascita = casellaProvinciaNascita->text();
    s.statoNascita = casellaStatoNascita->text();
    s.indirizzo = casellaIndirizzoSede->text();
    s.comune = casellaComuneSede->text();
    s.provincia = casellaProvinciaSede->text();
    s.cap = casellaCapSede->text();
    s.stato = casellaStatoSede->text();
    s.opzione = casellinaOpzione->isChecked();
    s.contattoCognome = casellaCognomeReferente->text();
    s.contattoNome = casellaNomeReferente->text();
    s.email = casellaEmailReferente->text();
    return s;
}

void FOPC::Aggiorna() {
    // Every line edit in the window, the email included, is uppercased and its leading spaces are
    // dropped before the checks read it.
    for (QLineEdit* c : findChildren<QLineEdit*>())
        c->setText(SenzaSpaziIniziali(c->text().toUpper()));
    // Set first, so any early return below leaves it false for Conferma and PuoLasciare.
    DatiValidi = false;
    const SchedaSoggetto scheda = Scheda();
    // Prima le regole e il codice di un altro soggetto, poi la domanda sul codice.
    if (!Accettato(ControllaSoggetto(scheda)) ||
        !Accettato(ControllaCodiceLibero(ctx.Db(), scheda.codice, codiceLetto)) ||
        !CodiceAccettato(scheda.codice) ||
        !Accettato(SalvaSoggetto(ctx.Db(), SoggettoDaScheda(scheda), codiceLetto)))
        return;
    // From now on the saved code is the read code, so later saves do not ask about it again.
    codiceLetto = scheda.codice;
    ImpostaCorrente({scheda.codice, NomeDelSoggetto(SoggettoDaScheda(scheda))});
    SegnaComeLetto();
    DatiValidi = true;
}

// Un esito non valido si mostra sul suo campo.
bool FOPC::Accettato(const EsitoControllo& esito) {
    // The field is found by object name, which is why the detail's widgets carry names.
    if (!esito.valido)
        SegnalaErrore(ctx, findChild<QWidget*>(esito.campo), esito.messaggio);
    return esito.valido;
}

// Un codice scritto ora (soggetto nuovo o codice cambiato) che non è un codice fiscale né
// una partita IVA si salva solo se l'utente lo vuole; altrimenti il dettaglio resta com'è,
// con il fuoco sul codice. Il codice del soggetto letto non si può correggere sul posto
// (il codice cambiato aggiunge un soggetto): salvarlo non chiede nulla.
bool FOPC::CodiceAccettato(const QString& codice) {
    // An empty codiceLetto never equals the code, so a new subject is accepted only if it is valid
    // or confirmed. The default answer is No.
    if (codice == codiceLetto || CodiceFiscaleValido(codice) ||
        Messaggi(ctx).Chiedi(this, "Richiesta conferma",
                             "Il codice fiscale " + codice +
                                 " non risulta valido. Salvare comunque?",
                             Icona::Domanda, Risposta::No) == Risposta::Si)
        return true;
    casellaCodice->setFocus();
    return false;
}

namespace {

// La seconda domanda, con il numero dei documenti che se ne vanno con il soggetto.
QString DomandaEliminazione(int documenti) {
    QString testo = "Con questa Eliminazione verranno cancellate TUTTI I BENEFICIARI E "
                    "TUTTE LE COMUNICAZIONI di questo intermediario.";
    // Examples: 0 documents adds no sentence, 1 uses the singular, 5 adds "Saranno eliminati anche
    // 5 documenti."
    if (documenti == 1)
        testo += " Sarà eliminato anche 1 documento.";
    else if (documenti > 1)
        testo += QString(" Saranno eliminati anche %1 documenti.").arg(documenti);
    return testo + " Confermi?";
}

} // namespace

void FOPC::Elimina() {
    // Si elimina solo il soggetto che il dettaglio mostra: dopo "Aggiungi" il soggetto
    // corrente di prima non è più sullo schermo.
    if (corrente.Vuoto() || casellaCodice->text() != corrente.codice) {
        Messaggi(ctx).Informa(this, "VELTA",
                              "Nessun soggetto obbligato da eliminare: sceglierlo nell'elenco.",
                              Icona::Informazione);
        return;
    }
    const QString titolo = "Richiesta conferma";
    if (Messaggi(ctx).Chiedi(this, titolo, "Confermi l'Eliminazione di questo Soggetto Obbligato?",
                             Icona::Informazione, Risposta::No) != Risposta::Si)
        return;
    // The count is read under Protetta between the two questions; if it fails, nothing is deleted.
    int documenti = 0;
    if (!Protetta("Il soggetto obbligato non è stato eliminato.",
                  [&] { documenti = ContaDocumenti(ctx.Db(), corrente.codice); }))
        return;
    if (Messaggi(ctx).Chiedi(this, titolo, DomandaEliminazione(documenti), Icona::Informazione,
                             Risposta::No) != Risposta::Si)
        return;
    if (!Protetta("Il soggetto obbligato non è stato eliminato.",
                  [this] { EliminaSoggetto(ctx.Db(), corrente.codice); }))
        return;
    // The current subject is cleared before the reread, so even a failed reread leaves no window
    // pointing to the deleted subject.
    ImpostaCorrente({});
    Protetta("Il soggetto obbligato è stato eliminato, ma l'elenco non si è potuto rileggere.",
             [this] { Lista(); });
}
