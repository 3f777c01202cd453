/*
 * TestoRighe formats a row count. ImportiProssima sums, per currency, the amounts of the DANA rows
 * with ADACO='1' and AERR='0' for one OCOD, counting only those whose APROG appears in the list
 * shown. It adds in integer cents and turns the totals into units only at the end.
 */
#include "elenchi/totali.h"

#include "base/formati.h"
#include "base/valori.h"
#include "dati/connessione.h"
#include "dati/lettore.h"
#include "elenchi/elenco.h"
#include "elenchi/modellolista.h"

#include <QSet>

QString TestoRighe(int righe) {
    return Italiano().toString(righe) + (righe == 1 ? " riga" : " righe");
}

QMap<QString, long double> ImportiProssima(Connessione& c, const QString& ocod,
                                           const ModelloLista& modello) {
    // Membership is by APROG alone; the year in each key is ignored.
    QSet<int> mostrate;
    for (const ChiaveBeneficiario& k : ChiaviDellElenco(modello))
        mostrate.insert(k.aprog);
    QMap<QString, qint64> centesimi;
    const Dialetto& d = c.dialetto();
    Lettore query(
        c, "SELECT APROG, DCVAL, DCIMPO FROM DANA WHERE ADACO='1' AND AERR='0' AND OCOD=?", {ocod});
    while (query.Avanti()) {
        if (!mostrate.contains(d.ValoreLetto(query.Valore(0), TipoColonna::Intero).toInt()))
            continue;
        const QVariant valore = d.ValoreLetto(query.Valore(2), TipoColonna::Doppio);
        // A null or unconvertible amount falls back to a default-constructed Importo.
        const Importo importo =
            valore.isNull() ? Importo() : ImportoDaDoppio(valore.toDouble()).value_or(Importo());
        // For example, unita 12 and centesimi 5 give 1205; a negative amount is then subtracted.
        const qint64 cent = importo.unita * 100 + importo.centesimi;
        const QString valuta = TestoDi(query.Valore(1)).trimmed();
        // A blank currency is grouped under "?".
        centesimi[valuta.isEmpty() ? "?" : valuta] += importo.negativo ? -cent : cent;
    }
    QMap<QString, long double> totali;
    for (auto it = centesimi.cbegin(); it != centesimi.cend(); ++it)
        totali.insert(it.key(), static_cast<long double>(it.value()) / 100);
    return totali;
}
