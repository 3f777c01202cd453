#pragma once

#include "comunicazione/invio.h"

#include <QDialog>
#include <functional>

class ContestoFinestre;
class QComboBox;
class QDialogButtonBox;
class QLineEdit;
class QPushButton;

// "Esito…": accolta o scartata, la data e una nota. OK chiama registra; se rifiuta, il
// motivo si mostra e la finestra resta aperta.
class DialogoEsito : public QDialog {
    Q_OBJECT
    QComboBox* elencoEsiti;
    QLineEdit* casellaData;
    QPushButton* bottoneCalendario;
    QLineEdit* casellaNota;
    QDialogButtonBox* bottoni;

public:
    using Registra = std::function<void(const DatiEsito&)>;
    DialogoEsito(ContestoFinestre& contesto, int voce, const DatiEsito& iniziale, Registra registra,
                 QWidget* padre = nullptr);

protected:
    void showEvent(QShowEvent* evento) override;

private:
    void Conferma();
    DatiEsito Dati() const;

    ContestoFinestre& ctx;
    Registra registra;
};
