/*
 * Dialog that creates the communication file for the current obliged party and the chosen year.
 * Carica is called after construction: it reads the counts from the database, fills the labels and
 * proposes a file name. When the year field loses focus, eventFilter proposes the name again. Crea
 * asks where to save, builds a RichiestaComunicazione and runs CreaComunicazione as a job through
 * EseguiLavoro, which feeds the progress bar. It then reports the new register entry and accepts
 * the dialog. NumeroBeneficiari, set by Carica, decides whether a file name is proposed at all.
 */
#include "fcrea/fcrea.h"
#include "interfaccia/moduli.h"

#include "avvio/cartellaprogramma.h"
#include "base/errore.h"
#include "comunicazione/creazione.h"
#include "comunicazione/registro.h"
#include "comunicazione/verifica.h"
#include "interfaccia/campi.h"
#include "interfaccia/confine.h"
#include "interfaccia/contestofinestre.h"
#include "interfaccia/dialoghi.h"
#include "interfaccia/disposizione.h"
#include "interfaccia/testovalido.h"
#include "interfaccia/twips.h"

#include "base/formati.h"
#include "interfaccia/dialogolavoro.h"
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

namespace {

// Quello che il registro ricorda della comunicazione appena creata.
QString EsitoDelRegistro(const VoceRegistro& v) {
    // Counts use the locale returned by Italiano, so the thousands are grouped in the Italian
    // style.
    const QLocale& italiano = Italiano();
    QString testo = "\n\n File: " + v.file + "\n Record: " + italiano.toString(v.Record()) +
                    " (prima comunicazione " + italiano.toString(v.record1) + ", correzione " +
                    italiano.toString(v.record2) + ")";
    // The amounts line appears only when the entry carries a totals text.
    if (!v.totali.isEmpty())
        testo += "\n Importi: " + v.totali;
    // The register number uses QString::number, so it is written without digit grouping.
    return testo + "\n Registro comunicazioni n. " + QString::number(v.id);
}

} // namespace

FCrea::FCrea(ContestoFinestre& contesto, const SoggettoCorrente& corrente, QWidget* padre,
             const QDate& giorno)
    : QDialog(padre), etichettaRagioneSociale(new QLabel(this)),
      etichettaCodiceSoggetto(new QLabel(this)), casellaAnno(new QLineEdit(this)),
      etichettaDaComunicare(new QLabel(this)), etichettaEsclusi(new QLabel(this)),
      etichettaReinvii(new QLabel(this)), casellaNomeFile(new QLineEdit(this)),
      barraAvanzamento(new QProgressBar(this)),
      bottoneCrea(new QPushButton("CREA COMUNICAZIONE", this)),
      bottoneChiudi(new QPushButton("Chiudi", this)), ctx(contesto), soggetto(corrente),
      oggi(giorno) {
    setObjectName("FCrea");
    // I nomi dei controlli di una volta, con cui li cercano le prove.
    Nomina({{etichettaRagioneSociale, "vRAG"},
            {etichettaCodiceSoggetto, "vPIVA"},
            {casellaAnno, "CANNO"},
            {etichettaDaComunicare, "TANA1"},
            {etichettaEsclusi, "Esclusi"},
            {etichettaReinvii, "Reinvii"},
            {casellaNomeFile, "NOMEFILE1"},
            {barraAvanzamento, "PB1"},
            {bottoneCrea, "Cmd_Crea"},
            {bottoneChiudi, "Command3"}});
    setWindowTitle("Crea Comunicazione (da spedire con ENTRATEL o FILEINTERNET) ");
    // The file name is only shown, never typed: it changes through ProponiNomeFile and the save
    // dialog in Crea.
    casellaNomeFile->setEnabled(false);
    casellaAnno->setMaxLength(4);
    // Invio preme il pulsante che ha il fuoco: su "Chiudi" chiude, mai la creazione.
    bottoneCrea->setDefault(true);
    QFont grassetto = etichettaRagioneSociale->font();
    grassetto.setBold(true);
    for (QLabel* e : {etichettaRagioneSociale, etichettaCodiceSoggetto, etichettaDaComunicare,
                      etichettaReinvii})
        e->setFont(grassetto);
    etichettaReinvii->setWordWrap(true);
    // The warning stays hidden until MostraReinvii finds at least one party that was already
    // communicated.
    etichettaReinvii->hide();

    // The grid has four columns. Values span columns 1 to 3 beside their labels, and the bar and
    // buttons span the full width.
    auto* g = new QGridLayout(this);
    g->addWidget(new QLabel("Soggetto Obbligato:"), 0, 0);
    g->addWidget(etichettaRagioneSociale, 0, 1, 1, 3);
    g->addWidget(new QLabel("Codice Fiscale:"), 1, 0);
    g->addWidget(etichettaCodiceSoggetto, 1, 1, 1, 3);
    g->addWidget(new QLabel("Periodo di Riferimento:"), 2, 0);
    g->addWidget(new QLabel("Anno"), 2, 1);
    g->addWidget(casellaAnno, 2, 2);
    g->addWidget(new QLabel("Totale Beneficiari"), 3, 0);
    g->addWidget(etichettaDaComunicare, 3, 1);
    g->addWidget(etichettaEsclusi, 3, 2, 1, 2);
    g->addWidget(etichettaReinvii, 4, 0, 1, 4);
    g->addWidget(new QLabel("Archivio da comunicare"), 5, 0);
    g->addWidget(casellaNomeFile, 5, 1, 1, 3);
    g->addWidget(barraAvanzamento, 6, 0, 1, 4);
    g->addWidget(bottoneCrea, 7, 0, 1, 2);
    g->addWidget(bottoneChiudi, 7, 2, 1, 2);

    ColoriFuoco(casellaAnno);
    LimitaTesto(casellaAnno);
    // The filter lets the dialog propose the file name again each time the year field loses focus.
    casellaAnno->installEventFilter(this);
    // Il titolo intero nella barra della finestra: la larghezza del testo in grassetto, più
    // l'icona e i pulsanti del gestore delle finestre.
    QFont titolo = font();
    titolo.setBold(true);
    setMinimumWidth(QFontMetrics(titolo).horizontalAdvance(windowTitle()) +
                    PixelDaTwips(2400, this));
    // Every change of the name, including those made in code, resizes the field.
    connect(casellaNomeFile, &QLineEdit::textChanged, this, &FCrea::AdattaNomeFile);
    connect(bottoneCrea, &QPushButton::clicked, this, &FCrea::Crea);
    connect(bottoneChiudi, &QPushButton::clicked, this, &QDialog::reject);
    // The progress bar appears only once Crea starts.
    barraAvanzamento->hide();
}

