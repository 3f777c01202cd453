#pragma once

class CartellaProgramma;

// Il primo avvio in una cartella senza archivio: nella configurazione monoutente il file
// del database non c'è ancora.
bool ArchivioMancante(const CartellaProgramma& cartella);

// Crea il file del database monoutente della cartella con le tabelle e i dati di
// riferimento; un file nuovo rimasto a metà viene tolto. ErroreVelta spiegato.
void CreaArchivioMonoutente(const CartellaProgramma& cartella);
