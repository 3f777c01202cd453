#pragma once

#include <QLoggingCategory>

// Le categorie della traccia per chi sviluppa: spente salvo gli avvisi, si accendono con
// QT_LOGGING_RULES, per esempio QT_LOGGING_RULES="velta.*.debug=true". Non scrivono mai i
// valori dei dati (codici fiscali, nomi, importi), solo che cosa si fa. La traccia per gli
// utenti (debug=1 nella configurazione, VELTALOG.txt) è un'altra cosa e resta com'è.
Q_DECLARE_LOGGING_CATEGORY(TracciaDati)      // velta.data: aperture e istruzioni SQL
Q_DECLARE_LOGGING_CATEGORY(TracciaAvvio)     // velta.avvio: cartella, configurazione, aggiornamenti
Q_DECLARE_LOGGING_CATEGORY(TracciaCreazione) // velta.creazione: i passi della comunicazione
Q_DECLARE_LOGGING_CATEGORY(TracciaStampa)    // velta.stampa: prospetti e file scritti
