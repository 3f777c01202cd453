#pragma once

#include "avvio/trasferimento.h"

#include <QDialog>

class Contesto;
class QLabel;
class QProgressBar;
class QPushButton;

// Il trasferimento dell'archivio dal file di questa postazione al server, o dal server a un
// file nuovo: dice da dove a dove e quante righe, chiede conferma (e se sostituire un
// archivio che la destinazione ha già), mostra l'avanzamento e l'esito. Dopo il passaggio
// al server chiede se questa postazione deve lavorare sul server dal prossimo avvio.
class FTrasferisci : public QDialog {
    Q_OBJECT
public:
    FTrasferisci(Contesto& contesto, Verso verso, QWidget* padre = nullptr);

    QLabel* Titolo;
    QLabel* Descrizione;
    QProgressBar* Barra;
    QLabel* Avanzamento;
    QPushButton* Btrasferisci;
    QPushButton* Bchiudi;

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

    Contesto& ctx;
    Verso verso;
    EsameTrasferimento esame;
};
