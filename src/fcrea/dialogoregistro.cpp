/*
 * Shared building blocks for the send and outcome dialogs. They lay out the date row with its
 * calendar and the fields above OK/Cancel, read the date field, and run the registration. The
 * registration runs as a protected action that refocuses the field whose value was rejected. The
 * dialogs call AggiungiRigaData before ComponiDialogo, because the form layout must already hold
 * its rows when it is placed in the dialog.
 */
#include "fcrea/dialogoregistro.h"

#include "base/valori.h"
#include "interfaccia/campi.h"
#include "interfaccia/confine.h"
#include "scelte/aperture.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

void AggiungiRigaData(QDialog* dialogo, QFormLayout* campi, const QString& etichetta,
                      QLineEdit* casella, QPushButton* calendario) {
    auto* riga = new QHBoxLayout;
    riga->addWidget(casella);
    riga->addWidget(calendario);
    auto* nome = new QLabel(etichetta, dialogo);
    // The buddy makes the label's & shortcut move focus to the date field.
    nome->setBuddy(casella);
    campi->addRow(nome, riga);
    // Keeps the calendar button from becoming the default button while it has focus, so Enter
    // still confirms the dialog through OK.
    calendario->setAutoDefault(false);
    QObject::connect(calendario, &QPushButton::clicked, dialogo,
                     [casella] { ApriCalendario(casella); });
}

void ComponiDialogo(QDialog* dialogo, QFormLayout* campi, QDialogButtonBox* bottoni) {
    auto* v = new QVBoxLayout(dialogo);
    v->addLayout(campi);
    v->addWidget(bottoni);
    PreparaCampi(dialogo);
    // The Cancel button is relabelled in Italian whatever translation the platform supplies.
    bottoni->button(QDialogButtonBox::Cancel)->setText("Annulla");
    QObject::connect(bottoni, &QDialogButtonBox::rejected, dialogo, &QDialog::reject);
}

QDate DataDellaCasella(const QLineEdit* casella, const QString& cosa) {
    const std::optional<QString> data = AnalizzaData(casella->text());
    // Both an unparsable text and an empty result count as no date, so the date is required.
    if (!data || data->isEmpty())
        throw ErroreDatoInvio(DatoInvio::Data,
                              "La data " + cosa + " non è valida: scriverla come gg/mm/aaaa.");
    // The normalized text from AnalizzaData is read back with the fixed dd/MM/yyyy pattern.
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
            // The error is rethrown after setting focus, so AzioneProtetta still sees the failure
            // and the function returns false.
            throw;
        }
    });
}
