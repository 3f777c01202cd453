#pragma once

#include "comunicazione/registrocom.h"

#include <QDate>
#include <QString>
#include <functional>

class Connessione;

struct RichiestaComunicazione {
    QString ocod;
    QString anno;             // anno di riferimento, quattro cifre
    QString percorso;         // il file da scrivere
    bool sovrascrivi = false; // un file che esiste già si sostituisce solo se chiesto
    QString fileLog;          // VELTALOG.txt della cartella del programma
    bool debug = false;       // traccia nel registro
    QDate oggi = QDate::currentDate();
};

struct EsitoComunicazione {
    bool soggettoTrovato = true;
    int beneficiari = 0; // record di beneficiari scritti
    VoceRegistro voce;   // come la ricorda il registro delle comunicazioni
};

// Chiamata dopo ogni record di beneficiario: quanti fatti su quanti.
using Avanzamento = std::function<void(int fatti, int totale)>;

// Le righe che la comunicazione prende (segnate e senza errori) e quelle segnate ma con errori.
int ContaDaComunicare(Connessione& c, const QString& ocod);
// Fra quelle che la comunicazione prende, le righe già comunicate (con un identificativo) che
// vanno di nuovo come prima comunicazione.
int ContaPrimeGiaComunicate(Connessione& c, const QString& ocod);
int ContaEsclusePerErrori(Connessione& c, const QString& ocod);
// "CDR" + codice + "_" + anno + ".TXT"
QString NomeFileProposto(const QString& ocod, const QString& anno);
// Il file da proporre nella cartella: quello del nome predefinito o, se c'è già ed è il file
// di una comunicazione del registro, il primo libero fra CDR<codice>_<anno>_2.TXT, _3, …
QString PercorsoProposto(Connessione& c, const QString& cartella, const QString& ocod,
                         const QString& anno);

// Scrive il file della comunicazione e porta avanti le righe: identificativo, anno,
// ADACO "0", copia nello storico, contatore, voce del registro. Tutto o niente: il file si
// scrive sotto un nome provvisorio e va sul disco; il database cambia in una transazione che
// registra la comunicazione "in corso"; poi il file prende il suo nome (senza mai sostituire
// un file che non si è chiesto di sovrascrivere) e la voce diventa "completata". Se il
// processo si ferma dopo la conferma, il prossimo avvio completa il lavoro. A ogni errore
// prima della conferma il database resta com'era e al posto del file non c'è nulla.
EsitoComunicazione CreaComunicazione(Connessione& c, const RichiestaComunicazione& richiesta,
                                     const Avanzamento& avanzamento = {});
