#pragma once

#include <QString>
#include <QStringList>

class Connessione;
struct TabelleCodici;

// Il controllo di tutto quello che la comunicazione di un soggetto scriverà, prima di
// scrivere: l'anno di riferimento, la riga del soggetto in DOPE, il suo contatore degli
// identificativi in DTAB e ogni riga di DANA che la comunicazione prende (ADACO "1" e AERR
// "0" o Null). I dati possono venire da un'importazione, da un backup vecchio o da un altro
// programma: qui non si dà per buono quello che le finestre avrebbero controllato. Ogni riga
// passa dai controlli dei valori conservati e dalle regole del controllo silenzioso: quello
// che lui lascia passare, qui passa.

// Problemi conservati nell'esito e mostrati nel messaggio; gli altri sono solo contati.
constexpr int ProblemiMostrati = 50;

struct EsitoControlloRighe {
    bool soggettoTrovato = true; // falso: nessuna riga in DOPE; allora solo l'anno è controllato
    int righe = 0;               // le righe di DANA che la comunicazione prende
    QStringList problemi;        // i primi ProblemiMostrati, in ordine
    int problemiTotali = 0;
    bool Valido() const { return soggettoTrovato && problemiTotali == 0; }
};

// Legge le righe in avanti, sul server a blocchi (la memoria non cresce con il numero di
// righe), e non cambia nulla; ErroreVelta solo per un errore del database. Ogni problema è
// una riga di testo che nomina la riga e il campo, per esempio
// "Beneficiario 12 (ROSSI MARIO), campo DCIMPO: importo negativo (-1500)".
// Chi crea la comunicazione la rifiuta se l'esito non è valido, prima di scrivere.
EsitoControlloRighe ControllaRigheDaComunicare(Connessione& c, const QString& ocod,
                                               const QString& anno);
// Con le tabelle dei codici già lette.
EsitoControlloRighe ControllaRigheDaComunicare(Connessione& c, const QString& ocod,
                                               const QString& anno, const TabelleCodici& tabelle);

// I problemi conservati, uno per riga, e "... e altri N problemi" per quelli non conservati.
QString ElencoProblemi(const EsitoControlloRighe& esito);
