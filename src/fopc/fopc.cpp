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
#include "regole/codicefiscale.h"
#include "scelte/aperture.h"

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
#include <QVBoxLayout>

namespace {

const QString QueryLista = "SELECT DOPE.Ocod AS [Codice Fiscale], DOPE.ODES as [Ragione Sociale], "
                           "DOPE.OSCOM as [Comune], DOPE.OSIND AS [Indirizzo] FROM DOPE ORDER BY "
                           "DOPE.Odes";

} // namespace

FOPC::FOPC(ContestoFinestre& contesto, const QString& riselezionare, QWidget* padre)
    : FinestraArchivio(contesto, padre), daRiselezionare(riselezionare) {
    setObjectName("FOPC");
    setWindowTitle("Elenco Soggetti obbligati alla Comunicazione Direttiva Risparmio "
                   "(DL 18 Aprile 2005, N. 84)");
    setAttribute(Qt::WA_DeleteOnClose);
    CreaCampi();
    auto* divisore = new QSplitter(Qt::Vertical, this);
    divisore->addWidget(LVOpe);
    divisore->addWidget(CreaDettaglio());
    divisore->setStretchFactor(0, 1);
    (new QVBoxLayout(this))->addWidget(divisore);
    PreparaCampi(this);
    Collega();
}

void FOPC::Carica() {
    if (!ctx.ComuniCaricati())
        ctx.CaricaComuni();
    emit ImpostaTB2(StatoBarra::Soggetti);
    Lista();
    // Con dei soggetti il fuoco va all'elenco: frecce per scegliere, Invio per i beneficiari.
    if (LVOpe->Righe() > 0)
        LVOpe->setFocus();
}

bool FOPC::Protetta(const QString& cosa, const std::function<void()>& azione) {
    return AzioneProtetta(ctx, this, cosa, azione);
}

void FOPC::CreaCampi() {
    LVOpe = new ListaVista(this);
    LVOpe->setObjectName("LVOpe");
    dettaglio = new QGroupBox(" Dettaglio Soggetto obbligato ", this);
    topiva = Casella("topiva", 16, dettaglio);
    // Un codice fiscale o una partita IVA hanno solo lettere e cifre.
    topiva->setValidator(
        new QRegularExpressionValidator(QRegularExpression("[A-Za-z0-9]*"), topiva));
    Rs3 = Pulsante("Rs3", "Ricerca", dettaglio);
    o1 = new QRadioButton("PNF", dettaglio);
    o1->setObjectName("o1");
    o2 = new QRadioButton("PF", dettaglio);
    o2->setObjectName("o2");
    FPNF = new QGroupBox(dettaglio);
    FPNF->setObjectName("FPNF");
    torag = Casella("torag", 70, FPNF);
    FPF = new QGroupBox(dettaglio);
    FPF->setObjectName("FPF");
    vOCOG = Casella("vOCOG", 35, FPF);
    vONOME = Casella("vONOME", 35, FPF);
    vONDT = Casella("vONDT", 26, FPF);
    rdata = Pulsante("rdata", "Calendario ", FPF);
    vONCOM = Casella("vONCOM", 35, FPF);
    vONPRO = Casella("vONPRO", 2, FPF);
    vONSTA = Casella("vONSTA", 2, FPF);
    rStato2 = Pulsante("rStato2", "Ricerca", FPF);
    vOSIND = Casella("vOSIND", 70, dettaglio);
    vOSCOM = Casella("vOSCOM", 35, dettaglio);
    vOSPRO = Casella("vOSPRO", 2, dettaglio);
    vOSCAP = Casella("vOSCAP", 9, dettaglio);
    vOSSTA = Casella("vOSSTA", 2, dettaglio);
    rSTATO = Pulsante("rSTATO", "Ricerca", dettaglio);
    vOOPZ = new QCheckBox("Soggetto che ha effettuato l'opzione asi sensi dell'art. 1, co. 4, "
                          "D.Leg. 84/2005",
                          dettaglio);
    vOOPZ->setObjectName("vOOPZ");
    vTCOG = Casella("vTCOG", 35, dettaglio);
    vTNOME = Casella("vTNOME", 35, dettaglio);
    vTEMAIL = Casella("vTEMAIL", 100, dettaglio);
    Cmd_Conferma = Pulsante("Cmd_Conferma", "Conferma", dettaglio);
}

