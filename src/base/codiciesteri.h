#pragma once

#include <QString>

// Le forme dei codici fiscali esteri di 11 cifre, con i loro caratteri di controllo. Fra gli
// stati dell'Unione li hanno il Belgio (numero nazionale), la Croazia (OIB), l'Estonia
// (isikukood), la Germania (Steuer-IdNr), la Lettonia (personas kods, e il numero di
// registrazione degli enti), la Lituania (asmens kodas) e la Polonia (PESEL). Servono a non
// scambiare per partita IVA italiana il codice di un residente in quello stato.

// Il codice ha la forma del codice fiscale dello stato (due lettere, come nella tabella
// degli stati): 11 cifre con il controllo giusto e, dove il codice porta la data di nascita,
// una data che esiste. Per la Polonia vale anche il NIP di 10 cifre. Falso per gli stati che
// non hanno un codice di 11 cifre.
bool FormaDelCodiceDelloStato(const QString& stato, const QString& tin);
