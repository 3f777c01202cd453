#include "fanap/fanap.h"

#include "base/formati.h"
#include "beneficiari/selezione.h"
#include "dati/connessione.h"
#include "elenchi/elenco.h"
#include "elenchi/totali.h"
#include "interfaccia/campi.h"
#include "interfaccia/comuni.h"
#include "interfaccia/confine.h"
#include "interfaccia/contestofinestre.h"
#include "interfaccia/dialoghi.h"
#include "interfaccia/dialogolavoro.h"
#include "interfaccia/disposizione.h"
#include "interfaccia/lista.h"
#include "interfaccia/listavista.h"
#include "interfaccia/moduli.h"
#include "regole/colonnebeneficiario.h"
#include "regole/controllo.h"
#include "regole/regolefile.h"
#include "scelte/aperture.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFocusEvent>
#include <QFrame>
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
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QStringList PrefissiCredito{"", "IBAN", "ISIN", "OSIN", "OBAN", "OTHER"};
const QStringList TipiComunicazione{"", "Prima Comunicazione", "Correzione dati già inviati"};
const QString TitoloDettaglio = " Dettaglio Beneficiario ";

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

// La lista con una riga sotto, in un pannello solo del divisore.
QWidget* SottoLaLista(QWidget* lista, QWidget* sotto) {
    auto* pannello = new QWidget;
    auto* colonna = new QVBoxLayout(pannello);
    colonna->setContentsMargins(0, 0, 0, 0);
    colonna->setSpacing(2);
    colonna->addWidget(lista, 1);
    colonna->addWidget(sotto);
    return pannello;
}

// La colonna della lista con quel titolo; -1 se non c'è.
int ColonnaDi(const ListaVista* lista, const QString& titolo) {
    for (int c = 0; c < lista->Colonne(); ++c)
        if (lista->Titolo(c) == titolo)
            return c;
    return -1;
}

} // namespace

FANAP::FANAP(ContestoFinestre& contesto, Archivio archivio, const SoggettoCorrente& corrente,
             QWidget* padre)
    : FinestraArchivio(contesto, padre), arch(archivio), soggetto(corrente) {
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
    barra->addWidget(filtroCognome, 0, 2);
    barra->addWidget(new QLabel("Codice Fiscale ESTERO"), 0, 3);
    barra->addWidget(filtroCodiceFiscale, 0, 4);
    barra->addWidget(filtroErrore, 0, 5);
    barra->addWidget(new QLabel("COMUNICAZIONE\nAnno"), 0, 6);
    barra->addWidget(filtroAnno, 0, 7);
    barra->addWidget(bottoneFiltro, 0, 8);
    barra->addWidget(bottoneTogliFiltro, 1, 8);
    barra->addWidget(new QLabel("Cambia tipo comunicazione"), 1, 1, 1, 2, Qt::AlignRight);
    barra->addWidget(tipoPerTutte, 1, 3, 1, 2);
    barra->setColumnStretch(2, 2);
    barra->setColumnStretch(4, 1);
    barra->setColumnStretch(9, 1);
    layout->addLayout(barra);
    elencoBeneficiari = new ListaVista(this);
    elencoBeneficiari->setObjectName("LVAna");
    elencoBeneficiari->ImpostaSelezioneMultipla(true);
    divisore = new QSplitter(Qt::Vertical, this);
    divisore->setObjectName("divisore");
    divisore->addWidget(SottoLaLista(elencoBeneficiari, CreaRigaStato()));
    auto* scorrimento = new QScrollArea(divisore);
    scorrimento->setWidgetResizable(true);
    scorrimento->setFrameShape(QFrame::NoFrame);
    scorrimento->setWidget(CreaDettaglio());
    // Lo spazio in più va alla lista; il dettaglio non si allarga oltre il suo contenuto.
    scorrimento->setMaximumHeight(riquadroDettaglio->sizeHint().height() + 4);
    elencoBeneficiari->setMinimumHeight(elencoBeneficiari->fontMetrics().height() * 7);
    divisore->addWidget(scorrimento);
    divisore->setStretchFactor(0, 1);
    divisore->setStretchFactor(1, 0);
    divisore->setChildrenCollapsible(false);
    // L'altezza del dettaglio scelta trascinando il divisore resta, anche fra un'apertura e
    // l'altra.
    connect(divisore, &QSplitter::splitterMoved, this, [this] {
        altezzaScelta = divisore->sizes().value(1);
        RicordaDivisore(divisore);
    });
    layout->addWidget(divisore, 1);
    // La riga della comunicazione e i pulsanti restano sempre in vista, sotto il dettaglio.
    layout->addWidget(CreaBarraDettaglio());
    PreparaCampi(this);
    Collega();
    CreaScorciatoie();
}

void FANAP::CreaBarra() {
    filtroCognome = Casella("RICNOME", 50, this);
    filtroCognome->setMinimumWidth(
        filtroCognome->fontMetrics().horizontalAdvance(QString(10, 'M')));
    filtroCodiceFiscale = Casella("RICCF", 16, this);
    filtroCodiceFiscale->setMinimumWidth(
        filtroCodiceFiscale->fontMetrics().horizontalAdvance(QString(8, 'M')));
    filtroErrore = Casellina("RICERR", "Errore", this);
    tipoPerTutte = Elenco("CTC", TipiComunicazione, this);
    tipoPerTutte->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    tipoPerTutte->setMinimumContentsLength(12);
    filtroAnno = Casella("RIC_UCA", 4, this);
    Ammetti(filtroAnno, "\\d{0,4}");
    bottoneFiltro = Pulsante("RIC_Esegui", "Applica Filtro", this);
    bottoneTogliFiltro = Pulsante("RIC_Togli", "Togli filtro", this);
    bottoneTogliFiltro->setEnabled(false);
}

// Il dettaglio su tre colonne, perché stia sotto una lista di almeno dodici righe anche su
// uno schermo di 768 punti: anagrafica, indirizzi (uno per scheda), dati contabili.
QWidget* FANAP::CreaDettaglio() {
    riquadroDettaglio = new QGroupBox(TitoloDettaglio);
    riquadroDettaglio->setObjectName("Frame1");
    riquadroDettaglio->setToolTip(" Campo Obbligatorio se BENEFICIARIO EFFETTIVO");
    auto* colonne = new QHBoxLayout(riquadroDettaglio);
    Stringi(colonne);
    colonne->addWidget(CreaAnagrafica(), 3);
    colonne->addWidget(CreaIndirizzi(), 2);
    colonne->addWidget(CreaPagamento(), 2);
    return riquadroDettaglio;
}