QWidget* FOPC::CreaDettaglio() {
    auto* pnf = new QGridLayout(FPNF);
    Riga(pnf, 0, "Ragione Sociale", torag);
    auto* pf = new QGridLayout(FPF);
    Riga(pf, 0, "Cognome", vOCOG);
    Riga(pf, 0, "Nome", vONOME, 2, 3);
    Riga(pf, 1, "Data di nascita", vONDT);
    pf->addWidget(rdata, 1, 2);
    Riga(pf, 2, "Comune di nascita", vONCOM);
    Riga(pf, 2, "Prov.", vONPRO, 2);
    Riga(pf, 2, "Stato", vONSTA, 4);
    pf->addWidget(rStato2, 2, 6);

    auto* g = new QGridLayout(dettaglio);
    Riga(g, 0, "Codice Fiscale ", topiva);
    g->addWidget(Rs3, 0, 2);
    auto* tipo = new QHBoxLayout;
    tipo->addWidget(new QLabel("Tipo "));
    tipo->addWidget(o1);
    tipo->addWidget(o2);
    tipo->addStretch();
    g->addLayout(tipo, 0, 3, 1, 4);
    g->addWidget(FPNF, 1, 0, 1, 8);
    g->addWidget(FPF, 2, 0, 1, 8);
    Riga(g, 3, "Indirizzo", vOSIND, 0, 3);
    Riga(g, 4, "Comune", vOSCOM);
    Riga(g, 4, "Prov.", vOSPRO, 2);
    Riga(g, 4, "Cap", vOSCAP, 4);
    Riga(g, 4, "Stato", vOSSTA, 6);
    g->addWidget(rSTATO, 4, 8);
    Riga(g, 5, "Opzione:", vOOPZ, 0, 7);
    g->addWidget(new QLabel("Persona da contattare in caso di problemi relativi alla "
                            "trasmissione:"),
                 6, 0, 1, 8);
    Riga(g, 7, "Cognome", vTCOG);
    Riga(g, 7, "Nome", vTNOME, 2, 3);
    Riga(g, 8, "Indirizzo Email", vTEMAIL, 0, 5);
    g->addWidget(Cmd_Conferma, 8, 7, 1, 2);
    return dettaglio;
}

void FOPC::Collega() {
    connect(LVOpe, &QAbstractItemView::clicked, this, &FOPC::SelezioneProtetta);
    connect(LVOpe, &QAbstractItemView::doubleClicked, this, [this] {
        // La finestra principale chiude questa e apre i beneficiari del soggetto.
        if (SelezioneProtetta())
            emit ClicTB1(2);
    });
    LVOpe->installEventFilter(this);
    connect(o1, &QRadioButton::toggled, this, &FOPC::MostraTipo);
    connect(o2, &QRadioButton::toggled, this, &FOPC::MostraTipo);
    connect(Rs3, &QPushButton::clicked, this, [this] {
        Protetta("Impossibile leggere i dati del codice fiscale.",
                 [this] { LeggiCodiceFiscale(); });
    });
    connect(rdata, &QPushButton::clicked, this, [this] {
        ApriCalendario(vONDT);
        vONDT->setFocus();
    });
    connect(rSTATO, &QPushButton::clicked, this, [this] {
        Ricerca(ctx, vOSSTA, "STA");
        vOSSTA->setFocus();
    });
    connect(rStato2, &QPushButton::clicked, this, [this] {
        Ricerca(ctx, vONSTA, "STA");
        vONSTA->setFocus();
    });
    connect(Cmd_Conferma, &QPushButton::clicked, this, [this] {
        emit ImpostaTB2(StatoBarra::Libera);
        Conferma();
    });
    new CompletamentoComune(ctx.RsComuni(), CasellaComune::SedeLegale,
                            {vOSCOM, vOSPRO, vOSCAP, vOSSTA});
    new CompletamentoComune(ctx.RsComuni(), CasellaComune::Nascita,
                            {vONCOM, vONPRO, nullptr, vONSTA});
    topiva->installEventFilter(this);
    vONDT->installEventFilter(this);
    // Invio in un campo del dettaglio conferma, come il pulsante predefinito.
    for (QWidget* campo : dettaglio->findChildren<QWidget*>())
        if (qobject_cast<QLineEdit*>(campo) || qobject_cast<QAbstractButton*>(campo))
            campo->installEventFilter(this);
}

bool FOPC::eventFilter(QObject* oggetto, QEvent* evento) {
    // Invio sul soggetto scelto apre i suoi beneficiari, come il doppio clic.
    if (oggetto == LVOpe && evento->type() == QEvent::KeyPress) {
        const int tasto = static_cast<QKeyEvent*>(evento)->key();
        if ((tasto == Qt::Key_Return || tasto == Qt::Key_Enter) && SelezioneProtetta()) {
            emit ClicTB1(2);
            return true;
        }
        return false;
    }
    if (oggetto == LVOpe && evento->type() == QEvent::KeyRelease) {
        const int tasto = static_cast<QKeyEvent*>(evento)->key();
        if (tasto == Qt::Key_Up || tasto == Qt::Key_Down)
            Protetta("Impossibile leggere il soggetto obbligato scelto.", [this] { Selezione(); });
        return false;
    }
    if (oggetto != LVOpe && InvioNelDettaglio(oggetto, evento, Cmd_Conferma))
        return true;
    if (evento->type() == QEvent::FocusOut && UscitaDalCampo(evento)) {
        if (oggetto == topiva)
            topiva->setText(topiva->text().toUpper().trimmed());
        else if (oggetto == vONDT && !vONDT->text().trimmed().isEmpty())
            ControllaCampoData(ctx, vONDT);
    }
    return false;
}

