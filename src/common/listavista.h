#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTreeView>

// Le righe di una lista: per ogni riga i testi delle celle (la prima colonna è quella
// dell'icona di stato, con testo vuoto) e la chiave della sua icona.
class ModelloLista : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Colonna {
        QString titolo;
        Qt::Alignment allineamento = Qt::AlignLeft;
        QString iconaIntestazione; // "AZ", "ZA" o ""
    };
    struct Riga {
        QString icona; // "OK", "ER" o ""
        QStringList celle;
    };

    using QAbstractTableModel::QAbstractTableModel;

    void Imposta(QList<Colonna> colonne, QList<Riga> righe);
    // Ordina per testo mostrato, senza riguardo a maiuscole; stabile.
    void Ordina(int colonna, Qt::SortOrder ordine);

    const Colonna& colonna(int indice) const { return colonne.at(indice); }
    void ImpostaIconaIntestazione(int indice, const QString& chiave);
    QString Testo(int riga, int colonna) const { return righe.at(riga).celle.at(colonna); }
    QString IconaRiga(int riga) const { return righe.at(riga).icona; }

    int rowCount(const QModelIndex& padre = {}) const override;
    int columnCount(const QModelIndex& padre = {}) const override;
    QVariant data(const QModelIndex& indice, int ruolo) const override;
    QVariant headerData(int sezione, Qt::Orientation orientamento, int ruolo) const override;

private:
    QList<Colonna> colonne;
    QList<Riga> righe;
};

// La lista in vista dettagli che il servizio delle liste riempie, con le larghezze
// delle colonne in twip e lo stato dell'ordinamento.
class ListaVista : public QTreeView {
    Q_OBJECT
public:
    explicit ListaVista(QWidget* padre = nullptr);

    ModelloLista* modello() const { return m; }
    int Colonne() const { return m->columnCount(); }
    int Righe() const { return m->rowCount(); }
    QString Titolo(int colonna) const { return m->colonna(colonna).titolo; } // da 0
    QString Testo(int riga, int colonna) const { return m->Testo(riga, colonna); }

    void ImpostaLarghezza(int colonna, int twips);
    int LarghezzaTwips(int colonna) const { return larghezze.value(colonna); }
    void ImpostaSelezioneMultipla(bool multipla);
    // La riga selezionata: la corrente se è selezionata, altrimenti la prima selezionata; -1.
    int RigaSelezionata() const;
    QList<int> RigheSelezionate() const;

    // Numero (da 1) della colonna con la freccia di ordinamento, 0 nessuna.
    int colonnaOrdinata = 0;
    // Ordinamento proprio della lista: resta fra un riempimento e l'altro.
    bool ordinata = false;
    int chiaveOrdinamento = 0; // da 0
    Qt::SortOrder ordine = Qt::AscendingOrder;

private:
    ModelloLista* m;
    QList<int> larghezze;
};
