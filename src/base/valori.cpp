/*
 * Converts values between database columns, text fields and SQL text, with dates written as
 * gg/mm/aaaa and DataZero standing for an empty date. TestoDi gives the common textual form:
 * DataDaTesto, TestoData and SenzaBarre all pass the value through SenzaNull and TestoDi before
 * working on the text. AnalizzaData checks a typed date, taking a fast path for text already in
 * its final form and otherwise rebuilding the date from its digits. The quote helpers build SQL
 * literals and LIKE patterns from plain text.
 */
#include "base/valori.h"

#include "base/errore.h"
#include "base/formati.h"

namespace {

const QString TestoDataZero = QStringLiteral("00:00:00");
const QString TestoDataZeroPunti = QStringLiteral("0.00.00");

// Un numero scritto con sole cifre, eventualmente fra spazi.
int Numero(const QString& testo, bool* ok) {
    // Only ASCII digits, with optional surrounding spaces, count; QChar::isDigit alone would also
    // accept digits of other scripts. Empty or blank text gives ok false and 0.
    const QString t = testo.trimmed();
    *ok = !t.isEmpty();
    for (QChar c : t)
        *ok = *ok && c.isDigit() && c.unicode() < 128;
    return *ok ? t.toInt() : 0;
}

QString NumeroItaliano(double valore) {
    // Up to 15 significant digits, without thousand separators.
    return ItalianoSenzaMigliaia().toString(valore, 'g', 15);
}

// Highest day of each month; February allows 29 in every year.
constexpr int GiorniMassimi[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

} // namespace

QDate DataZero() {
    return QDate(1899, 12, 30);
}

bool EDataZero(const QDate& data) {
    return data == DataZero();
}

QVariant SenzaNull(const QVariant& valore) {
    return valore.isNull() ? QVariant(QString("")) : valore;
}

QString TestoDi(const QVariant& valore) {
    if (valore.isNull())
        return "";
    switch (valore.typeId()) {
    case QMetaType::QDate:
        // The zero date becomes "00:00:00", which the date readers below recognise as no date.
        return EDataZero(valore.toDate()) ? TestoDataZero : valore.toDate().toString("dd/MM/yyyy");
    case QMetaType::Double:
    case QMetaType::Float:
        return NumeroItaliano(valore.toDouble());
    default:
        return valore.toString();
    }
}

QDate DataDaTesto(const QVariant& valore) {
    const QString testo = TestoDi(SenzaNull(valore));
    if (testo.isEmpty() || testo == TestoDataZero || testo == TestoDataZeroPunti)
        return DataZero();
    // gg/mm/aaaa: l'anno di quattro cifre, senza spazi.
    const QStringList parti = testo.split('/');
    // Requires exactly three parts, a four-digit year and no spaces: "5/3/2024" gives 5 March
    // 2024, while "05/03/24" and " 05/03/2024" throw.
    bool ok = parti.size() == 3 && parti[2].size() == 4 && !testo.contains(' ');
    QDate data;
    if (ok) {
        bool okG, okM, okA;
        // QDate takes year, month and day, so the parts are passed in reverse order.
        data = QDate(Numero(parti[2], &okA), Numero(parti[1], &okM), Numero(parti[0], &okG));
        ok = okG && okM && okA && data.isValid();
    }
    if (!ok)
        throw ErroreVelta("Data non valida: " + testo);
    return data;
}

QString TestoData(const QVariant& valore) {
    const QString testo = TestoDi(SenzaNull(valore));
    return testo == TestoDataZero || testo == TestoDataZeroPunti ? QString("") : testo;
}

QString SenzaBarre(const QVariant& valore) {
    return TestoDi(SenzaNull(valore)).remove('/');
}

// gg/mm/aaaa già nella forma che AnalizzaData restituisce, con giorno e mese possibili:
// il caso comune, riconosciuto senza testi di passaggio.
bool DataGiaInForma(const QVariant& valore) {
    // Only a stored QString qualifies; it is then read in place through constData, which the type
    // check just made valid.
    if (valore.typeId() != QMetaType::QString)
        return false;
    const QString& t = *static_cast<const QString*>(valore.constData());
    if (t.size() != 10 || t.at(2) != u'/' || t.at(5) != u'/')
        return false;
    int numeri[8];
    for (int i = 0, k = 0; i < 10; ++i) {
        if (i == 2 || i == 5)
            continue;
        if (t.at(i) < u'0' || t.at(i) > u'9')
            return false;
        numeri[k++] = t.at(i).unicode() - u'0';
    }
    const int giorno = numeri[0] * 10 + numeri[1], mese = numeri[2] * 10 + numeri[3];
    // The year digits are only checked to be digits; day and month must fit GiorniMassimi.
    return mese >= 1 && mese <= 12 && giorno >= 1 && giorno <= GiorniMassimi[mese - 1];
}

std::optional<QString> AnalizzaData(const QVariant& valore) {
    if (DataGiaInForma(valore))
        return *static_cast<const QString*>(valore.constData());
    const QString testo = TestoDi(valore);
    // Null, empty and both zero-date texts mean no date and give an empty string, not nullopt.
    if (valore.isNull() || testo.isEmpty() || testo == TestoDataZero || testo == TestoDataZeroPunti)
        return QString();
    if (testo.size() < 6 || testo.size() > 10)
        return std::nullopt;
    // Collects up to eight digits and ignores every other character; a ninth digit rejects the
    // text. "05.03.2024" gives "05032024".
    QString cifre(8, ' ');
    int libera = 0;
    for (QChar c : testo) {
        if (c < '0' || c > '9')
            continue;
        if (libera == 8)
            return std::nullopt;
        cifre[libera++] = c;
    }
    bool ok = true;
    // With six digits the last two are a two-digit year: "050324" becomes "05031924", so
    // "05/03/1924". Digits are taken by position, so "5/3/24" gives "5324" and fails: day and
    // month need two digits each.
    if (cifre.mid(6, 2) == "  ") {
        // Anno di due cifre: 00-09 sono 2000-2009, 10-99 sono 1910-1999.
        const int aa = Numero(cifre.mid(4, 2), &ok);
        if (!ok)
            return std::nullopt;
        cifre = cifre.left(4) + (aa >= 10 ? "19" : "20") + cifre.mid(4, 2);
    }
    const int giorno = Numero(cifre.mid(0, 2), &ok);
    bool okMese = true;
    const int mese = Numero(cifre.mid(2, 2), &okMese);
    if (!ok || !okMese || mese < 1 || mese > 12)
        return std::nullopt;
    if (giorno < 1 || giorno > GiorniMassimi[mese - 1])
        return std::nullopt;
    return cifre.mid(0, 2) + "/" + cifre.mid(2, 2) + "/" + cifre.mid(4, 4);
}

QString SenzaSpaziIniziali(const QString& testo) {
    // Only the space character is skipped, not tabs or other whitespace.
    qsizetype i = 0;
    while (i < testo.size() && testo.at(i) == ' ')
        ++i;
    return testo.mid(i);
}

QString ModelloLike(const QString& testo) {
    return "%" + testo + "%";
}

QString TraApici(const QString& testo) {
    return "'" + testo + "'";
}

QString RaddoppiaApici(const QString& testo) {
    QString risultato = testo;
    // Doubles each single quote so the text can sit inside an SQL string literal, e.g. "l'anno"
    // gives "l''anno".
    return risultato.replace("'", "''");
}
