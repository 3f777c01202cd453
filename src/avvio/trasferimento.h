#pragma once

#include "dati/improntatabella.h"

#include <QList>
#include <QPair>
#include <QString>
#include <functional>

class CartellaProgramma;

// Il passaggio dell'archivio fra il database monoutente della cartella del programma
// (DataBase/VELTA.sqlite) e il server dell'origine dati VELTA, con l'utente e la password
// della configurazione: ogni tabella del programma, riga per riga, con i suoi valori.
enum class Verso {
    Server, // dal file al server
    File    // dal server a un file nuovo
};

// Una tabella dopo la copia: righe e impronta dell'origine e della destinazione.
struct TabellaTrasferita {
    QString nome;
    ImprontaTabella origine, destinazione;
};

struct EsitoTrasferimento {
    QString origine, destinazione; // dette per l'utente
    QList<TabellaTrasferita> tabelle;
    QString sostituito; // l'archivio che la destinazione aveva ed è stato sostituito
    qint64 Righe() const;
};

// A che punto è la copia: la tabella, le sue righe copiate e in tutto, e le righe di tutto
// l'archivio copiate e in tutto.
struct AvanzamentoTrasferimento {
    QString tabella;
    qint64 copiate = 0, righeTabella = 0, fatte = 0, totale = 0;
};
using Avanzamento = std::function<void(const AvanzamentoTrasferimento&)>;

// Quel che il trasferimento troverebbe, senza cambiare nulla: per la conferma della finestra.
struct EsameTrasferimento {
    QString origine, destinazione;
    QList<QPair<QString, qint64>> righe; // le righe di ogni tabella dell'origine
    // L'archivio che la destinazione ha già e il trasferimento sostituirebbe ("2 soggetti
    // obbligati, 120 beneficiari"); vuoto se nulla.
    QString presente;
};
EsameTrasferimento EsaminaTrasferimento(const CartellaProgramma& cartella, Verso verso);

// Copia l'archivio. Verso il server: crea le tabelle che mancano (come crea-database),
// rifiuta un server che ha già un archivio (soggetti, beneficiari, storico, comunicazioni,
// contatori) se sostituisci è falso, altrimenti lo sostituisce; tutto in una transazione.
// Verso il file: rifiuta un file esistente se sostituisci è falso; scrive un file provvisorio
// nella cartella DataBase che prende il nome VELTA.sqlite solo quando è completo.
// Dopo la copia ogni tabella deve avere nella destinazione le stesse righe dell'origine
// (righe e impronta): altrimenti nulla cambia. A ogni errore (ErroreVelta) la destinazione
// resta com'era.
EsitoTrasferimento Trasferisci(const CartellaProgramma& cartella, Verso verso, bool sostituisci,
                               const Avanzamento& avanzamento = {});

// TipoDb=S nella configurazione della cartella, ogni altra riga com'era: dal prossimo avvio
// il programma lavora sul server.
void AttivaServer(const CartellaProgramma& cartella);
