#pragma once

#include "avvio/aggiornastruttura.h"
#include "avvio/cartellaprogramma.h"
#include "avvio/configurazione.h"

#include <memory>

class Connessione;
class Contesto;
struct ValoriProgramma;

// Apre la connessione che la configurazione indica: il file SQLite della cartella (con
// crea vero anche se manca) oppure l'origine dati ODBC del server.
std::unique_ptr<Connessione> ApriConnessione(const CartellaProgramma& cartella,
                                             const Configurazione& configurazione,
                                             bool crea = false);

// L'avvio senza finestre, per il programma e per velta-cli: configurazione, connessione,
// controllo delle tabelle, aggiornamento una tantum se manca il file di controllo.
// Riempie il contesto; un errore arriva come ErroreVelta con il messaggio da mostrare
// e lascia il contesto senza connessione.
// L'aggiornamento una tantum dice quanto ha fatto ad avanzamento, se dato.
// Restituisce quanto l'avvio ha fatto e l'utente deve sapere (comunicazioni interrotte
// completate, provvisori tolti).
QStringList Avvia(Contesto& contesto, const CartellaProgramma& cartella,
                  const AvanzamentoAggiornamento& avanzamento = {});

// "Versione 1.0 - Client/Server" o "Versione 1.0 - Monoutente".
QString TestoVersione(const ValoriProgramma& programma);
// "Release " con la versione e la data del rilascio.
QString TestoRelease();
