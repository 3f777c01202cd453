#include "avvio/riservatezza.h"

#include "avvio/cartellaprogramma.h"
#include "avvio/configurazione.h"

#include <QFileInfo>
#include <sys/stat.h>

void SoloPerLUtente() {
    // Niente al gruppo né agli altri: i file nascono 0600 e le cartelle 0700. Chi sostituisce
    // un file che c'è già (QSaveFile, il trasferimento) gli lascia i permessi che ha.
    ::umask(S_IRWXG | S_IRWXO);
}

QString AvvisoDatabaseLeggibile(const CartellaProgramma& cartella) {
    if (Configurazione::Leggi(cartella).ClientServer())
        return {};
    const QFileInfo database(cartella.Database());
    if (!database.exists() ||
        !(database.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther)))
        return {};
    const QString percorso = database.filePath();
    return "Il database " + percorso +
           " è leggibile da altri utenti di questo computer, e contiene dati personali. Per "
           "proteggerlo, con VELTA chiuso, dare il comando: chmod 600 '" +
           percorso + "'";
}
