#pragma once

#include "dati/schema.h"
#include "regole/schedabeneficiario.h"

#include <QList>
#include <QString>
#include <QStringList>

// Le colonne di DANA (lo storico DSTO ha le stesse nello stesso ordine) descritte una volta:
// nome, tipo e larghezza dallo schema; il posto nella riga, che è anche quello nel file di
// backup; la casella della finestra che la mostra; il testo della scheda che la porta; il
// posto fra le colonne del file CSV che si importa e si esporta.
struct ColonnaBeneficiario {
    Colonna colonna;
    // Lo stesso nome come costante del programma, per chi legge le colonne per nome; solo
    // per quelle che la scheda mostra.
    const char* chiave = nullptr;
    int posizione = 0; // nella tabella, nelle righe lette con SELECT * e nel backup
    QString casella;   // il nome della casella della finestra ("vACF"); vuoto se non ce l'ha
    QString SchedaBeneficiario::*testo = nullptr; // il testo della scheda che la mostra
    bool scrittaDallUtente = false;               // la casella è un testo che l'utente scrive
    int importazione = -1; // posto fra le colonne del CSV; -1 se non si importa

    const QString& nome() const { return colonna.nome; }
    // Un testo che la scheda porta così com'è, senza conversioni (non data, non importo).
    bool TestoComE() const { return testo && colonna.tipo == TipoColonna::Testo; }
};

namespace ColonneBeneficiario {

// Tutte, nell'ordine della tabella.
const QList<ColonnaBeneficiario>& Tutte();
// Quella con quel nome (senza riguardo a maiuscole); nessuna se non è una colonna di DANA.
const ColonnaBeneficiario* Trova(const QString& nome);
// Il posto della colonna nella riga; -1 se non c'è.
int Posizione(const QString& nome);
// Quelle che la scheda mostra, nell'ordine della scheda.
const QList<const ColonnaBeneficiario*>& DellaScheda();
// Le colonne del CSV, nell'ordine della riga dei titoli.
const QList<const ColonnaBeneficiario*>& Importabili();
const QStringList& NomiImportabili();
// La colonna mostrata da quella casella della finestra ("vACOG" → "ACOG", "TCD" → "ADACOD");
// la casella stessa se non ne mostra una.
QString ColonnaDellaCasella(const QString& casella);

} // namespace ColonneBeneficiario
