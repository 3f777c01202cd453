#pragma once

#include "dati/contesto.h"
#include "dati/recordset.h"

#include <memory>

class FileNellUltimaCartella;
class ServizioMessaggi;
class ServizioFile;

// Ciò che le finestre condividono oltre al contesto delle procedure: i servizi dei dialoghi,
// il conto delle azioni protette in corso e l'elenco dei comuni. Lo costruiscono main() e
// le prove.
class ContestoFinestre : public Contesto {
public:
    ContestoFinestre();
    explicit ContestoFinestre(std::unique_ptr<Connessione> connessione);
    explicit ContestoFinestre(Connessione& connessione);
    ~ContestoFinestre() override;

    // Il record set dei comuni per il completamento dei nomi: aperto alla prima apertura
    // di una finestra d'archivio, resta aperto fino alla fine.
    RecordSet& RsComuni() { return comuni; }
    bool ComuniCaricati() const { return comuniCaricati; }
    void CaricaComuni();

    // I dialoghi con l'utente: quelli di Qt, finché le prove non mettono i loro. La scelta
    // dei file ripropone l'ultima cartella di ogni dialogo.
    ServizioMessaggi& Messaggi() const;
    ServizioFile& File() const;
    void ImpostaDialoghi(ServizioMessaggi* messaggi, ServizioFile* file);

    // Quante azioni protette sono in corso una dentro l'altra.
    int azioniInCorso = 0;

protected:
    void PrimaDiCambiareConnessione() override;

private:
    RecordSet comuni;
    bool comuniCaricati = false;
    std::unique_ptr<ServizioMessaggi> messaggiQt;
    std::unique_ptr<ServizioFile> fileQt;
    ServizioMessaggi* messaggi;
    std::unique_ptr<FileNellUltimaCartella> ultimaCartella;
};
