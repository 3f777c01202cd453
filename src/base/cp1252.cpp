#include "base/cp1252.h"

namespace {

// Caratteri dei byte 0x80-0x9F; 0 dove il byte non è definito.
constexpr char16_t Tabella80[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Il byte di un carattere, -1 se Windows-1252 non lo rappresenta.
int ByteDi(QChar carattere) {
    const char16_t c = carattere.unicode();
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (int i = 0; i < 32; ++i)
        if (Tabella80[i] != 0 && Tabella80[i] == c)
            return 0x80 + i;
    return -1;
}

} // namespace

namespace Cp1252 {

bool Rappresentabile(QChar carattere) {
    return ByteDi(carattere) >= 0;
}

bool Rappresentabile(const QString& testo) {
    for (QChar c : testo)
        if (!Rappresentabile(c))
            return false;
    return true;
}

QByteArray Codifica(const QString& testo, bool* nonValidi) {
    // Quasi tutto il testo è Latin-1: la conversione di Qt fa il grosso, poi si correggono
    // i caratteri della tabella 0x80-0x9F e quelli che Windows-1252 non ha.
    QByteArray risultato = testo.toLatin1();
    char* uscita = risultato.data();
    const char16_t* ingresso = reinterpret_cast<const char16_t*>(testo.utf16());
    bool trovati = false;
    for (qsizetype i = 0; i < testo.size(); ++i) {
        const char16_t c = ingresso[i];
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
            continue;
        const int b = ByteDi(QChar(c));
        trovati = trovati || b < 0;
        uscita[i] = static_cast<char>(b < 0 ? '?' : b);
    }
    if (nonValidi)
        *nonValidi = trovati;
    return risultato;
}

QString Decodifica(const QByteArray& byte) {
    // Come per la codifica: Latin-1 con la conversione di Qt, poi i byte 0x80-0x9F.
    QString risultato = QString::fromLatin1(byte);
    char16_t* uscita = reinterpret_cast<char16_t*>(risultato.data());
    for (qsizetype i = 0; i < risultato.size(); ++i) {
        const char16_t c = uscita[i];
        if (c >= 0x80 && c < 0xA0)
            uscita[i] = Tabella80[c - 0x80] ? Tabella80[c - 0x80] : 0xFFFD;
    }
    return risultato;
}

} // namespace Cp1252
