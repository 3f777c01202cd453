#include "common/formati.h"

#include "common/cp1252.h"

#include <QDate>
#include <cmath>

namespace {

constexpr int CifreIntereMassime = 18;

QLocale LocaleItaliano(bool migliaia) {
    QLocale l(QLocale::Italian, QLocale::Italy);
    if (!migliaia)
        l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l;
}

bool Cifra(QChar c) {
    return c >= u'0' && c <= u'9';
}

// Il testo senza separatori delle migliaia, con il separatore dei decimali indicato.
// Le migliaia si accettano solo a gruppi di tre cifre.
std::optional<Importo> DaDecimale(QStringView t, QChar decimali, QChar migliaia) {
    Importo importo;
    if (t.startsWith(u'-') || t.startsWith(u'+')) {
        importo.negativo = t.front() == u'-';
        t = t.mid(1);
    }
    const qsizetype virgola = t.indexOf(decimali);
    QStringView intera = virgola < 0 ? t : t.left(virgola);
    const QStringView frazione = virgola < 0 ? QStringView() : t.mid(virgola + 1);
    if (intera.isEmpty() && frazione.isEmpty())
        return std::nullopt;
    QString cifre;
    int gruppo = -1; // cifre dall'ultimo separatore delle migliaia; -1 se non ce ne sono
    for (QChar c : intera) {
        if (!migliaia.isNull() && c == migliaia) {
            if (cifre.isEmpty() || (gruppo >= 0 && gruppo != 3))
                return std::nullopt;
            gruppo = 0;
        } else if (Cifra(c)) {
            cifre += c;
            if (gruppo >= 0)
                ++gruppo;
        } else {
            return std::nullopt;
        }
    }
    if (gruppo >= 0 && gruppo != 3)
        return std::nullopt;
    for (QChar c : frazione)
        if (!Cifra(c))
            return std::nullopt;
    while (cifre.size() > 1 && cifre.startsWith(u'0'))
        cifre.remove(0, 1);
    if (cifre.size() > CifreIntereMassime)
        return std::nullopt;
    importo.unita = cifre.isEmpty() ? 0 : cifre.toLongLong();
    const QString dec = (frazione.left(3).toString() + "000").left(3);
    importo.centesimi = dec.left(2).toInt();
    // Metà lontano da zero: conta solo la terza cifra, le altre non possono arrivare a metà
    // se la terza è sotto il 5.
    if (dec.at(2) >= u'5' && ++importo.centesimi == 100) {
        importo.centesimi = 0;
        ++importo.unita;
    }
    if (QString::number(importo.unita).size() > CifreIntereMassime)
        return std::nullopt;
    if (importo.unita == 0 && importo.centesimi == 0)
        importo.negativo = false;
    return importo;
}

QString NomeControllo(char16_t c) {
    switch (c) {
    case 0x0D:
        return "un ritorno a capo (CR)";
    case 0x0A:
        return "un a capo (LF)";
    case 0x09:
        return "una tabulazione (TAB)";
    case 0x00:
        return "un carattere nullo (NUL)";
    default:
        return "il carattere di controllo U+" +
               QString("%1").arg(uint(c), 4, 16, QChar('0')).toUpper();
    }
}

bool Controllo(char16_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

} // namespace

const QLocale& Italiano() {
    static const QLocale italiano = LocaleItaliano(true);
    return italiano;
}

const QLocale& ItalianoSenzaMigliaia() {
    static const QLocale italiano = LocaleItaliano(false);
    return italiano;
}

double Importo::Doppio() const {
    const double numero = QString("%1.%2").arg(unita).arg(centesimi, 2, 10, QChar('0')).toDouble();
    return negativo ? -numero : numero;
}

QString Importo::Testo() const {
    QString intera = QString::number(unita);
    for (qsizetype i = intera.size() - 3; i > 0; i -= 3)
        intera.insert(i, u'.');
    return (negativo ? "-" : "") + intera + "," + QString("%1").arg(centesimi, 2, 10, QChar('0'));
}

QString Importo::TestoNelFile() const {
    QString testo = (negativo ? "-" : "") + QString::number(unita);
    if (centesimi == 0)
        return testo;
    QString decimali = QString("%1").arg(centesimi, 2, 10, QChar('0'));
    if (decimali.endsWith(u'0'))
        decimali.chop(1);
    return testo + "," + decimali;
}

std::optional<Importo> ImportoDaTesto(QStringView testo) {
    const QStringView t = testo.trimmed();
    // Il punto del tastierino numerico: uno solo, senza virgola, che non separa le migliaia
    // (12.5, 7.25) è la virgola dei decimali.
    const qsizetype punto = t.indexOf(u'.');
    if (punto >= 0 && t.count(u'.') == 1 && !t.contains(u',') && t.size() - punto - 1 != 3)
        return DaDecimale(t, u'.', QChar());
    return DaDecimale(t, u',', u'.');
}

std::optional<Importo> ImportoDaDoppio(double numero) {
    if (!std::isfinite(numero))
        return std::nullopt;
    // Un intero che la doppia precisione tiene esatto è già il suo testo decimale.
    constexpr double InteroEsatto = 9007199254740992.0; // 2^53
    if (numero == std::trunc(numero) && std::fabs(numero) < InteroEsatto) {
        Importo importo;
        importo.unita = qint64(std::fabs(numero));
        importo.negativo = numero < 0;
        return importo;
    }
    return DaDecimale(QString::number(numero, 'f', QLocale::FloatingPointShortest), u'.', QChar());
}

QString TestoImporto(double numero) {
    const std::optional<Importo> importo = ImportoDaDoppio(numero);
    return importo ? importo->Testo() : QString();
}

std::optional<double> DoppioDaTesto(QStringView testo) {
    const std::optional<Importo> importo = ImportoDaTesto(testo);
    if (!importo)
        return std::nullopt;
    return importo->Doppio();
}

bool SoloCifre(QStringView testo, int minimo, int massimo) {
    if (testo.size() < minimo || testo.size() > massimo)
        return false;
    for (QChar c : testo)
        if (!Cifra(c))
            return false;
    return true;
}

bool DataEsiste(int anno, int mese, int giorno) {
    return anno >= 1 && anno <= 9999 && QDate(anno, mese, giorno).isValid();
}

QString ProblemaCaratteri(const QString& testo) {
    const char16_t* c = reinterpret_cast<const char16_t*>(testo.utf16());
    for (qsizetype i = 0; i < testo.size(); ++i) {
        if ((c[i] >= 0x20 && c[i] < 0x7F) || (c[i] >= 0xA0 && c[i] <= 0xFF))
            continue;
        const QString posizione = QString(" al carattere %1").arg(i + 1);
        if (Controllo(c[i]))
            return "contiene " + NomeControllo(c[i]) + posizione;
        if (Cp1252::Rappresentabile(QChar(c[i])))
            continue;
        char32_t punto = c[i];
        if (QChar::isHighSurrogate(c[i]) && i + 1 < testo.size() && QChar::isLowSurrogate(c[i + 1]))
            punto = QChar::surrogateToUcs4(c[i], c[i + 1]);
        return QString("contiene il carattere \"%1\" (U+%2)%3, che Windows-1252 non può scrivere")
            .arg(QString::fromUcs4(&punto, 1),
                 QString("%1").arg(uint(punto), 4, 16, QChar('0')).toUpper(), posizione);
    }
    return {};
}