QWidget* FANAP::CreaAnagrafica() {
    auto* w = new QWidget(riquadroDettaglio);
    auto* g = new QGridLayout(w);
    Stringi(g);
    g->setContentsMargins(0, 0, 0, 0);
    const QString obbligatorio = " Campo Obbligatorio";
    casellaCodiceFiscaleEstero = CasellaConSuggerimento(
        "vACF", 20,
        "Indicare il TIN (Tax Identification Number). E' OBBLIGATORIO se Transazioni dal "
        "1/1/2004 e NON indicate DATA/CITTA di nascita",
        w);
    casellaStatoResidenza = Centrata(CasellaConSuggerimento("vASTATO", 2, obbligatorio, w));
    ricercaStatoResidenza = Piccolo(Pulsante("Rs1", "Ricerca", w));
    casellaCognome = CasellaConSuggerimento("vACOG", 70, obbligatorio, w);
    casellaNome = CasellaConSuggerimento("vANOME", 70, obbligatorio, w);
    casellinaTransazioniDal2004 = Casellina("vTRC", "Contratto/Transazioni dal 1° Gennaio 2004", w);
    tipoSoggetto = new QButtonGroup(w);
    opzioneBeneficiarioEffettivo = Opzione("TPSO1", "Beneficiario Effettivo", tipoSoggetto, 1, w);
    opzioneEntitaResiduale = Opzione("TPSO2", "Entità Residuale", tipoSoggetto, 0, w);
    for (QRadioButton* o : {opzioneBeneficiarioEffettivo, opzioneEntitaResiduale})
        o->setToolTip(obbligatorio);
    const QString nascita = " Campo OBBLIGATORIO se Transazioni dal 1/1/2004 E NON indicato il "
                            "TIN (CF Estero) ";
    casellaDataNascita = Centrata(CasellaConSuggerimento("vANASD", 26, nascita, w));
    bottoneCalendario = Pulsante("Command3", "Calendario", w);
    casellaCittaNascita = Centrata(CasellaConSuggerimento("vANASCOM", 35, nascita, w));
    casellaStatoNascita = Centrata(CasellaConSuggerimento("vANASSTA", 2, obbligatorio, w));
    ricercaStatoNascita = Piccolo(Pulsante("Rs2", "Ricerca", w));
    casellinaContoCointestato = Casellina("vCOI", "Conto Cointestato", w);
    casellinaContoCointestato->setToolTip(" Campo NON Obbligatorio");
    casellaCodiceFiscaleItaliano = CasellaConSuggerimento(
        "vCFBEN", 16, "campo NON obbligatorio - Indicare solo se esistente", w);
    casellaProgressivo = Casella("vAPROG", 6, w);
    casellaProgressivo->hide();

    // Una colonna stretta: etichetta, campo, pulsante; i campi lunghi prendono la riga.
    Riga(g, 0, "Codice Fiscale ESTERO (TIN)", casellaCodiceFiscaleEstero, 0, 3);
    Riga(g, 1, "Cognome", casellaCognome, 0, 3);
    Riga(g, 2, "Nome", casellaNome, 0, 3);
    Riga(g, 3, "Stato Residenza", casellaStatoResidenza);
    g->addWidget(ricercaStatoResidenza, 3, 2);
    g->addWidget(casellinaContoCointestato, 3, 3);
    auto* tipo = new QHBoxLayout;
    tipo->addWidget(opzioneBeneficiarioEffettivo);
    tipo->addWidget(opzioneEntitaResiduale);
    tipo->addStretch();
    g->addLayout(tipo, 4, 0, 1, 4);
    g->addWidget(casellinaTransazioniDal2004, 5, 0, 1, 4);
    Riga(g, 6, "Data di Nascita", casellaDataNascita);
    g->addWidget(bottoneCalendario, 6, 2);
    Riga(g, 7, "Città di Nascita", casellaCittaNascita, 0, 3);
    Riga(g, 8, "Stato di Nasc.", casellaStatoNascita);
    g->addWidget(ricercaStatoNascita, 8, 2);
    Riga(g, 9, "Codice Fiscale ITALIANO", casellaCodiceFiscaleItaliano, 0, 3);
    casellaDataNascita->setMinimumWidth(
        casellaDataNascita->fontMetrics().horizontalAdvance(QString(12, '0')));
    g->setColumnStretch(3, 1);
    g->setRowStretch(10, 1);
    return w;
}

// Sotto il dettaglio: la comunicazione della riga e i pulsanti, sempre in vista.
QWidget* FANAP::CreaBarraDettaglio() {
    barraDettaglio = new QFrame(this);
    barraDettaglio->setFrameShape(QFrame::StyledPanel);
    auto* g = new QHBoxLayout(barraDettaglio);
    Stringi(g);
    casellinaInclusione =
        Casellina("vADACO", "Incluso nella PROSSIMA comunicazione", barraDettaglio);
    elencoTipoComunicazione = Elenco("TCD", TipiComunicazione, barraDettaglio);
    etichettaIdentificativo = new QLabel(barraDettaglio);
    etichettaIdentificativo->setObjectName("vIDREC");
    etichettaIdentificativo->setToolTip("IDENTIFICATIVO Record nell'ULTIMA COMUNICAZIONE");
    etichettaIdentificativo->setTextInteractionFlags(Qt::TextSelectableByMouse);
    etichettaIdentificativo->setMinimumWidth(
        etichettaIdentificativo->fontMetrics().horizontalAdvance(QString(12, '0')));
    bottoneConferma = Pulsante("Cmd_Conferma", "Conferma", barraDettaglio);
    bottoneConferma->setToolTip("Conferma (Ctrl+S)");
    bottoneRipristina = Pulsante("Cmd_Ripristina", "Ripristina in Beneficiari", barraDettaglio);
    g->addWidget(casellinaInclusione);
    g->addSpacing(12);
    g->addWidget(new QLabel("Tipo "));
    g->addWidget(elencoTipoComunicazione);
    g->addSpacing(12);
    g->addWidget(new QLabel("ID:"));
    g->addWidget(etichettaIdentificativo);
    g->addStretch();
    g->addWidget(bottoneRipristina);
    g->addWidget(bottoneConferma);
    return barraDettaglio;
}

// I due indirizzi, uno per scheda: il secondo si apre con un clic o con Ctrl+PgGiù, e il
// controllo porta da solo alla scheda del campo che segnala.
QWidget* FANAP::CreaIndirizzi() {
    schedeIndirizzi = new QTabWidget(riquadroDettaglio);
    schedeIndirizzi->setObjectName("SchedeIndirizzi");
    schedeIndirizzi->addTab(CreaIndirizzo(primoIndirizzo, 1, schedeIndirizzi), "Primo Indirizzo");
    schedeIndirizzi->addTab(CreaIndirizzo(secondoIndirizzo, 2, schedeIndirizzi),
                            "Secondo Indirizzo");
    return schedeIndirizzi;
}

