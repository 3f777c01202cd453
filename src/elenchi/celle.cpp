/*
 * Keeps every cell of a list in one byte vector, row after row: each cell has a length byte, then
 * for long cells a four-byte size, then an optional marker byte (integer, double or raw UTF-16)
 * and its payload, while plain UTF-8 text has no marker. Writing goes NuovaRiga, then one Cella,
 * CellaUtf8, CellaIntero or CellaDoppio per column, all ending in Aggiungi. Reading walks the
 * length bytes from the row start to the wanted column (Cella), and Testo, Utf16 and RigheCon turn
 * the Vista into text. Lengths are indexed by riga times colonne, so ImpostaColonne must match the
 * cells per row before anything is read.
 */
#include "elenchi/celle.h"

#include "elenchi/caricamento.h"

#include <QStringEncoder>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {

// Il primo byte delle celle che non sono testo UTF-8: byte che l'UTF-8 valido non ha.
constexpr char SegnoIntero = char(0xFF);
constexpr char SegnoDoppio = char(0xFE);
constexpr char SegnoUtf16 = char(0xFD);
// A length byte of 255 means the real size sits in the four bytes before the cell; sizes 0 to 254
// fit in the byte itself.
constexpr quint8 Lunga = 255;

// QString::fromUtf8 toglie il BOM iniziale: un testo così non si tiene com'è.
bool ComeLoMostraQt(QByteArrayView utf8) {
    // A leading BOM would be dropped by QString::fromUtf8, so such text, like invalid UTF-8,
    // cannot be stored as raw bytes and shown unchanged.
    const bool bom =
        utf8.size() >= 3 && utf8[0] == '\xEF' && utf8[1] == '\xBB' && utf8[2] == '\xBF';
    return !bom && utf8.isValidUtf8();
}

// Il testo di un intero, come QString::number.
QByteArrayView Cifre(int numero, char (&appoggio)[16]) {
    // The longest int, "-2147483648", is 11 characters, so the 16-byte buffer always suffices.
    const auto fine = std::to_chars(appoggio, appoggio + sizeof appoggio, numero).ptr;
    return {appoggio, fine - appoggio};
}

// UTF-8 valido in codici UTF-16, fino ad averne almeno fino (o alla fine); ne scrive al più
// quanti sono i byte.
qsizetype DecodificaUtf8(QByteArrayView utf8, char16_t* uscita, qsizetype fino) {
    const auto* s = reinterpret_cast<const uchar*>(utf8.data());
    const auto* fine = s + utf8.size();
    qsizetype n = 0;
    // The input must already be valid UTF-8: continuation bytes are read without bounds checks. A
    // four-byte sequence writes two units, so the result can exceed fino by one.
    while (s < fine && n < fino) {
        const uchar c = *s;
        if (c < 0x80) {
            uscita[n++] = c;
            s += 1;
        } else if (c < 0xE0) {
            uscita[n++] = char16_t((c & 0x1F) << 6 | (s[1] & 0x3F));
            s += 2;
        } else if (c < 0xF0) {
            uscita[n++] = char16_t((c & 0x0F) << 12 | (s[1] & 0x3F) << 6 | (s[2] & 0x3F));
            s += 3;
        } else {
            const char32_t u =
                (c & 0x07) << 18 | (s[1] & 0x3F) << 12 | (s[2] & 0x3F) << 6 | (s[3] & 0x3F);
            uscita[n++] = QChar::highSurrogate(u);
            uscita[n++] = QChar::lowSurrogate(u);
            s += 4;
        }
    }
    return n;
}

// UTF-16 valido in UTF-8, nell'appoggio: senza un testo nuovo per ogni cella.
void InUtf8(QStringView testo, QVarLengthArray<char, 256>& appoggio) {
    QStringEncoder utf8(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
    // requiredSpace is an upper bound; the second resize trims to the bytes actually written.
    appoggio.resize(utf8.requiredSpace(testo.size()));
    appoggio.resize(utf8.appendToBuffer(appoggio.data(), testo) - appoggio.data());
}

QStringView Copia(QStringView testo, CelleLista::Appoggio& appoggio) {
    appoggio.resize(testo.size());
    std::memcpy(appoggio.data(), testo.utf16(), size_t(testo.size()) * sizeof(char16_t));
    return {appoggio.data(), appoggio.size()};
}

} // namespace

