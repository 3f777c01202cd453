#pragma once

#include "dati/schema.h"
#include "dati/sqlitediretto.h"

#include <QList>
#include <QVariantList>
#include <memory>
#include <vector>

class Connessione;

// Righe aggiunte in gran numero a una tabella del server, con la libreria ODBC direttamente:
// un blocco di righe per istruzione, una colonna per parametro (un array di PostgreSQL scritto
// come testo e srotolato dal server), l'istruzione preparata una volta sola. Fra i modi che
// l'origine dati offre è il più rapido: le righe legate a gruppi (SQL_ATTR_PARAMSET_SIZE) il
// driver le manda una per una, VALUES con molte righe costa di più al server e oltre qualche
// migliaio di parametri il driver si perde, COPY FROM STDIN il driver non lo sa fare.
// I valori arrivano nella forma comune ai due motori (testo, numero, QDate, Null); le tabelle
// con byte non passano di qui. Un testo più lungo della sua colonna lo rifiuta il server.
//
// Con inParallelo ogni blocco pieno va al server da un altro filo mentre chi chiama prepara il
// successivo: chi lo chiede non usa la connessione (di nessun filo) fino a Completa. Quel filo
// tocca solo l'istruzione ODBC, mai gli oggetti di Qt della connessione.
class CaricamentoServer {
public:
    CaricamentoServer(Connessione& connessione, const QString& tabella,
                      const QList<Colonna>& colonne, bool inParallelo = false);
    ~CaricamentoServer();
    CaricamentoServer(const CaricamentoServer&) = delete;
    CaricamentoServer& operator=(const CaricamentoServer&) = delete;

    void Aggiungi(const QVariantList& riga);
    // Una riga di SQLite con i suoi valori così come sono; solo per le righe di valori
    // semplici, quelle che CalcoloImpronta::AggiungiGrezza accetta.
    void AggiungiGrezza(const std::vector<IstruzioneSqlite::ValoreGrezzo>& riga);
    // Scrive le righe ancora in attesa e aspetta il blocco in viaggio.
    void Completa();
    int Inserite() const;

    struct Stato;

private:
    std::unique_ptr<Stato> s;
};
