#pragma once

#include "backup/lettura.h"
#include "backup/scrittura.h"

#include <QDate>

class CartellaProgramma;
class Connessione;

struct EsitoRipristino {
    ContenutoBackup contenuto;
    RighePerTabella prima; // le righe del soggetto prima del ripristino
    RighePerTabella dopo;
    QString copia; // la copia di sicurezza dei dati sostituiti
    // Se il contatore del file era sotto un identificativo già dato: che cosa è stato fatto.
    QString avvisoContatore;
};

// Rimette nel database i dati di un file di backup, al posto di quelli del suo soggetto.
// Prima legge e controlla tutto il file (un file difettoso non cambia nulla), tenendo da
// parte le righe già convertite fino a ByteTenutiNelRipristino (il resto si rilegge); poi, in una
// transazione, scrive la copia di sicurezza BFRR_<codice>_<AAAAMMGG>.COR nella cartella del
// programma, cancella le righe del soggetto da DOPE, DANA e DSTO, aggiunge quelle del file e
// porta il contatore di DTAB al valore del file, ma mai sotto un identificativo già dato (dal
// registro o nello storico del file). A ogni errore il database resta com'era
// (ErroreVelta, con un messaggio che lo dice).
// Quanti byte di righe convertite il ripristino tiene in memoria (le prove lo abbassano).
qsizetype& ByteTenutiNelRipristino();

EsitoRipristino RipristinaBackup(Connessione& c, const QString& percorso,
                                 const CartellaProgramma& cartella,
                                 const QDate& oggi = QDate::currentDate(),
                                 const AvanzamentoBackup& avanzamento = {});
