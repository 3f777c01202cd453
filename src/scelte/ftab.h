#pragma once

#include "dati/querylista.h"

#include <QDialog>

class ContestoFinestre;
class ListaVista;
class QLineEdit;
class QPushButton;
class QLabel;
class QTimer;

// Ricerca nelle tabelle dei codici: la query dà le colonne Codice e Descrizione; la scelta
// si legge con Scelta() (il codice vuoto vuol dire nessuna scelta).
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

    struct Codice {
        QString codice;
        QString descrizione;
    };

    // Il nome della tabella in cui si cerca, mostrato in alto.
    void MostraTabella(const QString& tabella);
    void ImpostaQuery(const QueryLista& query) { this->query = query; }
    const Codice& Scelta() const { return scelta; }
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
    bool GestisciTasto(const QKeyEvent* evento);
    // Ricerca rapida: le lettere scritte nella lista evidenziano la prima riga il cui codice o
    // la cui descrizione comincia con loro; dopo una pausa si ricomincia.
    bool Digita(const QString& testo);
    bool Accorcia();
    void Evidenzia(int riga);
    ContestoFinestre& ctx;
    QueryLista query;
    QString testoRicerca; // vale per il riempimento successivo
    Codice scelta;
    QString digitato;
    QTimer* pausaDigitazione;
};
