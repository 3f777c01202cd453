#pragma once

#include "dati/schema.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class Connessione;
class QSqlQuery;

// Un insieme di righe letto tutto all'apertura, scorrevole e aggiornabile.
// Le righe si aggiornano e si cancellano nella tabella della clausola FROM
// attraverso la sua chiave, con i valori letti all'apertura.
class RecordSet {
public:
    enum class Confronto { Uguale, IniziaCon };

    RecordSet() = default;
    RecordSet(Connessione& connessione, const QString& sql, QSqlQuery& query);

    bool Aperto() const { return c != nullptr; }
    void Chiudi();

    int Conteggio() const { return int(righe.size()); }
    bool Fine() const { return posizione >= righe.size(); }
    void Primo();
    void Successivo();

    int NumeroCampi() const { return int(nomi.size()); }
    QString NomeCampo(int indice) const { return nomi.at(indice); }
    int CodiceTipo(int indice) const;

    // Null è un QVariant non valido; i valori sono QString, int, double o QDate.
    QVariant Campo(const QString& nome) const { return Campo(Indice(nome)); }
    QVariant Campo(int indice) const;
    // I valori della riga corrente, nell'ordine dei campi.
    QVariantList Riga() const;
    void Imposta(const QString& nome, const QVariant& valore) { Imposta(Indice(nome), valore); }
    void Imposta(int indice, const QVariant& valore);

    void Nuovo();
    void Aggiorna();
    void Elimina();
    // Dalla riga corrente in avanti, senza riguardo a maiuscole (lettere accentate comprese);
    // resta sulla prima riga trovata o alla fine.
    bool Trova(const QString& colonna, Confronto confronto, const QString& valore);

    int Indice(const QString& nome) const; // senza riguardo a maiuscole; errore se manca

private:
    void ControllaRiga() const;
    void ControllaAggiornabile() const;
    void Inserisci();
    void AggiornaEsistente();
    QString CondizioneChiave(QVariantList& parametri) const;

    Connessione* c = nullptr;
    QString tabella;
    QStringList nomi;
    QList<TipoColonna> tipi;
    QList<QVariantList> righe;
    qsizetype posizione = 0;
    // Modifiche della riga corrente non ancora scritte.
    QVariantList modifiche;
    QList<bool> modificato;
    bool nuova = false;
    bool cancellata = false;
};
