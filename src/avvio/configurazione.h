#pragma once

#include <QString>

// Lettura del file di configurazione come fa il lettore dei profili di Windows:
// nomi di sezione e di chiave senza riguardo a maiuscole, il testo dopo "=" così com'è
// (tolti solo gli spazi ai lati), al massimo 127 caratteri; file o chiave mancanti = "".
// Un file che comincia con il segno d'ordine dei byte di UTF-8 si legge come UTF-8.
// Anche un file che LeggiFileIni rifiuta vale "".
QString LeggiIni(const QString& fileIni, const QString& sezione, const QString& chiave);

// Il contenuto del file di configurazione, "" se non c'è. Si legge solo un file normale
// (anche attraverso un collegamento) di al massimo 64 KiB: una cartella, una coda, un
// dispositivo, un file più grande o che non si apre sono un ErroreVelta spiegato.
QByteArray LeggiFileIni(const QString& fileIni);

class CartellaProgramma;

struct Configurazione {
    QString pc;       // primo carattere
    QString tipoDb;   // primo carattere
    QString debug;    // primo carattere
    QString utente;   // primi 10 caratteri
    QString password; // primi 10 caratteri
    // Secondi di attesa di un database bloccato da un'altra postazione (AttesaBlocco).
    int attesaBlocco = 10;

    // ErroreVelta se il file c'è ma non si può leggere (LeggiFileIni).
    static Configurazione Leggi(const CartellaProgramma& cartella);
    // Solo una "S" maiuscola sceglie il server; ogni altro valore è monoutente.
    bool ClientServer() const { return tipoDb == "S"; }
};
