/*
 * Size and placement helpers for the list windows and their dialogs. The width of a list is the
 * sum of its visible columns plus frame and scroll bar. DimensioneConElenco turns that width into
 * a window size that respects the minimum size hint and fits the screen. CentraSullaMadre then
 * places the window over its parent and clamps it to the available area.
 */
#include "fcrea/dimensioni.h"

#include "interfaccia/twips.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QLayout>
#include <QScreen>
#include <QScrollBar>
#include <QTreeView>

int LarghezzaIntera(const QTreeView* elenco, int colonna) {
    // In QTreeView sizeHintForColumn is protected, but it is public in QAbstractItemView. The
    // upcast allows the call and still dispatches to the tree view's override.
    const auto* vista = static_cast<const QAbstractItemView*>(elenco);
    return qMax(vista->sizeHintForColumn(colonna), elenco->header()->sectionSizeHint(colonna));
}

int LarghezzaColonneIntere(const QTreeView* elenco) {
    const QHeaderView* intestazione = elenco->header();
    // The frame is counted on both sides, and the vertical scroll bar is counted even when hidden,
    // so the columns still fit once it appears.
    int larghezza = 2 * elenco->frameWidth() + elenco->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < intestazione->count(); ++c)
        if (!intestazione->isSectionHidden(c))
            larghezza += intestazione->sectionResizeMode(c) == QHeaderView::Stretch
                             ? LarghezzaIntera(elenco, c)
                             : elenco->columnWidth(c);
    return larghezza;
}

QSize DimensioneConElenco(const QWidget* finestra, int larghezzaElenco, int altezza) {
    const QMargins margini = finestra->layout()->contentsMargins();
    QSize voluta(larghezzaElenco + margini.left() + margini.right(), altezza);
    // The size is first grown to the minimum size hint, then capped at 95% of the available
    // screen, so the screen limit wins. For example, a 2000-pixel width on a 1920-pixel screen
    // becomes 1824.
    voluta = voluta.expandedTo(finestra->minimumSizeHint());
    if (const QScreen* schermo = finestra->screen())
        voluta = voluta.boundedTo(schermo->availableGeometry().size() * 0.95);
    return voluta;
}

void LargaQuantoIlTitolo(QWidget* finestra) {
    // Molti gestori delle finestre scrivono il titolo in grassetto.
    QFont grassetto = finestra->font();
    grassetto.setBold(true);
    const int titolo = QFontMetrics(grassetto).horizontalAdvance(finestra->windowTitle());
    // Any larger minimum already set is kept. The 2400 twips leave room for the frame's icon and
    // buttons.
    finestra->setMinimumWidth(
        qMax(finestra->minimumWidth(), titolo + PixelDaTwips(2400, finestra)));
}

void CentraSullaMadre(QWidget* finestra) {
    const QScreen* schermo = finestra->screen();
    if (!schermo)
        return;
    const QRect area = schermo->availableGeometry();
    // window() climbs to the parent's top-level window, so a dialog opened from a child widget is
    // centred on the whole window.
    const QWidget* madre = finestra->parentWidget() ? finestra->parentWidget()->window() : nullptr;
    QRect posto(QPoint(), finestra->frameGeometry().size());
    // A hidden or missing parent window falls back to the centre of the screen.
    posto.moveCenter(madre && madre->isVisible() ? madre->frameGeometry().center() : area.center());
    // Dentro lo schermo; se non entra, si vede l'angolo in alto a sinistra.
    posto.moveRight(qMin(posto.right(), area.right()));
    posto.moveBottom(qMin(posto.bottom(), area.bottom()));
    posto.moveLeft(qMax(posto.left(), area.left()));
    posto.moveTop(qMax(posto.top(), area.top()));
    finestra->move(posto.topLeft());
}
