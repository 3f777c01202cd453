/*
 * Creates the database where the configuration points. For client-server it creates the tables
 * through a connection to the VELTA data source; otherwise CreaArchivioMonoutente builds the
 * single-user file in the program folder.
 */
#include "cli/creadatabasecomando.h"

#include "avvio/dichiarazioni.h"
#include "avvio/primoavvio.h"
#include "dati/connessione.h"
#include "dati/creadatabase.h"

namespace {

void CreaSuServer(const CartellaProgramma& cartella, const Configurazione& configurazione,
                  QTextStream& uscita) {
    // The handle that ApriConnessione returns is a temporary, so the connection lasts only for
    // this statement.
    CreaDatabase(*ApriConnessione(cartella, configurazione));
    uscita << "Database creato sull'origine dati " << CartellaProgramma::Dsn() << ".\n";
}

void CreaFile(const CartellaProgramma& cartella, QTextStream& uscita) {
    CreaArchivioMonoutente(cartella);
    uscita << "Database creato: " << cartella.Database() << "\n";
}

} // namespace

void CreaDatabaseComando(const CartellaProgramma& cartella, QTextStream& uscita) {
    const Configurazione configurazione = Configurazione::Leggi(cartella);
    if (configurazione.ClientServer())
        CreaSuServer(cartella, configurazione, uscita);
    else
        CreaFile(cartella, uscita);
}
