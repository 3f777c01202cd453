#include "fanap/fanap.h"

#include "fanap/elenco.h"
#include "beneficiari/selezione.h"
#include "regole/controllo.h"
#include "base/formati.h"
#include "regole/regolefile.h"
#include "dati/connessione.h"
#include "dati/contesto.h"
#include "interfaccia/campi.h"
#include "interfaccia/comuni.h"
#include "interfaccia/confine.h"
#include "interfaccia/dialoghi.h"
#include "interfaccia/lista.h"
#include "interfaccia/listavista.h"
#include "interfaccia/moduli.h"
#include "scelte/aperture.h"
#include "interfaccia/dialogolavoro.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScopeGuard>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

const QStringList PrefissiCredito{"", "IBAN", "ISIN", "OSIN", "OBAN", "OTHER"};
const QStringList TipiComunicazione{"", "Prima Comunicazione", "Correzione dati già inviati"};

QLineEdit* CasellaConSuggerimento(const char* nome, int lunghezza, const QString& suggerimento,
                                  QWidget* padre) {
    QLineEdit* c = Casella(nome, lunghezza, padre);
    c->setToolTip(suggerimento);
    return c;
}

QLineEdit* Centrata(QLineEdit* c) {
    c->setAlignment(Qt::AlignCenter);
    return c;
}

// Solo ciò che l'espressione ammette (cifre dell'anno, lettere della valuta, ...).
void Ammetti(QLineEdit* c, const QString& espressione) {
    c->setValidator(new QRegularExpressionValidator(QRegularExpression(espressione), c));
}

QRadioButton* Opzione(const char* nome, const QString& testo, QButtonGroup* gruppo, int id,
                      QWidget* padre) {
    auto* o = new QRadioButton(testo, padre);
    o->setObjectName(nome);
    gruppo->addButton(o, id);
    return o;
}

QCheckBox* Casellina(const char* nome, const QString& testo, QWidget* padre) {
    auto* c = new QCheckBox(testo, padre);
    c->setObjectName(nome);
    return c;
}

QComboBox* Elenco(const char* nome, const QStringList& voci, QWidget* padre) {
    auto* c = new QComboBox(padre);
    c->setObjectName(nome);
    c->addItems(voci);
    return c;
}

// Il dettaglio deve stare tutto sullo schermo: spazi stretti fra le righe.
void Stringi(QLayout* layout) {
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(3);
}

// I pulsanti di ricerca accanto ai codici non si allargano.
QPushButton* Piccolo(QPushButton* pulsante) {
    pulsante->setMaximumWidth(pulsante->fontMetrics().horizontalAdvance("Ricerca") + 24);
    return pulsante;
}

// La colonna della lista con quel titolo; -1 se non c'è.
int ColonnaDi(const ListaVista* lista, const QString& titolo) {
    for (int c = 0; c < lista->Colonne(); ++c)
        if (lista->Titolo(c) == titolo)
            return c;
    return -1;
}

Archivio ArchivioDi(const Navigazione& n) {
    if (n.ArchivioStorico)
        return Archivio::Storico;
    return n.ArchivioProssima ? Archivio::Prossima : Archivio::Beneficiari;
}

} // namespace

FANAP::FANAP(Contesto& contesto, QWidget* padre)
    : FinestraArchivio(contesto, padre), arch(ArchivioDi(contesto.nav)) {
    setObjectName("FANAP");
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    CreaBarra();
    // La barra del filtro su due righe, perché stia nella finestra.
    auto* barra = new QGridLayout;
    barra->setSpacing(4);
    barra->addWidget(new QLabel("Filtro:"), 0, 0);
    barra->addWidget(new QLabel("Cognome"), 0, 1);
    barra->addWidget(RICNOME, 0, 2);
    barra->addWidget(new QLabel("Codice Fiscale ESTERO"), 0, 3);
    barra->addWidget(RICCF, 0, 4);
    barra->addWidget(RICERR, 0, 5);
    barra->addWidget(new QLabel("COMUNICAZIONE\nAnno"), 0, 6);
    barra->addWidget(RIC_UCA, 0, 7);
    barra->addWidget(RIC_Esegui, 0, 8);
    barra->addWidget(new QLabel("Cambia tipo comunicazione"), 1, 1, 1, 2, Qt::AlignRight);
    barra->addWidget(CTC, 1, 3, 1, 2);
    barra->setColumnStretch(2, 2);
    barra->setColumnStretch(4, 1);
    barra->setColumnStretch(9, 1);
    layout->addLayout(barra);
    LVAna = new ListaVista(this);
    LVAna->setObjectName("LVAna");
    LVAna->ImpostaSelezioneMultipla(true);
    divisore = new QSplitter(Qt::Vertical, this);
    divisore->addWidget(LVAna);
    auto* scorrimento = new QScrollArea(divisore);
    scorrimento->setWidgetResizable(true);
    scorrimento->setFrameShape(QFrame::NoFrame);
    scorrimento->setWidget(CreaDettaglio());
    // Lo spazio in più va alla lista; il dettaglio non si allarga oltre il suo contenuto.
    scorrimento->setMaximumHeight(Frame1->sizeHint().height() + 4);
    LVAna->setMinimumHeight(LVAna->fontMetrics().height() * 7);
    divisore->addWidget(scorrimento);
    divisore->setStretchFactor(0, 1);
    divisore->setStretchFactor(1, 0);
    divisore->setChildrenCollapsible(false);
    layout->addWidget(divisore);
    PreparaCampi(this);
    Collega();
}

void FANAP::CreaBarra() {
    RICNOME = Casella("RICNOME", 50, this);
    RICNOME->setMinimumWidth(RICNOME->fontMetrics().horizontalAdvance(QString(10, 'M')));
    RICCF = Casella("RICCF", 16, this);
    RICCF->setMinimumWidth(RICCF->fontMetrics().horizontalAdvance(QString(8, 'M')));
    RICERR = Casellina("RICERR", "Errore", this);
    CTC = Elenco("CTC", TipiComunicazione, this);
    CTC->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    CTC->setMinimumContentsLength(12);
    RIC_UCA = Casella("RIC_UCA", 4, this);
    Ammetti(RIC_UCA, "\\d{0,4}");
    RIC_Esegui = Pulsante("RIC_Esegui", "Applica Filtro", this);
}

