/*
 * Handles communications marked scartata. IstruzioniScartata explains to the user how to resend
 * them, and RiselezionaScartata rebuilds the identifiers from primo to ultimo of the registry
 * voce. It hands those identifiers, with what each one corrected, to RiproponiIdentificativi for
 * the next selection. RiepilogoRiselezione turns the resulting counts into one sentence.
 */
#include "comunicazione/riselezione.h"

#include "base/errore.h"
#include "comunicazione/registrocom.h"
#include "comunicazione/tracciato.h"
#include "comunicazione/vocesicura.h"

#include <QStringList>

namespace RC = RegistroComunicazioni;

QString IstruzioniScartata(const VoceRegistro& v) {
    // Record() is record1 + record2: 1 gives "la sua riga va inviata", 3 gives "le sue 3 righe
    // vanno inviate".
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

// Existence, state and ProblemaVoce are all checked before DCOMC is read or any row is passed on,
// so a refused voce changes nothing.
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
    // One key per number from primo through ultimo: with primo 4 and ultimo 6, three identifiers.
    // The value is the trimmed corrected identifier, or empty text when DCOMC has no row for that
    // number.
    for (int n = voce->primo; n <= voce->ultimo; ++n)
        identificativi.insert(Identificativo(voce->ocod, voce->anno, n).trimmed(),
                              correzioni.value(n).trimmed());
    return RiproponiIdentificativi(c, voce->ocod, identificativi);
}

QString RiepilogoRiselezione(const EsitoSelezione& e) {
    // Singolare e plurale: "1 riga inclusa", "2 righe incluse".
    const auto quante = [](int n, const QString& una, const QString& molte) {
        return n == 1 ? "1 " + una : QString::number(n) + " " + molte;
    };
    // Zero inclusions still produce the first part, so the summary is never empty. The other parts
    // appear only when their count is positive, joined with "; " and closed by a full stop.
    QStringList parti{e.incluse == 0
                          ? QString("nessuna riga inclusa di nuovo")
                          : quante(e.incluse, "riga inclusa di nuovo", "righe incluse di nuovo")};
    if (e.segnalate > 0)
        parti << quante(e.segnalate, "segnalata", "segnalate") +
                     " per errori (da correggere e includere)";
    if (e.giaSegnalate > 0)
        parti << quante(e.giaSegnalate, "già segnalata per errori, lasciata",
                        "già segnalate per errori, lasciate");
    if (e.nonTrovate > 0)
        parti << quante(e.nonTrovate,
                        "identificativo senza riga (riga tolta o già comunicata di nuovo)",
                        "identificativi senza riga (righe tolte o già comunicate di nuovo)");
    return parti.join("; ") + ".";
}
