#pragma once

#include <QString>

// Scrive una chiave del file di configurazione come fa lo scrittore dei profili di Windows:
// cambia il valore della chiave nella sezione (nomi senza riguardo a maiuscole, la prima
// che LeggiIni troverebbe), oppure la aggiunge in testa alla sezione, oppure aggiunge la
// sezione in fondo al file. Ogni altra riga resta com'era, byte per byte, con i suoi a capo
// (CR LF o LF) e la codifica del file (Windows-1252, o UTF-8 con il segno iniziale).
// Il file nuovo prende il posto di quello vecchio solo quando è completo, leggibile solo
// dall'utente (contiene la password del server). ErroreVelta se il file non si legge o non
// si scrive.
void ScriviIni(const QString& fileIni, const QString& sezione, const QString& chiave,
               const QString& valore);
