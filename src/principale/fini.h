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
public:
    FINI(const Contesto& contesto, FA* principale);

    QLabel* Image2;
    QLabel* Image1;
    QLabel* Versione;
    QLabel* LVersionePgm;
    QLabel* Nrel;
    QGroupBox* FAPM;
    QLabel* Image3;
    QPushButton* Command1;

protected:
    // Invio entra, come un clic su "Entra".
    void keyPressEvent(QKeyEvent* evento) override;
    void showEvent(QShowEvent* evento) override;
};
