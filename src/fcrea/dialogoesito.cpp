/*
 * Dialog that records the outcome of a communication: one of the two outcomes from
 * RegistroComunicazioni, the date of the outcome with a calendar button, and a free note. The
 * constructor fills the fields from the initial data and connects OK to Conferma. Conferma passes
 * the registra callback to RegistraDalDialogo and gives it the widget of each field. The callback
 * reads the fields through Dati. The dialog closes only when that call reports success.
 */
#include "fcrea/dialogoesito.h"
#include "fcrea/dialogoregistro.h"

#include "comunicazione/registrocom.h"
#include "fcrea/dialogoinvio.h"
#include "fcrea/dimensioni.h"
#include "interfaccia/campi.h"
#include "interfaccia/moduli.h"
#include "scelte/aperture.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

DialogoEsito::DialogoEsito(ContestoFinestre& contesto, int voce, const DatiEsito& iniziale,
                           Registra azione, QWidget* padre)
    : QDialog(padre), elencoEsiti(new QComboBox(this)), casellaData(new QLineEdit(this)),
      bottoneCalendario(new QPushButton("Calendario", this)), casellaNota(new QLineEdit(this)),
      bottoni(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this)),
      ctx(contesto), registra(std::move(azione)) {
    setObjectName("DialogoEsito");
    Nomina({{elencoEsiti, "Esito"},
            {casellaData, "Data"},
            {bottoneCalendario, "Calendario"},
            {casellaNota, "Nota"},
            {bottoni, "Bottoni"}});
    setWindowTitle(QString("Esito della comunicazione %1").arg(voce));
    LargaQuantoIlTitolo(this);
    elencoEsiti->addItems({RegistroComunicazioni::Accolta, RegistroComunicazioni::Scartata});
    // With no initial outcome the combo keeps its first entry, Accolta, which became current when
    // the items were added.
    if (!iniziale.esito.isEmpty())
        elencoEsiti->setCurrentText(iniziale.esito);
    // A null initial date formats as an empty string, so the field starts blank.
    casellaData->setText(iniziale.data.toString("dd/MM/yyyy"));
    casellaData->setMaxLength(10);
    casellaNota->setText(iniziale.nota);
    casellaNota->setMaxLength(1000);

    auto* campi = new QFormLayout;
    campi->addRow("&Esito:", elencoEsiti);
    AggiungiRigaData(this, campi, "&Data dell'esito:", casellaData, bottoneCalendario);
    campi->addRow("&Nota:", casellaNota);
    ComponiDialogo(this, campi, bottoni);
    connect(bottoni, &QDialogButtonBox::accepted, this, &DialogoEsito::Conferma);
}

DatiEsito DialogoEsito::Dati() const {
    // Dati can throw ErroreDatoInvio through DataDellaCasella. It is only called inside the lambda
    // run by RegistraDalDialogo, where that error moves focus to the date field.
    return {elencoEsiti->currentText(), DataDellaCasella(casellaData, "dell'esito"),
            casellaNota->text()};
}

void DialogoEsito::showEvent(QShowEvent* evento) {
    // The dialog is placed on every show, before the base handler runs.
    CentraSullaMadre(this);
    QDialog::showEvent(evento);
}

void DialogoEsito::Conferma() {
    // The map ties each kind of data to the widget that holds it, so a rejected value puts focus
    // back on its field. On false the dialog stays open with what the user typed.
    if (RegistraDalDialogo(ctx, this, "L'esito non è stato registrato.",
                           [this] { registra(Dati()); },
                           {{DatoInvio::Esito, elencoEsiti},
                            {DatoInvio::Data, casellaData},
                            {DatoInvio::Nota, casellaNota}}))
        accept();
}
