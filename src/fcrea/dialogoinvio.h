#pragma once

#include "comunicazione/invio.h"

#include <QDialog>
#include <functional>
#include <map>

class ContestoFinestre;
class QComboBox;
class QDialogButtonBox;
class QLineEdit;
class QPushButton;

// "Segna come inviata…": data dell'invio, protocollo della ricevuta, canale e nota. OK chiama
// registra; se rifiuta, il motivo si mostra e la finestra resta aperta con quanto scritto.
class DialogoInvio : public QDialog {
    Q_OBJECT
    QLineEdit* casellaData;
    QPushButton* bottoneCalendario;
    QLineEdit* casellaProtocollo;
    QComboBox* elencoCanali;
    QLineEdit* casellaNota;
    QDialogButtonBox* bottoni;

public:
    using Registra = std::function<void(const DatiInvio&)>;
    DialogoInvio(ContestoFinestre& contesto, int voce, const DatiInvio& iniziale, Registra registra,
                 QWidget* padre = nullptr);

protected:
    void showEvent(QShowEvent* evento) override;

private:
    void Conferma();
    DatiInvio Dati() const;

    ContestoFinestre& ctx;
    Registra registra;
};
