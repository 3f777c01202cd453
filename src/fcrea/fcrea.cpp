#include "fcrea/fcrea.h"

#include "avvio/cartellaprogramma.h"
#include "comunicazione/creazione.h"
#include "comunicazione/registro.h"
#include "comunicazione/verifica.h"
#include "dati/contesto.h"
#include "base/errore.h"
#include "interfaccia/campi.h"
#include "interfaccia/confine.h"
#include "interfaccia/dialoghi.h"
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

namespace {

// Quello che il registro ricorda della comunicazione appena creata.
QString EsitoDelRegistro(const VoceRegistro& v) {
    const QLocale& italiano = Italiano();
    QString testo = "\n\n File: " + v.file + "\n Record: " + italiano.toString(v.Record()) +
                    " (prima comunicazione " + italiano.toString(v.record1) + ", correzione " +
                    italiano.toString(v.record2) + ")";
    if (!v.totali.isEmpty())
        testo += "\n Importi: " + v.totali;
    return testo + "\n Registro comunicazioni n. " + QString::number(v.id);
}

} // namespace

FCrea::FCrea(Contesto& contesto, QWidget* padre, const QDate& giorno)
    : QDialog(padre), vRAG(new QLabel(this)), vPIVA(new QLabel(this)), CANNO(new QLineEdit(this)),
      TANA1(new QLabel(this)), Esclusi(new QLabel(this)), Reinvii(new QLabel(this)),
      NOMEFILE1(new QLineEdit(this)), PB1(new QProgressBar(this)),
      Cmd_Crea(new QPushButton("CREA COMUNICAZIONE", this)),
      Command3(new QPushButton("Chiudi", this)), ctx(contesto), oggi(giorno) {
    setObjectName("FCrea");
    setWindowTitle("Crea Comunicazione (da spedire con ENTRATEL o FILEINTERNET) ");
    NOMEFILE1->setEnabled(false);
    CANNO->setMaxLength(4);
    // Invio preme il pulsante che ha il fuoco: su "Chiudi" chiude, mai la creazione.
    Cmd_Crea->setDefault(true);
    QFont grassetto = vRAG->font();
    grassetto.setBold(true);
    for (QLabel* e : {vRAG, vPIVA, TANA1, Reinvii})
        e->setFont(grassetto);
    Reinvii->setObjectName("Reinvii");
    Reinvii->setWordWrap(true);
    Reinvii->hide();

    auto* g = new QGridLayout(this);
    g->addWidget(new QLabel("Soggetto Obbligato:"), 0, 0);
    g->addWidget(vRAG, 0, 1, 1, 3);
    g->addWidget(new QLabel("Codice Fiscale:"), 1, 0);
    g->addWidget(vPIVA, 1, 1, 1, 3);
    g->addWidget(new QLabel("Periodo di Riferimento:"), 2, 0);
    g->addWidget(new QLabel("Anno"), 2, 1);
    g->addWidget(CANNO, 2, 2);
    g->addWidget(new QLabel("Totale Beneficiari"), 3, 0);
    g->addWidget(TANA1, 3, 1);
    g->addWidget(Esclusi, 3, 2, 1, 2);
    g->addWidget(Reinvii, 4, 0, 1, 4);
    g->addWidget(new QLabel("Archivio da comunicare"), 5, 0);
    g->addWidget(NOMEFILE1, 5, 1, 1, 3);
    g->addWidget(PB1, 6, 0, 1, 4);
    g->addWidget(Cmd_Crea, 7, 0, 1, 2);
    g->addWidget(Command3, 7, 2, 1, 2);

    ColoriFuoco(CANNO);
    LimitaTesto(CANNO);
    CANNO->installEventFilter(this);
    connect(Cmd_Crea, &QPushButton::clicked, this, &FCrea::Crea);
    connect(Command3, &QPushButton::clicked, this, &QDialog::reject);
    PB1->hide();
}

void FCrea::showEvent(QShowEvent* evento) {
    CentraSulloSchermo(this);
    QDialog::showEvent(evento);
}

