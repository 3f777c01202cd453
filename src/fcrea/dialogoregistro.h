#pragma once

#include "comunicazione/invio.h"

#include <QDate>
#include <QString>
#include <functional>
#include <map>

class ContestoFinestre;
class QDialog;
class QDialogButtonBox;
class QFormLayout;
class QLineEdit;
class QPushButton;
class QWidget;

// Le parti comuni dei dialoghi dell'invio e dell'esito di una comunicazione.

// La riga della data: la casella gg/mm/aaaa con il suo calendario accanto.
void AggiungiRigaData(QDialog* dialogo, QFormLayout* campi, const QString& etichetta,
                      QLineEdit* casella, QPushButton* calendario);
// I campi sopra, OK e Annulla sotto; i campi con i loro controlli; Annulla chiude.
void ComponiDialogo(QDialog* dialogo, QFormLayout* campi, QDialogButtonBox* bottoni);
// La data di una casella gg/mm/aaaa (anche nelle forme brevi che i campi data accettano);
// ErroreDatoInvio se non è una data.
QDate DataDellaCasella(const QLineEdit* casella, const QString& cosa);
// OK dei dialoghi dell'invio e dell'esito: registra come azione protetta; se un dato è
// rifiutato il fuoco va al suo campo, con quanto scritto. Vero se registrato.
bool RegistraDalDialogo(ContestoFinestre& contesto, QDialog* dialogo, const QString& cosa,
                        const std::function<void()>& registra,
                        const std::map<DatoInvio, QWidget*>& campi);
