#include "cli/registrocomandi.h"
#include "avvio/cartellaprogramma.h"

#include "base/errore.h"
#include "base/filecompleto.h"
#include "cli/avviocomando.h"
#include "cli/opzioni.h"
#include "comunicazione/completamento.h"
#include "comunicazione/fileconservato.h"
#include "comunicazione/registrocom.h"
#include "comunicazione/verifica.h"
#include "dati/contesto.h"

#include <QBuffer>
#include <QDate>
#include <QFileInfo>

void ComunicazioniComando(const CartellaProgramma& cartella, const QStringList& argomenti,
                          QTextStream& uscita) {
    const Opzioni opzioni(argomenti, {"--soggetto"});
    Contesto contesto;
    AvviaComando(contesto, cartella, uscita);
    const QList<VoceRegistro> voci =
        RegistroComunicazioni::Leggi(contesto.Db(), opzioni.Valore("--soggetto"));
    if (voci.isEmpty())
        uscita << "Nessuna comunicazione registrata.\n";
    for (const VoceRegistro& v : voci)
        uscita << QString("%1  %2  %3  anno %4  record %5 (prima %6, correzione %7)  importi %8  "
                          "%9  %10\n")
                      .arg(v.id)
                      .arg(v.creata.left(16).replace('T', ' '), v.ocod, v.anno)
                      .arg(v.Record())
                      .arg(v.record1)
                      .arg(v.record2)
                      .arg(v.totali.isEmpty() ? QString("nessuno") : v.totali, v.file, v.stato);
}

namespace {

// Le comunicazioni registrate prima che il file si conservasse: si rifanno dallo storico,
// con la data di oggi nella testa, e il file rifatto passa il controllo prima di essere scritto.
void RifaiDalloStorico(Connessione& c, const VoceRegistro& voce, const QString& percorso) {
    QByteArray byte = RicostruisciComunicazione(c, voce, QDate::currentDate());
    QBuffer contenuto(&byte);
    contenuto.open(QIODevice::ReadOnly);
    if (const ErroriTrovati errori = ErroriDelContenuto(contenuto, LeggiTabelleCodici(c));
        errori.quanti > 0)
        throw ErroreVelta(QString("La comunicazione %1 rifatta dallo storico non passa il "
                                  "controllo (%2 errori): il file non è stato scritto.\n")
                              .arg(voce.id)
                              .arg(errori.quanti) +
                          errori.elenco);
    FileCompleto file(percorso);
    file.Scrivi(byte);
    file.Completa();
}

} // namespace

void RicreaComando(const CartellaProgramma& cartella, const QStringList& argomenti,
                   QTextStream& uscita) {
    const Opzioni opzioni(argomenti, {"--registro", "--file"}, {"--sovrascrivi"});
    bool numero = false;
    const int id = opzioni.Obbligatoria("--registro").toInt(&numero);
    if (!numero)
        throw ErroreVelta("--registro vuole il numero di una comunicazione del registro.");
    const QString percorso = opzioni.FileDaScrivere();
    Contesto contesto;
    AvviaComando(contesto, cartella, uscita);
    const std::optional<VoceRegistro> voce = RegistroComunicazioni::Voce(contesto.Db(), id);
    if (!voce)
        throw ErroreVelta("Il registro non ha la comunicazione " + QString::number(id) + ".");
    if (voce->stato == RegistroComunicazioni::InPreparazione)
        throw ErroreVelta("La comunicazione " + QString::number(id) + " non è stata registrata.");
    if (HaFileConservato(contesto.Db(), *voce)) {
        ScriviFileConservato(contesto.Db(), *voce, percorso, opzioni.Presente("--sovrascrivi"));
        uscita << "Comunicazione " << id << " del soggetto " << voce->ocod << " per l'anno "
               << voce->anno
               << " riscritta byte per byte dal file conservato nel registro: " << percorso << "\n";
    } else {
        RifaiDalloStorico(contesto.Db(), *voce, percorso);
        uscita << "Comunicazione " << id << " del soggetto " << voce->ocod << " per l'anno "
               << voce->anno << " rifatta dallo storico: " << percorso << "\n";
    }
    uscita << "Record di beneficiari scritti: " << voce->Record() << "\n";
}