void FCrea::showEvent(QShowEvent* evento) {
    // Unlike the register dialogs, this window is centred on the screen rather than on its parent.
    CentraSulloSchermo(this);
    QDialog::showEvent(evento);
}

void FCrea::Carica() {
    try {
        // A failure to prepare the log only produces a warning, and loading continues.
        Registro::Prepara(CartellaProgramma(ctx.programma.cartella).Log());
    } catch (const ErroreVelta& e) {
        Messaggi(ctx).Informa(this, "VELTA", e.messaggio(), Icona::Avviso);
    }
    // The default year is the one before oggi: a day in year N proposes N-1.
    casellaAnno->setText(QString::number(oggi.year() - 1));
    etichettaRagioneSociale->setText(soggetto.nome);
    etichettaCodiceSoggetto->setText(soggetto.codice);
    // The name is cleared first, so a party with nothing to communicate shows no stale name.
    casellaNomeFile->clear();
    NumeroBeneficiari = ContaDaComunicare(ctx.Db(), soggetto.codice);
    const int esclusi = ContaEsclusePerErrori(ctx.Db(), soggetto.codice);
    // When nothing is excluded, the label keeps its current text, which starts empty.
    if (esclusi > 0)
        etichettaEsclusi->setText(
            QString("(%1 segnati con errori: non saranno comunicati)").arg(esclusi));
    MostraReinvii(ContaPrimeGiaComunicate(ctx.Db(), soggetto.codice));
    // With no beneficiaries the method stops after the message: the count label and the file name
    // are left unset.
    if (NumeroBeneficiari == 0) {
        Messaggi(ctx).Informa(this, "Nessuna anagrafica da spedire",
                              "Non sono stati selezionati beneficiari per la comunicazione",
                              Icona::Nessuna);
        return;
    }
    etichettaDaComunicare->setText(QString::number(NumeroBeneficiari));
    ProponiNomeFile();
}

// Un beneficiario già comunicato che va di nuovo come prima comunicazione è giusto solo dopo
// un file scartato: l'utente lo vede prima di creare.
void FCrea::MostraReinvii(int quanti) {
    // A count of zero only hides the label. One and more than one get the singular and plural
    // sentences.
    etichettaReinvii->setVisible(quanti > 0);
    if (quanti == 1)
        etichettaReinvii->setText(
            "Attenzione: 1 beneficiario già comunicato va di nuovo come PRIMA "
            "COMUNICAZIONE, non come correzione.");
    else if (quanti > 1)
        etichettaReinvii->setText(
            QString("Attenzione: %1 beneficiari già comunicati vanno di nuovo come "
                    "PRIMA COMUNICAZIONE, non come correzione.")
                .arg(quanti));
}

void FCrea::ProponiNomeFile() {
    // With no beneficiaries no name is proposed, even when the year changes.
    if (NumeroBeneficiari > 0)
        casellaNomeFile->setText(NomeFileProposto(soggetto.codice, casellaAnno->text()));
}

bool FCrea::eventFilter(QObject* oggetto, QEvent* evento) {
    // The filter returns false, so the focus-out event still reaches the line edit.
    if (oggetto == casellaAnno && evento->type() == QEvent::FocusOut)
        ProponiNomeFile();
    return false;
}

