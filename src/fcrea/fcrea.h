#pragma once

#include <QDate>
#include <QDialog>

class Contesto;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// Crea il file della comunicazione del soggetto corrente per l'anno scelto.
class FCrea : public QDialog {
    Q_OBJECT
public:
    FCrea(Contesto& contesto, QWidget* padre = nullptr, const QDate& oggi = QDate::currentDate());

    QLabel* vRAG;
    QLabel* vPIVA;
    QLineEdit* CANNO;
    QLabel* TANA1;
    QLabel* Esclusi;
    QLabel* Reinvii; // righe già comunicate che vanno come prima comunicazione
    QLineEdit* NOMEFILE1;
    QProgressBar* PB1;
    QPushButton* Cmd_Crea;
    QPushButton* Command3;
    int NumeroBeneficiari = 0;

    // Legge il soggetto corrente e le righe da comunicare; gli errori arrivano al chiamante.
    void Carica();
    void ProponiNomeFile();
    // Vero se la comunicazione è stata creata (e la finestra chiusa).
    bool Crea();

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override;
    void showEvent(QShowEvent* evento) override;

private:
    void AvanzaProgresso(qint64 fatti, qint64 totale);
    void MostraReinvii(int quanti);

    Contesto& ctx;
    QDate oggi;
};
