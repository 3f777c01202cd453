#pragma once

#include "comunicazione/registrocom.h"

#include <QString>

// Il registro delle comunicazioni è condiviso da tutte le postazioni: i suoi valori si
// controllano prima di agire su un file.

// Che cosa rende impossibile la voce, come la creazione non la scriverebbe mai: codice,
// anno, percorso del file, testa, intervallo degli identificativi e numero dei record,
// impronta. Vuoto se la voce è possibile. Le voci "in preparazione" non hanno ancora né
// testa né identificativi.
QString ProblemaVoce(const VoceRegistro& voce);

// Il provvisorio della voce è uno dei nomi che la creazione dà accanto al file, per questa
// postazione e per il processo della voce.
bool ProvvisorioDellaVoce(const VoceRegistro& voce);

// I byte del file della voce: testa, record e coda, di 2900 caratteri e CR LF.
qint64 DimensioneDelFile(const VoceRegistro& voce);
