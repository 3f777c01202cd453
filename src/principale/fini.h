#pragma once

#include <QWidget>

class Contesto;
class FA;
class QGroupBox;
class QLabel;
class QPushButton;

// La schermata iniziale dentro la finestra principale; "Entra" porta al lavoro.
class FINI : public QWidget {
    Q_OBJECT
    // I controlli, in ordine di costruzione.
    QLabel* immagineTitolo;
    QLabel* immagineCentrale;
    QLabel* etichettaTitolo;
    QLabel* etichettaVersione;
    QLabel* etichettaRelease;
    QGroupBox* riquadroDistributore;
    QLabel* logoDistributore;
    QPushButton* bottoneEntra;

public:
    FINI(const Contesto& contesto, FA* principale);

protected:
    // Invio entra, come un clic su "Entra".
    void keyPressEvent(QKeyEvent* evento) override;
    void showEvent(QShowEvent* evento) override;
};
