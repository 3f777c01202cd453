#include "interfaccia/listavista.h"

#include "interfaccia/immagini.h"
#include "interfaccia/lista.h"
#include "interfaccia/twips.h"

#include <QHeaderView>
#include <QVarLengthArray>
#include <algorithm>
#include <charconv>
#include <limits>
#include <numeric>
#include <optional>
#include <string>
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

// Aggiunge il testo piegato come lo piega il confronto di Qt senza riguardo a maiuscole,
// così che basti confrontare i codici.
void Piega(QStringView testo, std::u16string& piegati) {
    for (qsizetype i = 0; i < testo.size(); ++i) {
        const char16_t c = testo[i].unicode();
        if (c < 0x80) {
            piegati.push_back(c >= 'A' && c <= 'Z' ? char16_t(c + 32) : c);
        } else if (QChar::isHighSurrogate(c) && i + 1 < testo.size() &&
                   testo[i + 1].isLowSurrogate()) {
            const char32_t p =
                QChar::toCaseFolded(QChar::surrogateToUcs4(c, testo[i + 1].unicode()));
            piegati.push_back(QChar::highSurrogate(p));
            piegati.push_back(QChar::lowSurrogate(p));
            ++i;
        } else {
            piegati.push_back(char16_t(QChar::toCaseFolded(char32_t(c))));
        }
    }
}

struct ChiaveValore {
    double valore;
    int posizione;
};

// I primi quattro codici piegati stanno in prefisso, così che quasi tutti i confronti
// non leggano il testo.
struct ChiaveTesto {
    quint64 prefisso;
    quint32 inizio;
    quint32 lunghezza;
    int posizione;
};

template <typename Chiave, typename Minore>
void OrdinaChiavi(std::vector<Chiave>& chiavi, Qt::SortOrder verso, Minore minore) {
    if (verso == Qt::AscendingOrder)
        std::stable_sort(chiavi.begin(), chiavi.end(), minore);
    else
        std::stable_sort(chiavi.begin(), chiavi.end(),
                         [&](const Chiave& a, const Chiave& b) { return minore(b, a); });
}

} // namespace

void ModelloLista::Imposta(QList<Colonna> nuoveColonne, Contenuto contenuto) {
    beginResetModel();
    colonne = std::move(nuoveColonne);
    righe = std::move(contenuto);
    righe.colonne = int(colonne.size());
    righe.inizi.append(quint32(righe.testi.size()));
    // Le righe non crescono più: via lo spazio preso in più mentre si leggevano.
    qWarning("PRIMA testi %lld/%lld inizi %lld/%lld icone %lld/%lld", (long long)righe.testi.size(), (long long)righe.testi.capacity(), (long long)righe.inizi.size(), (long long)righe.inizi.capacity(),(long long)righe.icone.size(), (long long)righe.icone.capacity());
    const QByteArray v = qgetenv("SQZ");
    if (v.contains('t')) righe.testi.squeeze();
    if (v.contains('i')) righe.inizi.squeeze();
    if (v.contains('c')) righe.icone.squeeze();
    ordine.resize(righe.Righe());
    std::iota(ordine.begin(), ordine.end(), 0);
    endResetModel();
}

QStringView ModelloLista::Vista(int riga, int colonna) const {
    const qsizetype cella = qsizetype(ordine.at(riga)) * righe.colonne + colonna;
    const quint32 inizio = righe.inizi.at(cella);
    return QStringView(righe.testi).mid(inizio, righe.inizi.at(cella + 1) - inizio);
}

QString ModelloLista::IconaRiga(int riga) const {
    switch (righe.icone.at(ordine.at(riga))) {
    case 'O':
        return "OK";
    case 'E':
        return "ER";
    default:
        return "";
    }
}

