#include "fsalva/fsalva.h"

#include "avvio/cartellaprogramma.h"
#include "backup/formato.h"
#include "backup/lettura.h"
#include "backup/ripristino.h"
#include "backup/scrittura.h"
#include "dati/contesto.h"
#include "interfaccia/confine.h"
#include "interfaccia/dialoghi.h"
#include "interfaccia/twips.h"
#include "interfaccia/dialogolavoro.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString Filtro = QStringLiteral("BackUp VELTA (*.DRS)");
// Nel ripristino si sceglie anche la copia di sicurezza fatta da un ripristino precedente.
const QString FiltroRipristino =
    Filtro + QStringLiteral(";;Copia di sicurezza VELTA (*.COR);;Tutti i file (*)");
const QString Titolo = QStringLiteral("Salvataggio/Ripristino");

} // namespace

FSalva::FSalva(Contesto& contesto, QWidget* padre, const QDate& giorno)
    : QDialog(padre), Label1(new QLabel(this)), Label2(new QLabel(this)),
      Label3(new QLabel("Confermi il ripristino di questo archivio? Se presenti, i dati "
                        "dell'operatore saranno SOSTITUITI",
                        this)),
      PBar1(new QProgressBar(this)), Bconferma(new QPushButton("Conferma", this)),
      bAnnulla(new QPushButton("Chiudi", this)), ctx(contesto), oggi(giorno),
      salvataggio(contesto.nav.ModoSalvataggio == "S") {
    setObjectName("FSalva");
    setWindowTitle(Titolo);
    setFixedSize(PixelDaTwips(6855, this), PixelDaTwips(4620, this));
    QFont grassetto = Label1->font();
    grassetto.setBold(true);
    for (QLabel* e : {Label1, Label2})
        e->setFont(grassetto);
    for (QLabel* e : {Label1, Label2, Label3}) {
        e->setAlignment(Qt::AlignCenter);
        e->setWordWrap(true);
    }
    PBar1->setRange(0, 1000);
    PBar1->setTextVisible(false);
    // Invio preme il pulsante che ha il fuoco: su "Chiudi" chiude, mai il lavoro.
    Bconferma->setDefault(true);

    auto* pulsanti = new QHBoxLayout;
    pulsanti->addWidget(Bconferma);
    pulsanti->addWidget(bAnnulla);
    auto* v = new QVBoxLayout(this);
    v->addWidget(Label1);
    v->addWidget(Label2);
    v->addWidget(Label3);
    v->addStretch();
    v->addWidget(PBar1);
    v->addLayout(pulsanti);

    Label3->hide();
    PBar1->hide();
    Bconferma->hide();
    connect(Bconferma, &QPushButton::clicked, this, &FSalva::Conferma);
    connect(bAnnulla, &QPushButton::clicked, this, &QDialog::reject);
}

void FSalva::showEvent(QShowEvent* evento) {
    CentraSulloSchermo(this);
    QDialog::showEvent(evento);
}

bool FSalva::Prepara() {
    return salvataggio ? PreparaSalvataggio() : PreparaRipristino();
}

bool FSalva::PreparaSalvataggio() {
    Label1->setText("CREA ARCHIVIO DI BACKUP");
    Label2->setText(ctx.nav.NomeSoggetto);
    const QString proposto =
        QDir::home().filePath(Backup::NomeProposto(ctx.nav.OcodCorrente, oggi));
    percorso =
        File(ctx).FileDaSalvare(this, "Indica dove salvare il file di backUp", proposto, Filtro);
    if (!percorso.isEmpty() && QFileInfo::exists(percorso) &&
        Messaggi(ctx).Chiedi(Padre(), " File già esistente",
                             " Il file " + percorso + " esiste già. Vuoi sovrascriverlo?",
                             Icona::Nessuna, Risposta::No) != Risposta::Si)
        percorso.clear();
    MostraConferma(!percorso.isEmpty());
    return true;
}