int CelleLista::Vista::Intero() const {
    int numero;
    std::memcpy(&numero, dati, sizeof numero);
    return numero;
}

double CelleLista::Vista::Doppio() const {
    double numero;
    std::memcpy(&numero, dati, sizeof numero);
    return numero;
}

void CelleLista::NuovaRiga() {
    inizi.append(quint32(dati.size()));
    icone.append('\0');
}

void CelleLista::Aggiungi(char genere, const void* byte, qsizetype quanti) {
    // The size counts the marker byte; an empty UTF-8 text stores only a zero length byte and
    // nothing in dati.
    const qsizetype cella = quanti + (genere ? 1 : 0);
    if (cella == 0) {
        lunghezze.append('\0');
        return;
    }
    // Example: a 300-byte text gets length byte 255, then the size 300 in four bytes, then the 300
    // bytes.
    const bool lunga = cella >= Lunga;
    lunghezze.append(char(lunga ? Lunga : cella));
    // Una sola crescita e una copia per cella.
    const qsizetype prima = dati.size();
    dati.resize(prima + (lunga ? qsizetype(sizeof(quint32)) : 0) + cella);
    char* p = dati.data() + prima;
    if (lunga) {
        const quint32 misura = quint32(cella);
        std::memcpy(p, &misura, sizeof misura);
        p += sizeof misura;
    }
    if (genere)
        *p++ = genere;
    std::memcpy(p, byte, size_t(quanti));
}

void CelleLista::Cella(const QString& testo) {
    // Un BOM iniziale o un surrogato spaiato non tornerebbero uguali dall'UTF-8.
    if (!testo.isEmpty() && (testo.front() == QChar(0xFEFF) || !QStringView(testo).isValidUtf16()))
        Aggiungi(SegnoUtf16, testo.utf16(), testo.size() * qsizetype(sizeof(char16_t)));
    else
        CellaUtf8Valida(testo);
}

void CelleLista::CellaUtf8Valida(QStringView testo) {
    QVarLengthArray<char, 256> utf8;
    InUtf8(testo, utf8);
    Aggiungi(0, utf8.data(), utf8.size());
}

void CelleLista::CellaUtf8(QByteArrayView utf8) {
    // Valid UTF-8 without a BOM is stored as given; otherwise it is decoded as Qt would show it
    // and stored through Cella.
    if (ComeLoMostraQt(utf8))
        Aggiungi(0, utf8.data(), utf8.size());
    else
        Cella(QString::fromUtf8(utf8));
}

void CelleLista::CellaIntero(int numero) {
    Aggiungi(SegnoIntero, &numero, sizeof numero);
}

void CelleLista::CellaDoppio(double numero) {
    Aggiungi(SegnoDoppio, &numero, sizeof numero);
}

// The cost grows with the column index, since every earlier cell of the row is skipped by its
// length.
CelleLista::Vista CelleLista::Cella(int riga, int colonna) const {
    const char* p = dati.constData() + inizi.at(riga);
    const auto* lunghezza =
        reinterpret_cast<const quint8*>(lunghezze.constData()) + qsizetype(riga) * colonne;
    for (int c = 0;; ++c) {
        qsizetype byte = lunghezza[c];
        if (byte == Lunga) {
            quint32 lunga;
            std::memcpy(&lunga, p, sizeof lunga);
            p += sizeof lunga;
            byte = lunga;
        }
        if (c < colonna) {
            p += byte;
            continue;
        }
        // An empty cell reads as empty UTF-8 whatever call wrote it.
        if (byte == 0)
            return {Genere::Utf8, p, 0};
        // The marker bytes never start raw UTF-8 text, so the first byte tells the kind.
        switch (*p) {
        case SegnoIntero:
            return {Genere::Intero, p + 1, byte - 1};
        case SegnoDoppio:
            return {Genere::Doppio, p + 1, byte - 1};
        case SegnoUtf16:
            return {Genere::Utf16, p + 1, byte - 1};
        default:
            return {Genere::Utf8, p, byte};
        }
    }
}

