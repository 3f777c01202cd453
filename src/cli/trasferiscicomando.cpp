#include "cli/trasferiscicomando.h"

#include "avvio/trasferimento.h"
#include "cli/opzioni.h"
#include "base/errore.h"

#include <QElapsedTimer>

namespace {

constexpr qint64 MsFraDueAvanzamenti = 1000;

Verso VersoDa(const Opzioni& opzioni) {
    const QString verso = opzioni.Obbligatoria("--verso");
    if (verso == "server")
        return Verso::Server;
    if (verso == "file") {
        if (opzioni.Presente("--attiva"))
            throw RigaDiComandoSbagliata("--attiva vale solo con --verso server");
        return Verso::File;
    }
    throw RigaDiComandoSbagliata("--verso vuole server oppure file, non " + verso);
}

// Una riga per tabella a lavoro finito e, nelle tabelle lunghe, una al secondo.
class StampaAvanzamento {
public:
    explicit StampaAvanzamento(QTextStream& uscita) : uscita(uscita) { orologio.start(); }

    void operator()(const AvanzamentoTrasferimento& a) {
        const bool finita = a.copiate == a.righeTabella;
        if (!finita && orologio.elapsed() < MsFraDueAvanzamenti)
            return;
        if (finita && a.tabella == ultimaFinita)
            return;
        uscita << "  " << a.tabella << ": " << a.copiate;
        if (!finita)
            uscita << " di " << a.righeTabella;
        uscita << (a.copiate == 1 && finita ? " riga" : " righe") << "\n";
        uscita.flush();
        if (finita)
            ultimaFinita = a.tabella;
        orologio.restart();
    }

private:
    QTextStream& uscita;
    QElapsedTimer orologio;
    QString ultimaFinita;
};

void StampaRiepilogo(const EsitoTrasferimento& esito, QTextStream& uscita) {
    uscita << "Tabella          origine  destinazione\n";
    for (const TabellaTrasferita& t : esito.tabelle)
        uscita << t.nome.leftJustified(12) << QString::number(t.origine.righe).rightJustified(11)
               << QString::number(t.destinazione.righe).rightJustified(14) << "  uguale\n";
    uscita << "Archivio trasferito: " << esito.Righe() << " righe in " << esito.tabelle.size()
           << " tabelle, ognuna uguale all'originale (righe e impronta dei valori).\n";
    if (!esito.sostituito.isEmpty())
        uscita << "Sostituito l'archivio che c'era: " << esito.sostituito << ".\n";
}

} // namespace

void TrasferisciComando(const CartellaProgramma& cartella, const QStringList& argomenti,
                        QTextStream& uscita) {
    const Opzioni opzioni(argomenti, {"--verso"}, {"--sostituisci", "--attiva"});
    const Verso verso = VersoDa(opzioni);
    StampaAvanzamento stampa(uscita);
    uscita << (verso == Verso::Server ? "Trasferimento dell'archivio al server\n"
                                      : "Trasferimento dell'archivio dal server a un file\n");
    uscita.flush();
    const EsitoTrasferimento esito =
        Trasferisci(cartella, verso, opzioni.Presente("--sostituisci"),
                    [&stampa](const AvanzamentoTrasferimento& a) { stampa(a); });
    uscita << "Origine: " << esito.origine << "\nDestinazione: " << esito.destinazione << "\n";
    StampaRiepilogo(esito, uscita);
    if (!opzioni.Presente("--attiva"))
        return;
    try {
        AttivaServer(cartella);
    } catch (const ErroreVelta& e) {
        throw ErroreVelta("L'archivio è sul server, ma la configurazione non è cambiata: " +
                          e.messaggio());
    }
    uscita << "Configurazione: TipoDb=S. Dal prossimo avvio VELTA lavora sul server.\n";
}