QWidget* FANAP::CreaDettaglio() {
    Frame1 = new QGroupBox(" Dettaglio Beneficiario ");
    Frame1->setObjectName("Frame1");
    Frame1->setToolTip(" Campo Obbligatorio se BENEFICIARIO EFFETTIVO");
    auto* colonne = new QGridLayout(Frame1);
    Stringi(colonne);
    colonne->addWidget(CreaComunicazione(), 0, 0);
    colonne->addWidget(CreaAnagrafica(), 1, 0);
    colonne->addWidget(CreaIndirizzi(), 2, 0);
    colonne->addWidget(CreaPagamento(), 3, 0);
    Cmd_Conferma = Pulsante("Cmd_Conferma", "Conferma", Frame1);
    Cmd_Ripristina = Pulsante("Cmd_Ripristina", "Ripristina in Beneficiari", Frame1);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(Cmd_Ripristina);
    pulsanti->addWidget(Cmd_Conferma);
    colonne->addLayout(pulsanti, 4, 0);
    return Frame1;
}

QWidget* FANAP::CreaAnagrafica() {
    auto* w = new QWidget(Frame1);
    auto* g = new QGridLayout(w);
    Stringi(g);
    g->setContentsMargins(0, 0, 0, 0);
    const QString obbligatorio = " Campo Obbligatorio";
    vACF = CasellaConSuggerimento(
        "vACF", 20,
        "Indicare il TIN (Tax Identification Number). E' OBBLIGATORIO se Transazioni dal "
        "1/1/2004 e NON indicate DATA/CITTA di nascita",
        w);
    vASTATO = Centrata(CasellaConSuggerimento("vASTATO", 2, obbligatorio, w));
    Rs1 = Piccolo(Pulsante("Rs1", "Ricerca", w));
    vACOG = CasellaConSuggerimento("vACOG", 70, obbligatorio, w);
    vANOME = CasellaConSuggerimento("vANOME", 70, obbligatorio, w);
    vTRC = Casellina("vTRC", "Contratto/Transazioni dal 1° Gennaio 2004", w);
    tipoSoggetto = new QButtonGroup(w);
    TPSO1 = Opzione("TPSO1", "Beneficiario Effettivo", tipoSoggetto, 1, w);
    TPSO2 = Opzione("TPSO2", "Entità Residuale", tipoSoggetto, 0, w);
    for (QRadioButton* o : {TPSO1, TPSO2})
        o->setToolTip(obbligatorio);
    const QString nascita = " Campo OBBLIGATORIO se Transazioni dal 1/1/2004 E NON indicato il "
                            "TIN (CF Estero) ";
    vANASD = Centrata(CasellaConSuggerimento("vANASD", 26, nascita, w));
    Command3 = Pulsante("Command3", "Calendario", w);
    vANASCOM = Centrata(CasellaConSuggerimento("vANASCOM", 35, nascita, w));
    vANASSTA = Centrata(CasellaConSuggerimento("vANASSTA", 2, obbligatorio, w));
    Rs2 = Piccolo(Pulsante("Rs2", "Ricerca", w));
    vCOI = Casellina("vCOI", "Conto Cointestato", w);
    vCOI->setToolTip(" Campo NON Obbligatorio");
    vCFBEN = CasellaConSuggerimento("vCFBEN", 16,
                                    "campo NON obbligatorio - Indicare solo se esistente", w);
    vAPROG = Casella("vAPROG", 6, w);
    vAPROG->hide();

    Riga(g, 0, "Codice Fiscale ESTERO (TIN)", vACF);
    Riga(g, 0, "Stato Residenza", vASTATO, 2);
    g->addWidget(Rs1, 0, 4);
    Riga(g, 1, "Cognome", vACOG);
    Riga(g, 1, "Nome", vANOME, 2, 3);
    g->addWidget(vTRC, 2, 0, 1, 2);
    g->addWidget(TPSO1, 2, 2, 1, 2);
    g->addWidget(TPSO2, 2, 4);
    Riga(g, 3, "Data di Nascita", vANASD);
    g->addWidget(Command3, 3, 2);
    Riga(g, 4, "Città di Nascita", vANASCOM);
    Riga(g, 4, "Stato di Nasc.", vANASSTA, 2);
    g->addWidget(Rs2, 4, 4);
    g->addWidget(vCOI, 5, 0, 1, 2);
    Riga(g, 5, "Codice Fiscale ITALIANO", vCFBEN, 2, 3);
    return w;
}

QWidget* FANAP::CreaComunicazione() {
    auto* riquadro = new QGroupBox(Frame1);
    auto* g = new QGridLayout(riquadro);
    Stringi(g);
    vADACO = Casellina("vADACO", "Incluso nella PROSSIMA comunicazione", riquadro);
    TCD = Elenco("TCD", TipiComunicazione, riquadro);
    vIDREC = new QLabel(riquadro);
    vIDREC->setObjectName("vIDREC");
    vIDREC->setToolTip("IDENTIFICATIVO Record nell'ULTIMA COMUNICAZIONE");
    vIDREC->setTextInteractionFlags(Qt::TextSelectableByMouse);
    g->addWidget(vADACO, 0, 0);
    Riga(g, 0, "Tipo ", TCD, 1);
    Riga(g, 0, "ID:", vIDREC, 3);
    g->setColumnStretch(4, 1);
    return riquadro;
}

