#pragma once

#include <QDialog>

class ContestoFinestre;
class ListaVista;
class QLineEdit;
class QPushButton;
class QLabel;

// Ricerca nelle tabelle dei codici: la query è SqlLista, la scelta torna in ValoriLetti
// (0 il codice, 1 la descrizione; il codice vuoto vuol dire nessuna scelta).
class FTAB : public QDialog {
    Q_OBJECT
    // I controlli, in ordine di costruzione.
    QLineEdit* casellaTabella;
    ListaVista* elencoCodici;
    QLabel* etichettaRicerca;
    QLineEdit* casellaRicerca;
    QPushButton* bottoneCerca;
    QPushButton* bottoneReset;
    QPushButton* bottoneChiudi;

public:
    explicit FTAB(ContestoFinestre& contesto, QWidget* padre = nullptr);

    // Il nome della tabella in cui si cerca, mostrato in alto.
    void MostraTabella(const QString& tabella);
    // Riempie la lista con tutte le righe; gli errori arrivano al chiamante.
    void Lista();
    void Cerca();
    void Reset();
    void Scegli();

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void mousePressEvent(QMouseEvent* evento) override;
    void showEvent(QShowEvent* evento) override;

private:
    bool GestisciTasto(int tasto);
    ContestoFinestre& ctx;
};
