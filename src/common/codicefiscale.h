#pragma once

#include <QString>
#include <optional>

class Connessione;

// 0: codice fiscale italiano con il carattere di controllo giusto, oppure partita IVA (11
// cifre con la cifra di controllo giusta). 1: codice di 11 caratteri con una lettera.
// Altrimenti il codice del carattere di controllo che il codice avrebbe dovuto avere
// (2 per 11 caratteri che non sono tutte cifre).
qint16 ControllaCF(const QString& codice);

struct DatiNascita {
    QString data; // gg/mm/aaaa come si legge dal codice, non controllata
    bool comuneTrovato = false;
    QString comune; // solo se il codice catastale è noto
    QString provincia;
    QString stato = "IT";
};

// Data e luogo di nascita dal codice fiscale di 16 caratteri di una persona fisica.
// Le lettere che nei codici di omocodia sostituiscono le cifre vengono riportate a cifre.
// Nessun risultato se il codice non ha 16 caratteri o se anno o giorno non sono numeri.
std::optional<DatiNascita> DatiDaCodiceFiscale(const QString& codice, Connessione& db);