QWidget* FANAP::CreaIndirizzi() {
    auto* w = new QWidget(Frame1);
    auto* g = new QGridLayout(w);
    Stringi(g);
    g->setContentsMargins(0, 0, 0, 0);
    const QStringList tipi{"Residenziale/Business", "Sede Sociale", "Altro/Sconosciuto"};
    const QString obbligatorio = " Campo Obbligatorio";
    const QString facoltativo = " Campo NON Obbligatorio";

    auto* primo = new QGroupBox("Primo Indirizzo", w);
    primoIndirizzo = new QButtonGroup(primo);
    I11 = Opzione("I11", tipi[0], primoIndirizzo, 0, primo);
    I12 = Opzione("I12", tipi[1], primoIndirizzo, 1, primo);
    I13 = Opzione("I13", tipi[2], primoIndirizzo, 2, primo);
    vA1VIA = CasellaConSuggerimento("vA1VIA", 70, obbligatorio, primo);
    vA1CITTA = CasellaConSuggerimento("vA1CITTA", 35, obbligatorio, primo);
    vA1CAP = CasellaConSuggerimento("vA1CAP", 9, obbligatorio, primo);
    vA1STATO = Centrata(CasellaConSuggerimento(
        "vA1STATO", 2,
        " Campo Obbligatorio. Se compilato SOLO il PRIMO indirizzo deve coincidere con lo "
        "STATO DI RESIDENZA",
        primo));
    Rs3 = Piccolo(Pulsante("Rs3", "Ricerca", primo));
    // Il tipo a sinistra, uno sotto l'altro; i campi a destra.
    auto* p = new QGridLayout(primo);
    Stringi(p);
    p->addWidget(I11, 0, 0);
    p->addWidget(I12, 1, 0);
    p->addWidget(I13, 2, 0);
    Riga(p, 0, "Indirizzo", vA1VIA, 1, 5);
    Riga(p, 1, "Città", vA1CITTA, 1, 5);
    Riga(p, 2, "CAP", vA1CAP, 1);
    Riga(p, 2, "Stato  ", vA1STATO, 3);
    p->addWidget(Rs3, 2, 5);

    auto* secondo = new QGroupBox("Secondo Indirizzo", w);
    secondoIndirizzo = new QButtonGroup(secondo);
    I21 = Opzione("I21", tipi[0], secondoIndirizzo, 0, secondo);
    I22 = Opzione("I22", tipi[1], secondoIndirizzo, 1, secondo);
    I23 = Opzione("I23", tipi[2], secondoIndirizzo, 2, secondo);
    vA2VIA = CasellaConSuggerimento("vA2VIA", 70, facoltativo, secondo);
    vA2CITTA = CasellaConSuggerimento("vA2CITTA", 35, facoltativo, secondo);
    vA2PRO = CasellaConSuggerimento("vA2PRO", 35, facoltativo, secondo);
    vA2CAP = CasellaConSuggerimento("vA2CAP", 9, facoltativo, secondo);
    vA2STATO = Centrata(CasellaConSuggerimento("vA2STATO", 2, facoltativo, secondo));
    Rs4 = Piccolo(Pulsante("Rs4", "Ricerca", secondo));
    vA2LIBERO = CasellaConSuggerimento(
        "vA2LIBERO", 149,
        " Campo NON Obbligatorio. Indicare solo impossibilitati a compilare i campi  a larghezza "
        "fissa (indirizzo estero)",
        secondo);
    auto* s = new QGridLayout(secondo);
    Stringi(s);
    s->addWidget(I21, 0, 0);
    s->addWidget(I22, 1, 0);
    s->addWidget(I23, 2, 0);
    Riga(s, 0, "Indirizzo", vA2VIA, 1, 5);
    Riga(s, 1, "Città", vA2CITTA, 1);
    Riga(s, 1, "Provincia", vA2PRO, 3, 3);
    Riga(s, 2, "CAP", vA2CAP, 1);
    Riga(s, 2, "Stato  ", vA2STATO, 3);
    s->addWidget(Rs4, 2, 5);
    Riga(s, 3, "Formato libero", vA2LIBERO, 0, 6);

    g->addWidget(primo, 0, 0);
    g->addWidget(secondo, 0, 1);
    return w;
}

QWidget* FANAP::CreaPagamento() {
    auto* riquadro = new QGroupBox("DATI CONTABILI", Frame1);
    vDCANNO =
        Centrata(CasellaConSuggerimento("vDCANNO", 4, " ANNO Pagamento Obbligatorio", riquadro));
    vDCMESE = Centrata(
        CasellaConSuggerimento("vDCMESE", 2, " MESE Pagamento non Obbligatorio", riquadro));
    vDCGIO = Centrata(
        CasellaConSuggerimento("vDCGIO", 2, " GIORNO Pagamento non Obbligatorio", riquadro));
    Ammetti(vDCANNO, "\\d{0,4}");
    Ammetti(vDCMESE, "\\d{0,2}");
    Ammetti(vDCGIO, "\\d{0,2}");
    vDCVAL = Centrata(CasellaConSuggerimento("vDCVAL", 3, " Campo Obbligatorio", riquadro));
    Ammetti(vDCVAL, "[A-Za-z]{0,3}");
    rDCVAL = Piccolo(Pulsante("rDCVAL", "Ricerca", riquadro));
    // Diciotto cifre mostrate con i punti delle migliaia e i decimali: 26 caratteri.
    vDCIMPO = CasellaConSuggerimento(
        "vDCIMPO", 26, " Campo Obbligatorio. Indicare l'importo in VALUTA senza decimali",
        riquadro);
    vDCIMPO->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Ammetti(vDCIMPO, "[0-9.,]*");
    tipoPagamento = new QButtonGroup(riquadro);
    TP1 = Opzione("TP1", "Interessi ex Art. 2, Co.1, lett A)  Dlgs 84/2005", tipoPagamento, 1,
                  riquadro);
    TP2 = Opzione("TP2", "Interessi ex Art. 2, Co.1, lett B) e D) Dlgs 84/2005", tipoPagamento, 2,
                  riquadro);
    TP3 = Opzione("TP3", "Interessi ex Art. 2, Co.1, lett C)  Dlgs 84/2005", tipoPagamento, 3,
                  riquadro);
    for (QRadioButton* o : {TP1, TP2, TP3})
        o->setToolTip(" Campo Obbligatorio se BENEFICIARIO EFFETTIVO");
    ICR = Elenco("ICR", PrefissiCredito, riquadro);
    ICR->setToolTip("Prefisso obbligatorio: scegliere un valore tra l'elenco");
    vIDCREDITO = CasellaConSuggerimento(
        "vIDCREDITO", 105,
        "Campo obbligatorio se BENEFICIARIO EFFETTIVO: dopo il prefisso indicare la "
        "descrizione del Credito",
        riquadro);

    auto* g = new QGridLayout(riquadro);
    Stringi(g);
    g->addWidget(new QLabel("Data Pagamento"), 0, 0);
    g->addWidget(new QLabel("Anno        Mese  Giorno"), 0, 1, 1, 3);
    g->addWidget(vDCANNO, 1, 1);
    g->addWidget(vDCMESE, 1, 2);
    g->addWidget(vDCGIO, 1, 3);
    Riga(g, 1, "Valuta", vDCVAL, 4);
    g->addWidget(rDCVAL, 1, 6);
    Riga(g, 1, "Importo (in valuta, intero)", vDCIMPO, 7);
    auto* tipo = new QGroupBox("Tipo Pagamento", riquadro);
    auto* t = new QVBoxLayout(tipo);
    Stringi(t);
    for (QRadioButton* o : {TP1, TP2, TP3})
        t->addWidget(o);
    g->addWidget(tipo, 2, 0, 1, 6);
    auto* credito = new QGroupBox("Identificativo del Credito (Prefisso e Descrizione)", riquadro);
    auto* c = new QHBoxLayout(credito);
    Stringi(c);
    c->addWidget(ICR);
    c->addWidget(vIDCREDITO, 1);
    g->addWidget(credito, 2, 6, 1, 3);
    return riquadro;
}