void FOPC::Lista() {
    ctx.liste.SqlLista = QueryLista;
    ctx.liste.ParametriLista.clear();
    RiempiLista(ctx, LVOpe);
    Selezione();
}

// Se il soggetto scelto non si legge, la lista torna sul soggetto che il dettaglio mostra.
bool FOPC::SelezioneProtetta() {
    const SoggettoCorrente prima = corrente;
    if (Protetta("Impossibile leggere il soggetto obbligato scelto.", [this] { Selezione(); }))
        return true;
    ImpostaCorrente(prima);
    SelezionaRiga(LVOpe, prima.codice, "Codice Fiscale");
    return false;
}

void FOPC::Selezione() {
    ctx.liste.TitoliDaLeggere = {"Codice Fiscale"};
    QString codice;
    if (!daRiselezionare.isEmpty()) {
        codice = daRiselezionare;
        SelezionaRiga(LVOpe, codice, "Codice Fiscale");
        daRiselezionare.clear();
    } else {
        LeggiSelezione(ctx.liste, LVOpe);
        codice = ctx.liste.ValoriLetti.value(0);
        SelezionaRiga(LVOpe, codice, "Codice Fiscale");
    }
    Dettaglio(codice);
}

void FOPC::Dettaglio(const QString& codice) {
    const std::optional<Soggetto> soggetto = LeggiSoggetto(ctx.Db(), codice);
    if (!soggetto) {
        Aggiungi();
        topiva->setEnabled(true);
        ImpostaCorrente({});
        return;
    }
    MostraSoggetto(*soggetto);
    // Il soggetto corrente è quello letto, non il testo delle caselle.
    ImpostaCorrente({soggetto->OCOD, NomeDelSoggetto(*soggetto)});
}

void FOPC::MostraSoggetto(const Soggetto& s) {
    codiceLetto = s.OCOD;
    torag->setText(s.ORAG);
    topiva->setText(s.OCOD);
    vOOPZ->setChecked(s.OOPZ == 1);
    vTNOME->setText(s.Tnome);
    vTCOG->setText(s.TCOG);
    vTEMAIL->setText(s.TEMAIL);
    vOSCOM->setText(s.OSCOM);
    vOSPRO->setText(s.OSPRO);
    vOSIND->setText(s.OSIND);
    vOSCAP->setText(s.OScap);
    vOSSTA->setText(s.OSsta);
    MostraDescrizione(ctx, vOSSTA, "STA");
    if (s.OSTP == "0") {
        vOCOG->setText(s.OCOG);
        vONOME->setText(s.ONOME);
        vONDT->setText(TestoData(s.ONDT));
        vONCOM->setText(s.ONCOM);
        vONPRO->setText(s.ONPRO);
        vONSTA->setText(s.ONSTA);
        MostraDescrizione(ctx, vONSTA, "STA");
        o2->setChecked(true);
    } else {
        o1->setChecked(true);
        topiva->setEnabled(false);
    }
    MostraTipo();
}

const ModelloLista* FOPC::ElencoMostrato() const {
    return LVOpe->modello();
}

void FOPC::ImpostaCorrente(const SoggettoCorrente& soggetto) {
    corrente = soggetto;
    emit SoggettoScelto(corrente);
}

void FOPC::MostraTipo() {
    FPF->setVisible(o2->isChecked());
    FPNF->setVisible(!o2->isChecked());
}

void FOPC::LeggiCodiceFiscale() {
    if (topiva->text().trimmed().isEmpty() || !o2->isChecked())
        return;
    topiva->setText(topiva->text().toUpper());
    const auto dati = DatiDaCodiceFiscale(topiva->text(), ctx.Db());
    if (!dati)
        return;
    vONDT->setText(dati->data);
    // Nato all'estero: nessun comune italiano; lo stato è quello del codice, se è noto.
    if (dati->comuneTrovato || dati->estero) {
        vONCOM->setText(dati->comune);
        vONPRO->setText(dati->provincia);
    }
    vONSTA->setText(dati->stato);
    MostraDescrizione(ctx, vONSTA, "STA");
}

void FOPC::Aggiungi() {
    codiceLetto.reset();
    PulisciCampi(this);
    // Un soggetto nuovo parte come non persona fisica: cornice e regole coincidono.
    o1->setChecked(true);
    MostraTipo();
    topiva->setEnabled(true);
    topiva->setFocus();
}

