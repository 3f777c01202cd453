/*
 * Builds, at compile time, a table with one entry for each UTF-16 code below U+0180. In that table
 * ASCII lowercase maps to uppercase and each accented letter maps to its partner in Piegate.
 * Piegato looks characters up in the table and leaves higher codes unchanged, while Varianti
 * searches the table in reverse.
 */
#include "base/piegatura.h"

#include "base/cp1252.h"

#include <array>

namespace {

// Le lettere accentate e le minuscole fuori dall'ASCII, con la lettera in cui si piegano.
constexpr char16_t Accentate[] =
    u"ÀÁÂÃÄÅàáâãäåÇçÈÉÊËèéêëÌÍÎÏìíîïÑñÒÓÔÕÖØòóôõöøÙÚÛÜùúûüÝýÿŸŠšŽžæœðþ";
constexpr char16_t Piegate[] = u"AAAAAAAAAAAACCEEEEEEEEIIIIIIIINNOOOOOOOOOOOOUUUUUUUUYYYYSSZZÆŒÐÞ";
// The two strings are paired by position, so they must have the same length.
static_assert(sizeof Accentate == sizeof Piegate);

// Fino a Ÿ (U+0178), l'ultima lettera di Windows-1252 che si piega.
constexpr char16_t Limite = 0x180;

constexpr std::array<char16_t, Limite> Tabella() {
    std::array<char16_t, Limite> t{};
    for (char16_t c = 0; c < Limite; ++c)
        t[c] = c >= 'a' && c <= 'z' ? char16_t(c - 32) : c;
    // Runs after the ASCII pass, so accented entries override the identity mapping.
    for (size_t i = 0; Accentate[i]; ++i)
        t[Accentate[i]] = Piegate[i];
    return t;
}

constexpr std::array<char16_t, Limite> Tavola = Tabella();

} // namespace

QChar Piegato(QChar carattere) {
    const char16_t c = carattere.unicode();
    return c < Limite ? QChar(Tavola[c]) : carattere;
}

QString Piegato(QStringView testo) {
    QString risultato(testo.size(), Qt::Uninitialized);
    QChar* scritto = risultato.data();
    for (QChar c : testo)
        *scritto++ = Piegato(c);
    return risultato;
}

QString Varianti(QChar carattere) {
    const QChar piegato = Piegato(carattere);
    QString varianti;
    // For 'é', piegato is 'E', and the scan collects E, e, È–Ë and è–ë: ten characters in code
    // order.
    for (char16_t c = 0; c < Limite; ++c)
        if (Tavola[c] == piegato.unicode() && Cp1252::Rappresentabile(QChar(c)))
            varianti += QChar(c);
    // This happens when the table gives nothing Windows-1252 can write, as for a code at or above
    // U+0180.
    return varianti.isEmpty() ? QString(carattere) : varianti;
}