void FANAP::Collega() {
    connect(RIC_Esegui, &QPushButton::clicked, this, &FANAP::ApplicaFiltro);
    connect(LVAna, &QAbstractItemView::clicked, this, &FANAP::SceltaProtetta);
    LVAna->installEventFilter(this);
    connect(Cmd_Conferma, &QPushButton::clicked, this, &FANAP::Conferma);
    connect(Cmd_Ripristina, &QPushButton::clicked, this, &FANAP::Ripristina);
    for (QPushButton* pulsante : {Rs1, Rs2, Rs3, Rs4, rDCVAL, Command3}) {
        // Il Tab non si ferma sui pulsanti: dal campo li apre F4.
        pulsante->setFocusPolicy(Qt::ClickFocus);
        connect(pulsante, &QPushButton::clicked, this, [this, pulsante] {
            const QMap<QPushButton*, QLineEdit*> campi{{Rs1, vASTATO},   {Rs2, vANASSTA},
                                                       {Rs3, vA1STATO},  {Rs4, vA2STATO},
                                                       {rDCVAL, vDCVAL}, {Command3, vANASD}};
            ApriRicerca(campi.value(pulsante));
        });
    }
    connect(ICR, &QComboBox::activated, this, [this] {
        if (ICR->currentText().trimmed().isEmpty())
            return;
        vIDCREDITO->setText(ICR->currentText() + ": ");
        vIDCREDITO->setFocus();
    });
    connect(vADACO, &QCheckBox::toggled, this, &FANAP::RegolaADACO);
    connect(TCD, &QComboBox::currentIndexChanged, this, &FANAP::RegolaTCD);
    // Anche la stessa voce scelta di nuovo è una scelta dell'utente.
    connect(TCD, &QComboBox::activated, this, &FANAP::TipoScelto);
    connect(CTC, &QComboBox::activated, this, &FANAP::ScegliTipoPerTutte);
    new CompletamentoComune(ctx.RsComuni(), CasellaComune::NascitaBeneficiario,
                            {vANASCOM, nullptr, nullptr, vANASSTA});
    for (QLineEdit* campo : {vANASD, vASTATO, vANASSTA, vA1STATO, vA2STATO, vDCIMPO, vDCVAL})
        campo->installEventFilter(this);
    for (QLineEdit* campo : {RICNOME, RICCF, RIC_UCA})
        campo->installEventFilter(this);
    // Invio nel dettaglio conferma; su un pulsante lo preme.
    for (QWidget* campo : Frame1->findChildren<QWidget*>())
        if (qobject_cast<QLineEdit*>(campo) || qobject_cast<QAbstractButton*>(campo))
            campo->installEventFilter(this);
}

// Il dettaglio prende l'altezza che gli serve (fin dove lascia sette righe alla lista),
// la lista il resto.
void FANAP::resizeEvent(QResizeEvent* evento) {
    FinestraArchivio::resizeEvent(evento);
    const int totale = divisore->height();
    const int dettaglio = qMin(Frame1->sizeHint().height() + 4,
                               totale - LVAna->minimumHeight() - divisore->handleWidth());
    divisore->setSizes({totale - dettaglio, dettaglio});
}

QStringList FANAP::AzioniNonDisponibili() const {
    if (arch == Archivio::Storico)
        return {"ADD"};
    return {};
}

// La ricerca del campo (o il calendario della data di nascita); poi il fuoco torna al campo.
void FANAP::ApriRicerca(QLineEdit* campo) {
    if (campo == vANASD)
        ApriCalendario(vANASD);
    else if (campo == vASTATO || campo == vA2STATO)
        Ricerca(ctx, campo, "SEU");
    else if (campo == vA1STATO)
        Ricerca(ctx, campo, vA2STATO->text().trimmed().isEmpty() ? "SEU" : "STA");
    else if (campo == vANASSTA)
        Ricerca(ctx, campo, "STA");
    else if (campo == vDCVAL)
        Ricerca(ctx, campo, "VAL");
    campo->setFocus();
}

bool FANAP::Protetta(const QString& cosa, const std::function<void()>& azione) {
    return AzioneProtetta(ctx, this, cosa, azione);
}

bool FANAP::eventFilter(QObject* oggetto, QEvent* evento) {
    if (oggetto == LVAna) {
        if (evento->type() == QEvent::KeyRelease) {
            const int tasto = static_cast<QKeyEvent*>(evento)->key();
            if (tasto == Qt::Key_Up || tasto == Qt::Key_Down)
                SceltaProtetta();
        }
        return false;
    }
    // Nella barra del filtro Invio applica il filtro.
    if (oggetto == RICNOME || oggetto == RICCF || oggetto == RIC_UCA)
        return InvioNelDettaglio(oggetto, evento, RIC_Esegui);
    if (evento->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(evento)->key() == Qt::Key_F4) {
        if (auto* campo = qobject_cast<QLineEdit*>(oggetto);
            campo && (campo == vANASD || campo == vASTATO || campo == vANASSTA ||
                      campo == vA1STATO || campo == vA2STATO || campo == vDCVAL)) {
            ApriRicerca(campo);
            return true;
        }
    }
    if (InvioNelDettaglio(oggetto, evento, Cmd_Conferma))
        return true;
    if (confermaInCorso || evento->type() != QEvent::FocusOut || !UscitaDalCampo(evento))
        return false;
    if (oggetto == vANASD && !vANASD->text().trimmed().isEmpty())
        ControllaCampoData(ctx, vANASD);
    else if (oggetto == vDCIMPO && !vDCIMPO->text().trimmed().isEmpty()) {
        if (const std::optional<Importo> importo = ImportoDaTesto(vDCIMPO->text()))
            vDCIMPO->setText(importo->Testo());
    } else if (oggetto == vDCMESE || oggetto == vDCGIO) {
        auto* campo = static_cast<QLineEdit*>(oggetto);
        campo->setText(DueCifre(campo->text().trimmed()));
    } else if (auto* stato = qobject_cast<QLineEdit*>(oggetto);
               stato == vASTATO || stato == vANASSTA || stato == vA1STATO || stato == vA2STATO)
        Protetta("Impossibile leggere la tabella degli stati.",
                 [this, stato] { EsciDaStato(stato); });
    return false;
}