void FCrea::AdattaNomeFile() {
    const QString testo = casellaNomeFile->text();
    casellaNomeFile->setToolTip(testo);
    // Il testo, i margini interni della casella e un carattere di respiro.
    const QFontMetrics metrica(casellaNomeFile->font());
    // Two wide characters are added to the text's width to cover the field's inner margins.
    int larghezza = metrica.horizontalAdvance(testo + "WW");
    if (const QScreen* schermo = screen())
        larghezza = qMin(larghezza, schermo->availableGeometry().width() * 3 / 4);
    casellaNomeFile->setMinimumWidth(larghezza);
    // Allargata, la finestra resta dentro lo schermo.
    if (isVisible() && layout()->totalMinimumSize().width() > width()) {
        layout()->activate();
        CentraSulloSchermo(this);
    }
}

void FCrea::AvanzaProgresso(qint64 fatti, qint64 totale) {
    // The maximum is at least 1, because a 0..0 range would turn the bar into a busy indicator
    // when totale is 0.
    barraAvanzamento->setRange(0, int(qMax<qint64>(totale, 1)));
    barraAvanzamento->setValue(int(fatti));
}

bool FCrea::Crea() {
    // Invio nell'anno crea senza che il campo perda il fuoco: il nome segue l'anno scritto.
    if (casellaAnno->hasFocus())
        ProponiNomeFile();
    // The bar is reset to 0 out of 100, so a second attempt does not start from the previous
    // progress.
    barraAvanzamento->show();
    barraAvanzamento->setRange(0, 100);
    barraAvanzamento->setValue(0);
    QString proposto = casellaNomeFile->text();
    // Il primo nome libero nella cartella dell'ultima comunicazione salvata.
    const QString titolo = "Indica dove salvare il file di comunicazione";
    // A name still equal to the proposal is replaced by a free path in the last folder used. A
    // name left from an earlier attempt is kept, and if it is relative it is placed under the home
    // folder.
    if (proposto == NomeFileProposto(soggetto.codice, casellaAnno->text()))
        proposto = PercorsoProposto(ctx.Db(), UltimaCartella(titolo, QDir::homePath()),
                                    soggetto.codice, casellaAnno->text());
    else if (QFileInfo(proposto).isRelative())
        proposto = QDir::home().filePath(proposto);
    const QString percorso = File(ctx).FileDaSalvare(this, titolo, proposto, "Txt Files (*.TXT)");
    // An empty path means the save dialog was cancelled.
    if (percorso.isEmpty())
        return false;
    // The chosen path stays in the field, so a later attempt starts from it.
    casellaNomeFile->setText(percorso);
    // Overwriting needs an explicit yes: the default answer is No, and any other answer stops the
    // creation.
    if (!percorso.trimmed().isEmpty() && QFileInfo::exists(percorso) &&
        Messaggi(ctx).Chiedi(this, " File già esistente",
                             " Il file " + percorso + " esiste già. Vuoi sovrascriverlo?",
                             Icona::Nessuna, Risposta::No) != Risposta::Si)
        return false;

    RichiestaComunicazione r;
    r.ocod = soggetto.codice;
    r.anno = casellaAnno->text();
    r.percorso = percorso;
    r.sovrascrivi = QFileInfo::exists(percorso); // l'utente ha appena detto di sì
    r.fileLog = CartellaProgramma(ctx.programma.cartella).Log();
    r.debug = ctx.programma.traccia;
    r.oggi = oggi;
    EsitoComunicazione esito;
    // I messaggi della creazione sono già frasi complete, nel riquadro "VELTA".
    RichiestaLavoro lavoro;
    lavoro.titolo = "Crea comunicazione";
    lavoro.testo = "Creazione della comunicazione in corso…";
    lavoro.titoloErrore = "VELTA";
    lavoro.avanzamento = [this](qint64 fatti, qint64 totale, const QString&) {
        AvanzaProgresso(fatti, totale);
    };
    // The job receives the Lavoro and a connection. Progress from CreaComunicazione goes through
    // l.Avanza to lavoro.avanzamento and then to AvanzaProgresso. esito is captured by reference
    // and read after the job ends.
    const bool riuscita = EseguiLavoro(ctx, this, lavoro, [&](Lavoro& l, Connessione* c) {
        esito = CreaComunicazione(*c, r, [&l](int fatti, int totale) { l.Avanza(fatti, totale); });
    });
    // On failure the dialog stays open, and the path chosen stays in the field.
    if (!riuscita)
        return false;
    // Tolto da un'altra postazione mentre la finestra era aperta.
    if (!esito.soggettoTrovato) {
        Messaggi(ctx).Informa(this, "VELTA",
                              "Il soggetto obbligato " + r.ocod +
                                  " non è più nell'archivio: la comunicazione non è stata creata.",
                              Icona::Avviso);
        return false;
    }
    // Il file è stato controllato prima di registrare la comunicazione.
    Messaggi(ctx).Informa(
        this, "Crea comunicazione",
        " COMUNICAZIONE DIRETTIVA RISPARMIO creata.\n  \n Soggetto: " + soggetto.codice + " - " +
            soggetto.nome + EsitoDelRegistro(esito.voce) + "\n Controllo del file: nessun errore.",
        Icona::Informazione);
    // accept closes the dialog with the Accepted result, and true tells a direct caller that the
    // file was created.
    accept();
    return true;
}
