/*
 * Defines the four logging categories, each enabled by default only from warnings upward.
 */
#include "dati/traccia.h"

Q_LOGGING_CATEGORY(TracciaDati, "velta.data", QtWarningMsg)
Q_LOGGING_CATEGORY(TracciaAvvio, "velta.avvio", QtWarningMsg)
Q_LOGGING_CATEGORY(TracciaCreazione, "velta.creazione", QtWarningMsg)
Q_LOGGING_CATEGORY(TracciaStampa, "velta.stampa", QtWarningMsg)
