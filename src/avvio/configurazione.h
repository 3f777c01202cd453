#pragma once

#include <QString>

// Lettura del file di configurazione come fa il lettore dei profili di Windows:
// nomi di sezione e di chiave senza riguardo a maiuscole, il testo dopo "=" così com'è
// (tolti solo gli spazi ai lati), al massimo 127 caratteri; file o chiave mancanti = "".
// Un file che comincia con il segno d'ordine dei byte di UTF-8 si legge come UTF-8.
QString LeggiIni(const QString& fileIni, const QString& sezione, const QString& chiave);

class CartellaProgramma;

struct Configurazione {
    QString pc;       // primo carattere
    QString tipoDb;   // primo carattere
    QString debug;    // primo carattere
    QString utente;   // primi 10 caratteri
    QString password; // primi 10 caratteri
    // Secondi di attesa di un database bloccato da un'altra postazione (AttesaBlocco).
    int attesaBlocco = 10;

    static Configurazione Leggi(const CartellaProgramma& cartella);
    // Solo una "S" maiuscola sceglie il server; ogni altro valore è monoutente.
    bool ClientServer() const { return tipoDb == "S"; }
};