// Un gruppo dell'indirizzo: il tipo su una riga, poi i campi. Il primo è obbligatorio; il
// secondo ha in più la provincia e il formato libero.
QWidget* FANAP::CreaIndirizzo(GruppoIndirizzo& indirizzo, int numero, QWidget* padre) {
    const bool primo = numero == 1;
    // I nomi dei controlli con il numero del gruppo: "I11", "vA1VIA", ...
    const auto nome = [numero](const char* modello) {
        return QString(modello).arg(numero).toLatin1();
    };
    const QString suggerimento = primo ? " Campo Obbligatorio" : " Campo NON Obbligatorio";
    auto* riquadro = new QWidget(padre);
    indirizzo.tipo = new QButtonGroup(riquadro);
    const QStringList tipi{"Residenziale/Business", "Sede Sociale", "Altro/Sconosciuto"};
    QList<QRadioButton*> opzioni;
    for (int id = 0; id < int(tipi.size()); ++id)
        opzioni << Opzione(nome("I%1").append(char('1' + id)).constData(), tipi.at(id),
                           indirizzo.tipo, id, riquadro);
    const auto casella = [&](const char* modello, int lunghezza, const QString& testo) {
        return CasellaConSuggerimento(nome(modello).constData(), lunghezza, testo, riquadro);
    };
    indirizzo.via = casella("vA%1VIA", 70, suggerimento);
    indirizzo.citta = casella("vA%1CITTA", 35, suggerimento);
    if (!primo)
        indirizzo.provincia = casella("vA%1PRO", 35, suggerimento);
    indirizzo.cap = casella("vA%1CAP", 9, suggerimento);
    indirizzo.stato = Centrata(casella(
        "vA%1STATO", 2,
        primo ? " Campo Obbligatorio. Se compilato SOLO il PRIMO indirizzo deve coincidere con "
                "lo STATO DI RESIDENZA"
              : suggerimento));
    indirizzo.ricercaStato = Piccolo(Pulsante(primo ? "Rs3" : "Rs4", "Ricerca", riquadro));
    if (!primo)
        indirizzo.libero = casella("vA%1LIBERO", 149,
                                   " Campo NON Obbligatorio. Indicare solo impossibilitati a "
                                   "compilare i campi  a larghezza fissa (indirizzo estero)");
    auto* p = new QGridLayout(riquadro);
    Stringi(p);
    // Il tipo su due righe, perché la colonna resti stretta; sotto i campi.
    auto* tipo = new QGridLayout;
    tipo->setContentsMargins(0, 0, 0, 0);
    tipo->addWidget(opzioni.at(0), 0, 0);
    tipo->addWidget(opzioni.at(1), 0, 1);
    tipo->addWidget(opzioni.at(2), 1, 0);
    p->addLayout(tipo, 0, 0, 2, 5);
    Riga(p, 2, "Indirizzo", indirizzo.via, 0, 4);
    Riga(p, 3, "Città", indirizzo.citta, 0, 4);
    int riga = 4;
    if (!primo)
        Riga(p, riga++, "Provincia", indirizzo.provincia, 0, 4);
    Riga(p, riga, "CAP", indirizzo.cap);
    Riga(p, riga, "Stato", indirizzo.stato, 2);
    p->addWidget(indirizzo.ricercaStato, riga++, 4);
    if (!primo)
        Riga(p, riga++, "Formato libero", indirizzo.libero, 0, 4);
    p->setColumnStretch(1, 1);
    p->setRowStretch(riga, 1);
    return riquadro;
}

QWidget* FANAP::CreaPagamento() {
    auto* riquadro = new QGroupBox("DATI CONTABILI", riquadroDettaglio);
    casellaAnnoPagamento =
        Centrata(CasellaConSuggerimento("vDCANNO", 4, " ANNO Pagamento Obbligatorio", riquadro));
    casellaMesePagamento = Centrata(
        CasellaConSuggerimento("vDCMESE", 2, " MESE Pagamento non Obbligatorio", riquadro));
    casellaGiornoPagamento = Centrata(
        CasellaConSuggerimento("vDCGIO", 2, " GIORNO Pagamento non Obbligatorio", riquadro));
    Ammetti(casellaAnnoPagamento, "\\d{0,4}");
    Ammetti(casellaMesePagamento, "\\d{0,2}");
    Ammetti(casellaGiornoPagamento, "\\d{0,2}");
    casellaValuta = Centrata(CasellaConSuggerimento("vDCVAL", 3, " Campo Obbligatorio", riquadro));
    Ammetti(casellaValuta, "[A-Za-z]{0,3}");
    ricercaValuta = Piccolo(Pulsante("rDCVAL", "Ricerca", riquadro));
    // Diciotto cifre mostrate con i punti delle migliaia e i decimali: 26 caratteri.
    casellaImporto = CasellaConSuggerimento(
        "vDCIMPO", 26, " Campo Obbligatorio. Indicare l'importo in VALUTA senza decimali",
        riquadro);
    casellaImporto->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Ammetti(casellaImporto, "[0-9.,]*");
    tipoPagamento = new QButtonGroup(riquadro);
    auto* interessiA = Opzione("TP1", "Interessi ex Art. 2, Co.1, lett A)  Dlgs 84/2005",
                               tipoPagamento, 1, riquadro);
    auto* interessiBD = Opzione("TP2", "Interessi ex Art. 2, Co.1, lett B) e D) Dlgs 84/2005",
                                tipoPagamento, 2, riquadro);
    auto* interessiC = Opzione("TP3", "Interessi ex Art. 2, Co.1, lett C)  Dlgs 84/2005",
                               tipoPagamento, 3, riquadro);
    for (QRadioButton* o : {interessiA, interessiBD, interessiC})
        o->setToolTip(" Campo Obbligatorio se BENEFICIARIO EFFETTIVO");
    elencoPrefissiCredito = Elenco("ICR", PrefissiCredito, riquadro);
    elencoPrefissiCredito->setToolTip("Prefisso obbligatorio: scegliere un valore tra l'elenco");
    casellaIdentificativoCredito = CasellaConSuggerimento(
        "vIDCREDITO", 105,
        "Campo obbligatorio se BENEFICIARIO EFFETTIVO: dopo il prefisso indicare la "
        "descrizione del Credito",
        riquadro);

    auto* g = new QGridLayout(riquadro);
    Stringi(g);
    auto* data = new QHBoxLayout;
    for (auto [etichetta, casella] :
         {std::pair<const char*, QLineEdit*>{"Anno", casellaAnnoPagamento},
          {"Mese", casellaMesePagamento},
          {"Giorno", casellaGiornoPagamento}}) {
        data->addWidget(new QLabel(etichetta));
        data->addWidget(casella);
    }
    data->addStretch();
    casellaAnnoPagamento->setMinimumWidth(
        casellaAnnoPagamento->fontMetrics().horizontalAdvance(QString(6, '0')));
    g->addWidget(new QLabel("Data Pagamento"), 0, 0);
    g->addLayout(data, 0, 1, 1, 3);
    Riga(g, 1, "Valuta", casellaValuta);
    g->addWidget(ricercaValuta, 1, 2);
    Riga(g, 2, "Importo (in valuta, intero)", casellaImporto, 0, 3);
    g->addWidget(new QLabel("Tipo Pagamento"), 3, 0, 1, 4);
    for (int i = 0; QRadioButton * o : {interessiA, interessiBD, interessiC})
        g->addWidget(o, 4 + i++, 0, 1, 4);
    g->addWidget(new QLabel("Identificativo del Credito (Prefisso e Descrizione)"), 7, 0, 1, 4);
    auto* credito = new QHBoxLayout;
    credito->addWidget(elencoPrefissiCredito);
    credito->addWidget(casellaIdentificativoCredito, 1);
    g->addLayout(credito, 8, 0, 1, 4);
    g->setColumnStretch(3, 1);
    g->setRowStretch(9, 1);
    return riquadro;
}

