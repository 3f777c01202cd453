#include "dati/copiatabella.h"

#include "base/errore.h"
#include "dati/inserimento.h"
#include "dati/letturatabella.h"

#include <algorithm>

namespace {

constexpr qint64 RighePerAvanzamento = 1000;

// I caratteri come li conta il server (un carattere fuori dal piano di base è uno solo).
qsizetype Caratteri(const QString& testo) {
    return testo.size() -
           std::count_if(testo.cbegin(), testo.cend(), [](QChar c) { return c.isHighSurrogate(); });
}

void ControllaLarghezze(const Tabella& t, const LetturaTabella& lettura) {
    const QVariantList& riga = lettura.Riga();
    for (qsizetype i = 0; i < riga.size(); ++i) {
        const Colonna& colonna = t.colonne.at(i);
        if (colonna.larghezza <= 0 || riga.at(i).typeId() != QMetaType::QString)
            continue;
        const QString& testo = *static_cast<const QString*>(riga.at(i).constData());
        if (testo.size() <= colonna.larghezza || Caratteri(testo) <= colonna.larghezza)
            continue;
        throw ErroreVelta("Tabella " + t.nome + ", " + lettura.DescriviRiga() + ": la colonna " +
                          colonna.nome + " ha " + QString::number(Caratteri(testo)) +
                          " caratteri e ne può tenere " + QString::number(colonna.larghezza) + ".");
    }
}

} // namespace

ImprontaTabella CopiaTabella(Connessione& origine, Connessione& destinazione, const Tabella& t,
                             const AvanzamentoCopia& avanzamento) {
    LetturaTabella lettura(origine, t);
    InserimentoRighe scrittura(destinazione, t.nome, t.colonne);
    CalcoloImpronta impronta(t);
    qint64 copiate = 0;
    while (lettura.Avanti()) {
        ControllaLarghezze(t, lettura);
        impronta.Aggiungi(lettura.Riga());
        scrittura.Aggiungi(lettura.Riga());
        if (++copiate % RighePerAvanzamento == 0 && avanzamento)
            avanzamento(copiate);
    }
    scrittura.Completa();
    if (avanzamento)
        avanzamento(copiate);
    return impronta.Risultato();
}
