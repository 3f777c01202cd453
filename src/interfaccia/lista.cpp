/*
 * Fills a ListaVista from a query, sizes its columns in twips, sorts it from header clicks, and
 * reads or selects rows by column title. RiempiLista loads the model, reapplies the list's
 * remembered sort, selects the first row and sizes the columns. It then calls SeguiColonne last,
 * so widths the user saved win over the computed ones. Sort state lives in the ListaVista fields:
 * colonnaOrdinata is 1-based and marks the header arrow, while chiaveOrdinamento is the 0-based
 * model column. Column 0 is treated as the icon column throughout.
 */
#include "interfaccia/lista.h"

#include "elenchi/caricamento.h"
#include "interfaccia/disposizione.h"
#include "interfaccia/listavista.h"
#include "interfaccia/seguidisposizione.h"
#include "interfaccia/twips.h"

#include <QFontMetrics>

namespace {

// Only this many rows are measured, which bounds the cost on long lists; a longer text further
// down may be cut off.
constexpr int RigheMisurate = 50;

void SelezionaPrima(ListaVista* lista) {
    if (lista->Righe() == 0)
        return;
    const QModelIndex prima = lista->model()->index(0, 0);
    lista->selectionModel()->setCurrentIndex(prima, QItemSelectionModel::ClearAndSelect |
                                                        QItemSelectionModel::Rows);
}

} // namespace

void RiempiLista(Connessione& c, const QueryLista& query, ListaVista* lista,
                 const QString& testoRicerca) {
    // The returned flag picks the fixed widths below instead of the measured ones.
    const bool vuoto = CaricaModello(c, query, testoRicerca, lista->modello());
    // Repainting stays off until the sort, selection and final widths are all in place, so the
    // view redraws once.
    lista->setUpdatesEnabled(false);
    // The arrow number from the previous fill is cleared before RipristinaOrdinamento runs, so a
    // stale value is not kept.
    lista->colonnaOrdinata = 0;
    RipristinaOrdinamento(lista);
    // The list's own order outlives the fill: the fresh rows are sorted again with the stored key
    // and direction.
    if (lista->ordinata)
        lista->modello()->Ordina(lista->chiaveOrdinamento, lista->ordine);
    SelezionaPrima(lista);

    if (vuoto) {
        // 50 twips for the icon column and 1000 twips (about 0.7 inch at 1440 twips per inch) for
        // every other column.
        lista->ImpostaLarghezza(0, 50);
        for (int c = 1; c < lista->Colonne(); ++c)
            lista->ImpostaLarghezza(c, 1000);
    } else {
        LarghezzaColonne(lista);
    }
    // This must come after the widths are set, so remembered user widths override the computed
    // ones.
    SeguiColonne(lista);
    lista->setUpdatesEnabled(true);
}

void LarghezzaColonne(ListaVista* lista) {
    const QFontMetrics metrica(lista->font());
    // Pixel advance converted to twips plus 300 twips of padding; at 96 dpi a 96-pixel title gives
    // 1440 + 300 = 1740.
    auto misura = [&](const QString& testo) {
        return 300 + TwipsDaPixel(metrica.horizontalAdvance(testo), lista);
    };
    const int righe = qMin(lista->Righe(), RigheMisurate);
    for (int c = 0; c < lista->Colonne(); ++c) {
        const QString titolo = lista->Titolo(c);
        int larghezza = misura(titolo);
        for (int r = 0; r < righe; ++r)
            larghezza = qMax(larghezza, misura(c == 0 ? QString(" ") : lista->Testo(r, c)));
        // The icon column ends up 300 twips when the model shows icons and 0 otherwise, whatever
        // was measured. Columns whose title ColonnaNascosta accepts get width 0, but
        // LeggiSelezione can still read them by title.
        if (c == 0)
            larghezza = lista->modello()->IconeMostrate() ? 300 : 0;
        else if (ColonnaNascosta(titolo))
            larghezza = 0;
        lista->ImpostaLarghezza(c, larghezza);
    }
}

// colonna is 1-based because the header handler adds 1. The direction toggles on the current
// header icon: "ZA" becomes ascending ("AZ"), while any other icon, including none, becomes
// descending. So the first click on a column sorts it descending.
void OrdinaColonna(ListaVista* lista, int colonna) {
    ModelloLista* m = lista->modello();
    const int indice = colonna - 1;
    if (indice < 0 || indice >= m->columnCount())
        return;
    const bool discendente = m->colonna(indice).iconaIntestazione != "ZA";
    m->ImpostaIconaIntestazione(indice, discendente ? "ZA" : "AZ");
    lista->ordinata = true;
    lista->chiaveOrdinamento = indice;
    lista->ordine = discendente ? Qt::DescendingOrder : Qt::AscendingOrder;
    m->Ordina(indice, lista->ordine);
    // The old arrow is cleared only when there was one (0 means none), it belongs to another
    // column, and that column still exists in the model.
    if (lista->colonnaOrdinata != 0 && lista->colonnaOrdinata != colonna &&
        lista->colonnaOrdinata <= m->columnCount())
        m->ImpostaIconaIntestazione(lista->colonnaOrdinata - 1, "");
    lista->colonnaOrdinata = colonna;
    // Called after colonnaOrdinata is updated, so the new arrow column is what gets recorded.
    RicordaOrdinamento(lista);
}

// Returns one value per requested title, in the same order. If two columns share a title, the
// later column wins because the loop overwrites.
QStringList LeggiSelezione(const ListaVista* lista, const QStringList& titoli) {
    QStringList valori(titoli.size(), QString());
    const int riga = lista->RigaSelezionata();
    if (lista->Righe() == 0 || riga < 0)
        return valori;
    for (int j = 0; j < titoli.size(); ++j)
        for (int c = 0; c < lista->Colonne(); ++c)
            if (lista->Titolo(c) == titoli.at(j))
                valori[j] = lista->Testo(riga, c);
    return valori;
}

// Only the first column with the title is searched. Every row RigheCon returns is made current and
// scrolled to. In single selection each row replaces the previous one, so the last row stays
// selected; in multiple selection the rows accumulate.
void SelezionaRiga(ListaVista* lista, const QString& valore, const QString& titolo) {
    if (lista->Righe() == 0)
        return;
    int colonna = -1;
    for (int c = 0; c < lista->Colonne() && colonna < 0; ++c)
        if (lista->Titolo(c) == titolo)
            colonna = c;
    if (colonna < 0)
        return;
    const bool multipla = lista->selectionMode() != QAbstractItemView::SingleSelection;
    for (int r : lista->modello()->RigheCon(colonna, valore)) {
        const QModelIndex indice = lista->model()->index(r, 0);
        lista->selectionModel()->setCurrentIndex(
            indice, (multipla ? QItemSelectionModel::Select : QItemSelectionModel::ClearAndSelect) |
                        QItemSelectionModel::Rows);
        lista->scrollTo(indice);
    }
}