void FANAP::Collega() {
    connect(bottoneFiltro, &QPushButton::clicked, this, &FANAP::ApplicaFiltro);
    connect(bottoneTogliFiltro, &QPushButton::clicked, this, &FANAP::TogliFiltro);
    SeguiCampi({riquadroDettaglio, barraDettaglio}, this, [this] { SegnaModifiche(); });
    // Il dettaglio segue la riga corrente, comunque cambi (clic, frecce, Fine, PgGiù, ricerca
    // per lettere).
    connect(elencoBeneficiari->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &FANAP::RigaCorrenteCambiata);
    connect(bottoneConferma, &QPushButton::clicked, this, &FANAP::Conferma);
    connect(bottoneRipristina, &QPushButton::clicked, this, &FANAP::Ripristina);
    for (QPushButton* pulsante :
         {ricercaStatoResidenza, ricercaStatoNascita, primoIndirizzo.ricercaStato,
          secondoIndirizzo.ricercaStato, ricercaValuta, bottoneCalendario}) {
        // Il Tab non si ferma sui pulsanti: dal campo li apre F4.
        pulsante->setFocusPolicy(Qt::ClickFocus);
        connect(pulsante, &QPushButton::clicked, this, [this, pulsante] {
            const QMap<QPushButton*, QLineEdit*> campi{
                {ricercaStatoResidenza, casellaStatoResidenza},
                {ricercaStatoNascita, casellaStatoNascita},
                {primoIndirizzo.ricercaStato, primoIndirizzo.stato},
                {secondoIndirizzo.ricercaStato, secondoIndirizzo.stato},
                {ricercaValuta, casellaValuta},
                {bottoneCalendario, casellaDataNascita}};
            ApriRicerca(campi.value(pulsante));
        });
    }
    connect(elencoPrefissiCredito, &QComboBox::activated, this, [this] {
        if (elencoPrefissiCredito->currentText().trimmed().isEmpty())
            return;
        casellaIdentificativoCredito->setText(elencoPrefissiCredito->currentText() + ": ");
        casellaIdentificativoCredito->setFocus();
    });
    connect(casellinaInclusione, &QCheckBox::toggled, this, &FANAP::RegolaADACO);
    connect(elencoTipoComunicazione, &QComboBox::currentIndexChanged, this, &FANAP::RegolaTCD);
    // Anche la stessa voce scelta di nuovo è una scelta dell'utente.
    connect(elencoTipoComunicazione, &QComboBox::activated, this, &FANAP::TipoScelto);
    connect(tipoPerTutte, &QComboBox::activated, this, &FANAP::ScegliTipoPerTutte);
    new CompletamentoComune(ctx.RsComuni(), CasellaComune::NascitaBeneficiario,
                            {casellaCittaNascita, nullptr, nullptr, casellaStatoNascita});
    for (QLineEdit* campo :
         {casellaDataNascita, casellaStatoResidenza, casellaStatoNascita, primoIndirizzo.stato,
          secondoIndirizzo.stato, casellaImporto, casellaValuta})
        campo->installEventFilter(this);
    for (QLineEdit* campo : {filtroCognome, filtroCodiceFiscale, filtroAnno})
        campo->installEventFilter(this);
    // Invio nel dettaglio conferma; su un pulsante lo preme.
    for (QWidget* riquadro :
         {static_cast<QWidget*>(riquadroDettaglio), static_cast<QWidget*>(barraDettaglio)})
        for (QWidget* campo : riquadro->findChildren<QWidget*>())
            if (qobject_cast<QLineEdit*>(campo) || qobject_cast<QAbstractButton*>(campo) ||
                qobject_cast<QComboBox*>(campo))
                campo->installEventFilter(this);
}

// Il dettaglio prende l'altezza che gli serve (fin dove lascia sette righe alla lista),
// la lista il resto.
void FANAP::resizeEvent(QResizeEvent* evento) {
    FinestraArchivio::resizeEvent(evento);
    AdattaDivisore();
}

void FANAP::AdattaDivisore() {
    const int totale = divisore->height();
    const int voluta =
        altezzaScelta > 0 ? altezzaScelta : riquadroDettaglio->sizeHint().height() + 4;
    const int dettaglio =
        qMin(voluta, totale - elencoBeneficiari->minimumHeight() - divisore->handleWidth());
    divisore->setSizes({totale - dettaglio, dettaglio});
}

QList<Tasto> FANAP::AzioniNonDisponibili() const {
    if (arch == Archivio::Storico)
        return {Tasto::Aggiungi, Tasto::Includi, Tasto::Escludi};
    return {};
}

// La ricerca del campo (o il calendario della data di nascita); poi il fuoco torna al campo.
void FANAP::ApriRicerca(QLineEdit* campo) {
    if (campo == casellaDataNascita)
        ApriCalendario(casellaDataNascita);
    else if (campo == casellaStatoResidenza || campo == secondoIndirizzo.stato)
        Ricerca(ctx, campo, "SEU");
    else if (campo == primoIndirizzo.stato)
        Ricerca(ctx, campo, secondoIndirizzo.stato->text().trimmed().isEmpty() ? "SEU" : "STA");
    else if (campo == casellaStatoNascita)
        Ricerca(ctx, campo, "STA");
    else if (campo == casellaValuta)
        Ricerca(ctx, campo, "VAL");
    campo->setFocus();
}

bool FANAP::Protetta(const QString& cosa, const std::function<void()>& azione) {
    return AzioneProtetta(ctx, this, cosa, azione);
}

bool FANAP::eventFilter(QObject* oggetto, QEvent* evento) {
    // Nella barra del filtro Invio applica il filtro.
    if (oggetto == filtroCognome || oggetto == filtroCodiceFiscale || oggetto == filtroAnno)
        return InvioNelDettaglio(oggetto, evento, bottoneFiltro);
    if (evento->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(evento)->key() == Qt::Key_F4) {
        if (auto* campo = qobject_cast<QLineEdit*>(oggetto);
            campo && (campo == casellaDataNascita || campo == casellaStatoResidenza ||
                      campo == casellaStatoNascita || campo == primoIndirizzo.stato ||
                      campo == secondoIndirizzo.stato || campo == casellaValuta)) {
            ApriRicerca(campo);
            return true;
        }
    }
    if (InvioNelDettaglio(oggetto, evento, bottoneConferma))
        return true;
    // Esc in un campo del dettaglio annulla le modifiche (chiedendo se salvarle).
    if (evento->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(evento)->key() == Qt::Key_Escape) {
        AnnullaModifiche();
        return true;
    }
    if (confermaInCorso || evento->type() != QEvent::FocusOut || !UscitaDalCampo(evento))
        return false;
    if (oggetto == casellaDataNascita && !casellaDataNascita->text().trimmed().isEmpty())
        ControllaCampoData(ctx, casellaDataNascita);
    else if (oggetto == casellaImporto && !casellaImporto->text().trimmed().isEmpty()) {
        if (const std::optional<Importo> importo = ImportoDaTesto(casellaImporto->text()))
            casellaImporto->setText(importo->Testo());
    } else if (oggetto == casellaMesePagamento || oggetto == casellaGiornoPagamento) {
        auto* campo = static_cast<QLineEdit*>(oggetto);
        campo->setText(DueCifre(campo->text().trimmed()));
    } else if (auto* stato = qobject_cast<QLineEdit*>(oggetto);
               stato == casellaStatoResidenza || stato == casellaStatoNascita ||
               stato == primoIndirizzo.stato || stato == secondoIndirizzo.stato)
        Protetta("Impossibile leggere la tabella degli stati.",
                 [this, stato] { EsciDaStato(stato); });
    return false;
}

