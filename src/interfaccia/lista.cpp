#include "interfaccia/lista.h"

#include "base/valori.h"
#include "dati/campiquery.h"
#include "dati/connessione.h"
#include "dati/contesto.h"
#include "dati/lettore.h"
#include "interfaccia/listavista.h"
#include "interfaccia/twips.h"

#include "base/formati.h"
#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>

#include <QLocale>
#include <QSqlRecord>

namespace {

constexpr int RigheMisurate = 50;

struct Letto {
    ModelloLista::Contenuto righe;
    bool vuoto = true; // la query non ha restituito record
};

// Legge la query riga per riga: tiene solo le celle formattate delle righe accettate.
Letto LeggiRighe(Contesto& ctx, Lettore& query, const QList<int>& codici, const QStringList& nomi,
                 const QList<TipoColonna>& tipi) {
    const Dialetto& d = ctx.Db().dialetto();
    const int n = int(codici.size());
    Letto letto{ModelloLista::Contenuto(n + 1)};
    // Le colonne che decidono l'icona: 'O' per DACO..., 'E' per ERR.
    QByteArray icone(n, '\0');
    for (int i = 0; i < n; ++i) {
        const QString prefisso = nomi.at(i).left(4);
        icone[i] = prefisso == "DACO" ? 'O' : prefisso == "ERR" ? 'E' : '\0';
    }
    QVariantList valori(n);
    while (query.Avanti()) {
        letto.vuoto = false;
        for (int i = 0; i < n; ++i)
            valori[i] = d.ValoreLetto(query.Valore(i), tipi.at(i));
        if (!FiltraRiga(ctx.liste, valori))
            continue;
        letto.righe.NuovaRiga();
        letto.righe.Cella(QString());
        for (int i = 0; i < n; ++i) {
            letto.righe.Cella(FormattaValore(valori.at(i), codici.at(i)));
            // Se sono "1" entrambi, vince il campo che viene dopo (ERR dopo DACO).
            if (icone.at(i) && valori.at(i).toString() == "1") {
                letto.righe.Icona(icone.at(i));
                ctx.liste.IconeMostrate = true;
            }
        }
    }
    return letto;
}

void SelezionaPrima(ListaVista* lista) {
    if (lista->Righe() == 0)
        return;
    const QModelIndex prima = lista->model()->index(0, 0);
    lista->selectionModel()->setCurrentIndex(prima, QItemSelectionModel::ClearAndSelect |
                                                        QItemSelectionModel::Rows);
}

} // namespace

bool ColonnaNascosta(const QString& titolo) {
    return titolo == "Prog" || titolo == "DACO" || titolo == "ERR";
}

bool CaricaModello(Contesto& ctx, ModelloLista* modello) {
    StatoLista& s = ctx.liste;
    Lettore query(ctx.Db(), s.SqlLista, s.ParametriLista);
    // Le righe di prima si lasciano andare subito: non servono due liste in memoria.
    modello->Imposta({}, ModelloLista::Contenuto());

    const CampiQuery campi = DescriviCampi(s.SqlLista, query.record());
    QList<int> codici;
    for (TipoColonna tipo : campi.tipi)
        codici << ctx.Db().dialetto().CodiceTipo(tipo);
    s.IconeMostrate = false;
    Letto letto = LeggiRighe(ctx, query, codici, campi.nomi, campi.tipi);
    s.TestoRicerca.clear();

    QList<ModelloLista::Colonna> colonne{{" ", Qt::AlignLeft, {}}};
    for (int i = 0; i < campi.nomi.size(); ++i)
        colonne.append({campi.nomi.at(i),
                        letto.vuoto ? Qt::AlignLeft : AllineaColonna(codici.at(i)),
                        {},
                        codici.at(i)});
    modello->Imposta(std::move(colonne), std::move(letto.righe));
    return letto.vuoto;
}

