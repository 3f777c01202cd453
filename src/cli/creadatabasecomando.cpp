#include "cli/creadatabasecomando.h"

#include "avvio/dichiarazioni.h"
#include "data/connessione.h"
#include "data/creadatabase.h"
#include "data/errore.h"
#include "data/spiegaerrore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

void CreaSuServer(const CartellaProgramma& cartella, const Configurazione& configurazione,
                  QTextStream& uscita) {
    CreaDatabase(*ApriConnessione(cartella, configurazione));
    uscita << "Database creato sull'origine dati " << CartellaProgramma::Dsn() << ".\n";
}

void CreaFile(const CartellaProgramma& cartella, const Configurazione& configurazione,
              QTextStream& uscita) {
    const QString percorso = cartella.Database();
    const bool esisteva = QFileInfo::exists(percorso);
    if (!QDir().mkpath(cartella.CartellaDatabase()))
        throw ErroreVelta(SpiegaErroreFile("Impossibile creare la cartella",
                                           cartella.CartellaDatabase(), QString()));
    try {
        CreaDatabase(*ApriConnessione(cartella, configurazione, true));
    } catch (const ErroreVelta&) {
        // Un file nuovo rimasto a metà non deve sembrare un database.
        if (!esisteva)
            QFile::remove(percorso);
        throw;
    }
    uscita << "Database creato: " << percorso << "\n";
}

} // namespace

void CreaDatabaseComando(const CartellaProgramma& cartella, QTextStream& uscita) {
    const Configurazione configurazione = Configurazione::Leggi(cartella);
    if (configurazione.ClientServer())
        CreaSuServer(cartella, configurazione, uscita);
    else
        CreaFile(cartella, configurazione, uscita);
}
