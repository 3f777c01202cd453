#pragma once

#include <QDialog>

class ContestoFinestre;
class QLabel;
class QPushButton;

// Versione e contatti; un clic su un indirizzo apre un nuovo messaggio di posta.
class FVer : public QDialog {
    Q_OBJECT
public:
    explicit FVer(ContestoFinestre& contesto, QWidget* padre = nullptr);

    QLabel* Versione;
    QLabel* Nrel;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label9;
    QLabel* Label11;
    QLabel* Label12;
    QLabel* Label13;
    QLabel* Label14;
    QPushButton* Command1;

    static QString Oggetto() { return "Utente VELTA - Comunicazione Direttiva Risparmio"; }
    void ScriviA(const QString& indirizzo);

private:
    ContestoFinestre& ctx;

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override;
    void showEvent(QShowEvent* evento) override;
};