// Se la riga scelta non si legge, la lista torna sulla riga che il dettaglio mostra.
bool FANAP::SceltaProtetta() {
    const QString prima = ctx.nav.ProgCorrente;
    const QString annoPrima = AnnoCorrente;
    if (Protetta("Impossibile leggere il beneficiario scelto.", [this] { ClicLista(); }))
        return true;
    ctx.nav.ProgCorrente = prima;
    AnnoCorrente = annoPrima;
    LVAna->clearSelection();
    SelezionaRiga(LVAna, prima, "Prog");
    return false;
}

// All'uscita da uno stato: il codice in maiuscolo con la sua descrizione, o un errore.
void FANAP::EsciDaStato(QLineEdit* campo) {
    if (campo->text().trimmed().isEmpty()) {
        campo->setToolTip("");
        return;
    }
    MostraDescrizione(ctx, campo, "STA");
    if (campo->toolTip().isEmpty())
        SegnalaErrore(ctx, campo, " Codice Stato non corretto.");
}

void FANAP::Carica() {
    ctx.nav.FinestraCorrente = "FANA";
    if (!ctx.ComuniCaricati())
        ctx.CaricaComuni();
    emit ImpostaTB2("FANA");
    if (arch == Archivio::Storico)
        emit ImpostaTB2("STO");
    FiltroLista.clear();
    ctx.nav.ProgDaRiselezionare.clear();
    Cmd_Conferma->setDefault(true);
    Lista();
    // Con delle righe il fuoco va all'elenco; un archivio vuoto parte da un beneficiario nuovo.
    if (LVAna->Righe() > 0)
        LVAna->setFocus();
}

const ModelloLista* FANAP::ElencoMostrato() const {
    return LVAna->modello();
}

QString FANAP::NomeElenco() const {
    const char* nome = arch == Archivio::Beneficiari ? "beneficiari"
                       : arch == Archivio::Prossima  ? "prossima-comunicazione"
                                                     : "storico";
    return nome + QString("-") + ctx.nav.OcodCorrente;
}

int FANAP::EsportaCsv(const QString& percorso) {
    return EsportaBeneficiariCsv(ctx.Db(), ctx.nav.OcodCorrente, arch,
                                 ChiaviDellElenco(*LVAna->modello()), percorso);
}

void FANAP::Lista() {
    QString titolo = TitoloArchivio(arch) + ctx.nav.NomeSoggetto;
    if (!FiltroLista.isEmpty())
        titolo += " ** FILTRO ATTIVO ** ";
    setWindowTitle(titolo);
    if (FiltroLista.isEmpty()) {
        const QueryLista q = QueryArchivio(arch, ctx.nav.OcodCorrente);
        ctx.liste.SqlLista = q.sql;
        ctx.liste.ParametriLista = q.parametri;
    } else {
        ctx.liste.SqlLista = FiltroLista;
        ctx.liste.ParametriLista = parametriFiltro;
    }
    ctx.liste.TitoliDaLeggere = {QString()};
    RiempiLista(ctx, LVAna);
    ClicLista();
}

void FANAP::ApplicaFiltro() {
    Messaggi(ctx).Informa(this, "",
                          " Per togliere il filtro di selezione premere il bottone di tipo "
                          "archivio\r(<Beneficiari> oppure <Prossima Comunicazione> oppure "
                          "<Storico>)",
                          Icona::Nessuna);
    const Filtro filtro{RICERR->isChecked(), RICNOME->text(), RICCF->text(), RIC_UCA->text()};
    const QueryLista q = QueryFiltro(arch, ctx.Db().dialetto(), ctx.nav.OcodCorrente, filtro);
    const QString prima = FiltroLista;
    const QVariantList parametriPrima = parametriFiltro;
    FiltroLista = q.sql;
    parametriFiltro = q.parametri;
    if (!Protetta("Impossibile applicare il filtro.", [this] { Lista(); })) {
        FiltroLista = prima;
        parametriFiltro = parametriPrima;
    }
}

void FANAP::ClicLista() {
    Navigazione& n = ctx.nav;
    if (arch == Archivio::Storico) {
        ctx.liste.TitoliDaLeggere = {"Prog", "Anno"};
        LeggiSelezione(ctx.liste, LVAna);
        n.ProgCorrente = ctx.liste.ValoriLetti.value(0);
        AnnoCorrente = ctx.liste.ValoriLetti.value(1);
    } else {
        QString chiave;
        if (!n.ProgDaRiselezionare.isEmpty()) {
            LVAna->clearSelection();
            chiave = n.ProgDaRiselezionare;
        } else {
            ctx.liste.TitoliDaLeggere = {"Prog"};
            LeggiSelezione(ctx.liste, LVAna);
            n.ProgCorrente = ctx.liste.ValoriLetti.value(0);
            chiave = n.ProgCorrente;
        }
        SelezionaRiga(LVAna, chiave, "Prog");
    }
    Dettaglio();
}

