#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// Le righe di una lista. I testi di tutte le celle stanno in un solo testo con gli
// indici d'inizio di ogni cella: poche allocazioni anche con centinaia di migliaia di righe.
// La prima colonna è quella dell'icona di stato, con testo vuoto.
class ModelloLista : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Colonna {
        QString titolo;
        Qt::Alignment allineamento = Qt::AlignLeft;
        QString iconaIntestazione; // "AZ", "ZA" o ""
        int codiceTipo = 0;        // del campo: 5 e 3 numeri, 7 e 135 date, altri testo
    };

    // Le righe mentre si leggono: NuovaRiga, poi una Cella per colonna.
    class Contenuto {
    public:
        explicit Contenuto(int colonne = 0) : colonne(colonne) {}
        void NuovaRiga() { icone.append('\0'); }
        void Cella(const QString& testo) {
            inizi.append(quint32(testi.size()));
            testi.append(testo);
        }
        void Icona(char chiave) { icone.back() = chiave; } // 'O' OK, 'E' ER
        int Righe() const { return int(icone.size()); }

    private:
        friend class ModelloLista;
        int colonne;
        QString testi;
        QList<quint32> inizi;
        QByteArray icone;
    };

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
    QStringView Vista(int riga, int colonna) const;
    QString Testo(int riga, int colonna) const { return Vista(riga, colonna).toString(); }
    QString IconaRiga(int riga) const;

    int rowCount(const QModelIndex& padre = {}) const override;
    int columnCount(const QModelIndex& padre = {}) const override;
    QVariant data(const QModelIndex& indice, int ruolo) const override;
    QVariant headerData(int sezione, Qt::Orientation orientamento, int ruolo) const override;

private:
    QStringView Cella(int rigaLetta, int colonna) const; // senza passare per ordine

    QList<Colonna> colonne;
    Contenuto righe;
    QList<int> ordine; // riga mostrata -> riga letta
    Figure figure;
    bool iconeMostrate = false;
};