// Se la riga scelta non si legge, la lista torna sulla riga che il dettaglio mostra.
bool FANAP::SceltaProtetta(int riga) {
    const QString prima = progCorrente;
    const QString annoPrima = AnnoCorrente;
    if (Protetta("Impossibile leggere il beneficiario scelto.", [this, riga] { ClicLista(riga); }))
        return true;
    progCorrente = prima;
    AnnoCorrente = annoPrima;
    // Dopo il clic che l'ha cambiata: il clic finisce di scegliere la sua riga.
    QTimer::singleShot(0, this, [this] { TornaARigaMostrata(); });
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
        SegnalaErroreUnaVolta(ctx, campo, " Codice Stato non corretto.");
}

void FANAP::Carica() {
    if (!ctx.ComuniCaricati())
        ctx.CaricaComuni();
    emit ImpostaTB2(StatoBarra::Libera);
    FiltroLista.clear();
    progDaRiselezionare.clear();
    bottoneConferma->setDefault(true);
    Lista();
    // Con delle righe il fuoco va all'elenco; un archivio vuoto parte da un beneficiario nuovo.
    if (elencoBeneficiari->Righe() > 0)
        elencoBeneficiari->setFocus();
}

const ModelloLista* FANAP::ElencoMostrato() const {
    return elencoBeneficiari->modello();
}

QString FANAP::NomeElenco() const {
    const char* nome = arch == Archivio::Beneficiari ? "beneficiari"
                       : arch == Archivio::Prossima  ? "prossima-comunicazione"
                                                     : "storico";
    return nome + QString("-") + soggetto.codice;
}

int FANAP::EsportaCsv(const QString& percorso) {
    return EsportaBeneficiariCsv(ctx.Db(), soggetto.codice, arch,
                                 ChiaviDellElenco(*elencoBeneficiari->modello()), percorso);
}

void FANAP::Lista() {
    QString titolo = TitoloArchivio(arch) + soggetto.nome;
    if (!FiltroLista.isEmpty())
        titolo += " ** FILTRO ATTIVO ** ";
    setWindowTitle(titolo);
    const QueryLista query = FiltroLista.isEmpty() ? QueryArchivio(arch, soggetto.codice)
                                                   : QueryLista{FiltroLista, parametriFiltro};
    const QScopedValueRollback dalProgramma(rigaDalProgramma, true);
    RiempiLista(ctx.Db(), query, elencoBeneficiari);
    MostraImporti();
    ClicLista();
}

// Sotto la lista: quante righe mostra, a ogni riempimento (anche dopo un errore che la svuota).
QLabel* FANAP::CreaRigaStato() {
    rigaStato = new QLabel(this);
    rigaStato->setObjectName("lblRighe");
    connect(elencoBeneficiari->modello(), &QAbstractItemModel::modelReset, rigaStato,
            [this] { rigaStato->setText(TestoRighe(elencoBeneficiari->Righe())); });
    return rigaStato;
}

// Nella prossima comunicazione la riga di stato dice anche gli importi per valuta delle righe
// mostrate, come il riepilogo della distinta.
void FANAP::MostraImporti() {
    if (arch != Archivio::Prossima)
        return;
    const auto importi = ImportiProssima(ctx.Db(), soggetto.codice, *elencoBeneficiari->modello());
    rigaStato->setText(TestoRighe(elencoBeneficiari->Righe()) + " · " + TestoImporti(importi));
}

void FANAP::ApplicaFiltro() {
    if (!PuoLasciare())
        return;
    // Detto una volta per apertura della finestra: a ogni filtro sarebbe solo un clic in più.
    if (!filtroSpiegato)
        Messaggi(ctx).Informa(this, "",
                              " Per togliere il filtro di selezione premere il bottone di tipo "
                              "archivio\r(<Beneficiari> oppure <Prossima Comunicazione> oppure "
                              "<Storico>)",
                              Icona::Nessuna);
    filtroSpiegato = true;
    const Filtro filtro{filtroErrore->isChecked(), filtroCognome->text(),
                        filtroCodiceFiscale->text(), filtroAnno->text()};
    ImpostaFiltro(QueryFiltro(arch, ctx.Db().dialetto(), soggetto.codice, filtro),
                  "Impossibile applicare il filtro.");
}

// Come riaprire l'archivio: la lista intera.
void FANAP::TogliFiltro() {
    if (!PuoLasciare())
        return;
    ImpostaFiltro({}, "Impossibile togliere il filtro.");
}

// Rilegge la lista con il filtro (vuoto: nessuno); se non si può, resta quello di prima.
void FANAP::ImpostaFiltro(const QueryLista& filtro, const QString& cosa) {
    const QString prima = FiltroLista;
    const QVariantList parametriPrima = parametriFiltro;
    FiltroLista = filtro.sql;
    parametriFiltro = filtro.parametri;
    if (!Protetta(cosa, [this] { Lista(); })) {
        FiltroLista = prima;
        parametriFiltro = parametriPrima;
    }
    bottoneTogliFiltro->setEnabled(!FiltroLista.isEmpty());
}

// La riga data (-1: quella scelta) nel dettaglio. Durante un clic la riga corrente è già
// quella nuova mentre la scelta è ancora la vecchia: chi la conosce la passa.
void FANAP::ClicLista(int riga) {
    const QScopedValueRollback dalProgramma(rigaDalProgramma, true);
    const auto leggi = [this, riga](const QStringList& titoli) {
        if (riga < 0)
            return LeggiSelezione(elencoBeneficiari, titoli);
        QStringList valori;
        for (const QString& titolo : titoli)
            valori << elencoBeneficiari->Testo(riga, ColonnaDi(elencoBeneficiari, titolo));
        return valori;
    };
    if (arch == Archivio::Storico) {
        const QStringList letti = leggi({"Prog", "Anno"});
        progCorrente = letti.value(0);
        AnnoCorrente = letti.value(1);
    } else {
        QString chiave;
        if (!progDaRiselezionare.isEmpty()) {
            elencoBeneficiari->clearSelection();
            chiave = progDaRiselezionare;
        } else {
            progCorrente = leggi({"Prog"}).value(0);
            chiave = progCorrente;
        }
        SelezionaRiga(elencoBeneficiari, chiave, "Prog");
    }
    Dettaglio();
}