void FANAP::Dettaglio() {
    Navigazione& n = ctx.nav;
    Frame1->show();
    DaDettaglio = true;
    QString chiave = n.ProgCorrente.isEmpty() ? "0" : n.ProgCorrente;
    if (!n.ProgDaRiselezionare.isEmpty()) {
        chiave = n.ProgDaRiselezionare;
        n.ProgDaRiselezionare.clear();
    }
    const std::optional<BeneficiarioLetto> letto =
        arch == Archivio::Storico
            ? LeggiStorico(ctx.Db(), n.OcodCorrente, chiave.toInt(), AnnoCorrente)
            : LeggiBeneficiario(ctx.Db(), n.OcodCorrente, chiave.toInt());
    if (!letto) {
        rigaLetta.clear();
        if (arch == Archivio::Storico)
            Frame1->hide();
        else
            Aggiungi();
    } else {
        emit ImpostaTB2("FANA");
        AzzeraCaselle(this);
        MostraScheda(letto->scheda);
        rigaLetta = letto->riga;
    }
    Evidenzia();
    SolaLettura(arch == Archivio::Storico);
    CTC->setCurrentIndex(0);
    DaDettaglio = false;
}

// Le caselle di testo del dettaglio e il valore della scheda che ciascuna mostra.
QList<std::pair<QLineEdit*, QString SchedaBeneficiario::*>> FANAP::Caselle() const {
    return {
        {vACF, &SchedaBeneficiario::ACF},           {vASTATO, &SchedaBeneficiario::ASTATO},
        {vACOG, &SchedaBeneficiario::ACOG},         {vANOME, &SchedaBeneficiario::ANOME},
        {vANASD, &SchedaBeneficiario::ANASD},       {vANASCOM, &SchedaBeneficiario::ANASCOM},
        {vANASSTA, &SchedaBeneficiario::ANASSTA},   {vCFBEN, &SchedaBeneficiario::CFBEN},
        {vDCANNO, &SchedaBeneficiario::DCANNO},     {vDCMESE, &SchedaBeneficiario::DCMESE},
        {vDCGIO, &SchedaBeneficiario::DCGIO},       {vDCIMPO, &SchedaBeneficiario::DCIMPO},
        {vDCVAL, &SchedaBeneficiario::DCVAL},       {vA1VIA, &SchedaBeneficiario::A1VIA},
        {vA1CITTA, &SchedaBeneficiario::A1CITTA},   {vA1CAP, &SchedaBeneficiario::A1CAP},
        {vA1STATO, &SchedaBeneficiario::A1STATO},   {vA2VIA, &SchedaBeneficiario::A2VIA},
        {vA2CITTA, &SchedaBeneficiario::A2CITTA},   {vA2CAP, &SchedaBeneficiario::A2CAP},
        {vA2STATO, &SchedaBeneficiario::A2STATO},   {vA2PRO, &SchedaBeneficiario::A2PRO},
        {vA2LIBERO, &SchedaBeneficiario::A2LIBERO}, {vIDCREDITO, &SchedaBeneficiario::IDCREDITO}};
}

void FANAP::MostraScheda(const SchedaBeneficiario& s) {
    vAPROG->setText(QString::number(s.APROG));
    for (const auto& [casella, valore] : Caselle())
        casella->setText(s.*valore);
    for (QLineEdit* stato : {vASTATO, vANASSTA, vA1STATO, vA2STATO})
        MostraDescrizione(ctx, stato, "STA");
    MostraDescrizione(ctx, vDCVAL, "VAL");
    vCOI->setChecked(s.COI);
    vTRC->setChecked(s.TRC);
    ScegliDaCodice(tipoSoggetto, s.TIPOSOG);
    ScegliDaCodice(tipoPagamento, s.DCTIPO);
    ScegliDaCodice(primoIndirizzo, s.ATP1);
    ScegliDaCodice(secondoIndirizzo, s.ATP2);
    // Il prefisso del credito letto, quando è uno di quelli dell'elenco.
    ICR->setCurrentIndex(qMax(0, ICR->findText(s.IDCREDITO.section(':', 0, 0).trimmed())));
    vADACO->setChecked(s.ADACO);
    vIDREC->setText(s.IDREC);
    // Un tipo mancante (o di un solo spazio) non è un tipo: la riga non è inclusa.
    if (s.ADACOD.isEmpty() || s.ADACOD == " ") {
        TCD->setCurrentIndex(0);
        vADACO->setChecked(false);
    } else {
        // Il tipo letto si mostra senza la regola del tipo.
        const QSignalBlocker blocco(TCD);
        if (TCD->findText(s.ADACOD) < 0)
            TCD->addItem(s.ADACOD);
        TCD->setCurrentIndex(TCD->findText(s.ADACOD));
    }
    tipoLetto = TCD->currentIndex();
}

void FANAP::ScegliDaCodice(QButtonGroup* gruppo, const QString& codice) {
    bool numero = false;
    const int id = codice.toInt(&numero);
    if (QAbstractButton* b = numero ? gruppo->button(id) : nullptr)
        b->setChecked(true);
}

QString FANAP::CodiceScelto(const QButtonGroup* gruppo) const {
    const int id = gruppo->checkedId();
    return id < 0 ? QString() : QString::number(id);
}

// Nello storico nessun campo del dettaglio cambia; la barra del filtro resta usabile.
void FANAP::SolaLettura(bool storico) {
    AbilitaCampi(this, !storico);
    for (QComboBox* c : {ICR, TCD})
        c->setEnabled(!storico);
    Cmd_Conferma->setVisible(!storico);
    Cmd_Ripristina->setVisible(storico);
    for (QWidget* w :
         std::initializer_list<QWidget*>{RICNOME, RICCF, RIC_UCA, RICERR, CTC, RIC_Esegui})
        w->setEnabled(true);
    vAPROG->setEnabled(false);
    // La riga dello storico mostrata si può sempre riportare fra i beneficiari.
    Cmd_Ripristina->setEnabled(storico);
}

// Il segno della casella d'inclusione: in grassetto quando la riga va nella comunicazione.
void FANAP::Evidenzia() {
    QFont carattere = vADACO->font();
    carattere.setBold(vADACO->isChecked());
    vADACO->setFont(carattere);
}

