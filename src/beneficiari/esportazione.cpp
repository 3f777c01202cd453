/*
 * Writes the chosen beneficiaries to a CSV file, reading them from DANA or, for the historical
 * archive, from DSTO in batches of keys. EsportaBeneficiariCsv first writes the UTF-8 byte order
 * mark and the header row. For each batch, RigheDelGruppo runs one query and returns finished text
 * lines indexed by an "aprog/anno" key. The main loop then emits those lines in the caller's key
 * order, skips keys with no row, and calls FileCompleto::Completa only after every batch has been
 * written.
 */
#include "beneficiari/esportazione.h"

#include "base/filecompleto.h"
#include "base/formati.h"
#include "base/valori.h"
#include "beneficiari/beneficiari.h"
#include "beneficiari/importazione.h"
#include "dati/connessione.h"
#include "dati/lettore.h"
#include "dati/schema.h"
#include "regole/colonnebeneficiario.h"

#include <QDate>
#include <QHash>

namespace {

// Le chiavi lette per query: abbastanza per poche query, non tanto da pesare sul motore.
constexpr qsizetype ChiaviPerQuery = 500;

// A null value gives an empty field, and so does a zero date. Any nonzero checkbox gives "1", so a
// stored 2 is written as "1".
QString Campo(const QVariant& valore, TipoColonna tipo) {
    if (valore.isNull())
        return {};
    switch (tipo) {
    case TipoColonna::Data: {
        const QDate data = valore.toDate();
        return EDataZero(data) ? QString() : data.toString("dd/MM/yyyy");
    }
    case TipoColonna::Doppio:
        return TestoImporto(valore.toDouble());
    case TipoColonna::Check:
        return valore.toInt() != 0 ? "1" : "0";
    default:
        return TestoDi(valore);
    }
}

// Fra virgolette, con le virgolette raddoppiate, quando il campo contiene il separatore, le
// virgolette o un a capo.
QString Protetto(const QString& campo) {
    if (!campo.contains(';') && !campo.contains('"') && !campo.contains('\n') &&
        !campo.contains('\r'))
        return campo;
    // For example, a"b;c becomes "a""b;c" with the surrounding quotes added.
    return '"' + QString(campo).replace("\"", "\"\"") + '"';
}

QList<TipoColonna> TipiImportabili() {
    QList<TipoColonna> tipi;
    for (const ColonnaBeneficiario* c : ColonneBeneficiario::Importabili())
        tipi << c->colonna.tipo;
    return tipi;
}

// In DANA the year is empty, so aprog 12 gives the key "12/".
QString Chiave(int aprog, const QString& anno) {
    return QString::number(aprog) + '/' + anno;
}

// Le righe del file per un gruppo di chiavi, indicizzate per chiave.
QHash<QString, QString> RigheDelGruppo(Connessione& c, const QString& ocod, Archivio archivio,
                                       QList<ChiaveBeneficiario>::const_iterator inizio,
                                       QList<ChiaveBeneficiario>::const_iterator fine) {
    static const QList<TipoColonna> tipi = TipiImportabili();
    const bool storico = archivio == Archivio::Storico;
    QString sql = "SELECT APROG, UCANNO, " + ColonneImportabili().join(", ") + " FROM " +
                  (storico ? "DSTO" : "DANA") + " WHERE OCOD=? AND APROG IN (";
    QVariantList parametri{ocod};
    for (auto k = inizio; k != fine; ++k) {
        sql += parametri.size() == 1 ? "?" : ",?";
        parametri << k->aprog;
    }
    Lettore query(c, sql + ")", parametri);
    QHash<QString, QString> righe;
    const Dialetto& d = c.dialetto();
    while (query.Avanti()) {
        QStringList campi;
        for (qsizetype i = 0; i < tipi.size(); ++i)
            campi << Protetto(
                Campo(d.ValoreLetto(query.Valore(int(i) + 2), tipi.at(i)), tipi.at(i)));
        const int aprog = d.ValoreLetto(query.Valore(0), TipoColonna::Intero).toInt();
        const QString anno = storico ? TestoDi(query.Valore(1)) : QString();
        righe.insert(Chiave(aprog, anno), campi.join(';') + "\r\n");
    }
    return righe;
}

} // namespace

int EsportaBeneficiariCsv(Connessione& c, const QString& ocod, Archivio archivio,
                          const QList<ChiaveBeneficiario>& chiavi, const QString& percorso,
                          const AvanzamentoEsportazione& avanzamento) {
    FileCompleto file(percorso, "Impossibile scrivere il file CSV");
    file.Scrivi("\xEF\xBB\xBF" + ColonneImportabili().join(';').toUtf8() + "\r\n");
    int scritte = 0;
    const bool storico = archivio == Archivio::Storico;
    for (auto inizio = chiavi.cbegin(); inizio != chiavi.cend();) {
        // The batch size is the smaller of 500 and the keys left, so 1200 keys go in batches of
        // 500, 500 and 200.
        const auto fine = inizio + std::min(ChiaviPerQuery, qsizetype(chiavi.cend() - inizio));
        const QHash<QString, QString> righe = RigheDelGruppo(c, ocod, archivio, inizio, fine);
        QString testo;
        for (auto k = inizio; k != fine; ++k) {
            // A key that appears twice in the list writes its line twice, and each copy is
            // counted.
            const auto riga = righe.constFind(Chiave(k->aprog, storico ? k->anno : QString()));
            if (riga == righe.cend())
                continue;
            testo += *riga;
            ++scritte;
        }
        file.Scrivi(testo.toUtf8());
        inizio = fine;
        // Progress counts keys handled, not rows written: 500/1200, then 1000/1200, then
        // 1200/1200.
        if (avanzamento)
            avanzamento(inizio - chiavi.cbegin(), chiavi.size());
    }
    file.Completa();
    return scritte;
}