// Senza un file da trattare resta solo "Chiudi", pronto per Invio.
void FSalva::MostraConferma(bool mostra) {
    Bconferma->setVisible(mostra);
    QPushButton* predefinito = mostra ? Bconferma : bAnnulla;
    predefinito->setDefault(true);
    predefinito->setFocus();
}

// Il file si controlla tutto subito: chi sceglie un file difettoso lo sa prima di confermare.
bool FSalva::PreparaRipristino() {
    Label1->setText("RIPRISTINA ARCHIVIO DI BACKUP");
    percorso = File(ctx).FileDaAprire(this, "Indica il file di backUp da ripristinare", QString(),
                                      FiltroRipristino);
    MostraConferma(false);
    if (percorso.isEmpty())
        return true;
    RichiestaLavoro lavoro;
    lavoro.titolo = Titolo;
    lavoro.testo = "Controllo del file di backup in corso…";
    lavoro.conConnessione = false; // si legge solo il file
    VerificaBackup verifica;
    // Annullato il controllo, il file resta da scegliere.
    if (!EseguiLavoro(ctx, Padre(), lavoro, [&](Lavoro& l, Connessione*) {
            verifica = VerificaFileBackup(
                percorso, [&l](qint64 fatti, qint64 totale) { l.Avanza(fatti, totale); });
        })) {
        percorso.clear();
        return true;
    }
    switch (verifica.esito) {
    case VerificaBackup::Esito::Valido:
        Label2->setText(verifica.contenuto.ocod + " " + verifica.contenuto.secondo);
        Label3->show();
        MostraConferma(true);
        return true;
    case VerificaBackup::Esito::Illeggibile:
        Informa(verifica.messaggio);
        percorso.clear();
        return true;
    case VerificaBackup::Esito::NonBackup:
    case VerificaBackup::Esito::Difettoso:
        Informa(verifica.messaggio);
        percorso.clear();
        return false;
    }
    return false;
}

void FSalva::Avanza(qint64 fatti, qint64 totale) {
    PBar1->setValue(int(1000 * fatti / qMax<qint64>(totale, 1)));
}

// Prima che la finestra si mostri, e dopo che si è chiusa, i messaggi stanno sopra la
// finestra principale.
QWidget* FSalva::Padre() {
    return isVisible() || !parentWidget() ? this : parentWidget();
}

void FSalva::Informa(const QString& testo) {
    Messaggi(ctx).Informa(Padre(), Titolo, testo, Icona::Nessuna);
}

void FSalva::Conferma() {
    PBar1->setValue(0);
    PBar1->show();
    Bconferma->setEnabled(false);
    bAnnulla->setEnabled(false);
    RichiestaLavoro lavoro;
    lavoro.titolo = Titolo;
    lavoro.testo = salvataggio ? QString("Creazione del file di backup in corso…")
                               : QString("Ripristino dell'archivio in corso…");
    lavoro.cosa = salvataggio ? QString("Impossibile creare il file di backup.") : QString();
    lavoro.avanzamento = [this](qint64 fatti, qint64 totale, const QString&) {
        Avanza(fatti, totale);
    };
    const QString ocod = ctx.nav.OcodCorrente;
    const CartellaProgramma cartella(ctx.programma.cartella);
    QString avviso;
    const bool riuscito = EseguiLavoro(ctx, this, lavoro, [&](Lavoro& l, Connessione* c) {
        const auto avanza = [&l](qint64 fatti, qint64 totale) { l.Avanza(fatti, totale); };
        if (salvataggio)
            CreaBackup(*c, ocod, percorso, avanza);
        else
            avviso = RipristinaBackup(*c, percorso, cartella, oggi, avanza).avvisoContatore;
    });
    done(riuscito ? QDialog::Accepted : QDialog::Rejected);
    if (riuscito)
        Informa(salvataggio ? QString("Creazione file di BackUP terminata")
                            : "Ripristino terminato" + (avviso.isEmpty() ? "" : "\n" + avviso));
}
