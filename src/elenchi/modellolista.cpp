#include "elenchi/modellolista.h"

#include <QVarLengthArray>
#include <algorithm>
#include <bit>
#include <charconv>
#include <limits>
#include <numeric>
#include <optional>
#include <vector>

namespace {

// Chiave delle celle vuote: prima di ogni numero e di ogni data.
constexpr double Vuota = -std::numeric_limits<double>::infinity();

// Il numero mostrato, "-1.234,50" o "12"; nullopt se la cella non è un numero.
std::optional<double> NumeroMostrato(QStringView testo) {
    if (testo.isEmpty())
        return Vuota;
    QVarLengthArray<char, 32> cifre;
    bool cifra = false, virgola = false;
    for (qsizetype i = 0; i < testo.size(); ++i) {
        const char16_t c = testo[i].unicode();
        if (c >= '0' && c <= '9') {
            cifre.append(char(c));
            cifra = true;
        } else if (c == '-' && i == 0) {
            cifre.append('-');
        } else if (c == ',' && cifra && !virgola) {
            cifre.append('.');
            virgola = true;
        } else if (c != '.' || !cifra || virgola) { // il punto separa le migliaia
            return std::nullopt;
        }
    }
    double numero = 0;
    const char* fine = cifre.data() + cifre.size();
    const auto [letto, errore] = std::from_chars(cifre.data(), fine, numero);
    if (errore != std::errc() || letto != fine)
        return std::nullopt;
    return numero;
}

// La data mostrata gg/mm/aaaa come aaaammgg; nullopt se la cella non è una data.
std::optional<double> DataMostrata(QStringView testo) {
    if (testo.isEmpty())
        return Vuota;
    if (testo.size() != 10 || testo[2] != u'/' || testo[5] != u'/')
        return std::nullopt;
    int valore = 0;
    for (int i : {6, 7, 8, 9, 3, 4, 0, 1}) {
        const char16_t c = testo[i].unicode();
        if (c < '0' || c > '9')
            return std::nullopt;
        valore = valore * 10 + (c - '0');
    }
    return valore;
}

// Il codice in posizione i del testo piegato come lo piega il confronto di Qt senza
// riguardo a maiuscole (0 oltre la fine): poi basta confrontare i codici.
// Piegare non cambia la lunghezza del testo.
char16_t Piegato(QStringView testo, qsizetype i) {
    if (i >= testo.size())
        return 0;
    const char16_t c = testo[i].unicode();
    if (c < 0x80)
        return c >= 'A' && c <= 'Z' ? char16_t(c + 32) : c;
    if (QChar::isHighSurrogate(c) && i + 1 < testo.size() && testo[i + 1].isLowSurrogate())
        return QChar::highSurrogate(
            QChar::toCaseFolded(QChar::surrogateToUcs4(c, testo[i + 1].unicode())));
    if (QChar::isLowSurrogate(c) && i > 0 && testo[i - 1].isHighSurrogate())
        return QChar::lowSurrogate(
            QChar::toCaseFolded(QChar::surrogateToUcs4(testo[i - 1].unicode(), c)));
    return char16_t(QChar::toCaseFolded(char32_t(c)));
}

// La chiave di una riga: conta valore, poi resto, che finisce con la posizione mostrata
// prima dell'ordinamento. Così non ci sono chiavi uguali e a parità resta l'ordine di prima.
struct Chiave {
    quint64 valore;
    quint32 resto;
    quint32 riga; // come è stata letta
    bool operator<(const Chiave& b) const {
        return valore != b.valore ? valore < b.valore : resto < b.resto;
    }
};
constexpr int BitPosizione = 29; // fino a 536 milioni di righe
constexpr quint32 Posizione = (1u << BitPosizione) - 1;

// I bit del numero, in un ordine che il confronto fra interi senza segno rispetta.
quint64 BitOrdinati(double numero, bool discendente) {
    quint64 bit = std::bit_cast<quint64>(numero);
    bit = bit >> 63 ? ~bit : bit | 1ull << 63;
    return discendente ? ~bit : bit;
}

// Numeri o date; false, senza ordinare, se una cella non si legge così.
template <typename Leggi>
bool OrdinaValori(std::vector<Chiave>& chiavi, Leggi leggi, bool discendente) {
    for (Chiave& k : chiavi) {
        const std::optional<double> v = leggi(k.riga);
        if (!v)
            return false;
        k.valore = BitOrdinati(*v, discendente);
    }
    std::sort(chiavi.begin(), chiavi.end());
    return true;
}

// Testi piegati, quattro codici per volta: si torna sui testi solo per i gruppi
// uguali fin lì che continuano. Niente copie piegate dei testi.
template <typename Cella>
void OrdinaTesti(std::vector<Chiave>& chiavi, Cella cella, bool discendente) {
    struct Gruppo {
        qsizetype inizio;
        qsizetype fine;
        qsizetype da; // i codici già uguali in tutto il gruppo
    };
    // I codici che restano da quel punto, fino a 5 ("più di quattro": il gruppo continua).
    // Con gli stessi codici il testo che finisce prima viene prima.
    const quint32 continua = discendente ? 0 : 5;
    std::vector<Gruppo> gruppi{{0, qsizetype(chiavi.size()), 0}};
    while (!gruppi.empty()) {
        const Gruppo g = gruppi.back();
        gruppi.pop_back();
        for (qsizetype i = g.inizio; i < g.fine; ++i) {
            Chiave& k = chiavi[i];
            const QStringView testo = cella(k.riga, g.da + 5); // un codice oltre i quattro
            quint64 codici = 0;
            for (qsizetype j = g.da; j < g.da + 4; ++j)
                codici = codici << 16 | Piegato(testo, j);
            const quint32 rimasti = quint32(std::min<qsizetype>(testo.size() - g.da, 5));
            k.valore = discendente ? ~codici : codici;
            k.resto = (discendente ? 5 - rimasti : rimasti) << BitPosizione | (k.resto & Posizione);
        }
        std::sort(chiavi.begin() + g.inizio, chiavi.begin() + g.fine);
        for (qsizetype i = g.inizio; i < g.fine;) {
            const quint32 rimasti = chiavi[i].resto >> BitPosizione;
            qsizetype j = i + 1;
            while (j < g.fine && chiavi[j].valore == chiavi[i].valore &&
                   chiavi[j].resto >> BitPosizione == rimasti)
                ++j;
            if (rimasti == continua && j - i > 1)
                gruppi.push_back({i, j, g.da + 4});
            i = j;
        }
    }
}

} // namespace

