#include "base/codiciesteri.h"

#include "base/formati.h"

#include <QDate>
#include <QHash>
#include <algorithm>
#include <array>
#include <initializer_list>

namespace {

// Tutte le funzioni ricevono solo cifre, tante quante la forma ne vuole.
int Cifra(const QString& codice, int posizione) {
    return codice.at(posizione).digitValue();
}

int Numero(const QString& codice, int da, int cifre) {
    return codice.mid(da, cifre).toInt();
}

// Le cifre per i pesi, dalla prima.
int SommaPesata(const QString& codice, std::initializer_list<int> pesi) {
    int somma = 0, posizione = 0;
    for (int peso : pesi)
        somma += peso * Cifra(codice, posizione++);
    return somma;
}

// ISO 7064 MOD 11,10: l'ultima cifra chiude la catena calcolata sulle altre.
bool Mod11_10(const QString& codice) {
    int resto = 10;
    for (int i = 0; i + 1 < codice.size(); ++i) {
        const int somma = (Cifra(codice, i) + resto) % 10;
        resto = (somma == 0 ? 10 : somma) * 2 % 11;
    }
    return Cifra(codice, int(codice.size()) - 1) == (11 - resto) % 10;
}

// Germania: non comincia con 0 e nelle prime dieci cifre una sola cifra si ripete, due o
// tre volte; le altre compaiono una volta sola.
bool IdNrTedesco(const QString& codice) {
    std::array<int, 10> volte{};
    for (int i = 0; i < 10; ++i)
        ++volte[Cifra(codice, i)];
    const auto ripetute = std::count_if(volte.begin(), volte.end(), [](int n) { return n > 1; });
    const int massimo = *std::max_element(volte.begin(), volte.end());
    return codice.at(0) != u'0' && ripetute == 1 && massimo <= 3 && Mod11_10(codice);
}

// Croazia: solo il controllo MOD 11,10.
bool OibCroato(const QString& codice) {
    return Mod11_10(codice);
}

// Polonia, PESEL: aammgg, con il secolo nel mese (+80 il 1800, +20 il 2000, +40 il 2100,
// +60 il 2200), poi quattro cifre e quella di controllo.
bool PeselPolacco(const QString& codice) {
    static constexpr int Secoli[] = {1900, 2000, 2100, 2200, 1800};
    const int mese = Numero(codice, 2, 2);
    const int anno = Secoli[mese / 20] + Numero(codice, 0, 2);
    const int somma = SommaPesata(codice, {1, 3, 7, 9, 1, 3, 7, 9, 1, 3});
    return Cifra(codice, 10) == (10 - somma % 10) % 10 &&
           DataEsiste(anno, mese % 20, Numero(codice, 4, 2));
}

// Polonia, NIP di 10 cifre: la somma pesata delle prime nove, modulo 11, è l'ultima.
bool NipPolacco(const QString& codice) {
    return SommaPesata(codice, {6, 5, 7, 2, 3, 4, 5, 6, 7}) % 11 == Cifra(codice, 9);
}

// Belgio: le ultime due cifre sono 97 meno il resto per 97 delle prime nove; per i nati dal
// 2000 delle prime nove precedute da un 2, se quell'anno è già venuto. La data non si
// controlla: chi non la conosce ha mese o giorno 00.
bool NumeroNazionaleBelga(const QString& codice) {
    const qint64 numero = codice.left(9).toLongLong();
    const int controllo = Numero(codice, 9, 2);
    if (97 - numero % 97 == controllo)
        return true;
    const bool natoDal2000 = 2000 + Numero(codice, 0, 2) <= QDate::currentDate().year();
    return natoDal2000 && 97 - (2'000'000'000 + numero) % 97 == controllo;
}

// Estonia e Lituania: la prima cifra dice il secolo (1 e 2 il 1800, 3 e 4 il 1900, 5 e 6 il
// 2000, 7 e 8 il 2100), poi aammgg.
bool DataBaltica(const QString& codice) {
    const int secolo = Cifra(codice, 0);
    if (secolo < 1 || secolo > 8)
        return false;
    return DataEsiste(1800 + (secolo - 1) / 2 * 100 + Numero(codice, 1, 2), Numero(codice, 3, 2),
                      Numero(codice, 5, 2));
}

// Pesi da 1 a 9 e poi 1; se il resto per 11 è 10, di nuovo con i pesi da 3; 10 vale 0.
bool CifraBalticaGiusta(const QString& codice) {
    int resto = SommaPesata(codice, {1, 2, 3, 4, 5, 6, 7, 8, 9, 1}) % 11;
    if (resto == 10)
        resto = SommaPesata(codice, {3, 4, 5, 6, 7, 8, 9, 1, 2, 3}) % 11;
    return Cifra(codice, 10) == resto % 10;
}

bool IsikukoodEstone(const QString& codice) {
    return DataBaltica(codice) && CifraBalticaGiusta(codice);
}

// I codici lituani che cominciano con 9, dati in casi particolari, non portano la data.
bool AsmensKodasLituano(const QString& codice) {
    return (codice.at(0) == u'9' || DataBaltica(codice)) && CifraBalticaGiusta(codice);
}

// Lettonia: dalla prima cifra 4 gli enti, con la somma pesata modulo 11 uguale a 3. Le
// persone: ggmmaa, il secolo nella settima cifra (0 il 1800, 1 il 1900, 2 il 2000) e la
// cifra di controllo. I codici personali senza data, che cominciano con 32, non passano.
bool CodiceLettone(const QString& codice) {
    if (Cifra(codice, 0) > 3)
        return SommaPesata(codice, {9, 1, 4, 8, 3, 10, 2, 5, 7, 6, 1}) % 11 == 3;
    const int anno = 1800 + Cifra(codice, 6) * 100 + Numero(codice, 4, 2);
    const int controllo = (1 + SommaPesata(codice, {10, 5, 8, 4, 2, 1, 6, 3, 7, 9})) % 11 % 10;
    return Cifra(codice, 10) == controllo &&
           DataEsiste(anno, Numero(codice, 2, 2), Numero(codice, 0, 2));
}

} // namespace

bool FormaDelCodiceDelloStato(const QString& stato, const QString& tin) {
    using Forma = bool (*)(const QString&);
    static const QHash<QString, Forma> forme{
        {"BE", NumeroNazionaleBelga}, {"DE", IdNrTedesco},
        {"EE", IsikukoodEstone},      {"HR", OibCroato},
        {"LT", AsmensKodasLituano},   {"LV", CodiceLettone},
        {"PL", PeselPolacco},
    };
    if (stato == u"PL" && SoloCifre(tin, 10, 10))
        return NipPolacco(tin);
    const Forma forma = forme.value(stato);
    return forma && SoloCifre(tin, 11, 11) && forma(tin);
}
