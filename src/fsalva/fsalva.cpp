/*
 * A dialog that either writes the current subject's data to a backup file or restores one,
 * depending on the mode fixed at construction. Prepara runs before the dialog is shown. It asks
 * for the file and, when restoring, checks the whole file, then fills the labels and shows
 * Conferma only if there is something to do. Conferma runs the save or restore through
 * EseguiLavoro, drives the 0–1000 bar, closes the dialog with the outcome and reports success. The
 * chosen path in percorso links the two steps, and an empty path leaves only Chiudi.
 */
#include "fsalva/fsalva.h"
#include "interfaccia/moduli.h"

#include "avvio/cartellaprogramma.h"
#include "backup/formato.h"
#include "backup/lettura.h"
#include "backup/ripristino.h"
#include "backup/scrittura.h"
#include "interfaccia/confine.h"
#include "interfaccia/contestofinestre.h"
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

// Save dialog filter; FiltroRipristino extends it for the open dialog.
const QString Filtro = QStringLiteral("BackUp VELTA (*.DRS)");
// Nel ripristino si sceglie anche la copia di sicurezza fatta da un ripristino precedente.
const QString FiltroRipristino =
    Filtro + QStringLiteral(";;Copia di sicurezza VELTA (*.COR);;Tutti i file (*)");
// One title shared by the window, the job requests and every message box.
const QString Titolo = QStringLiteral("Salvataggio/Ripristino");

} // namespace

// Builds every control up front. The question, bar and Conferma start hidden, and only Prepara and
// Conferma reveal them.
FSalva::FSalva(ContestoFinestre& contesto, ModoBackup modo, const SoggettoCorrente& corrente,
               QWidget* padre, const QDate& giorno)
    : QDialog(padre), etichettaTitolo(new QLabel(this)), etichettaSoggetto(new QLabel(this)),
      etichettaDomanda(new QLabel("Confermi il ripristino di questo archivio? Se presenti, i dati "
                                  "dell'operatore saranno SOSTITUITI",
                                  this)),
      barraAvanzamento(new QProgressBar(this)), bottoneConferma(new QPushButton("Conferma", this)),
      bottoneChiudi(new QPushButton("Chiudi", this)), ctx(contesto), soggetto(corrente),
      oggi(giorno), salvataggio(modo == ModoBackup::Salva) {
    setObjectName("FSalva");
    // I nomi dei controlli di una volta, con cui li cercano le prove.
    Nomina({{etichettaTitolo, "Label1"},
            {etichettaSoggetto, "Label2"},
            {etichettaDomanda, "Label3"},
            {barraAvanzamento, "PBar1"},
            {bottoneConferma, "Bconferma"},
            {bottoneChiudi, "bAnnulla"}});
    setWindowTitle(Titolo);
    // Fixed size given in twips and converted to pixels for this widget.
    setFixedSize(PixelDaTwips(6855, this), PixelDaTwips(4620, this));
    QFont grassetto = etichettaTitolo->font();
    grassetto.setBold(true);
    for (QLabel* e : {etichettaTitolo, etichettaSoggetto})
        e->setFont(grassetto);
    for (QLabel* e : {etichettaTitolo, etichettaSoggetto, etichettaDomanda}) {
        e->setAlignment(Qt::AlignCenter);
        e->setWordWrap(true);
    }
    // 0–1000 matches the per-mille scaling done in Avanza.
    barraAvanzamento->setRange(0, 1000);
    barraAvanzamento->setTextVisible(false);
    // Invio preme il pulsante che ha il fuoco: su "Chiudi" chiude, mai il lavoro.
    bottoneConferma->setDefault(true);

    auto* pulsanti = new QHBoxLayout;
    pulsanti->addWidget(bottoneConferma);
    pulsanti->addWidget(bottoneChiudi);
    auto* v = new QVBoxLayout(this);
    v->addWidget(etichettaTitolo);
    v->addWidget(etichettaSoggetto);
    v->addWidget(etichettaDomanda);
    v->addStretch();
    v->addWidget(barraAvanzamento);
    v->addLayout(pulsanti);

    etichettaDomanda->hide();
    barraAvanzamento->hide();
    bottoneConferma->hide();
    connect(bottoneConferma, &QPushButton::clicked, this, &FSalva::Conferma);
    // Chiudi always rejects, so closing without confirming gives Rejected.
    connect(bottoneChiudi, &QPushButton::clicked, this, &QDialog::reject);
}

void FSalva::showEvent(QShowEvent* evento) {
    // Centred before the base handler runs, so the dialog appears already in place.
    CentraSulloSchermo(this);
    QDialog::showEvent(evento);
}

bool FSalva::Prepara() {
    return salvataggio ? PreparaSalvataggio() : PreparaRipristino();
}

