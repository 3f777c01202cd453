/*
 * Builds a Beneficiario from a DANA row, taken either from a RecordSet or from a list of values
 * read elsewhere. Two tables bind each field name to a member pointer. PosizioniDi turns those
 * tables into a list of column positions in a fixed order, and Leggi walks the same order to fill
 * the members. Posizioni is meant to be computed once from the column names and then reused with
 * DaValori for every row.
 */
#include "regole/beneficiario.h"

#include "base/valori.h"
#include "dati/recordset.h"

namespace {

// I campi di DANA che il beneficiario legge: un nome e il membro che riceve il valore.
struct CampoTesto {
    const char* nome;
    QString Beneficiario::*membro;
};
struct CampoIntero {
    const char* nome;
    int Beneficiario::*membro;
};

// There are 29 text fields, so they take indexes 0-28 of the positions list. The three integers
// take 29-31, ANASD takes 32 and DCIMPO takes 33.
const CampoTesto Testi[] = {
    {"ACF", &Beneficiario::ACF},
    {"ASTATO", &Beneficiario::ASTATO},
    {"ACOG", &Beneficiario::ACOG},
    {"ANOME", &Beneficiario::ANOME},
    {"CONOME", &Beneficiario::CONOME},
    {"ANASCOM", &Beneficiario::ANASCOM},
    {"ANASSTA", &Beneficiario::ANASSTA},
    {"TIPOSOG", &Beneficiario::TIPOSOG},
    {"CFBEN", &Beneficiario::CFBEN},
    {"ATP1", &Beneficiario::ATP1},
    {"A1VIA", &Beneficiario::A1VIA},
    {"A1CITTA", &Beneficiario::A1CITTA},
    {"A1CAP", &Beneficiario::A1CAP},
    {"A1STATO", &Beneficiario::A1STATO},
    {"ATP2", &Beneficiario::ATP2},
    {"A2VIA", &Beneficiario::A2VIA},
    {"A2CITTA", &Beneficiario::A2CITTA},
    {"A2CAP", &Beneficiario::A2CAP},
    {"A2STATO", &Beneficiario::A2STATO},
    {"A2PRO", &Beneficiario::A2PRO},
    {"A2LIBERO", &Beneficiario::A2LIBERO},
    {"DCTIPO", &Beneficiario::DCTIPO},
    {"DCVAL", &Beneficiario::DCVAL},
    {"DCANNO", &Beneficiario::DCANNO},
    {"DCMESE", &Beneficiario::DCMESE},
    {"DCGIO", &Beneficiario::DCGIO},
    {"IDCREDITO", &Beneficiario::IDCREDITO},
    {"ADACOT", &Beneficiario::ADACOT},
    {"IDREC", &Beneficiario::IDREC},
};
const CampoIntero Interi[] = {
    {"APROG", &Beneficiario::APROG}, {"COI", &Beneficiario::COI}, {"TRC", &Beneficiario::TRC}};

constexpr int NumeroTesti = int(std::size(Testi));
constexpr int NumeroInteri = int(std::size(Interi));

// Posizioni nell'ordine: testi, interi, ANASD, DCIMPO.
QList<int> PosizioniDi(const std::function<int(const char*)>& posizione) {
    QList<int> p;
    for (const CampoTesto& c : Testi)
        p << posizione(c.nome);
    for (const CampoIntero& c : Interi)
        p << posizione(c.nome);
    p << posizione("ANASD") << posizione("DCIMPO");
    return p;
}

Beneficiario Leggi(const QList<int>& posizioni, const std::function<QVariant(int)>& valore) {
    // A negative position yields a null QVariant. Below, that becomes an empty string, 0 or 0.0,
    // so a missing column reads as a default value.
    auto campo = [&](int k) { return posizioni.at(k) < 0 ? QVariant() : valore(posizioni.at(k)); };
    Beneficiario b;
    for (int k = 0; k < NumeroTesti; ++k)
        b.*Testi[k].membro = SenzaNull(campo(k)).toString();
    for (int k = 0; k < NumeroInteri; ++k)
        b.*Interi[k].membro = campo(NumeroTesti + k).toInt();
    // ANASD keeps the QVariant as it is, so a null date stays null instead of becoming a string.
    b.ANASD = campo(NumeroTesti + NumeroInteri);
    b.DCIMPO = campo(NumeroTesti + NumeroInteri + 1).toDouble();
    return b;
}

} // namespace

Beneficiario Beneficiario::DaRecordSet(const RecordSet& rs) {
    const QList<int> posizioni = PosizioniDi([&](const char* nome) { return rs.Indice(nome); });
    return Leggi(posizioni, [&](int i) { return rs.Campo(i); });
}

// Column names are matched ignoring case, and the first match wins. A name that is not found gives
// -1, which Leggi reads as null. For names {"acf", "APROG"}, index 0 gets 0, index 29 gets 1 and
// every other index gets -1.
QList<int> Beneficiario::Posizioni(const QStringList& nomi) {
    return PosizioniDi([&](const char* nome) {
        for (int i = 0; i < nomi.size(); ++i)
            if (nomi.at(i).compare(QLatin1String(nome), Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    });
}

Beneficiario Beneficiario::DaValori(const QList<int>& posizioni, const QVariantList& valori) {
    return Leggi(posizioni, [&](int i) { return valori.at(i); });
}
