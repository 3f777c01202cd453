#include "comunicazione/fileconservato.h"

#include "base/errore.h"
#include "base/filecompleto.h"
#include "comunicazione/completamento.h"
#include "comunicazione/filecomunicazione.h"
#include "comunicazione/vocesicura.h"
#include "dati/contenuti.h"

#include <QFileInfo>

namespace {

// Dimensione e impronta di quanto letto contro quelle del registro.
void ControllaLetto(const VoceRegistro& v, const LetturaContenuto& letto) {
    if (letto.byte != DimensioneDelFile(v) || letto.sha256 != v.sha256)
        throw ErroreVelta(QString("Il file conservato della comunicazione %1 non è quello "
                                  "registrato (%2 byte invece di %3, o impronta diversa): non è "
                                  "stato usato.")
                              .arg(v.id)
                              .arg(letto.byte)
                              .arg(DimensioneDelFile(v)));
}

// I pezzi conservati della voce passano a ricevi solo finché non superano la dimensione
// registrata; alla fine dimensione e impronta devono essere quelle del registro. Altrimenti
// ErroreVelta: il file "non è stato <esito>".
void LeggiControllato(Connessione& c, const VoceRegistro& v, const QString& esito,
                      const std::function<void(QByteArrayView)>& ricevi) {
    RifiutaVoceImpossibile(v);
    qint64 letti = 0;
    const LetturaContenuto letto =
        LeggiContenuto(c, Contenuti::FileComunicazioni(), v.id, [&](QByteArrayView pezzo) {
            letti += pezzo.size();
            if (letti > DimensioneDelFile(v))
                throw ErroreVelta(QString("Il file conservato della comunicazione %1 è più "
                                          "lungo di quello registrato: non è stato %2.")
                                      .arg(v.id)
                                      .arg(esito));
            ricevi(pezzo);
        });
    ControllaLetto(v, letto);
}

} // namespace

ScritturaContenuto NuovoFileConservato(Connessione& c, int registro) {
    return ScritturaContenuto(c, Contenuti::FileComunicazioni(), registro);
}

bool HaFileConservato(Connessione& c, const VoceRegistro& voce) {
    return HaContenuto(c, Contenuti::FileComunicazioni(), voce.id);
}

QByteArray LeggiFileConservato(Connessione& c, const VoceRegistro& v) {
    // La dimensione viene dal registro, già controllata: nessuna sorpresa in memoria.
    QByteArray byte;
    byte.reserve(DimensioneDelFile(v));
    LeggiControllato(c, v, "usato", [&](QByteArrayView pezzo) { byte += pezzo; });
    return byte;
}

void ScriviFileConservato(Connessione& c, const VoceRegistro& v, const QString& percorso,
                          bool sovrascrivi) {
    RifiutaVoceImpossibile(v);
    ControllaDestinazione(percorso, sovrascrivi);
    FileCompleto file(percorso);
    LeggiControllato(c, v, "scritto",
                     [&](QByteArrayView pezzo) { file.Scrivi(pezzo.toByteArray()); });
    file.Completa();
}
