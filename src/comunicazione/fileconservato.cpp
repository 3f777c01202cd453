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

} // namespace

ScritturaContenuto NuovoFileConservato(Connessione& c, int registro) {
    return ScritturaContenuto(c, Contenuti::FileComunicazioni(), registro);
}

bool HaFileConservato(Connessione& c, const VoceRegistro& voce) {
    return HaContenuto(c, Contenuti::FileComunicazioni(), voce.id);
}

QByteArray LeggiFileConservato(Connessione& c, const VoceRegistro& v) {
    RifiutaVoceImpossibile(v);
    // La dimensione viene dal registro, già controllata: nessuna sorpresa in memoria.
    QByteArray byte;
    byte.reserve(DimensioneDelFile(v));
    const LetturaContenuto letto =
        LeggiContenuto(c, Contenuti::FileComunicazioni(), v.id, [&](QByteArrayView pezzo) {
            if (byte.size() + pezzo.size() > DimensioneDelFile(v))
                throw ErroreVelta(QString("Il file conservato della comunicazione %1 è più "
                                          "lungo di quello registrato: non è stato usato.")
                                      .arg(v.id));
            byte += pezzo;
        });
    ControllaLetto(v, letto);
    return byte;
}

void ScriviFileConservato(Connessione& c, const VoceRegistro& v, const QString& percorso,
                          bool sovrascrivi) {
    RifiutaVoceImpossibile(v);
    ControllaDestinazione(percorso, sovrascrivi);
    FileCompleto file(percorso);
    qint64 scritti = 0;
    const LetturaContenuto letto =
        LeggiContenuto(c, Contenuti::FileComunicazioni(), v.id, [&](QByteArrayView pezzo) {
            scritti += pezzo.size();
            if (scritti > DimensioneDelFile(v))
                throw ErroreVelta(QString("Il file conservato della comunicazione %1 è più "
                                          "lungo di quello registrato: non è stato scritto.")
                                      .arg(v.id));
            file.Scrivi(pezzo.toByteArray());
        });
    ControllaLetto(v, letto);
    file.Completa();
}
