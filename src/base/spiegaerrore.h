#pragma once

#include <QString>

// Quando è arrivato l'errore: cambia che cosa si può dire del lavoro in corso.
enum class MomentoErrore {
    Lavoro,   // un'istruzione qualsiasi
    Apertura, // l'apertura della connessione
    Conferma, // la conferma della transazione
};

// Le cause comuni degli errori del database dette in italiano semplice. database è il
// file SQLite o il nome dell'origine dati; testo è il messaggio del database.
// Restituisce il messaggio per l'utente: la frase italiana seguita da "Messaggio del
// database:" e dalle parole del database, senza quelle che vi aggiunge il driver ODBC. Per
// una causa che non è fra quelle note la frase dice solo che l'operazione non è riuscita
// (all'apertura nemmeno quella: la dice chi apre).
QString SpiegaErroreDatabase(const QString& testo, const QString& database, bool server,
                             MomentoErrore momento = MomentoErrore::Lavoro);

// Vero se il messaggio dice che il collegamento con il server si è interrotto.
bool CollegamentoPerso(const QString& testo);

// Il messaggio di un file che non si è potuto scrivere (o leggere), con la causa in
// italiano quando si riconosce: un file al posto di una cartella, cartella o file in sola
// lettura, disco pieno.
QString SpiegaErroreFile(const QString& azione, const QString& percorso,
                         const QString& testoSistema);
