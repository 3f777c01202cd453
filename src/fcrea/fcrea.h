#pragma once

#include "interfaccia/navigazione.h"

#include <QDate>
#include <QDialog>

class ContestoFinestre;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// Crea il file della comunicazione del soggetto corrente per l'anno scelto.
class FCrea : public QDialog {
    Q_OBJECT
    // I controlli, in ordine di costruzione.
    QLabel* etichettaRagioneSociale;
    QLabel* etichettaCodiceSoggetto;
    QLineEdit* casellaAnno;
    QLabel* etichettaDaComunicare;
    QLabel* etichettaEsclusi;
    QLabel* etichettaReinvii;
    QLineEdit* casellaNomeFile;
    QProgressBar* barraAvanzamento;
    QPushButton* bottoneCrea;
    QPushButton* bottoneChiudi;

public:
    FCrea(ContestoFinestre& contesto, const SoggettoCorrente& soggetto, QWidget* padre = nullptr,
          const QDate& oggi = QDate::currentDate());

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
    // Il nome del file si vede intero: la casella si allarga con il testo, entro lo schermo.
    void AdattaNomeFile();
    void MostraReinvii(int quanti);

    ContestoFinestre& ctx;
    const SoggettoCorrente soggetto;
    QDate oggi;
};