// Le posizioni mostrate nel nuovo ordine. Una sola chiave per cella, calcolata una volta.
QList<int> ModelloLista::PosizioniOrdinate(int colonna, Qt::SortOrder verso) const {
    const int righeMostrate = int(ordine.size());
    QList<int> posizioni(righeMostrate);
    const int codice = colonne.at(colonna).codiceTipo;
    const bool numeri = codice == 5 || codice == 3;
    if (numeri || codice == 7 || codice == 135) {
        std::vector<ChiaveValore> chiavi(righeMostrate);
        bool valide = true;
        for (int p = 0; p < righeMostrate && valide; ++p) {
            const QStringView testo = Vista(p, colonna);
            const std::optional<double> v = numeri ? NumeroMostrato(testo) : DataMostrata(testo);
            chiavi[p] = {v.value_or(0), p};
            valide = v.has_value();
        }
        // Una cella che non si legge come numero o come data: la colonna va per testo.
        if (valide) {
            OrdinaChiavi(chiavi, verso, [](const ChiaveValore& a, const ChiaveValore& b) {
                return a.valore < b.valore;
            });
            for (int p = 0; p < righeMostrate; ++p)
                posizioni[p] = chiavi[p].posizione;
            return posizioni;
        }
    }

    // Piegare non cambia la lunghezza dei testi.
    qsizetype totale = 0;
    for (int p = 0; p < righeMostrate; ++p)
        totale += Vista(p, colonna).size();
    std::u16string piegati;
    piegati.reserve(totale);
    std::vector<ChiaveTesto> chiavi(righeMostrate);
    for (int p = 0; p < righeMostrate; ++p) {
        const quint32 inizio = quint32(piegati.size());
        Piega(Vista(p, colonna), piegati);
        const quint32 lunghezza = quint32(piegati.size()) - inizio;
        quint64 prefisso = 0;
        for (quint32 i = 0; i < 4; ++i)
            prefisso = prefisso << 16 | (i < lunghezza ? piegati[inizio + i] : 0);
        chiavi[p] = {prefisso, inizio, lunghezza, p};
    }
    const char16_t* testi = piegati.data();
    OrdinaChiavi(chiavi, verso, [testi](const ChiaveTesto& a, const ChiaveTesto& b) {
        if (a.prefisso != b.prefisso)
            return a.prefisso < b.prefisso;
        if (a.lunghezza <= 4 && b.lunghezza <= 4)
            return a.lunghezza < b.lunghezza;
        return std::u16string_view(testi + a.inizio, a.lunghezza) <
               std::u16string_view(testi + b.inizio, b.lunghezza);
    });
    for (int p = 0; p < righeMostrate; ++p)
        posizioni[p] = chiavi[p].posizione;
    return posizioni;
}

void ModelloLista::Ordina(int colonna, Qt::SortOrder verso) {
    if (colonna < 0 || colonna >= colonne.size())
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QList<int> posizioni = PosizioniOrdinate(colonna, verso);
    QList<int> nuovoOrdine(ordine.size());
    QList<int> nuovaPosizione(ordine.size());
    for (int i = 0; i < posizioni.size(); ++i) {
        nuovoOrdine[i] = ordine.at(posizioni.at(i));
        nuovaPosizione[posizioni.at(i)] = i;
    }
    ordine = std::move(nuovoOrdine);
    // Selezione e riga corrente seguono le loro righe.
    const QModelIndexList vecchi = persistentIndexList();
    QModelIndexList nuovi;
    nuovi.reserve(vecchi.size());
    for (const QModelIndex& i : vecchi)
        nuovi << index(nuovaPosizione.at(i.row()), i.column());
    changePersistentIndexList(vecchi, nuovi);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void ModelloLista::ImpostaIconaIntestazione(int indice, const QString& chiave) {
    colonne[indice].iconaIntestazione = chiave;
    emit headerDataChanged(Qt::Horizontal, indice, indice);
}

int ModelloLista::rowCount(const QModelIndex& padre) const {
    return padre.isValid() ? 0 : int(ordine.size());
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
        if (indice.column() == 0 && !IconaRiga(indice.row()).isEmpty())
            return Icona(IconaRiga(indice.row()));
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
    if (ruolo == Qt::DecorationRole && !colonne.at(sezione).iconaIntestazione.isEmpty())
        return Icona(colonne.at(sezione).iconaIntestazione);
    if (ruolo == Qt::TextAlignmentRole)
        return QVariant::fromValue(colonne.at(sezione).allineamento | Qt::AlignVCenter);
    return {};
}

ListaVista::ListaVista(QWidget* padre) : QTreeView(padre), m(new ModelloLista(this)) {
    setModel(m);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setItemsExpandable(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    header()->setMinimumSectionSize(0);
    header()->setStretchLastSection(false);
    header()->setSectionsClickable(true);
    header()->setSectionsMovable(false);
    header()->setSortIndicatorShown(false);
    connect(header(), &QHeaderView::sectionClicked, this,
            [this](int sezione) { OrdinaColonna(this, sezione + 1); });
}

void ListaVista::ImpostaLarghezza(int colonna, int twips) {
    if (larghezze.size() <= colonna)
        larghezze.resize(colonna + 1);
    larghezze[colonna] = twips;
    setColumnWidth(colonna, PixelDaTwips(twips, this));
}

void ListaVista::ImpostaSelezioneMultipla(bool multipla) {
    setSelectionMode(multipla ? QAbstractItemView::ExtendedSelection
                              : QAbstractItemView::SingleSelection);
}

int ListaVista::RigaSelezionata() const {
    const QModelIndex corrente = currentIndex();
    if (corrente.isValid() && selectionModel()->isRowSelected(corrente.row(), {}))
        return corrente.row();
    const QList<int> selezionate = RigheSelezionate();
    return selezionate.isEmpty() ? -1 : selezionate.first();
}

QList<int> ListaVista::RigheSelezionate() const {
    QList<int> righe;
    for (const QModelIndex& i : selectionModel()->selectedRows())
        righe << i.row();
    std::sort(righe.begin(), righe.end());
    return righe;
}