bool FSalva::PreparaSalvataggio() {
    etichettaTitolo->setText("CREA ARCHIVIO DI BACKUP");
    etichettaSoggetto->setText(soggetto.nome);
    // Proposed file in the home directory, named from the subject code and the given day.
    const QString proposto = QDir::home().filePath(Backup::NomeProposto(soggetto.codice, oggi));
    percorso =
        File(ctx).FileDaSalvare(this, "Indica dove salvare il file di backUp", proposto, Filtro);
    // An existing file is kept only on an explicit Si, and No is the default. Any other answer
    // clears the path, which hides Conferma. Save mode always returns true, so a cancelled choice
    // still opens the dialog with just Chiudi.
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
    bottoneConferma->setVisible(mostra);
    // The visible button becomes default and takes focus, so Enter acts on it.
    QPushButton* predefinito = mostra ? bottoneConferma : bottoneChiudi;
    predefinito->setDefault(true);
    predefinito->setFocus();
}

// Il file si controlla tutto subito: chi sceglie un file difettoso lo sa prima di confermare.
bool FSalva::PreparaRipristino() {
    etichettaTitolo->setText("RIPRISTINA ARCHIVIO DI BACKUP");
    percorso = File(ctx).FileDaAprire(this, "Indica il file di backUp da ripristinare", QString(),
                                      FiltroRipristino);
    // Hidden first, so every early return below leaves only Chiudi.
    MostraConferma(false);
    // The open dialog was cancelled: the dialog still opens, empty.
    if (percorso.isEmpty())
        return true;
    RichiestaLavoro lavoro;
    lavoro.titolo = Titolo;
    lavoro.testo = "Controllo del file di backup in corso…";
    lavoro.conConnessione = false; // si legge solo il file
    VerificaBackup verifica;
    // Annullato il controllo, il file resta da scegliere.
    if (!EseguiLavoro(ctx, Padre(), lavoro, [&](Lavoro& l, Connessione*) {
            // verifica is captured by reference and filled inside the job, then read after it
            // returns.
            verifica = VerificaFileBackup(
                percorso, [&l](qint64 fatti, qint64 totale) { l.Avanza(fatti, totale); });
        })) {
        percorso.clear();
        return true;
    }
    // An unreadable file still opens the dialog with just Chiudi after the message. A file that is
    // not a backup or is defective returns false, so the caller keeps the dialog closed.
    switch (verifica.esito) {
    case VerificaBackup::Esito::Valido:
        etichettaSoggetto->setText(verifica.contenuto.ocod + " " + verifica.contenuto.secondo);
        etichettaDomanda->show();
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
    // Reached only for an outcome not listed in the switch.
    return false;
}

void FSalva::Avanza(qint64 fatti, qint64 totale) {
    // Scales to per mille. For example, fatti 250 of totale 4000 gives 1000*250/4000 = 62. qMax
    // keeps a zero totale from dividing by zero.
    barraAvanzamento->setValue(int(1000 * fatti / qMax<qint64>(totale, 1)));
}

// Prima che la finestra si mostri, e dopo che si è chiusa, i messaggi stanno sopra la
// finestra principale.
QWidget* FSalva::Padre() {
    // With no parent widget, messages fall back to the dialog itself.
    return isVisible() || !parentWidget() ? this : parentWidget();
}

void FSalva::Informa(const QString& testo) {
    Messaggi(ctx).Informa(Padre(), Titolo, testo, Icona::Nessuna);
}

void FSalva::Conferma() {
    // Resets the bar and disables both buttons so the job cannot be started twice or the dialog
    // closed while it runs.
    barraAvanzamento->setValue(0);
    barraAvanzamento->show();
    bottoneConferma->setEnabled(false);
    bottoneChiudi->setEnabled(false);
    RichiestaLavoro lavoro;
    lavoro.titolo = Titolo;
    lavoro.testo = salvataggio ? QString("Creazione del file di backup in corso…")
                               : QString("Ripristino dell'archivio in corso…");
    // Only saving supplies a failure text; restoring passes an empty one.
    lavoro.cosa = salvataggio ? QString("Impossibile creare il file di backup.") : QString();
    // The request's progress callback moves the bar; its text argument is ignored.
    lavoro.avanzamento = [this](qint64 fatti, qint64 totale, const QString&) {
        Avanza(fatti, totale);
    };
    const QString ocod = soggetto.codice;
    const CartellaProgramma cartella(ctx.programma.cartella);
    QString avviso;
    // The body dereferences c, so this request leaves conConnessione unchanged, unlike the two
    // file-only jobs. The restore's counter warning is carried out through avviso.
    const bool riuscito = EseguiLavoro(ctx, this, lavoro, [&](Lavoro& l, Connessione* c) {
        const auto avanza = [&l](qint64 fatti, qint64 totale) { l.Avanza(fatti, totale); };
        if (salvataggio)
            CreaBackup(*c, ocod, percorso, avanza);
        else
            avviso = RipristinaBackup(*c, percorso, cartella, oggi, avanza).avvisoContatore;
    });
    // Closing before Informa makes Padre return the parent, since the dialog is no longer visible.
    done(riuscito ? QDialog::Accepted : QDialog::Rejected);
    // After a restore, the counter warning is appended on its own line only when it is non-empty.
    if (riuscito)
        Informa(salvataggio ? QString("Creazione file di BackUP terminata")
                            : "Ripristino terminato" + (avviso.isEmpty() ? "" : "\n" + avviso));
}
