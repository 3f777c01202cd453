#include "cli/importacomando.h"

#include "avvio/cartellaprogramma.h"
#include "beneficiari/importazione.h"
#include "cli/avviocomando.h"
#include "cli/opzioni.h"
#include "dati/connessione.h"
#include "dati/contesto.h"
#include "base/errore.h"
#include "dati/recordset.h"

#include <QFileInfo>

void ImportaComando(const CartellaProgramma& cartella, const QStringList& argomenti,
                    QTextStream& uscita) {
    const Opzioni opzioni(argomenti, {"--soggetto", "--file"}, {"--includi", "--anche-doppi"});
    const QString ocod = opzioni.Obbligatoria("--soggetto");
    const QString percorso = QFileInfo(opzioni.Obbligatoria("--file")).absoluteFilePath();
    Contesto contesto;
    AvviaComando(contesto, cartella, uscita);
    Connessione& c = contesto.Db();
    if (c.Apri("SELECT OCOD FROM DOPE WHERE OCOD=?", {ocod}).Fine())
        throw ErroreVelta("Il soggetto obbligato " + ocod + " non esiste.");
    const EsitoImportazione esito = ImportaBeneficiari(
        c, ocod, percorso, {opzioni.Presente("--includi"), opzioni.Presente("--anche-doppi")});
    uscita << "Beneficiari importati: " << esito.importate;
    if (esito.importate > 0)
        uscita << " (numeri progressivi da " << esito.primo << " a " << esito.ultimo << ")";
    uscita << "\n";
    if (opzioni.Presente("--includi")) {
        uscita << "Inclusi nella prossima comunicazione: " << esito.incluse << "\n";
        uscita << "Segnalati per errori formali: " << esito.segnalate << "\n";
    }
}