void RiempiLista(Contesto& ctx, ListaVista* lista) {
    const bool vuoto = CaricaModello(ctx, lista->modello());
    lista->setUpdatesEnabled(false);
    lista->colonnaOrdinata = 0;
    ctx.liste.ValoriLetti = QStringList{QString()};
    if (lista->ordinata)
        lista->modello()->Ordina(lista->chiaveOrdinamento, lista->ordine);
    SelezionaPrima(lista);

    if (vuoto) {
        lista->ImpostaLarghezza(0, 50);
        for (int c = 1; c < lista->Colonne(); ++c)
            lista->ImpostaLarghezza(c, 1000);
    } else {
        QApplication::processEvents();
        LarghezzaColonne(ctx.liste, lista);
        QApplication::processEvents();
    }
    lista->setUpdatesEnabled(true);
}

bool FiltraRiga(const StatoLista& stato, const QVariantList& valori) {
    const QString cercato = stato.TestoRicerca.toUpper();
    if (cercato.isEmpty())
        return true;
    for (const QVariant& v : valori)
        if (!v.isNull() && TestoDi(v).toUpper().contains(cercato))
            return true;
    return false;
}

Qt::Alignment AllineaColonna(int codiceTipo) {
    if (codiceTipo == 5)
        return Qt::AlignRight;
    if (codiceTipo == 7 || codiceTipo == 135)
        return Qt::AlignHCenter;
    return Qt::AlignLeft;
}

QString FormattaValore(const QVariant& valore, int codiceTipo) {
    if (valore.isNull())
        return "";
    const QLocale& italiano = Italiano();
    if (codiceTipo == 5)
        return italiano.toString(valore.toDouble(), 'f', 2);
    if (codiceTipo == 7 || codiceTipo == 135) {
        const QDate data = valore.toDate();
        return EDataZero(data) ? QString("") : data.toString("dd/MM/yyyy");
    }
    return TestoDi(valore);
}

void LarghezzaColonne(const StatoLista& stato, ListaVista* lista) {
    const QFontMetrics metrica(lista->font());
    auto misura = [&](const QString& testo) {
        return 300 + TwipsDaPixel(metrica.horizontalAdvance(testo), lista);
    };
    const int righe = qMin(lista->Righe(), RigheMisurate);
    for (int c = 0; c < lista->Colonne(); ++c) {
        const QString titolo = lista->Titolo(c);
        int larghezza = misura(titolo);
        for (int r = 0; r < righe; ++r)
            larghezza = qMax(larghezza, misura(c == 0 ? QString(" ") : lista->Testo(r, c)));
        if (c == 0)
            larghezza = stato.IconeMostrate ? 300 : 0;
        else if (ColonnaNascosta(titolo))
            larghezza = 0;
        lista->ImpostaLarghezza(c, larghezza);
    }
}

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
    if (lista->colonnaOrdinata != 0 && lista->colonnaOrdinata != colonna &&
        lista->colonnaOrdinata <= m->columnCount())
        m->ImpostaIconaIntestazione(lista->colonnaOrdinata - 1, "");
    lista->colonnaOrdinata = colonna;
}

void LeggiSelezione(StatoLista& s, ListaVista* lista) {
    s.ValoriLetti = QStringList(s.TitoliDaLeggere.size(), QString());
    const int riga = lista->RigaSelezionata();
    if (lista->Righe() == 0 || riga < 0)
        return;
    for (int j = 0; j < s.TitoliDaLeggere.size(); ++j)
        for (int c = 0; c < lista->Colonne(); ++c)
            if (lista->Titolo(c) == s.TitoliDaLeggere.at(j))
                s.ValoriLetti[j] = lista->Testo(riga, c);
}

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
    for (int r = 0; r < lista->Righe(); ++r) {
        if (lista->Testo(r, colonna) != valore)
            continue;
        const QModelIndex indice = lista->model()->index(r, 0);
        lista->selectionModel()->setCurrentIndex(
            indice, (multipla ? QItemSelectionModel::Select : QItemSelectionModel::ClearAndSelect) |
                        QItemSelectionModel::Rows);
        lista->scrollTo(indice);
    }
}
