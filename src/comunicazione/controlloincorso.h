#pragma once

#include "regole/regolefile.h"

#include <QString>
#include <memory>

// Il controllo del file che la creazione scrive, fatto su un altro filo mentre il file cresce:
// rilegge i byte dal file stesso (con un'altra apertura) man mano che chi scrive dice che ci
// sono, fino alla lunghezza finale. Così il file intero, come andrà all'Agenzia, è controllato
// senza aspettare la fine della scrittura. Quel filo tocca solo il file e la memoria.
class ControlloInCorso {
public:
    ControlloInCorso(const QString& percorso, const TabelleCodici& tabelle);
    // Un controllo non finito si abbandona, e lo si aspetta.
    ~ControlloInCorso();
    ControlloInCorso(const ControlloInCorso&) = delete;
    ControlloInCorso& operator=(const ControlloInCorso&) = delete;

    // I primi byte del file sono scritti (già passati al sistema): si possono controllare.
    void Scritti(qint64 byte);
    // Il file è finito a quella lunghezza: si aspetta la fine del controllo. ErroreVelta con gli
    // errori trovati (al più i primi 50), o se il file non si è potuto rileggere.
    void Fine(qint64 byte);

    struct Stato;

private:
    std::shared_ptr<Stato> s;
};
