#pragma once

#include "base/spiegaerrore.h"
#include "dati/dialetto.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>
#include <memory>

class RecordSet;
class QSqlError;
class QSqlQuery;
class UsoDelFile;

// Quanto serve per aprire un'altra connessione uguale a una aperta: un valore che si passa
// a un altro filo (ogni connessione si usa solo dal filo che l'ha aperta).
struct ParametriConnessione {
    Motore motore = Motore::SQLite;
    QString driver, database, opzioni; // come li ha ricevuti QSqlDatabase
    QString nome;                      // il file o l'origine dati, per i messaggi
    QString segreto;
    int attesaBloccoMs = 0;
};

// La connessione al database, aperta una volta sola per tutta l'esecuzione.
class Connessione {
public:
    // Quanto un'istruzione aspetta un database bloccato da altri prima di rinunciare.
    static constexpr int AttesaPredefinitaMs = 10000;

    // Il file SQLite del database monoutente; con crea falso un file mancante è un errore.
    static Connessione* ApriSqlite(const QString& percorso, bool crea = false,
                                   int attesaBloccoMs = AttesaPredefinitaMs);
    // Un'origine dati ODBC; la password non compare mai nei messaggi d'errore.
    static Connessione* ApriOdbc(const QString& dsn, const QString& utente, const QString& password,
                                 int attesaBloccoMs = AttesaPredefinitaMs);
    // La stringa che il driver ODBC riceve: VELTA;UID=utente;PWD={segreto}.
    static QString StringaOdbc(const QString& dsn, const QString& utente, const QString& password);
    // Un'altra connessione allo stesso database, con la stessa attesa dei blocchi (per un
    // lavoro su un altro filo: la si apre e la si chiude da quel filo).
    static Connessione* ApriUguale(const ParametriConnessione& parametri);
    ParametriConnessione Parametri() const;

    ~Connessione();
    Connessione(const Connessione&) = delete;
    Connessione& operator=(const Connessione&) = delete;

    const Dialetto& dialetto() const { return d; }
    QSqlDatabase& database() { return db; }

    // Una query completamente letta, posizionata sulla prima riga.
    RecordSet Apri(const QString& sql, const QVariantList& parametri = {});
    // Un'istruzione senza risultati; restituisce le righe toccate.
    int Esegui(const QString& sql, const QVariantList& parametri = {});
    // La stessa istruzione, preparata una volta, eseguita per ogni riga di valori;
    // restituisce le righe toccate in tutto.
    int EseguiPerOgniRiga(const QString& sql, const QList<QVariantList>& righe);
    // Una query pronta ed eseguita, in sola lettura in avanti, per chi legge molte righe.
    QSqlQuery Interroga(const QString& sql, const QVariantList& parametri = {});

    void Inizia();
    void Conferma();
    void Annulla() noexcept;
    bool InTransazione() const { return transazioni > 0; }

    // Sul server: se il collegamento si è interrotto (server riavviato, rete caduta) lo
    // riapre senza dire nulla; ErroreVelta se il server non risponde.
    void AssicuraCollegamento();

    bool EsisteTabella(const QString& tabella);
    bool EsisteColonna(const QString& tabella, const QString& colonna);

    // Il messaggio di un errore del database, senza la password.
    QString Messaggio(const QString& testo) const;
    // ErroreVelta con il messaggio del database spiegato in italiano, senza la password.
    [[noreturn]] void Errore(const QString& testo,
                             MomentoErrore momento = MomentoErrore::Lavoro) const;
    // Lo stesso per un errore del driver di Qt: solo le parole del database, senza la frase
    // inglese (o tradotta) che il driver vi aggiunge ("Unable to execute statement").
    [[noreturn]] void Errore(const QSqlError& errore,
                             MomentoErrore momento = MomentoErrore::Lavoro) const;
    static QString TestoDelDatabase(const QSqlError& errore);

private:
    Connessione(Motore motore, const QString& nome, const QString& database,
                const QString& password, int attesaBloccoMs);
    void Apri();
    void Prepara(QSqlQuery& query, const QString& sql, const QVariantList& parametri);

    Dialetto d;
    QString nomeConnessione;
    QString nomeDatabase; // il file o l'origine dati, per i messaggi
    QString segreto;
    int attesaBlocco;
    QSqlDatabase db;
    int transazioni = 0;
    // Sul file SQLite: il file è in uso finché la connessione è aperta.
    std::unique_ptr<UsoDelFile> uso;
};

// Una transazione che si annulla da sola se non viene confermata.
class Transazione {
public:
    explicit Transazione(Connessione& connessione) : c(connessione) { c.Inizia(); }
    ~Transazione() {
        if (!confermata)
            c.Annulla();
    }
    void Conferma() {
        c.Conferma();
        confermata = true;
    }

private:
    Connessione& c;
    bool confermata = false;
};
