#include "regole/valoriconservati.h"

#include "base/formati.h"
#include "regole/regolefile.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <cmath>

namespace {

QString NumeroItaliano(double valore) {
    return ItalianoSenzaMigliaia().toString(valore, 'f', QLocale::FloatingPointShortest);
}

} // namespace

// Un testo nel messaggio: i caratteri di controllo come "?", al più 40 caratteri.
QString Visibile(const QString& testo) {
    QString t = testo.left(40);
    for (QChar& c : t)
        if (CarattereDiControllo(c))
            c = QChar('?');
    return testo.size() > 40 ? t + "…" : t;
}

QString Citato(const QString& testo) {
    return "\"" + Visibile(testo) + "\"";
}

// Un valore qualunque nel messaggio.
QString Leggibile(const QVariant& valore) {
    if (valore.typeId() == QMetaType::Double || valore.typeId() == QMetaType::Float)
        return NumeroItaliano(valore.toDouble());
    if (valore.typeId() == QMetaType::QString)
        return Citato(valore.toString());
    return valore.toString();
}

// Il numero intero che la creazione leggerà, se è proprio quello conservato: falso per
// Null, testo che non è un numero e numeri con decimali.
bool Intero(const QVariant& valore, qint64* numero) {
    if (valore.isNull())
        return false;
    switch (valore.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::LongLong:
        *numero = valore.toLongLong();
        return true;
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = valore.toDouble();
        if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 1e15)
            return false;
        *numero = qint64(d);
        return true;
    }
    default: {
        bool ok = false;
        *numero = valore.toString().trimmed().toLongLong(&ok);
        return ok;
    }
    }
}

// Una data come la legge la creazione: Null, la data zero e il testo vuoto sono la data
// mancante; su SQLite il testo AAAA-MM-GG (eventualmente con l'ora). Vuoto se va bene.
QString ProblemaData(const QVariant& valore, const QString& cosa) {
    if (valore.isNull())
        return {};
    QDate data;
    switch (valore.typeId()) {
    case QMetaType::QDate:
        data = valore.toDate();
        break;
    case QMetaType::QDateTime:
        data = valore.toDateTime().date();
        break;
    case QMetaType::QString: {
        static const QRegularExpression ora(R"(^([ T]\d\d:\d\d(:\d\d(\.\d+)?)?)?\s*$)");
        const QString testo = valore.toString();
        if (testo.trimmed().isEmpty())
            return {};
        data = QDate::fromString(testo.left(10), Qt::ISODate);
        if (!data.isValid() || (testo.size() > 10 && !ora.match(testo.mid(10)).hasMatch()))
            return cosa + " non valida (" + Citato(testo) + ")";
        break;
    }
    default:
        return cosa + " non valida (" + Leggibile(valore) + ")";
    }
    if (!data.isValid() || data.year() < 1 || data.year() > 9999)
        return cosa + " non valida (" + valore.toString() + ")";
    return {};
}

// Una casella di controllo: Null (non spuntata), 0 o 1.
QString ProblemaCasella(const QVariant& valore) {
    qint64 n = 0;
    if (valore.isNull() || (Intero(valore, &n) && (n == 0 || n == 1)))
        return {};
    return "valore " + Leggibile(valore) + " non ammesso: la casella vale 0 o 1";
}

// L'importo: Null si scrive 0; SQLite può conservare testo o dati binari in una colonna
// numerica, e tipo lo dice.
namespace {
QString ProblemaImporto(const QVariant& valore, const QString& tipo) {
    if (tipo == "text")
        return "importo non numerico (testo " + Citato(valore.toString()) + ")";
    if (tipo == "blob")
        return "importo non numerico (dato binario)";
    if (valore.isNull())
        return {};
    bool numero = valore.typeId() == QMetaType::Double || valore.typeId() == QMetaType::Float ||
                  valore.typeId() == QMetaType::Int || valore.typeId() == QMetaType::LongLong;
    const double importo = numero ? valore.toDouble() : valore.toString().toDouble(&numero);
    if (!numero)
        return "importo non numerico (" + Leggibile(valore) + ")";
    if (!std::isfinite(importo))
        return "importo non numerico (infinito)";
    const std::optional<Importo> arrotondato = ImportoDaDoppio(importo);
    if (!arrotondato)
        return "importo " + NumeroItaliano(importo) + " più lungo dei 18 caratteri del campo";
    return Regola::ImportoNelCampo(arrotondato);
}
} // namespace

QList<ProblemaCampo> ProblemiValoriConservati(const ColonnaGrezza& colonna,
                                              const QString& tipoImporto) {
    QList<ProblemaCampo> problemi;
    const auto p = [&](const char* campo, const QString& problema) {
        if (!problema.isEmpty())
            problemi.append({campo, problema});
    };
    const QVariant aprog = colonna("APROG");
    qint64 numero = 0;
    if (aprog.isNull())
        p("APROG", "numero progressivo mancante");
    else if (!Intero(aprog, &numero))
        p("APROG", "numero progressivo non numerico (" + Leggibile(aprog) + ")");
    else if (numero < 1 || numero >= NumeroMassimo)
        p("APROG", QString("numero progressivo %1 fuori dall'intervallo da 1 a %2")
                       .arg(numero)
                       .arg(NumeroMassimo - 1));
    p("ANASD", ProblemaData(colonna("ANASD"), "data di nascita"));
    p("DCIMPO", ProblemaImporto(colonna("DCIMPO"), tipoImporto));
    p("COI", ProblemaCasella(colonna("COI")));
    p("TRC", ProblemaCasella(colonna("TRC")));
    return problemi;
}
