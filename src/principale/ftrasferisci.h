#pragma once

#include "avvio/trasferimento.h"

#include <QDialog>

class ContestoFinestre;
class QLabel;
class QProgressBar;
class QPushButton;

// Il trasferimento dell'archivio dal file di questa postazione al server, o dal server a un
// file nuovo: dice da dove a dove e quante righe, chiede conferma (e se sostituire un
// archivio che la destinazione ha già), mostra l'avanzamento e l'esito. Dopo il passaggio
// al server chiede se questa postazione deve lavorare sul server dal prossimo avvio.
class FTrasferisci : public QDialog {
    Q_OBJECT
    // I controlli, in ordine di costruzione.
    QLabel* etichettaTitolo;
    QLabel* etichettaDescrizione;
    QProgressBar* barraAvanzamento;
    QLabel* etichettaAvanzamento;
    QPushButton* bottoneTrasferisci;
    QPushButton* bottoneChiudi;

public:
    FTrasferisci(ContestoFinestre& contesto, Verso verso, QWidget* padre = nullptr);

    // Guarda origine e destinazione. Falso quando la finestra non deve aprirsi: il motivo è
    // già stato mostrato.
    bool Prepara();
    // Chiede conferma, esegue il lavoro, ne dice l'esito e chiude la finestra.
    void Conferma();

protected:
    void showEvent(QShowEvent* evento) override;

private:
    QString Domanda() const;
    void Avanza(qint64 fatte, qint64 totale, const QString& testo);
    void ProponiServer();
    QWidget* Padre();

    ContestoFinestre& ctx;
    Verso verso;
    EsameTrasferimento esame;
};
