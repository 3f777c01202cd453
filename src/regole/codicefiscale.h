#pragma once

#include <QDate>
#include <QString>
#include <optional>

class Connessione;

// 0: codice fiscale italiano con il carattere di controllo giusto, oppure partita IVA (11
// cifre con la cifra di controllo giusta). 1: codice di 11 caratteri con una lettera.
// Altrimenti il codice del carattere di controllo che il codice avrebbe dovuto avere
// (2 per 11 caratteri che non sono tutte cifre).
qint16 ControllaCF(const QString& codice);

// 11 cifre con la cifra di controllo giusta.
bool PartitaIvaConCifraGiusta(const QString& codice);
// Una partita IVA italiana ben formata: la cifra di controllo e il codice dell'ufficio
// (cifre 8-10) fra quelli assegnati, da 001 a 100, 120, 121, 888 e 999.
bool PartitaIvaItaliana(const QString& codice);
// Un codice fiscale di 16 caratteri nella forma delle persone fisiche (anche di omocodia)
// con il carattere di controllo giusto, oppure 11 cifre con la cifra di controllo giusta.
bool CodiceFiscaleValido(const QString& codice);

struct DatiNascita {
    QString data; // gg/mm/aaaa come si legge dal codice, non controllata
    bool comuneTrovato = false;
    QString comune; // solo se il codice catastale è noto
    QString provincia;
    bool estero = false;  // codice catastale di uno stato estero (Z e tre cifre)
    QString stato = "IT"; // per un nato all'estero lo stato del codice, vuoto se non è noto
};

// Data e luogo di nascita dal codice fiscale di 16 caratteri di una persona fisica.
// Le lettere che nei codici di omocodia sostituiscono le cifre vengono riportate a cifre.
// L'anno è del 2000 se così la persona oggi è maggiorenne, altrimenti del 1900.
// Per un nato all'estero comune e provincia restano vuoti.
// Nessun risultato se il codice non ha 16 caratteri o se anno o giorno non sono numeri.
std::optional<DatiNascita> DatiDaCodiceFiscale(const QString& codice, Connessione& db,
                                               const QDate& oggi = QDate::currentDate());
