#include "cli/verificacomando.h"

#include "avvio/cartellaprogramma.h"
#include "cli/avviocomando.h"
#include "cli/opzioni.h"
#include "base/impronta.h"
#include "comunicazione/verifica.h"
#include "dati/contesto.h"

#include <QFile>

void VerificaComando(const CartellaProgramma& cartella, const QStringList& argomenti,
                     QTextStream& uscita) {
    const Opzioni opzioni(argomenti, {"--file", "--soggetto"});
    const QString percorso = opzioni.Obbligatoria("--file");
    Contesto contesto;
    AvviaComando(contesto, cartella, uscita);
    OpzioniVerifica o;
    o.tabelle = LeggiTabelleCodici(contesto.Db());
    if (opzioni.Presente("--soggetto")) {
        o.noti = LeggiIdentificativiNoti(contesto.Db(), opzioni.Valore("--soggetto"));
        o.impronta = ImprontaDelFile(percorso);
    }

    QFile file(percorso);
    if (!file.open(QIODevice::ReadOnly))
        throw FileIlleggibile("Il file " + percorso + " non si legge: " + file.errorString());
    const EsitoVerifica esito = VerificaComunicazione(file, o);
    if (file.error() != QFileDevice::NoError)
        throw FileIlleggibile("Il file " + percorso + " non si legge: " + file.errorString());

    for (const ErroreVerifica& e : esito.errori)
        uscita << TestoErrore(e) << "\n";
    if (esito.Pulito())
        uscita << "Nessun errore\n";
    for (const QString& riga : Riepilogo(esito))
        uscita << riga << "\n";
    if (!esito.Pulito())
        throw ErroreVelta(QString("Il file ha %1 errori.").arg(esito.errori.size()));
}
