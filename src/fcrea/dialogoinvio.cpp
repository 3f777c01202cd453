/*
 * Dialog that marks a communication as sent. It collects the send date, with a calendar button,
 * the protocol of the receipt, the channel from CanaliInvio and a note. The constructor fills the
 * fields from the initial DatiInvio and connects OK to Conferma. Conferma runs the registra
 * callback through RegistraDalDialogo, and the callback reads the fields through Dati. When the
 * callback rejects a value, focus goes to the matching field and the dialog stays open. The dialog
 * is accepted only when the callback succeeds.
 */
#include "fcrea/dialogoinvio.h"
#include "fcrea/dialogoregistro.h"

#include "base/errore.h"
#include "base/valori.h"
#include "fcrea/dimensioni.h"
#include "interfaccia/campi.h"
#include "interfaccia/confine.h"
#include "interfaccia/moduli.h"
#include "interfaccia/twips.h"
#include "scelte/aperture.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

DialogoInvio::DialogoInvio(ContestoFinestre& contesto, int voce, const DatiInvio& iniziale,
                           Registra azione, QWidget* padre)
    : QDialog(padre), casellaData(new QLineEdit(this)),
      bottoneCalendario(new QPushButton("Calendario", this)),
      casellaProtocollo(new QLineEdit(this)), elencoCanali(new QComboBox(this)),
      casellaNota(new QLineEdit(this)),
      bottoni(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this)),
      ctx(contesto), registra(std::move(azione)) {
    setObjectName("DialogoInvio");
    Nomina({{casellaData, "Data"},
            {bottoneCalendario, "Calendario"},
            {casellaProtocollo, "Protocollo"},
            {elencoCanali, "Canale"},
            {casellaNota, "Nota"},
            {bottoni, "Bottoni"}});
    setWindowTitle(QString("Segna come inviata la comunicazione %1").arg(voce));
    LargaQuantoIlTitolo(this);
    // A null date gives an empty string here, so an unsent communication opens with a blank date.
    casellaData->setText(iniziale.data.toString("dd/MM/yyyy"));
    casellaData->setMaxLength(10);
    casellaProtocollo->setText(iniziale.protocollo);
    casellaProtocollo->setMaxLength(64);
    casellaProtocollo->setPlaceholderText("il protocollo della ricevuta dell'Agenzia");
    // The minimum width fits the whole placeholder hint plus a 300-twip margin, converted to
    // pixels for this widget, so the hint is never cut while the field is empty.
    casellaProtocollo->setMinimumWidth(
        casellaProtocollo->fontMetrics().horizontalAdvance(casellaProtocollo->placeholderText()) +
        PixelDaTwips(300, this));
    elencoCanali->addItems(CanaliInvio());
    // If the initial channel is not among CanaliInvio, setCurrentText changes nothing and the
    // first channel stays selected.
    elencoCanali->setCurrentText(iniziale.canale);
    casellaNota->setText(iniziale.nota);
    casellaNota->setMaxLength(1000);

    auto* campi = new QFormLayout;
    AggiungiRigaData(this, campi, "&Data dell'invio:", casellaData, bottoneCalendario);
    campi->addRow("&Protocollo:", casellaProtocollo);
    campi->addRow("&Canale:", elencoCanali);
    campi->addRow("&Nota:", casellaNota);
    ComponiDialogo(this, campi, bottoni);
    connect(bottoni, &QDialogButtonBox::accepted, this, &DialogoInvio::Conferma);
}

DatiInvio DialogoInvio::Dati() const {
    // Only the protocol is trimmed, so stray spaces around it are not passed to registra. The note
    // goes through as typed, and the date may throw ErroreDatoInvio.
    return {DataDellaCasella(casellaData, "dell'invio"), casellaProtocollo->text().trimmed(),
            elencoCanali->currentText(), casellaNota->text()};
}

void DialogoInvio::showEvent(QShowEvent* evento) {
    CentraSullaMadre(this);
    QDialog::showEvent(evento);
}

void DialogoInvio::Conferma() {
    // All four editable fields are listed, so any rejected value can bring focus back to where it
    // was typed.
    if (RegistraDalDialogo(ctx, this, "La comunicazione non è stata segnata come inviata.",
                           [this] { registra(Dati()); },
                           {{DatoInvio::Data, casellaData},
                            {DatoInvio::Protocollo, casellaProtocollo},
                            {DatoInvio::Canale, elencoCanali},
                            {DatoInvio::Nota, casellaNota}}))
        accept();
}
