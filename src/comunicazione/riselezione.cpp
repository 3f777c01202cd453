#include "comunicazione/riselezione.h"

#include "base/errore.h"
#include "comunicazione/registrocom.h"
#include "comunicazione/tracciato.h"
#include "comunicazione/vocesicura.h"

#include <QStringList>

namespace RC = RegistroComunicazioni;

QString IstruzioniScartata(const VoceRegistro& v) {
    const QString righe = v.Record() == 1
                              ? QString("la sua riga va inviata")
                              : QString("le sue %1 righe vanno inviate").arg(v.Record());
    return QString("La comunicazione %1 è stata scartata: %2 di nuovo come prima comunicazione "
                   "(le correzioni di nuovo come correzioni). Per includerle nella prossima "
                   "comunicazione: \"Riseleziona le righe\" nel Registro comunicazioni, oppure "
                   "velta-cli registro --registro %1 --riseleziona.")
        .arg(v.id)
        .arg(righe);
}

EsitoSelezione RiselezionaScartata(Connessione& c, int id) {
    const std::optional<VoceRegistro> voce = RC::Voce(c, id);
    if (!voce)
        throw ErroreVelta("Il registro non ha la comunicazione " + QString::number(id) + ".");
    if (voce->stato != RC::Scartata)
        throw ErroreVelta(QString("La comunicazione %1 è \"%2\": si riselezionano solo le righe "
                                  "di una comunicazione scartata.")
                              .arg(id)
                              .arg(voce->stato));
    // Il registro è condiviso: un intervallo impossibile non si usa.
    if (const QString problema = ProblemaVoce(*voce); !problema.isEmpty())
        throw ErroreVelta(QString("La comunicazione %1 ha nel registro valori impossibili (%2): "
                                  "nessuna riga è stata toccata.")
                              .arg(id)
                              .arg(problema));
    const QHash<int, QString> correzioni = RC::Correzioni(c, id);
    QHash<QString, QString> identificativi;
    for (int n = voce->primo; n <= voce->ultimo; ++n)
        identificativi.insert(Identificativo(voce->ocod, voce->anno, n).trimmed(),
                              correzioni.value(n).trimmed());
    return RiproponiIdentificativi(c, voce->ocod, identificativi);
}

QString RiepilogoRiselezione(const EsitoSelezione& e) {
    QStringList parti{QString("righe incluse di nuovo: %1").arg(e.incluse)};
    if (e.segnalate > 0)
        parti << QString("segnalate per errori (da correggere e includere): %1").arg(e.segnalate);
    if (e.giaSegnalate > 0)
        parti << QString("già segnalate per errori, lasciate: %1").arg(e.giaSegnalate);
    if (e.nonTrovate > 0)
        parti << QString("identificativi senza riga (righe tolte o già comunicate di nuovo): %1")
                     .arg(e.nonTrovate);
    QString testo = parti.join("; ") + ".";
    testo[0] = testo[0].toUpper();
    return testo;
}
