#pragma once

#include <QWidget>

class FA;
class QGroupBox;
class QLabel;
class QPushButton;

// La schermata iniziale dentro la finestra principale; "Entra" porta al lavoro.
class FINI : public QWidget {
    Q_OBJECT
public:
    explicit FINI(FA* principale);

    QLabel* Image2;
    QLabel* Image1;
    QLabel* Versione;
    QLabel* LVersionePgm;
    QLabel* Nrel;
    QGroupBox* FAPM;
    QLabel* Image3;
    QPushButton* Command1;
};