void FANAP::Dettaglio() {
    riquadroDettaglio->show();
    barraDettaglio->show();
    DaDettaglio = true;
    QString chiave = progCorrente.isEmpty() ? "0" : progCorrente;
    if (!progDaRiselezionare.isEmpty()) {
        chiave = progDaRiselezionare;
        progDaRiselezionare.clear();
    }
    const std::optional<BeneficiarioLetto> letto =
        arch == Archivio::Storico
            ? LeggiStorico(ctx.Db(), soggetto.codice, chiave.toInt(), AnnoCorrente)
            : LeggiBeneficiario(ctx.Db(), soggetto.codice, chiave.toInt());
    if (!letto) {
        rigaLetta.clear();
        if (arch == Archivio::Storico) {
            riquadroDettaglio->hide();
            barraDettaglio->hide();
        } else
            Aggiungi();
    } else {
        emit ImpostaTB2(StatoBarra::Libera);
        AzzeraCaselle(this);
        MostraScheda(letto->scheda);
        rigaLetta = letto->riga;
    }
    Evidenzia();
    SolaLettura(arch == Archivio::Storico);
    tipoPerTutte->setCurrentIndex(0);
    DaDettaglio = false;
    RicordaDettaglio();
}

// Le caselle di testo del dettaglio e il valore della scheda che ciascuna mostra, come le
// descrivono le colonne dei beneficiari.
QList<std::pair<QLineEdit*, QString SchedaBeneficiario::*>> FANAP::Caselle() const {
    QList<std::pair<QLineEdit*, QString SchedaBeneficiario::*>> caselle;
    for (const ColonnaBeneficiario* c : ColonneBeneficiario::DellaScheda())
        if (c->scrittaDallUtente)
            caselle.append({findChild<QLineEdit*>(c->casella), c->testo});
    return caselle;
}

void FANAP::MostraScheda(const SchedaBeneficiario& s) {
    casellaProgressivo->setText(QString::number(s.APROG));
    for (const auto& [casella, valore] : Caselle())
        casella->setText(s.*valore);
    for (QLineEdit* stato :
         {casellaStatoResidenza, casellaStatoNascita, primoIndirizzo.stato, secondoIndirizzo.stato})
        MostraDescrizione(ctx, stato, "STA");
    MostraDescrizione(ctx, casellaValuta, "VAL");
    casellinaContoCointestato->setChecked(s.COI);
    casellinaTransazioniDal2004->setChecked(s.TRC);
    ScegliDaCodice(tipoSoggetto, s.TIPOSOG);
    ScegliDaCodice(tipoPagamento, s.DCTIPO);
    ScegliDaCodice(primoIndirizzo.tipo, s.ATP1);
    ScegliDaCodice(secondoIndirizzo.tipo, s.ATP2);
    // Il prefisso del credito letto, quando è uno di quelli dell'elenco.
    elencoPrefissiCredito->setCurrentIndex(
        qMax(0, elencoPrefissiCredito->findText(s.IDCREDITO.section(':', 0, 0).trimmed())));
    casellinaInclusione->setChecked(s.ADACO);
    etichettaIdentificativo->setText(s.IDREC);
    // Un tipo mancante (o di un solo spazio) non è un tipo: la riga non è inclusa.
    if (s.ADACOD.isEmpty() || s.ADACOD == " ") {
        elencoTipoComunicazione->setCurrentIndex(0);
        casellinaInclusione->setChecked(false);
    } else {
        // Il tipo letto si mostra senza la regola del tipo.
        const QSignalBlocker blocco(elencoTipoComunicazione);
        if (elencoTipoComunicazione->findText(s.ADACOD) < 0)
            elencoTipoComunicazione->addItem(s.ADACOD);
        elencoTipoComunicazione->setCurrentIndex(elencoTipoComunicazione->findText(s.ADACOD));
    }
    tipoLetto = elencoTipoComunicazione->currentIndex();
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
    for (QComboBox* c : {elencoPrefissiCredito, elencoTipoComunicazione})
        c->setEnabled(!storico);
    bottoneConferma->setVisible(!storico);
    bottoneRipristina->setVisible(storico);
    for (QWidget* w :
         std::initializer_list<QWidget*>{filtroCognome, filtroCodiceFiscale, filtroAnno,
                                         filtroErrore, tipoPerTutte, bottoneFiltro})
        w->setEnabled(true);
    bottoneTogliFiltro->setEnabled(!FiltroLista.isEmpty());
    casellaProgressivo->setEnabled(false);
    // La riga dello storico mostrata si può sempre riportare fra i beneficiari.
    bottoneRipristina->setEnabled(storico);
}

// Il segno della casella d'inclusione: in grassetto quando la riga va nella comunicazione.
void FANAP::Evidenzia() {
    QFont carattere = casellinaInclusione->font();
    carattere.setBold(casellinaInclusione->isChecked());
    casellinaInclusione->setFont(carattere);
}

void FANAP::Aggiungi() {
    if (!PuoLasciare()) {
        // La barra torna com'era: il dettaglio resta quello di prima.
        emit ImpostaTB2(rigaLetta.isEmpty() ? StatoBarra::Inserimento : StatoBarra::Libera);
        return;
    }
    PulisciCampi(this);
    DaDettaglio = true;
    rigaLetta.clear();
    casellaProgressivo->clear();
    Protetta("Impossibile calcolare il numero del nuovo beneficiario.", [this] {
        if (const std::optional<int> numero = NuovoProgressivo(ctx.Db(), soggetto.codice))
            casellaProgressivo->setText(QString::number(*numero));
        else
            Messaggi(ctx).Informa(this, "VELTA", MessaggioProgressivoMassimo(), Icona::Avviso);
    });
    casellinaInclusione->setChecked(true);
    Evidenzia();
    elencoTipoComunicazione->setCurrentIndex(
        elencoTipoComunicazione->findText("Prima Comunicazione"));
    tipoLetto = -1;
    opzioneBeneficiarioEffettivo->setChecked(true);
    casellaStatoResidenza->setToolTip("Campo Obbligatorio");
    for (QLineEdit* c :
         {casellaStatoNascita, primoIndirizzo.stato, secondoIndirizzo.stato, casellaValuta})
        c->setToolTip("");
    casellaAnnoPagamento->setText(QString::number(QDate::currentDate().year() - 1));
    etichettaIdentificativo->clear();
    DaDettaglio = false;
    RicordaDettaglio();
    // Si scrive subito il nuovo beneficiario, senza mouse.
    casellaCodiceFiscaleEstero->setFocus();
}

SchedaBeneficiario FANAP::Scheda() const {
    SchedaBeneficiario s;
    s.APROG = casellaProgressivo->text().toInt();
    for (const auto& [casella, valore] : Caselle())
        s.*valore = casella->text();
    s.COI = casellinaContoCointestato->isChecked();
    s.TRC = casellinaTransazioniDal2004->isChecked();
    s.TIPOSOG = CodiceScelto(tipoSoggetto);
    s.DCTIPO = CodiceScelto(tipoPagamento);
    s.ATP1 = CodiceScelto(primoIndirizzo.tipo);
    s.ATP2 = CodiceScelto(secondoIndirizzo.tipo);
    s.ADACO = casellinaInclusione->isChecked();
    s.ADACOD = elencoTipoComunicazione->currentText();
    s.IDREC = etichettaIdentificativo->text();
    return s;
}

void FANAP::Conferma() {
    if (SalvaDettaglio())
        RileggiSullaRiga(progCorrente);
}

