#pragma once

#include "elenchi/modellolista.h"

#include <QList>
#include <QString>
#include <QTreeView>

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

    // L'altezza di ogni riga: l'icona di stato e le maiuscole accentate (È, Ì) ci stanno.
    int AltezzaRiga() const;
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
