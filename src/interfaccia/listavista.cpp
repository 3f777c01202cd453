#include "interfaccia/listavista.h"

#include "interfaccia/immagini.h"
#include "interfaccia/lista.h"
#include "interfaccia/twips.h"

#include <QHeaderView>
#include <algorithm>
#include <numeric>

void ModelloLista::Imposta(QList<Colonna> nuoveColonne, Contenuto contenuto) {
    beginResetModel();
    colonne = std::move(nuoveColonne);
    righe = std::move(contenuto);
    righe.colonne = int(colonne.size());
    righe.inizi.append(quint32(righe.testi.size()));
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

void ModelloLista::Ordina(int colonna, Qt::SortOrder verso) {
    if (colonna < 0 || colonna >= colonne.size())
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    QList<int> posizioni(ordine.size());
    std::iota(posizioni.begin(), posizioni.end(), 0);
    std::stable_sort(posizioni.begin(), posizioni.end(), [&](int a, int b) {
        const int confronto = Vista(a, colonna).compare(Vista(b, colonna), Qt::CaseInsensitive);
        return verso == Qt::AscendingOrder ? confronto < 0 : confronto > 0;
    });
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
