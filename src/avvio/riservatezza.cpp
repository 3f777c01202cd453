#include "avvio/riservatezza.h"

#include "avvio/cartellaprogramma.h"
#include "avvio/configurazione.h"

#include <QFileInfo>
#include <sys/stat.h>

void SoloPerLUtente() {
    // Niente al gruppo né agli altri: i file nascono 0600 e le cartelle 0700. Un file che c'è
    // già e che si sostituisce (il database del trasferimento) tiene i permessi che ha: li ha
    // scelti l'utente.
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
           " è leggibile da altri utenti di questo computer, ma contiene dati personali. Per "
           "proteggerlo, a VELTA chiuso, dare il comando: chmod 600 '" +
           percorso + "'";
}