void FOPC::Conferma() {
    if (!Protetta("Il soggetto obbligato non è stato salvato.", [this] { Aggiorna(); }) ||
        !DatiValidi)
        return;
    daRiselezionare = corrente.codice;
    Protetta("Il soggetto obbligato è stato salvato, ma l'elenco non si è potuto rileggere.",
             [this] { Lista(); });
}

SchedaSoggetto FOPC::Scheda() const {
    SchedaSoggetto s;
    s.codice = topiva->text();
    s.pnf = o1->isChecked();
    s.ragioneSociale = torag->text();
    s.cognome = vOCOG->text();
    s.nome = vONOME->text();
    s.dataNascita = vONDT->text();
    s.comuneNascita = vONCOM->text();
    s.provinciaNascita = vONPRO->text();
    s.statoNascita = vONSTA->text();
    s.indirizzo = vOSIND->text();
    s.comune = vOSCOM->text();
    s.provincia = vOSPRO->text();
    s.cap = vOSCAP->text();
    s.stato = vOSSTA->text();
    s.opzione = vOOPZ->isChecked();
    s.contattoCognome = vTCOG->text();
    s.contattoNome = vTNOME->text();
    s.email = vTEMAIL->text();
    return s;
}

void FOPC::Aggiorna() {
    for (QLineEdit* c : findChildren<QLineEdit*>())
        c->setText(SenzaSpaziIniziali(c->text().toUpper()));
    DatiValidi = false;
    const SchedaSoggetto scheda = Scheda();
    // Prima le regole e il codice di un altro soggetto, poi la domanda sul codice.
    if (!Accettato(ControllaSoggetto(scheda)) ||
        !Accettato(ControllaCodiceLibero(ctx.Db(), scheda.codice, codiceLetto)) ||
        !CodiceAccettato(scheda.codice) ||
        !Accettato(SalvaSoggetto(ctx.Db(), SoggettoDaScheda(scheda), codiceLetto)))
        return;
    codiceLetto = scheda.codice;
    ImpostaCorrente({scheda.codice, NomeDelSoggetto(SoggettoDaScheda(scheda))});
    DatiValidi = true;
}

// Un esito non valido si mostra sul suo campo.
bool FOPC::Accettato(const EsitoControllo& esito) {
    if (!esito.valido)
        SegnalaErrore(ctx, findChild<QWidget*>(esito.campo), esito.messaggio);
    return esito.valido;
}

// Un codice scritto ora (soggetto nuovo o codice cambiato) che non è un codice fiscale né
// una partita IVA si salva solo se l'utente lo vuole; altrimenti il dettaglio resta com'è,
// con il fuoco sul codice. Il codice del soggetto letto non si può correggere sul posto
// (il codice cambiato aggiunge un soggetto): salvarlo non chiede nulla.
bool FOPC::CodiceAccettato(const QString& codice) {
    if (codice == codiceLetto || CodiceFiscaleValido(codice) ||
        Messaggi(ctx).Chiedi(this, "Richiesta conferma",
                             "Il codice fiscale " + codice +
                                 " non risulta valido. Salvare comunque?",
                             Icona::Domanda, Risposta::No) == Risposta::Si)
        return true;
    topiva->setFocus();
    return false;
}

void FOPC::Elimina() {
    // Si elimina solo il soggetto che il dettaglio mostra: dopo "Aggiungi" il soggetto
    // corrente di prima non è più sullo schermo.
    if (corrente.Vuoto() || topiva->text() != corrente.codice) {
        Messaggi(ctx).Informa(this, "VELTA",
                              "Nessun soggetto obbligato da eliminare: sceglierlo nell'elenco.",
                              Icona::Informazione);
        return;
    }
    const QString titolo = "Richiesta conferma";
    if (Messaggi(ctx).Chiedi(this, titolo, "Confermi l'Eliminazione di questo Soggetto Obbligato?",
                             Icona::Informazione, Risposta::No) != Risposta::Si)
        return;
    if (Messaggi(ctx).Chiedi(this, titolo,
                             "Con questa Eliminazione verranno cancellate TUTTI I BENEFICIARI E "
                             "TUTTE LE COMUNICAZIONI di questo intermediario. Confermi?",
                             Icona::Informazione, Risposta::No) != Risposta::Si)
        return;
    if (!Protetta("Il soggetto obbligato non è stato eliminato.",
                  [this] { EliminaSoggetto(ctx.Db(), corrente.codice); }))
        return;
    ImpostaCorrente({});
    Protetta("Il soggetto obbligato è stato eliminato, ma l'elenco non si è potuto rileggere.",
             [this] { Lista(); });
}