void FCrea::Carica() {
    try {
        Registro::Prepara(CartellaProgramma(ctx.programma.cartella).Log());
    } catch (const ErroreVelta& e) {
        Messaggi(ctx).Informa(this, "VELTA", e.messaggio(), Icona::Avviso);
    }
    CANNO->setText(QString::number(oggi.year() - 1));
    vRAG->setText(ctx.nav.NomeSoggetto);
    vPIVA->setText(ctx.nav.OcodCorrente);
    NOMEFILE1->clear();
    NumeroBeneficiari = ContaDaComunicare(ctx.Db(), ctx.nav.OcodCorrente);
    const int esclusi = ContaEsclusePerErrori(ctx.Db(), ctx.nav.OcodCorrente);
    if (esclusi > 0)
        Esclusi->setText(QString("(%1 segnati con errori: non saranno comunicati)").arg(esclusi));
    MostraReinvii(ContaPrimeGiaComunicate(ctx.Db(), ctx.nav.OcodCorrente));
    if (NumeroBeneficiari == 0) {
        Messaggi(ctx).Informa(this, "Nessuna anagrafica da spedire",
                              "Non sono stati selezionati beneficiari per la comunicazione",
                              Icona::Nessuna);
        return;
    }
    TANA1->setText(QString::number(NumeroBeneficiari));
    ProponiNomeFile();
}

// Un beneficiario già comunicato che va di nuovo come prima comunicazione è giusto solo dopo
// un file scartato: l'utente lo vede prima di creare.
void FCrea::MostraReinvii(int quanti) {
    Reinvii->setVisible(quanti > 0);
    if (quanti == 1)
        Reinvii->setText("Attenzione: 1 beneficiario già comunicato va di nuovo come PRIMA "
                         "COMUNICAZIONE, non come correzione.");
    else if (quanti > 1)
        Reinvii->setText(QString("Attenzione: %1 beneficiari già comunicati vanno di nuovo come "
                                 "PRIMA COMUNICAZIONE, non come correzione.")
                             .arg(quanti));
}

void FCrea::ProponiNomeFile() {
    if (NumeroBeneficiari > 0)
        NOMEFILE1->setText(NomeFileProposto(ctx.nav.OcodCorrente, CANNO->text()));
}

bool FCrea::eventFilter(QObject* oggetto, QEvent* evento) {
    if (oggetto == CANNO && evento->type() == QEvent::FocusOut)
        ProponiNomeFile();
    return false;
}

void FCrea::AvanzaProgresso(qint64 fatti, qint64 totale) {
    PB1->setRange(0, int(qMax<qint64>(totale, 1)));
    PB1->setValue(int(fatti));
}

bool FCrea::Crea() {
    // Invio nell'anno crea senza che il campo perda il fuoco: il nome segue l'anno scritto.
    if (CANNO->hasFocus())
        ProponiNomeFile();
    PB1->show();
    PB1->setRange(0, 100);
    PB1->setValue(0);
    QString proposto = NOMEFILE1->text();
    if (QFileInfo(proposto).isRelative())
        proposto = QDir::home().filePath(proposto);
    const QString percorso = File(ctx).FileDaSalvare(
        this, "Indica dove salvare il file di comunicazione", proposto, "Txt Files (*.TXT)");
    if (percorso.isEmpty())
        return false;
    NOMEFILE1->setText(percorso);
    if (!percorso.trimmed().isEmpty() && QFileInfo::exists(percorso) &&
        Messaggi(ctx).Chiedi(this, " File già esistente",
                             " Il file " + percorso + " esiste già. Vuoi sovrascriverlo?",
                             Icona::Nessuna, Risposta::Si) != Risposta::Si)
        return false;

    RichiestaComunicazione r;
    r.ocod = ctx.nav.OcodCorrente;
    r.anno = CANNO->text();
    r.percorso = percorso;
    r.sovrascrivi = QFileInfo::exists(percorso); // l'utente ha appena detto di sì
    r.fileLog = CartellaProgramma(ctx.programma.cartella).Log();
    r.debug = ctx.programma.debug == "1";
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
    const bool riuscita = EseguiLavoro(ctx, this, lavoro, [&](Lavoro& l, Connessione* c) {
        esito = CreaComunicazione(*c, r, [&l](int fatti, int totale) { l.Avanza(fatti, totale); });
    });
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
        " COMUNICAZIONE DIRETTIVA RISPARMIO creata.\n  \n Soggetto: " + ctx.nav.OcodCorrente +
            " - " + ctx.nav.NomeSoggetto + EsitoDelRegistro(esito.voce) +
            "\n Controllo del file: nessun errore.",
        Icona::Informazione);
    accept();
    return true;
}
