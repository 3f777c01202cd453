/*
 * A QTreeView set up as a flat, read-only list with whole-row selection over its own ModelloLista,
 * whose images come from Icona. Each width set through ImpostaLarghezza is also kept in twips, so
 * code such as ColonneSeguite can tell program widths from user-dragged ones. Header clicks go to
 * OrdinaColonna, and the AltezzaUniforme delegate enforces AltezzaRiga on every row.
 */
#include "interfaccia/listavista.h"

#include "interfaccia/immagini.h"
#include "interfaccia/lista.h"
#include "interfaccia/twips.h"

#include <QHeaderView>
#include <QStyledItemDelegate>
#include <algorithm>

namespace {

// Righe tutte alte uguali, con o senza icona nella prima riga letta (altrimenti un
// riempimento senza icone le abbassa), e con lo spazio per gli accenti delle maiuscole.
class AltezzaUniforme : public QStyledItemDelegate {
public:
    // Parented to the list, so the delegate is destroyed with it.
    explicit AltezzaUniforme(ListaVista* lista) : QStyledItemDelegate(lista), lista(lista) {}
    QSize sizeHint(const QStyleOptionViewItem& opzioni, const QModelIndex& indice) const override {
        QSize misura = QStyledItemDelegate::sizeHint(opzioni, indice);
        // A row is never shorter than AltezzaRiga; it is taller only if the style asks for more.
        misura.setHeight(std::max(misura.height(), lista->AltezzaRiga()));
        return misura;
    }

private:
    const ListaVista* lista;
};

} // namespace

ListaVista::ListaVista(QWidget* padre) : QTreeView(padre), m(new ModelloLista(this)) {
    // The model asks for images by key, and each key is resolved through Icona and wrapped in a
    // QVariant.
    m->ImpostaFigure([](const QString& chiave) { return QVariant(Icona(chiave)); });
    setModel(m);
    setItemDelegate(new AltezzaUniforme(this));
    setRootIsDecorated(false);
    // With uniform heights the view measures a single row, so the delegate has to give every row
    // the same height.
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setItemsExpandable(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A minimum of 0 is needed so a column can be hidden with width 0.
    header()->setMinimumSectionSize(0);
    header()->setStretchLastSection(false);
    header()->setSectionsClickable(true);
    header()->setSectionsMovable(false);
    // Qt's own arrow stays off; the direction is shown by the "AZ"/"ZA" header icons that
    // OrdinaColonna sets.
    header()->setSortIndicatorShown(false);
    // sectionClicked gives a 0-based section; adding 1 matches OrdinaColonna's 1-based numbering.
    connect(header(), &QHeaderView::sectionClicked, this,
            [this](int sezione) { OrdinaColonna(this, sezione + 1); });
}

int ListaVista::AltezzaRiga() const {
    const QFontMetrics metrica(font());
    // fuori is the largest overflow of these glyphs beyond the ascent or the descent, added on
    // both sides because the text is centred. For example, accents sticking 3 px above the ascent
    // give the font height + 6.
    const QRect segni = metrica.boundingRect(QStringLiteral("ÀÈÌÒÙÁÉÍÓÚÂÊÎÔÛÄËÏÖÜÅÇŠŽŸgjpqy"));
    // Il testo sta al centro della riga: quello che esce sopra o sotto serve da entrambe le parti.
    const int fuori =
        std::max({0, -segni.top() - metrica.ascent(), segni.bottom() - metrica.descent()});
    // The icon height comes from iconSize if one is set, otherwise from the style's small icon
    // size, plus 2 px.
    const int icona = iconSize().isValid()
                          ? iconSize().height()
                          : style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    return std::max(metrica.height() + 2 * fuori, icona + 2);
}

void ListaVista::ImpostaLarghezza(int colonna, int twips) {
    // The list grows to reach the column; LarghezzaTwips returns 0 for any column past its end.
    if (larghezze.size() <= colonna)
        larghezze.resize(colonna + 1);
    larghezze[colonna] = twips;
    // The exact twips are stored before the pixel conversion, so later pixel widths can be
    // compared against the program's own width.
    setColumnWidth(colonna, PixelDaTwips(twips, this));
}

void ListaVista::ImpostaSelezioneMultipla(bool multipla) {
    setSelectionMode(multipla ? QAbstractItemView::ExtendedSelection
                              : QAbstractItemView::SingleSelection);
}

int ListaVista::RigaSelezionata() const {
    const QModelIndex corrente = currentIndex();
    // The current index counts only if its row is selected; otherwise the lowest selected row is
    // returned.
    if (corrente.isValid() && selectionModel()->isRowSelected(corrente.row(), {}))
        return corrente.row();
    const QList<int> selezionate = RigheSelezionate();
    return selezionate.isEmpty() ? -1 : selezionate.first();
}

QList<int> ListaVista::RigheSelezionate() const {
    QList<int> righe;
    for (const QModelIndex& i : selectionModel()->selectedRows())
        righe << i.row();
    // Sorted so the rows come back in row order rather than in the order they were selected.
    std::sort(righe.begin(), righe.end());
    return righe;
}