void FANAP::Aggiungi() {
    PulisciCampi(this);
    DaDettaglio = true;
    rigaLetta.clear();
    vAPROG->clear();
    Protetta("Impossibile calcolare il numero del nuovo beneficiario.", [this] {
        if (const std::optional<int> numero = NuovoProgressivo(ctx.Db(), ctx.nav.OcodCorrente))
            vAPROG->setText(QString::number(*numero));
        else
            Messaggi(ctx).Informa(this, "VELTA", MessaggioProgressivoMassimo(), Icona::Avviso);
    });
    vADACO->setChecked(true);
    Evidenzia();
    TCD->setCurrentIndex(TCD->findText("Prima Comunicazione"));
    tipoLetto = -1;
    TPSO1->setChecked(true);
    vASTATO->setToolTip("Campo Obbligatorio");
    for (QLineEdit* c : {vANASSTA, vA1STATO, vA2STATO, vDCVAL})
        c->setToolTip("");
    vDCANNO->setText(QString::number(QDate::currentDate().year() - 1));
    vIDREC->clear();
    DaDettaglio = false;
    // Si scrive subito il nuovo beneficiario, senza mouse.
    vACF->setFocus();
}

SchedaBeneficiario FANAP::Scheda() const {
    SchedaBeneficiario s;
    s.APROG = vAPROG->text().toInt();
    for (const auto& [casella, valore] : Caselle())
        s.*valore = casella->text();
    s.COI = vCOI->isChecked();
    s.TRC = vTRC->isChecked();
    s.TIPOSOG = CodiceScelto(tipoSoggetto);
    s.DCTIPO = CodiceScelto(tipoPagamento);
    s.ATP1 = CodiceScelto(primoIndirizzo);
    s.ATP2 = CodiceScelto(secondoIndirizzo);
    s.ADACO = vADACO->isChecked();
    s.ADACOD = TCD->currentText();
    s.IDREC = vIDREC->text();
    return s;
}

void FANAP::Conferma() {
    confermaInCorso = true;
    const auto fine = qScopeGuard([this] { confermaInCorso = false; });
    MaiuscoloCampi(this);
    if (!Protetta("Il beneficiario non è stato salvato.", [this] { controlloOK = Aggiorna(); }) ||
        !controlloOK)
        return;
    ctx.nav.ProgDaRiselezionare = ctx.nav.ProgCorrente;
    Protetta("Il beneficiario è stato salvato, ma l'elenco non si è potuto rileggere.",
             [this] { Lista(); });
}

// Il controllo completo e, se passa, la scrittura in DANA. Le correzioni del controllo
// restano sullo schermo anche quando non passa.
bool FANAP::Aggiorna() {
    if (!ControllaDettaglio())
        return false;
    MaiuscoloCampi(this);
    rigaLetta = SalvaBeneficiario(ctx.Db(), ctx.nav.OcodCorrente, Scheda(), rigaLetta);
    ctx.nav.ProgCorrente = vAPROG->text();
    return true;
}

// Il controllo completo sul dettaglio: le sue correzioni restano sullo schermo anche
// quando non passa; il messaggio va sul campo o in un riquadro.
bool FANAP::ControllaDettaglio() {
    TogliSpaziSinistra(this);
    SchedaBeneficiario scheda = Scheda();
    const TabelleCodici tabelle = LeggiTabelleCodici(ctx.Db());
    const EsitoBeneficiario esito = Controlla(scheda, {&tabelle, ctx.nav.OcodCorrente});
    vANASD->setText(scheda.ANASD);
    vDCMESE->setText(scheda.DCMESE);
    vA1STATO->setText(scheda.A1STATO);
    vA2STATO->setText(scheda.A2STATO);
    vDCGIO->setText(scheda.DCGIO);
    if (scheda.ADACOD != TCD->currentText())
        TCD->setCurrentIndex(TCD->findText(scheda.ADACOD));
    if (!esito.messaggio.isEmpty()) {
        if (auto* campo = findChild<QWidget*>(esito.campo); campo && !esito.campo.isEmpty())
            SegnalaErrore(ctx, campo, esito.messaggio);
        else
            Messaggi(ctx).Informa(this, esito.titolo, esito.messaggio, Icona::Nessuna);
    }
    controlloOK = esito.valido;
    return esito.valido;
}

// Il tipo scelto: nessun tipo toglie la riga dalla comunicazione, un tipo la include.
void FANAP::RegolaTCD(int voce) {
    vADACO->setChecked(voce > 0);
}

// Una voce scelta dall'utente, anche la stessa di prima: la riga entra con quel tipo. Una
// prima comunicazione per un beneficiario già comunicato si manda solo se l'utente lo
// conferma (è giusto solo dopo un file scartato); altrimenti resta la correzione.
void FANAP::TipoScelto(int) {
    const int voce = TCD->currentIndex();
    if (voce <= 0 || DaDettaglio)
        return;
    tipoLetto = -1;
    if (TCD->currentText().startsWith("Pri") && !vIDREC->text().trimmed().isEmpty() &&
        Messaggi(ctx).Chiedi(this, "Tipo comunicazione",
                             "Il beneficiario è già stato comunicato con l'identificativo " +
                                 vIDREC->text().trimmed() +
                                 ": inviarlo di nuovo come prima comunicazione?",
                             Icona::Domanda, Risposta::No) == Risposta::No)
        TCD->setCurrentIndex(TCD->findText("Correzione dati già inviati"));
    vADACO->setChecked(true);
}

// La casella d'inclusione: tolta, il tipo si svuota; messa, il dettaglio deve passare il
// controllo e prende il tipo secondo l'identificativo, come con "Seleziona" (correzione se è
// già stato comunicato), se l'utente non ne ha scelto uno: il tipo letto con la riga è
// quello dell'ultima comunicazione.
void FANAP::RegolaADACO(bool inclusa) {
    if (DaDettaglio)
        return;
    if (!inclusa) {
        Evidenzia();
        const QSignalBlocker blocco(TCD);
        TCD->setCurrentIndex(-1);
        return;
    }
    // Il controllo legge le tabelle dei codici: un errore del database non deve uscire.
    bool passa = false;
    if (!Protetta("Impossibile controllare il beneficiario.",
                  [this, &passa] { passa = ControllaDettaglio(); }) ||
        !passa) {
        vADACO->setChecked(false);
        return;
    }
    Evidenzia();
    if (TCD->currentIndex() <= 0 || TCD->currentIndex() == tipoLetto) {
        const QSignalBlocker blocco(TCD);
        TCD->setCurrentIndex(TCD->findText(vIDREC->text().trimmed().isEmpty()
                                               ? "Prima Comunicazione"
                                               : "Correzione dati già inviati"));
        tipoLetto = -1;
    }
}

