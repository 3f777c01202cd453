#include "cli/documenticomando.h"

#include "base/errore.h"
#include "cli/avviocomando.h"
#include "cli/opzioni.h"
#include "dati/contesto.h"
#include "soggetti/documenti.h"
#include "soggetti/soggetti.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {

int Numero(const Opzioni& opzioni, const QString& nome, const QString& cosa) {
    bool valido = false;
    const int n = opzioni.Valore(nome).toInt(&valido);
    if (!valido || n <= 0)
        throw RigaDiComandoSbagliata(nome + " vuole il numero di " + cosa + ".");
    return n;
}

// Il documento deve essere del soggetto indicato.
Documento DocumentoDelSoggetto(Connessione& c, int id, const QString& ocod) {
    const std::optional<Documento> d = LeggiDocumento(c, id);
    if (!d || d->ocod != ocod)
        throw ErroreVelta(QString("Il soggetto %1 non ha il documento %2.").arg(ocod).arg(id));
    return *d;
}

// Un testo letto dal database, senza caratteri di controllo che il terminale eseguirebbe.
QString Stampabile(QString testo) {
    static const QRegularExpression controllo("[\\x00-\\x1f\\x7f-\\x9f]");
    testo.replace(controllo, " ");
    return testo.simplified();
}

void Elenca(Connessione& c, const QString& ocod, QTextStream& uscita) {
    const QList<Documento> documenti = LeggiDocumenti(c, ocod);
    if (documenti.isEmpty())
        uscita << "Nessun documento.\n";
    for (const Documento& d : documenti)
        uscita << QString("%1  %2  %3 byte  %4  %5  comunicazione %6  %7  %8\n")
                      .arg(d.id)
                      .arg(d.aggiunto.left(16).replace('T', ' '))
                      .arg(d.dimensione)
                      .arg(Stampabile(d.tipo), NomeFileSicuro(d.nome),
                           d.idreg ? QString::number(d.idreg) : QString("nessuna"),
                           Stampabile(d.postazione), Stampabile(d.nota));
}

void Aggiungi(Connessione& c, const QString& ocod, const FileDaAggiungere& f, QTextStream& uscita) {
    const int id = AggiungiDocumento(c, ocod, f);
    uscita << "Documento " << id << " aggiunto al soggetto " << ocod << ": "
           << QFileInfo(f.percorso).fileName() << "\n";
}

} // namespace

void DocumentiComando(const CartellaProgramma& cartella, const QStringList& argomenti,
                      QTextStream& uscita) {
    const Opzioni opzioni(
        argomenti,
        {"--soggetto", "--aggiungi", "--registro", "--nota", "--estrai", "--file", "--elimina"},
        {"--sovrascrivi"});
    const QString ocod = opzioni.Obbligatoria("--soggetto");
    int azioni = 0;
    for (const char* azione : {"--aggiungi", "--estrai", "--elimina"})
        azioni += opzioni.Presente(azione) ? 1 : 0;
    if (azioni > 1)
        throw RigaDiComandoSbagliata(
            "--aggiungi, --estrai ed --elimina vanno usate una per volta.");
    if ((opzioni.Presente("--registro") || opzioni.Presente("--nota")) &&
        !opzioni.Presente("--aggiungi"))
        throw RigaDiComandoSbagliata("--registro e --nota valgono solo con --aggiungi.");
    if (opzioni.Presente("--file") != opzioni.Presente("--estrai"))
        throw RigaDiComandoSbagliata("--estrai e --file vanno insieme.");
    const QString percorso = opzioni.Presente("--estrai") ? opzioni.FileDaScrivere() : QString();
    FileDaAggiungere nuovo;
    nuovo.percorso = QFileInfo(opzioni.Valore("--aggiungi")).absoluteFilePath();
    nuovo.nota = opzioni.Valore("--nota");
    if (opzioni.Presente("--registro"))
        nuovo.idreg = Numero(opzioni, "--registro", "una comunicazione del registro");
    const int estrai =
        opzioni.Presente("--estrai") ? Numero(opzioni, "--estrai", "un documento") : 0;
    const int elimina =
        opzioni.Presente("--elimina") ? Numero(opzioni, "--elimina", "un documento") : 0;

    Contesto contesto;
    AvviaComando(contesto, cartella, uscita);
    Connessione& c = contesto.Db();
    if (!LeggiSoggetto(c, ocod))
        throw ErroreVelta("Il soggetto obbligato " + ocod + " non c'è.");
    if (opzioni.Presente("--aggiungi")) {
        Aggiungi(c, ocod, nuovo, uscita);
    } else if (estrai) {
        const Documento d = DocumentoDelSoggetto(c, estrai, ocod);
        EstraiDocumento(c, d.id, percorso, opzioni.Presente("--sovrascrivi"));
        uscita << "Documento " << d.id << " (" << NomeFileSicuro(d.nome) << ") scritto in "
               << percorso << "\n";
    } else if (elimina) {
        const Documento d = DocumentoDelSoggetto(c, elimina, ocod);
        EliminaDocumento(c, d.id);
        uscita << "Documento " << d.id << " (" << NomeFileSicuro(d.nome) << ") eliminato.\n";
    } else {
        Elenca(c, ocod, uscita);
    }
}