QString CelleLista::Testo(int riga, int colonna) const {
    const Vista v = Cella(riga, colonna);
    switch (v.genere) {
    case Genere::Utf8:
        return QString::fromUtf8(v.dati, v.byte);
    case Genere::Utf16: {
        QString testo(v.byte / qsizetype(sizeof(char16_t)), Qt::Uninitialized);
        std::memcpy(testo.data(), v.dati, size_t(v.byte));
        return testo;
    }
    case Genere::Intero:
        return QString::number(v.Intero());
    case Genere::Doppio:
        break;
    }
    // Doubles are shown as FormattaValore shows type code 5: two decimals in the Italian locale.
    return FormattaValore(v.Doppio(), 5);
}

QStringView CelleLista::Utf16(int riga, int colonna, Appoggio& appoggio, qsizetype fino) const {
    const Vista v = Cella(riga, colonna);
    switch (v.genere) {
    case Genere::Utf8:
        appoggio.resize(v.byte);
        // Decoding gives at most one unit per byte, so v.byte units of space are enough before
        // trimming to what was written.
        appoggio.resize(DecodificaUtf8(v.Utf8(), appoggio.data(), fino));
        return {appoggio.data(), appoggio.size()};
    case Genere::Intero: {
        char cifre[16];
        const QByteArrayView testo = Cifre(v.Intero(), cifre);
        appoggio.resize(testo.size());
        std::copy(testo.begin(), testo.end(), appoggio.begin());
        return {appoggio.data(), appoggio.size()};
    }
    case Genere::Utf16:
    case Genere::Doppio:
        break;
    }
    // UTF-16 and double cells go through Testo and are copied into appoggio, so the returned view
    // outlives the temporary QString.
    return Copia(Testo(riga, colonna), appoggio);
}

QList<int> CelleLista::RigheCon(int colonna, const QString& testo, const QList<int>& ordine) const {
    // Fra UTF-8 valido e UTF-16 valido la conversione va e torna: basta confrontare i byte.
    const bool utf8 = ComeLoMostraQt(testo.toUtf8()) && QStringView(testo).isValidUtf16();
    const QByteArray cercato = testo.toUtf8();
    QList<int> righe;
    for (int p = 0; p < Righe(); ++p) {
        // p is the shown position; the result lists shown positions, not stored rows.
        const int riga = ordine.isEmpty() ? p : ordine.at(p);
        const Vista v = Cella(riga, colonna);
        char cifre[16];
        bool uguale;
        switch (v.genere) {
        case Genere::Utf8:
            uguale = utf8 && v.Utf8() == cercato;
            break;
        case Genere::Intero:
            uguale = utf8 && Cifre(v.Intero(), cifre) == cercato;
            break;
        default:
            uguale = Testo(riga, colonna) == testo;
        }
        if (uguale)
            righe << p;
    }
    return righe;
}

std::optional<double> CelleLista::DoppioMostrato(double numero) {
    // Le cifre mostrate arrotondano il valore esatto, a metà lontano dallo zero: i centesimi
    // del prodotto per cento con il suo errore esatto. Fino a 1e13 i centesimi e la frazione
    // del prodotto sono esatti.
    if (!std::isfinite(numero) || std::abs(numero) >= 1e13)
        return std::nullopt;
    const double valore = std::abs(numero);
    const double prodotto = valore * 100;
    // fma gives the exact rounding error of the product, which decides the case where the product
    // lands exactly on a half.
    const double errore = std::fma(valore, 100, -prodotto);
    const double interi = std::floor(prodotto);
    const double frazione = prodotto - interi;
    // Working on the absolute value makes halves round away from zero: 0.125 gives 12.5 with error
    // 0, so 13 cents, 0.13.
    const bool suPiu = frazione > 0.5 || (frazione == 0.5 && errore >= 0);
    const double mostrato = (interi + (suPiu ? 1 : 0)) / 100;
    return numero < 0 ? -mostrato : mostrato;
}