// Il controllo completo e il salvataggio, con le regole d'uscita dai campi zitte; vero se
// il beneficiario è salvato.
bool FANAP::SalvaDettaglio() {
    confermaInCorso = true;
    const auto fine = qScopeGuard([this] { confermaInCorso = false; });
    MaiuscoloCampi(this);
    return Protetta("Il beneficiario non è stato salvato.", [this] { controlloOK = Aggiorna(); }) &&
           controlloOK;
}

// La lista riletta dopo un salvataggio, con la riga prog scelta.
void FANAP::RileggiSullaRiga(const QString& prog) {
    progDaRiselezionare = prog;
    Protetta("Il beneficiario è stato salvato, ma l'elenco non si è potuto rileggere.",
             [this] { Lista(); });
}

// Il controllo completo e, se passa, la scrittura in DANA. Le correzioni del controllo
// restano sullo schermo anche quando non passa.
bool FANAP::Aggiorna() {
    if (!ControllaDettaglio())
        return false;
    MaiuscoloCampi(this);
    rigaLetta = SalvaBeneficiario(ctx.Db(), soggetto.codice, Scheda(), rigaLetta);
    progCorrente = casellaProgressivo->text();
    return true;
}

// Il controllo completo sul dettaglio: le sue correzioni restano sullo schermo anche
// quando non passa; il messaggio va sul campo o in un riquadro.
bool FANAP::ControllaDettaglio() {
    TogliSpaziSinistra(this);
    SchedaBeneficiario scheda = Scheda();
    const TabelleCodici tabelle = LeggiTabelleCodici(ctx.Db());
    const EsitoBeneficiario esito = Controlla(scheda, {&tabelle, soggetto.codice});
    casellaDataNascita->setText(scheda.ANASD);
    casellaMesePagamento->setText(scheda.DCMESE);
    primoIndirizzo.stato->setText(scheda.A1STATO);
    secondoIndirizzo.stato->setText(scheda.A2STATO);
    casellaGiornoPagamento->setText(scheda.DCGIO);
    if (scheda.ADACOD != elencoTipoComunicazione->currentText())
        elencoTipoComunicazione->setCurrentIndex(elencoTipoComunicazione->findText(scheda.ADACOD));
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
    casellinaInclusione->setChecked(voce > 0);
}

// Una voce scelta dall'utente, anche la stessa di prima: la riga entra con quel tipo. Una
// prima comunicazione per un beneficiario già comunicato si manda solo se l'utente lo
// conferma (è giusto solo dopo un file scartato); altrimenti resta la correzione.
void FANAP::TipoScelto(int) {
    const int voce = elencoTipoComunicazione->currentIndex();
    if (voce <= 0 || DaDettaglio)
        return;
    tipoLetto = -1;
    if (elencoTipoComunicazione->currentText().startsWith("Pri") &&
        !etichettaIdentificativo->text().trimmed().isEmpty() &&
        Messaggi(ctx).Chiedi(this, "Tipo comunicazione",
                             "Il beneficiario è già stato comunicato con l'identificativo " +
                                 etichettaIdentificativo->text().trimmed() +
                                 ": inviarlo di nuovo come prima comunicazione?",
                             Icona::Domanda, Risposta::No) == Risposta::No)
        elencoTipoComunicazione->setCurrentIndex(
            elencoTipoComunicazione->findText("Correzione dati già inviati"));
    casellinaInclusione->setChecked(true);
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
        const QSignalBlocker blocco(elencoTipoComunicazione);
        elencoTipoComunicazione->setCurrentIndex(-1);
        return;
    }
    // Il controllo legge le tabelle dei codici: un errore del database non deve uscire.
    bool passa = false;
    if (!Protetta("Impossibile controllare il beneficiario.",
                  [this, &passa] { passa = ControllaDettaglio(); }) ||
        !passa) {
        casellinaInclusione->setChecked(false);
        return;
    }
    Evidenzia();
    if (elencoTipoComunicazione->currentIndex() <= 0 ||
        elencoTipoComunicazione->currentIndex() == tipoLetto) {
        const QSignalBlocker blocco(elencoTipoComunicazione);
        elencoTipoComunicazione->setCurrentIndex(elencoTipoComunicazione->findText(
            etichettaIdentificativo->text().trimmed().isEmpty() ? "Prima Comunicazione"
                                                                : "Correzione dati già inviati"));
        tipoLetto = -1;
    }
}

// I numeri delle righe scelte nella lista.
QList<int> FANAP::RigheScelte() const {
    const int colonna = ColonnaDi(elencoBeneficiari, "Prog");
    QList<int> numeri;
    if (colonna < 0)
        return numeri;
    for (int riga : elencoBeneficiari->RigheSelezionate())
        numeri << elencoBeneficiari->Testo(riga, colonna).toInt();
    return numeri;
}

// Nello storico una riga è il numero con l'anno della comunicazione.
QList<RigaStorico> FANAP::RigheStoricoScelte() const {
    const int prog = ColonnaDi(elencoBeneficiari, "Prog");
    const int anno = ColonnaDi(elencoBeneficiari, "Anno");
    QList<RigaStorico> righe;
    if (prog < 0 || anno < 0)
        return righe;
    for (int riga : elencoBeneficiari->RigheSelezionate())
        righe << RigaStorico{elencoBeneficiari->Testo(riga, prog).toInt(),
                             elencoBeneficiari->Testo(riga, anno)};
    return righe;
}

// Le righe scelte escono dall'archivio mostrato: da DANA (lo storico resta) o dallo storico.
// Tutte insieme: se una non si elimina, restano tutte.
void FANAP::Elimina() {
    if (!PuoLasciare())
        return;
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
                EliminaStorico(ctx.Db(), soggetto.codice, righe);
            else
                EliminaBeneficiari(ctx.Db(), soggetto.codice, numeri);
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
    const int aprog = progCorrente.toInt();
    bool presente = false;
    if (!Protetta("Impossibile leggere l'archivio dei beneficiari.",
                  [&] { presente = BeneficiarioPresente(ctx.Db(), soggetto.codice, aprog); }))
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
            esito = RipristinaBeneficiario(ctx.Db(), soggetto.codice, aprog, AnnoCorrente);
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
    SelezionaScelte(arch == Archivio::Storico ? ModoSelezione::Verifica : ModoSelezione::Alterna,
                    "Seleziona");
}

void FANAP::ScegliTipoPerTutte(int voce) {
    if (voce <= 0)
        return;
    if (!PuoLasciare()) {
        tipoPerTutte->setCurrentIndex(0);
        return;
    }
    if (Messaggi(ctx).Chiedi(this, "Cambia Tipo comunicazione",
                             "Con questo comando verranno modificati TUTTI i tipi comunicazione "
                             "delle Beneficiari selezionate. Confermi?",
                             Icona::Domanda, Risposta::Si) == Risposta::No) {
        tipoPerTutte->setCurrentIndex(0);
        return;
    }
    const QList<int> scelte = RigheScelte();
    if (!Protetta("Il cambio del tipo di comunicazione non è riuscito: nessuna riga è stata "
                  "cambiata.",
                  [&] { CambiaTipo(ctx.Db(), soggetto.codice, scelte, voce); }))
        return;
    Protetta("Impossibile rileggere l'elenco.", [this] { Lista(); });
}

