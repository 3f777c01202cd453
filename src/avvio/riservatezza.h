#pragma once

#include <QString>

class CartellaProgramma;

// I dati delle persone restano dell'utente: ogni file e ogni cartella che il programma crea
// (database, copie, comunicazioni, elenchi, registro, provvisori) nasce leggibile solo da
// lui, qualunque sia la maschera dei permessi con cui è stato avviato. Da chiamare per
// prima cosa in main(), prima di creare qualsiasi file.
void SoloPerLUtente();

// Il database monoutente della cartella che altri utenti del computer possono leggere
// (permessi di gruppo o di altri) si lascia com'è, ma lo si dice: il testo da mostrare,
// "" se il database non c'è, è privato o la configurazione indica il server.
QString AvvisoDatabaseLeggibile(const CartellaProgramma& cartella);
