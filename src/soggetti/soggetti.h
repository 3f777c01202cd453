#pragma once

#include "base/esitocontrollo.h"
#include "regole/soggetto.h"

#include <QString>
#include <optional>

class Connessione;

// Il dettaglio di un soggetto obbligato come lo scrive l'utente: testi già in maiuscolo
// e senza spazi iniziali.
struct SchedaSoggetto {
    QString codice;
    bool pnf = true; // non persona fisica; falso: persona fisica
    QString ragioneSociale;
    QString cognome, nome, dataNascita, comuneNascita, provinciaNascita, statoNascita;
    QString indirizzo, comune, provincia, cap, stato;
    bool opzione = false;
    QString contattoCognome, contattoNome, email;
};

EsitoControllo ControllaSoggetto(const SchedaSoggetto& scheda);
// La riga di DOPE che la scheda scrive; la scheda deve aver superato il controllo.
Soggetto SoggettoDaScheda(const SchedaSoggetto& scheda);
// Il nome da mostrare: la ragione sociale o, se manca, cognome e nome.
QString NomeDelSoggetto(const Soggetto& soggetto);
// La riga di DOPE del soggetto, se c'è.
std::optional<Soggetto> LeggiSoggetto(Connessione& c, const QString& ocod);
// Il codice da scrivere non può essere quello di un altro soggetto. codiceLetto: il codice
// con cui il soggetto è stato letto, nessuno per un soggetto nuovo. Se il codice è diverso
// e DOPE ha già un soggetto con quel codice, l'esito porta il messaggio sul campo del codice.
EsitoControllo ControllaCodiceLibero(Connessione& c, const QString& codice,
                                     const std::optional<QString>& codiceLetto);
// Scrive il soggetto: aggiunge la riga o sovrascrive quella del codice con cui il soggetto
// è stato letto. Nulla è scritto se il codice è di un altro soggetto (ControllaCodiceLibero).
EsitoControllo SalvaSoggetto(Connessione& c, const Soggetto& soggetto,
                             const std::optional<QString>& codiceLetto = std::nullopt);
// Cancella il soggetto con i suoi beneficiari, il suo storico e i suoi documenti, tutto o
// niente.
// Il contatore degli identificativi resta.
void EliminaSoggetto(Connessione& c, const QString& ocod);