// I numeri delle righe scelte nella lista.
QList<int> FANAP::RigheScelte() const {
    const int colonna = ColonnaDi(LVAna, "Prog");
    QList<int> numeri;
    if (colonna < 0)
        return numeri;
    for (int riga : LVAna->RigheSelezionate())
        numeri << LVAna->Testo(riga, colonna).toInt();
    return numeri;
}

// Nello storico una riga è il numero con l'anno della comunicazione.
QList<RigaStorico> FANAP::RigheStoricoScelte() const {
    const int prog = ColonnaDi(LVAna, "Prog");
    const int anno = ColonnaDi(LVAna, "Anno");
    QList<RigaStorico> righe;
    if (prog < 0 || anno < 0)
        return righe;
    for (int riga : LVAna->RigheSelezionate())
        righe << RigaStorico{LVAna->Testo(riga, prog).toInt(), LVAna->Testo(riga, anno)};
    return righe;
}

// Le righe scelte escono dall'archivio mostrato: da DANA (lo storico resta) o dallo storico.
// Tutte insieme: se una non si elimina, restano tutte.
void FANAP::Elimina() {
    const bool storico = arch == Archivio::Storico;
    if (Messaggi(ctx).Chiedi(this, "Richiesta conferma",
                             storico ? "Confermi l'Eliminazione dello Storico dei Beneficiari "
                                       "selezionati?"
                                     : "Confermi l'Eliminazione dei Beneficiari selezionati?",
                             Icona::Informazione, Risposta::No) != Risposta::Si)
        return;
    const QList<int> numeri = storico ? QList<int>() : RigheScelte();
    const QList<RigaStorico> righe = storico ? RigheStoricoScelte() : QList<RigaStorico>();
    if (numeri.isEmpty() && righe.isEmpty())
        return;
    if (!Protetta("L'eliminazione non è riuscita: nessuna riga è stata eliminata.", [&] {
            if (storico)
                EliminaStorico(ctx.Db(), ctx.nav.OcodCorrente, righe);
            else
                EliminaBeneficiari(ctx.Db(), ctx.nav.OcodCorrente, numeri);
        }))
        return;
    Protetta("Le righe sono state eliminate, ma l'elenco non si è potuto rileggere.",
             [this] { Lista(); });
}

// La riga dello storico mostrata torna fra i beneficiari, se il suo numero è libero.
void FANAP::Ripristina() {
    const QString titolo = "Ripristino Beneficiario";
    const QString giaPresente = "Il Beneficiario selezionato E' GIA' PRESENTE nell'archivio "
                                "Beneficiari. Ripristino annullato";
    const int aprog = ctx.nav.ProgCorrente.toInt();
    bool presente = false;
    if (!Protetta("Impossibile leggere l'archivio dei beneficiari.",
                  [&] { presente = BeneficiarioPresente(ctx.Db(), ctx.nav.OcodCorrente, aprog); }))
        return;
    if (presente) {
        Messaggi(ctx).Informa(this, titolo, giaPresente, Icona::Nessuna);
        return;
    }
    if (Messaggi(ctx).Chiedi(this, titolo,
                             "Vuoi ripristinare questo beneficiario nell'Archivio Beneficiari?",
                             Icona::Nessuna, Risposta::Si) != Risposta::Si)
        return;
    EsitoRipristinoStorico esito = EsitoRipristinoStorico::Ripristinato;
    if (!Protetta("Il beneficiario non è stato ripristinato.", [&] {
            esito = RipristinaBeneficiario(ctx.Db(), ctx.nav.OcodCorrente, aprog, AnnoCorrente);
        }))
        return;
    switch (esito) {
    case EsitoRipristinoStorico::Ripristinato:
        Messaggi(ctx).Informa(
            this, titolo,
            "Il Beneficiario selezionato è stato ripristinato nell'archivio Beneficiari.",
            Icona::Nessuna);
        break;
    case EsitoRipristinoStorico::GiaPresente:
        Messaggi(ctx).Informa(this, titolo, giaPresente, Icona::Nessuna);
        break;
    case EsitoRipristinoStorico::NonNelloStorico:
        Messaggi(ctx).Informa(this, titolo,
                              "Il Beneficiario selezionato non è più nello Storico (eliminato da "
                              "un'altra postazione?). Ripristino annullato",
                              Icona::Avviso);
        break;
    }
}

void FANAP::SetSelezione() {
    const QList<int> scelte = RigheScelte();
    const ModoSelezione modo =
        arch == Archivio::Storico ? ModoSelezione::Verifica : ModoSelezione::Alterna;
    RichiestaLavoro lavoro;
    lavoro.titolo = "Seleziona";
    lavoro.testo = "Selezione dei beneficiari in corso…";
    lavoro.cosa = "\"Seleziona\" non è riuscito: nessuna riga è stata cambiata.";
    const QString ocod = ctx.nav.OcodCorrente;
    if (!EseguiLavoro(ctx, this, lavoro, [&](Lavoro& l, Connessione* c) {
            Seleziona(*c, ocod, scelte, modo, [&l](qint64 f, qint64 t) { l.Avanza(f, t); });
        }))
        return;
    ctx.nav.ProgDaRiselezionare = ctx.nav.ProgCorrente;
    Protetta("Impossibile rileggere l'elenco.", [this] { Lista(); });
}

void FANAP::ScegliTipoPerTutte(int voce) {
    if (voce <= 0)
        return;
    if (Messaggi(ctx).Chiedi(this, "Cambia Tipo comunicazione",
                             "Con questo comando verranno modificati TUTTI i tipi comunicazione "
                             "delle Beneficiari selezionate. Confermi?",
                             Icona::Domanda, Risposta::Si) == Risposta::No) {
        CTC->setCurrentIndex(0);
        return;
    }
    const QList<int> scelte = RigheScelte();
    if (!Protetta("Il cambio del tipo di comunicazione non è riuscito: nessuna riga è stata "
                  "cambiata.",
                  [&] { CambiaTipo(ctx.Db(), ctx.nav.OcodCorrente, scelte, voce); }))
        return;
    Protetta("Impossibile rileggere l'elenco.", [this] { Lista(); });
}