void ModelloLista::Imposta(QList<Colonna> nuoveColonne, Contenuto contenuto) {
    beginResetModel();
    colonne = std::move(nuoveColonne);
    righe = std::move(contenuto);
    righe.ImpostaColonne(int(colonne.size()));
    // Niente squeeze(): lo spazio in più in fondo alle celle non è mai stato scritto e non
    // occupa memoria, mentre squeeze() ne farebbe una copia.
    iconeMostrate =
        std::any_of(righe.Icone().cbegin(), righe.Icone().cend(), [](char c) { return c; });
    ordine.clear();
    endResetModel();
}

QString ModelloLista::Testo(int riga, int colonna) const {
    return righe.Testo(RigaLetta(riga), colonna);
}

QList<int> ModelloLista::RigheCon(int colonna, const QString& testo) const {
    return righe.RigheCon(colonna, testo, ordine);
}

QString ModelloLista::IconaRiga(int riga) const {
    switch (righe.IconaRiga(RigaLetta(riga))) {
    case 'O':
        return "OK";
    case 'E':
        return "ER";
    default:
        return "";
    }
}

void ModelloLista::Ordina(int colonna, Qt::SortOrder verso) {
    if (colonna < 0 || colonna >= colonne.size())
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const int n = righe.Righe();
    const bool discendente = verso == Qt::DescendingOrder;
    // Una chiave per riga, calcolata una volta; le righe si leggono come stanno in memoria.
    std::vector<Chiave> chiavi(n);
    {
        std::vector<quint32> posizione(n);
        for (int p = 0; p < n; ++p)
            posizione[RigaLetta(p)] = quint32(p);
        for (int r = 0; r < n; ++r)
            chiavi[r] = {0, posizione[r], quint32(r)};
    }
    // Il testo mostrato della cella, valido fino alla prossima.
    CelleLista::Appoggio appoggio;
    auto cella = [&](quint32 riga, qsizetype fino = std::numeric_limits<qsizetype>::max()) {
        return righe.Utf16(int(riga), colonna, appoggio, fino);
    };
    // I numeri senza passare per il testo, con il valore che si vede.
    auto numero = [&](quint32 riga) -> std::optional<double> {
        const CelleLista::Vista v = righe.Cella(int(riga), colonna);
        if (v.genere == CelleLista::Genere::Intero)
            return v.Intero();
        if (v.genere == CelleLista::Genere::Doppio)
            if (const std::optional<double> mostrato = CelleLista::DoppioMostrato(v.Doppio()))
                return mostrato;
        return NumeroMostrato(cella(riga));
    };
    const int codice = colonne.at(colonna).codiceTipo;
    bool ordinate = false;
    if (codice == 5 || codice == 3)
        ordinate = OrdinaValori(chiavi, numero, discendente);
    else if (codice == 7 || codice == 135)
        ordinate = OrdinaValori(
            chiavi, [&](quint32 riga) { return DataMostrata(cella(riga)); }, discendente);
    // Anche i numeri e le date, se una cella non si legge come tale.
    if (!ordinate)
        OrdinaTesti(chiavi, cella, discendente);

    QList<int> nuovaPosizione(n);
    ordine.resize(n);
    int* nuovoOrdine = ordine.data();
    for (int i = 0; i < n; ++i) {
        nuovoOrdine[i] = int(chiavi[i].riga);
        nuovaPosizione[chiavi[i].resto & Posizione] = i;
    }
    // Selezione e riga corrente seguono le loro righe.
    const QModelIndexList vecchi = persistentIndexList();
    QModelIndexList nuovi;
    nuovi.reserve(vecchi.size());
    for (const QModelIndex& i : vecchi)
        nuovi << index(nuovaPosizione.at(i.row()), i.column());
    changePersistentIndexList(vecchi, nuovi);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int ModelloLista::IndiceColonna(const QString& titolo) const {
    for (int c = 0; c < colonne.size(); ++c)
        if (colonne.at(c).titolo == titolo)
            return c;
    return -1;
}

void ModelloLista::ImpostaIconaIntestazione(int indice, const QString& chiave) {
    colonne[indice].iconaIntestazione = chiave;
    emit headerDataChanged(Qt::Horizontal, indice, indice);
}

int ModelloLista::rowCount(const QModelIndex& padre) const {
    return padre.isValid() ? 0 : righe.Righe();
}

int ModelloLista::columnCount(const QModelIndex& padre) const {
    return padre.isValid() ? 0 : int(colonne.size());
}

QVariant ModelloLista::data(const QModelIndex& indice, int ruolo) const {
    if (!indice.isValid())
        return {};
    switch (ruolo) {
    case Qt::DisplayRole:
        return Testo(indice.row(), indice.column());
    case Qt::DecorationRole:
        if (figure && indice.column() == 0 && !IconaRiga(indice.row()).isEmpty())
            return figure(IconaRiga(indice.row()));
        return {};
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(colonne.at(indice.column()).allineamento | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant ModelloLista::headerData(int sezione, Qt::Orientation orientamento, int ruolo) const {
    if (orientamento != Qt::Horizontal || sezione < 0 || sezione >= colonne.size())
        return {};
    if (ruolo == Qt::DisplayRole)
        return colonne.at(sezione).titolo;
    if (ruolo == Qt::DecorationRole && figure && !colonne.at(sezione).iconaIntestazione.isEmpty())
        return figure(colonne.at(sezione).iconaIntestazione);
    if (ruolo == Qt::TextAlignmentRole)
        return QVariant::fromValue(colonne.at(sezione).allineamento | Qt::AlignVCenter);
    return {};
}
