#include "interfaccia/listavista.h"

#include "interfaccia/immagini.h"
#include "interfaccia/lista.h"
#include "interfaccia/twips.h"

#include <QHeaderView>
#include <algorithm>

ListaVista::ListaVista(QWidget* padre) : QTreeView(padre), m(new ModelloLista(this)) {
    m->ImpostaFigure([](const QString& chiave) { return QVariant(Icona(chiave)); });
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
