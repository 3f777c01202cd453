#pragma once

#include "beneficiari/beneficiari.h"

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class Connessione;

// L'importazione dei beneficiari di un soggetto da un file CSV come lo salva un foglio di
// calcolo: separatore ";" o "," (dalla riga dei titoli), campi fra virgolette con le
// virgolette raddoppiate, UTF-8 (con o senza segno iniziale) o Windows-1252, righe chiuse da
// CR LF o LF. La prima riga nomina le colonne di DANA che l'utente scrive, in qualunque
// ordine e senza badare alle maiuscole; le colonne assenti restano vuote.

// Le colonne che il file può avere, nell'ordine della documentazione.
const QStringList& ColonneImportabili();

struct OpzioniImportazione {
    bool includi = false;    // ogni riga passa dalla regola di "Seleziona"
    bool ancheDoppi = false; // importa anche le righe che l'archivio ha già
};

// Il file letto e controllato tutto, prima di scrivere qualcosa.
struct EsameImportazione {
    enum class Esito { Valido, Illeggibile, Difettoso };
    Esito esito = Esito::Illeggibile;
    QString codifica; // "UTF-8" o "Windows-1252"
    QChar separatore;
    QStringList colonne; // i titoli letti, in maiuscolo
    int righe = 0;       // righe di dati
    // "riga N, colonna X: motivo", al più ProblemiMostrati; problemiTotali li conta tutti.
    QStringList problemi;
    int problemiTotali = 0;
    // Le prime righe come saranno scritte (testi in maiuscolo, date e importi riscritti).
    QList<SchedaBeneficiario> anteprima;
    QList<int> righeAnteprima; // il numero della riga del file di ciascuna
    // Righe che l'archivio del soggetto ha già (stessi ACF, ACOG, ANOME, DCANNO, DCMESE,
    // DCGIO, DCVAL e DCIMPO), e i numeri delle prime.
    int doppie = 0;
    QList<int> primeDoppie;

    static constexpr int ProblemiMostrati = 100;
    static constexpr int RigheAnteprima = 20;
    bool Valido() const { return esito == Esito::Valido; }
    // I problemi (o il motivo per cui il file non si legge) da mostrare all'utente.
    QString Messaggio() const;
    // Le righe doppie da mostrare all'utente; vuoto se non ce ne sono.
    QString MessaggioDoppie() const;
};

struct EsitoImportazione {
    int importate = 0;
    int incluse = 0;   // con includi: nella prossima comunicazione
    int segnalate = 0; // con includi: AERR "1", non passano il controllo silenzioso
    int primo = 0, ultimo = 0; // numeri progressivi dati
};

// Righe lette su righe totali (stimate dai byte), per la barra di avanzamento.
using AvanzamentoImportazione = std::function<void(qint64 fatti, qint64 totale)>;

// Legge e controlla tutto il file; non scrive nulla.
EsameImportazione EsaminaImportazione(Connessione& c, const QString& ocod, const QString& percorso,
                                      const AvanzamentoImportazione& avanzamento = {});

// Controlla il file (ErroreVelta con i problemi, o con le righe doppie senza ancheDoppi) e
// poi, in una transazione, aggiunge una riga di DANA per riga del file con numeri
// progressivi nuovi (sopra DANA e storico), ADACO "0", AERR "0", tipo e IDREC vuoti; con
// includi ogni riga entra come "Prima Comunicazione" se passa il controllo silenzioso,
// altrimenti prende AERR "1". Dopo un errore l'archivio è com'era.
EsitoImportazione ImportaBeneficiari(Connessione& c, const QString& ocod, const QString& percorso,
                                     const OpzioniImportazione& opzioni,
                                     const AvanzamentoImportazione& avanzamento = {});