// Ciò che l'utente può cambiare nel dettaglio, in ordine: testi, caselline, opzioni, elenchi.
QStringList FANAP::ValoriDelDettaglio() const {
    return ValoriDeiCampi({riquadroDettaglio, barraDettaglio});
}

void FANAP::RicordaDettaglio() {
    dettaglioMostrato = ValoriDelDettaglio();
    SegnaModifiche();
}

// Il segno "*" nel titolo del dettaglio finché ci sono modifiche da salvare.
void FANAP::SegnaModifiche() {
    riquadroDettaglio->setTitle(TitoloDettaglio + (HaModifiche() ? "* " : ""));
}

bool FANAP::HaModifiche() const {
    return arch != Archivio::Storico && riquadroDettaglio->isVisibleTo(this) &&
           !dettaglioMostrato.isEmpty() && ValoriDelDettaglio() != dettaglioMostrato;
}

bool FANAP::PuoLasciare() {
    return ChiediSeLasciare() != Uscita::Resta;
}

// "Sì" salva (e resta se il controllo non passa), "No" lascia le modifiche, "Annulla" resta.
FANAP::Uscita FANAP::ChiediSeLasciare() {
    if (!HaModifiche())
        return Uscita::Lascia;
    const QString nome = (casellaCognome->text().trimmed() + " " + casellaNome->text().trimmed())
                             .trimmed()
                             .toUpper();
    const QString testo =
        "Salvare le modifiche al beneficiario " + (nome.isEmpty() ? QString("nuovo") : nome) + "?";
    switch (Messaggi(ctx).ChiediSalvataggio(this, "Modifiche non salvate", testo)) {
    case Risposta::Si:
        return SalvaPrimaDiLasciare() ? Uscita::Salvato : Uscita::Resta;
    case Risposta::No:
        // Lasciate: non si chiede di nuovo per le stesse modifiche.
        dettaglioMostrato = ValoriDelDettaglio();
        SegnaModifiche();
        return Uscita::Lascia;
    case Risposta::Annulla:
        break;
    }
    return Uscita::Resta;
}

bool FANAP::SalvaPrimaDiLasciare() {
    if (!SalvaDettaglio())
        return false;
    RicordaDettaglio();
    return true;
}

// Un'altra riga della lista: prima le modifiche del dettaglio, poi il dettaglio della riga.
void FANAP::RigaCorrenteCambiata(const QModelIndex& attuale, const QModelIndex&) {
    if (rigaDalProgramma || !attuale.isValid())
        return;
    const int colonnaProg = ColonnaDi(elencoBeneficiari, "Prog");
    const QString prog = elencoBeneficiari->Testo(attuale.row(), colonnaProg);
    switch (ChiediSeLasciare()) {
    case Uscita::Resta:
        // La lista torna sulla riga che il dettaglio mostra, dopo questo cambio.
        QTimer::singleShot(0, this, [this] { TornaARigaMostrata(); });
        return;
    case Uscita::Salvato:
        // La lista riletta mostra ciò che si è salvato; poi la riga scelta.
        progCorrente = prog;
        RileggiSullaRiga(prog);
        return;
    case Uscita::Lascia:
        SceltaProtetta(attuale.row());
        return;
    }
}

// La lista sulla riga del dettaglio (nessuna per un beneficiario nuovo).
void FANAP::TornaARigaMostrata() {
    const QScopedValueRollback dalProgramma(rigaDalProgramma, true);
    elencoBeneficiari->clearSelection();
    if (rigaLetta.isEmpty())
        elencoBeneficiari->setCurrentIndex({});
    else
        SelezionaRiga(elencoBeneficiari, progCorrente, "Prog");
}

// Esc nel dettaglio: le modifiche si salvano o si lasciano, e si torna alla riga com'era.
void FANAP::AnnullaModifiche() {
    switch (ChiediSeLasciare()) {
    case Uscita::Resta:
        return;
    case Uscita::Salvato:
        RileggiSullaRiga(progCorrente);
        return;
    case Uscita::Lascia:
        // Si torna alla riga di prima, anche da un beneficiario nuovo lasciato a metà.
        Protetta("Impossibile rileggere il beneficiario.", [this] {
            {
                const QScopedValueRollback dalProgramma(rigaDalProgramma, true);
                elencoBeneficiari->clearSelection();
                SelezionaRiga(elencoBeneficiari, progCorrente, "Prog");
            }
            Dettaglio();
        });
        emit ImpostaTB2(StatoBarra::Libera);
        return;
    }
}

// Alla prima apertura il divisore come l'utente l'ha lasciato l'ultima volta, se l'ha mosso.
void FANAP::showEvent(QShowEvent* evento) {
    FinestraArchivio::showEvent(evento);
    if (!divisoreRipreso && RipristinaDivisore(divisore)) {
        altezzaScelta = divisore->sizes().value(1);
        AdattaDivisore();
    }
    divisoreRipreso = true;
}

void FANAP::CreaScorciatoie() {
    auto scorciatoia = [this](const QKeySequence& tasti, QWidget* dove, auto azione) {
        auto* s = new QShortcut(tasti, dove);
        s->setContext(Qt::WidgetWithChildrenShortcut);
        connect(s, &QShortcut::activated, this, azione);
    };
    scorciatoia(QKeySequence::Save, this, [this] {
        if (bottoneConferma->isVisible() && bottoneConferma->isEnabled())
            bottoneConferma->click();
    });
    scorciatoia(QKeySequence::Find, this, [this] {
        filtroCognome->setFocus();
        filtroCognome->selectAll();
    });
    bottoneFiltro->setToolTip("Applica il filtro (Ctrl+F porta al filtro)");
}

void FANAP::Includi() {
    SelezionaScelte(ModoSelezione::SoloIncludi, "Includi");
}

void FANAP::Escludi() {
    SelezionaScelte(ModoSelezione::SoloEscludi, "Escludi");
}

// "Seleziona", "Includi" o "Escludi" sulle righe scelte, nel lavoro; poi la lista riletta e,
// se sono cambiate più righe, il riepilogo. Il dettaglio si rilegge: prima le sue modifiche.
void FANAP::SelezionaScelte(ModoSelezione modo, const QString& nome) {
    if (!PuoLasciare())
        return;
    const QList<int> scelte = RigheScelte();
    RichiestaLavoro lavoro;
    lavoro.titolo = nome;
    lavoro.testo = "Selezione dei beneficiari in corso…";
    lavoro.cosa = "\"" + nome + "\" non è riuscito: nessuna riga è stata cambiata.";
    const QString ocod = soggetto.codice;
    EsitoSelezione esito;
    if (!EseguiLavoro(ctx, this, lavoro, [&](Lavoro& l, Connessione* c) {
            esito = Seleziona(*c, ocod, scelte, modo, [&l](qint64 f, qint64 t) { l.Avanza(f, t); });
        }))
        return;
    progDaRiselezionare = progCorrente;
    Protetta("Impossibile rileggere l'elenco.", [this] { Lista(); });
    if (esito.Cambiate() > 1)
        Messaggi(ctx).Informa(this, nome, RiepilogoSelezione(esito), Icona::Informazione);
}
