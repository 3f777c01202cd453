#pragma once

#include "elenchi/celle.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// Le righe di una lista, con le celle compatte di CelleLista: il testo di una cella si fa
// quando si mostra. La prima colonna è quella dell'icona di stato, con testo vuoto.
class ModelloLista : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Colonna {
        QString titolo;
        Qt::Alignment allineamento = Qt::AlignLeft;
        QString iconaIntestazione; // "AZ", "ZA" o ""
        int codiceTipo = 0;        // del campo: 5 e 3 numeri, 7 e 135 date, altri testo
    };

    // Le righe mentre si leggono: NuovaRiga, poi una cella per colonna.
    using Contenuto = CelleLista;

    using QAbstractTableModel::QAbstractTableModel;

    // Chi mostra la lista dà le figure delle icone ("OK", "ER", "AZ", "ZA"); senza, il
    // modello non ne dà (velta-cli).
    using Figure = std::function<QVariant(const QString& chiave)>;
    void ImpostaFigure(Figure figure) { this->figure = std::move(figure); }
    // Se qualche riga ha l'icona di stato.
    bool IconeMostrate() const { return iconeMostrate; }

    void Imposta(QList<Colonna> colonne, Contenuto contenuto);
    // Ordina i numeri come numeri, le date come date e i testi senza riguardo a maiuscole;
    // le celle vuote prima di tutte. Stabile: a parità resta l'ordine di prima.
    void Ordina(int colonna, Qt::SortOrder ordine);

    const Colonna& colonna(int indice) const { return colonne.at(indice); }
    // L'indice della colonna con quel titolo, -1 se non c'è.
    int IndiceColonna(const QString& titolo) const;
    void ImpostaIconaIntestazione(int indice, const QString& chiave);
    QString Testo(int riga, int colonna) const;
    // Le righe, nell'ordine mostrato, con proprio quel testo nella colonna.
    QList<int> RigheCon(int colonna, const QString& testo) const;
    QString IconaRiga(int riga) const;

    int rowCount(const QModelIndex& padre = {}) const override;
    int columnCount(const QModelIndex& padre = {}) const override;
    QVariant data(const QModelIndex& indice, int ruolo) const override;
    QVariant headerData(int sezione, Qt::Orientation orientamento, int ruolo) const override;

private:
    QList<Colonna> colonne;
    Contenuto righe;
    // Riga mostrata -> riga letta; vuoto finché la lista non si ordina: come sono state lette.
    QList<int> ordine;
    int RigaLetta(int riga) const { return ordine.isEmpty() ? riga : ordine.at(riga); }
    Figure figure;
    bool iconeMostrate = false;
};
