#include "base/formati.h"

#include "base/cp1252.h"

#include <QDate>
#include <QStringList>
#include <charconv>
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
    // Le cifre intere si sommano man mano, senza zeri iniziali e al più 18.
    int cifre = 0; // significative
    bool vistaCifra = false;
    int gruppo = -1; // cifre dall'ultimo separatore delle migliaia; -1 se non ce ne sono
    for (QChar c : intera) {
        if (!migliaia.isNull() && c == migliaia) {
            if (!vistaCifra || (gruppo >= 0 && gruppo != 3))
                return std::nullopt;
            gruppo = 0;
        } else if (Cifra(c)) {
            vistaCifra = true;
            if (importo.unita > 0 || c != u'0')
                ++cifre;
            if (cifre > CifreIntereMassime)
                return std::nullopt;
            importo.unita = importo.unita * 10 + (c.unicode() - u'0');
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
    const auto decimale = [&](qsizetype i) {
        return i < frazione.size() ? frazione.at(i).unicode() - u'0' : 0;
    };
    importo.centesimi = decimale(0) * 10 + decimale(1);
    // Metà lontano da zero: conta solo la terza cifra, le altre non possono arrivare a metà
    // se la terza è sotto il 5.
    constexpr qint64 Massimo = 999'999'999'999'999'999; // 18 cifre
    if (decimale(2) >= 5 && ++importo.centesimi == 100) {
        importo.centesimi = 0;
        if (++importo.unita > Massimo)
            return std::nullopt;
    }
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

} // namespace

bool CarattereDiControllo(QChar c) {
    return c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F);
}

const QLocale& Italiano() {
    static const QLocale italiano = LocaleItaliano(true);
    return italiano;
}

const QLocale& ItalianoSenzaMigliaia() {
    static const QLocale italiano = LocaleItaliano(false);
    return italiano;
}

double Importo::Doppio() const {
    // Il testo decimale letto dalla libreria standard: il doppio più vicino, senza locale.
    char testo[32];
    char* fine = std::to_chars(testo, testo + 24, unita).ptr;
    *fine++ = '.';
    *fine++ = char('0' + centesimi / 10);
    *fine++ = char('0' + centesimi % 10);
    double numero = 0;
    std::from_chars(testo, fine, numero);
    return negativo ? -numero : numero;
}

QString Importo::Testo() const {
    // Da destra: i centesimi, la virgola, le cifre a gruppi di tre, il segno.
    char testo[40];
    char* punto = testo + sizeof testo;
    *--punto = char('0' + centesimi % 10);
    *--punto = char('0' + centesimi / 10);
    *--punto = ',';
    qint64 resto = unita;
    for (int cifre = 0;; ++cifre) {
        if (cifre > 0 && cifre % 3 == 0)
            *--punto = '.';
        *--punto = char('0' + resto % 10);
        if ((resto /= 10) == 0)
            break;
    }
    if (negativo)
        *--punto = '-';
    return QString::fromLatin1(punto, testo + sizeof testo - punto);
}

qsizetype Importo::LunghezzaNelFile() const {
    qsizetype cifre = 1;
    for (qint64 resto = unita; resto >= 10; resto /= 10)
        ++cifre;
    // Il segno, poi la virgola con uno o due decimali (senza lo zero in coda).
    return (negativo ? 1 : 0) + cifre + (centesimi == 0 ? 0 : centesimi % 10 == 0 ? 2 : 3);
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
    // Il testo decimale con meno cifre significative che ridà lo stesso numero. Sotto 2^53
    // la libreria standard lo scrive senza esponente; sopra, le cifre oltre le significative
    // sono zeri (999999999999999872 si legge 999999999999999900).
    if (std::fabs(numero) < InteroEsatto) {
        char testo[64];
        const auto fine =
            std::to_chars(testo, testo + sizeof testo, numero, std::chars_format::fixed);
        return DaDecimale(QString::fromLatin1(testo, fine.ptr - testo), u'.', QChar());
    }
    return DaDecimale(QString::number(numero, 'f', QLocale::FloatingPointShortest), u'.', QChar());
}

QString TestoImporto(double numero) {
    const std::optional<Importo> importo = ImportoDaDoppio(numero);
    return importo ? importo->Testo() : QString();
}

QString TestoImporti(const QMap<QString, long double>& totali) {
    QStringList importi;
    for (auto it = totali.begin(); it != totali.end(); ++it)
        importi << it.key() + " " + Italiano().toString(double(*it), 'f', 2);
    return "Importi: " + (importi.isEmpty() ? QString("nessuno") : importi.join("; "));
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
    const char16_t* c = reinterpret_cast<const char16_t*>(testo.constData());
    const qsizetype n = testo.size();
    // Il caso comune, ASCII stampabile, con un solo confronto per carattere.
    qsizetype i = 0;
    while (i < n && char16_t(c[i] - 0x20) < 0x5F)
        ++i;
    for (; i < n; ++i) {
        if (char16_t(c[i] - 0x20) < 0x5F || (c[i] >= 0xA0 && c[i] <= 0xFF))
            continue;
        const QString posizione = QString(" al carattere %1").arg(i + 1);
        if (CarattereDiControllo(QChar(c[i])))
            return "contiene " + NomeControllo(c[i]) + posizione;
        if (Cp1252::Rappresentabile(QChar(c[i])))
            continue;
        char32_t punto = c[i];
        if (QChar::isHighSurrogate(c[i]) && i + 1 < n && QChar::isLowSurrogate(c[i + 1]))
            punto = QChar::surrogateToUcs4(c[i], c[i + 1]);
        return QString("contiene il carattere \"%1\" (U+%2)%3, che Windows-1252 non può scrivere")
            .arg(QString::fromUcs4(&punto, 1),
                 QString("%1").arg(uint(punto), 4, 16, QChar('0')).toUpper(), posizione);
    }
    return {};
}
