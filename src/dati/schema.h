#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Descrizione delle tabelle del database: colonne in ordine, tipo, larghezza e chiave.
enum class TipoColonna {
    Testo,  // testo di lunghezza variabile
    Flag,   // testo di un carattere "0"/"1"
    Data,   // data; vuota = Null
    Doppio, // numero in doppia precisione
    Intero, // numero intero
    Check,  // valore di una casella di controllo, 0 o 1
    Binario // byte qualsiasi (il contenuto di un file, a pezzi)
};

struct Colonna {
    QString nome;
    TipoColonna tipo;
    int larghezza = 0;     // per i testi
    bool aggiunta = false; // aggiunta dall'aggiornamento della struttura
};

struct Tabella {
    QString nome;
    QList<Colonna> colonne;
    QStringList chiave;
    bool chiaveUnica = true; // PRIMARY KEY; altrimenti solo un indice
    QStringList indice;      // colonne di un indice di ricerca, se serve
};

namespace Schema {

const QList<Tabella>& Tabelle();
const Tabella* TrovaTabella(const QString& nome); // senza riguardo a maiuscole
const Colonna* TrovaColonna(const QString& tabella, const QString& colonna);
// Il tipo di una colonna cercata per nome in tutte le tabelle (i nomi non hanno
// tipi diversi in tabelle diverse); falso se il nome non è una colonna.
bool TipoDi(const QString& colonna, TipoColonna* tipo, QString* nomeScritto = nullptr);

} // namespace Schema
