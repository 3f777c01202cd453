#include "avvio/primoavvio.h"

#include "avvio/configurazione.h"
#include "avvio/dichiarazioni.h"
#include "dati/connessione.h"
#include "dati/creadatabase.h"
#include "base/errore.h"
#include "base/spiegaerrore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

bool ArchivioMancante(const CartellaProgramma& cartella) {
    return !Configurazione::Leggi(cartella).ClientServer() &&
           !QFileInfo::exists(cartella.Database());
}

void CreaArchivioMonoutente(const CartellaProgramma& cartella) {
    const QString percorso = cartella.Database();
    const bool esisteva = QFileInfo::exists(percorso);
    if (!QDir().mkpath(cartella.CartellaDatabase()))
        throw ErroreVelta(SpiegaErroreFile("Impossibile creare la cartella",
                                           cartella.CartellaDatabase(), QString()));
    try {
        CreaDatabase(*ApriConnessione(cartella, Configurazione::Leggi(cartella), true));
    } catch (const ErroreVelta&) {
        // Un file nuovo rimasto a metà non deve sembrare un database.
        if (!esisteva)
            QFile::remove(percorso);
        throw;
    }
}
