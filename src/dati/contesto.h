#pragma once

#include "dati/recordset.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>

class Connessione;
class ServizioMessaggi;
class ServizioFile;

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

// Lo stato condiviso delle liste: chi riempie una lista ne imposta la query (e, nella
// ricerca nelle tabelle, il testo da cercare); chi legge la selezione indica i titoli.
struct StatoLista {
    QString SqlLista;
    QVariantList ParametriLista; // valori legati ai "?" di SqlLista
    QString TestoRicerca;        // vale per il riempimento successivo, poi si svuota
    QStringList TitoliDaLeggere;
    QStringList ValoriLetti{QString()};
};

// I valori che l'avvio prepara per tutta l'esecuzione.
struct ValoriProgramma {
    QString cartella;
    QString pc;    // "A": la schermata iniziale mostra il distributore
    QString debug; // "1": traccia della creazione
    QString StringaConnessione;
    QString VersionePgm;
    QString TestoRelease;
    // Quanto l'avvio ha fatto e l'utente deve sapere (comunicazioni interrotte completate).
    QStringList AvvisiAvvio;
};

// Ciò che finestre e procedure condividono in un'esecuzione: la connessione, i valori
// di navigazione, lo stato delle liste, l'elenco dei comuni e i servizi dei dialoghi.
// Lo costruiscono main(), velta-cli e le prove, e lo passano a chi ne ha bisogno.
class Contesto {
public:
    Contesto();
    // Una connessione di proprietà del contesto.
    explicit Contesto(std::unique_ptr<Connessione> connessione);
    // Una connessione che resta del chiamante (le prove).
    explicit Contesto(Connessione& connessione);
    ~Contesto();
    Contesto(const Contesto&) = delete;
    Contesto& operator=(const Contesto&) = delete;

    // ErroreVelta se non c'è.
    Connessione& Db() const;
    bool HaDb() const { return connessione != nullptr; }
    void ImpostaConnessione(std::unique_ptr<Connessione> nuova);

    // Il record set dei comuni per il completamento dei nomi: aperto alla prima apertura
    // della finestra dei soggetti obbligati, resta aperto fino alla fine.
    RecordSet& RsComuni() { return comuni; }
    bool ComuniCaricati() const { return comuniCaricati; }
    void CaricaComuni();

    Navigazione nav;
    StatoLista liste;
    ValoriProgramma programma;
    // I dialoghi con l'utente; nulli = quelli di Qt (le prove mettono i loro).
    ServizioMessaggi* messaggi = nullptr;
    ServizioFile* file = nullptr;
    // Quante azioni protette sono in corso una dentro l'altra.
    int azioniInCorso = 0;

private:
    std::unique_ptr<Connessione> propria;
    Connessione* connessione = nullptr;
    RecordSet comuni;
    bool comuniCaricati = false;
};
