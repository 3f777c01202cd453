#pragma once

#include <QDialog>

class ContestoFinestre;
class QLabel;
class QPushButton;

// Versione e contatti; un clic su un indirizzo apre un nuovo messaggio di posta.
class FVer : public QDialog {
    Q_OBJECT
    // I controlli, in ordine di costruzione.
    QLabel* etichettaVersione;
    QLabel* etichettaRelease;
    QLabel* etichettaContatti;
    QLabel* etichettaCommerciale;
    QLabel* etichettaTelefonoCommerciale;
    QLabel* indirizzoCommerciale;
    QLabel* etichettaTecnico;
    QLabel* etichettaTelefonoTecnico;
    QLabel* indirizzoTecnico;
    QPushButton* bottoneChiudi;

public:
    explicit FVer(ContestoFinestre& contesto, QWidget* padre = nullptr);

    static QString Oggetto() { return "Utente VELTA - Comunicazione Direttiva Risparmio"; }
    void ScriviA(const QString& indirizzo);

private:
    ContestoFinestre& ctx;

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override;
    void showEvent(QShowEvent* evento) override;
};
