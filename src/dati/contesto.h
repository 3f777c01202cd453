#pragma once

#include <QString>
#include <memory>

class Connessione;

// La configurazione che l'avvio legge per tutta l'esecuzione, con i suoi tipi.
struct ValoriProgramma {
    QString cartella;
    bool clientServer = false;       // l'archivio sul server, non nel file della postazione
    bool mostraDistributore = false; // la schermata iniziale mostra il distributore
    bool traccia = false;            // traccia della creazione
};

// Ciò che le procedure ricevono: la connessione, la cartella e la configurazione.
// Lo costruiscono main(), velta-cli e le prove, e lo passano a chi ne ha bisogno.
class Contesto {
public:
    Contesto();
    // Una connessione di proprietà del contesto.
    explicit Contesto(std::unique_ptr<Connessione> connessione);
    // Una connessione che resta del chiamante (le prove).
    explicit Contesto(Connessione& connessione);
    virtual ~Contesto();
    Contesto(const Contesto&) = delete;
    Contesto& operator=(const Contesto&) = delete;

    // ErroreVelta se non c'è.
    Connessione& Db() const;
    bool HaDb() const { return connessione != nullptr; }
    void ImpostaConnessione(std::unique_ptr<Connessione> nuova);

    ValoriProgramma programma;

protected:
    // Chi tiene dei record set sulla connessione li chiude qui, prima che cambi.
    virtual void PrimaDiCambiareConnessione() {}

private:
    std::unique_ptr<Connessione> propria;
    Connessione* connessione = nullptr;
};
