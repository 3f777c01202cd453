#pragma once

#include <QString>

// I valori con cui la finestra principale dice alle finestre su che cosa lavorare.

// Il soggetto obbligato corrente: il codice letto dal database e il nome da mostrare.
struct SoggettoCorrente {
    QString codice; // vuoto: nessun soggetto
    QString nome;
    bool Vuoto() const { return codice.isEmpty(); }
    bool operator==(const SoggettoCorrente& altro) const {
        return codice == altro.codice && nome == altro.nome;
    }
};

// Le finestre d'archivio: i soggetti obbligati o i beneficiari di un soggetto.
enum class FinestraDiArchivio { Soggetti, Beneficiari };

// Che cosa fa la finestra del backup.
enum class ModoBackup { Salva, Ripristina };

// I pulsanti della barra delle azioni.
enum class Tasto { Aggiungi, Elimina, Seleziona, Includi, Escludi, Crea, Guida, Annulla, Esci };

// Gli stati della barra delle azioni: ciascuno spegne i suoi pulsanti.
enum class StatoBarra {
    Libera,      // tutti i pulsanti
    Inserimento, // un inserimento a metà: solo Aggiungi, Annulla ed Esci
    Soggetti,    // l'elenco dei soggetti: niente creazione né guida
};
