#include "fcrea/dialogoinvio.h"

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

QDate DataDellaCasella(const QLineEdit* casella, const QString& cosa) {
    const std::optional<QString> data = AnalizzaData(casella->text());
    if (!data || data->isEmpty())
        throw ErroreDatoInvio(DatoInvio::Data,
                              "La data " + cosa + " non è valida: scriverla come gg/mm/aaaa.");
    return QDate::fromString(*data, "dd/MM/yyyy");
}

bool RegistraDalDialogo(ContestoFinestre& contesto, QDialog* dialogo, const QString& cosa,
                        const std::function<void()>& registra,
                        const std::map<DatoInvio, QWidget*>& campi) {
    return AzioneProtetta(contesto, dialogo, cosa, [&] {
        try {
            registra();
        } catch (const ErroreDatoInvio& e) {
            // Il fuoco prima del messaggio, a finestra attiva: i colori dei campi seguono.
            if (const auto campo = campi.find(e.quale); campo != campi.end())
                campo->second->setFocus();
            throw;
        }
    });
}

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
    casellaData->setText(iniziale.data.toString("dd/MM/yyyy"));
    casellaData->setMaxLength(10);
    casellaProtocollo->setText(iniziale.protocollo);
    casellaProtocollo->setMaxLength(64);
    casellaProtocollo->setPlaceholderText("il protocollo della ricevuta dell'Agenzia");
    casellaProtocollo->setMinimumWidth(
        casellaProtocollo->fontMetrics().horizontalAdvance(casellaProtocollo->placeholderText()) +
        PixelDaTwips(300, this));
    elencoCanali->addItems(CanaliInvio());
    elencoCanali->setCurrentText(iniziale.canale);
    casellaNota->setText(iniziale.nota);
    casellaNota->setMaxLength(1000);

    auto* data = new QHBoxLayout;
    data->addWidget(casellaData);
    data->addWidget(bottoneCalendario);
    auto* campi = new QFormLayout;
    auto* etichettaData = new QLabel("&Data dell'invio:", this);
    etichettaData->setBuddy(casellaData);
    campi->addRow(etichettaData, data);
    campi->addRow("&Protocollo:", casellaProtocollo);
    campi->addRow("&Canale:", elencoCanali);
    campi->addRow("&Nota:", casellaNota);
    auto* v = new QVBoxLayout(this);
    v->addLayout(campi);
    v->addWidget(bottoni);
    PreparaCampi(this);
    bottoneCalendario->setAutoDefault(false);
    bottoni->button(QDialogButtonBox::Cancel)->setText("Annulla");

    connect(bottoneCalendario, &QPushButton::clicked, this,
            [this] { ApriCalendario(casellaData); });
    connect(bottoni, &QDialogButtonBox::accepted, this, &DialogoInvio::Conferma);
    connect(bottoni, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

DatiInvio DialogoInvio::Dati() const {
    return {DataDellaCasella(casellaData, "dell'invio"), casellaProtocollo->text().trimmed(),
            elencoCanali->currentText(), casellaNota->text()};
}

void DialogoInvio::showEvent(QShowEvent* evento) {
    CentraSullaMadre(this);
    QDialog::showEvent(evento);
}

void DialogoInvio::Conferma() {
    if (RegistraDalDialogo(ctx, this, "La comunicazione non è stata segnata come inviata.",
                           [this] { registra(Dati()); },
                           {{DatoInvio::Data, casellaData},
                            {DatoInvio::Protocollo, casellaProtocollo},
                            {DatoInvio::Canale, elencoCanali},
                            {DatoInvio::Nota, casellaNota}}))
        accept();
}
