#pragma once

#include <QString>

// I valori con cui le finestre dell'archivio si dicono quale soggetto e quale
// beneficiario sono correnti.
struct Navigazione {
    QString FinestraCorrente; // "FOPC" o "FANA": l'ultima finestra d'archivio caricata
    QString OcodCorrente;     // soggetto obbligato corrente, "" se nessuno
    QString NomeSoggetto;
    QString ProgCorrente;
    QString OcodDaRiselezionare;
    QString ProgDaRiselezionare;
    bool ArchivioBeneficiari = false;
    bool ArchivioProssima = false;
    bool ArchivioStorico = false;
    QString ModoSalvataggio; // "S" salvataggio, "R" ripristino
};

Navigazione& Nav();
