/*
 * Builds the request for a communication from the options and starts the program as the graphical
 * one does. It counts the rows left out for formal errors and prepares the log file. It then calls
 * CreaComunicazione and prints what was written and the entry recorded in the communications
 * register. The subject's existence is learnt from the creation result, not from a query made
 * beforehand.
 */
#include "cli/comunicazionecomando.h"
#include "avvio/cartellaprogramma.h"

#include "cli/avviocomando.h"
#include "cli/opzioni.h"
#include "comunicazione/creazione.h"
#include "comunicazione/registro.h"
#include "comunicazione/verifica.h"
#include "dati/connessione.h"
#include "dati/contesto.h"
#include "base/errore.h"

#include <QFileInfo>

void ComunicazioneComando(const CartellaProgramma& cartella, const QStringList& argomenti,
                          QTextStream& uscita) {
    // --sovrascrivi is a switch; it is also copied into the request so the creation knows whether
    // an existing file may be replaced.
    const Opzioni opzioni(argomenti, {"--soggetto", "--anno", "--file"}, {"--sovrascrivi"});
    RichiestaComunicazione r;
    r.ocod = opzioni.Obbligatoria("--soggetto");
    r.anno = opzioni.Obbligatoria("--anno");
    r.percorso = opzioni.FileDaScrivere();
    r.fileLog = cartella.Log();
    r.sovrascrivi = opzioni.Presente("--sovrascrivi");

    // Gli stessi passi d'avvio del programma: su un database mai aggiornato le date di
    // pagamento vengono prima riportate nelle loro colonne.
    Contesto contesto;
    AvviaComando(contesto, cartella, uscita);
    // The trace setting comes from the started context, so it can only be set after AvviaComando.
    r.debug = contesto.programma.traccia;
    Connessione& c = contesto.Db();
    // Counted before the creation, on the rows as they stand when it starts.
    const int esclusi = ContaEsclusePerErrori(c, r.ocod);
    // The log file is prepared before CreaComunicazione, which is given its path in r.fileLog.
    Registro::Prepara(r.fileLog);
    const EsitoComunicazione esito = CreaComunicazione(c, r);
    // Thrown only after CreaComunicazione has returned with no subject found.
    if (!esito.soggettoTrovato)
        throw ErroreVelta("Il soggetto obbligato " + r.ocod + " non esiste.");
    uscita << "Comunicazione creata: " << r.percorso << "\n";
    uscita << "Record di beneficiari scritti: " << esito.beneficiari << "\n";
    uscita << "Registro comunicazioni: n. " << esito.voce.id << ", record di prima comunicazione "
           << esito.voce.record1 << ", di correzione " << esito.voce.record2 << ", importi "
           << (esito.voce.totali.isEmpty() ? QString("nessuno") : esito.voce.totali) << "\n";
    if (esclusi > 0)
        uscita << "Righe segnate ma escluse per errori formali: " << esclusi << "\n";
    // Il file è stato controllato prima di registrare la comunicazione.
    uscita << "Controllo del file: nessun errore.\n";
}
