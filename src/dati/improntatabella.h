#pragma once

#include "dati/schema.h"
#include "dati/sqlitediretto.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QString>
#include <QVariantList>
#include <future>
#include <string>
#include <vector>

class Connessione;

// Il contenuto di una tabella riassunto in due numeri, calcolati allo stesso modo sui due
// motori: le righe e la somma delle impronte delle righe. L'impronta di una riga è l'MD5 di
// un testo che scrive ogni valore nella sua forma esatta (un testo con la sua lunghezza in
// byte UTF-8, un intero con le sue cifre, un doppio con i suoi otto byte, una data come
// AAAA-MM-GG, Null come N); dell'MD5 contano i primi otto byte, letti come intero con segno.
// La somma non dipende dall'ordine delle righe. Serve a dire che due tabelle su motori
// diversi hanno le stesse righe con gli stessi valori, non a proteggere da chi le altera.
struct ImprontaTabella {
    qint64 righe = 0;
    QString somma = QStringLiteral("0"); // in cifre decimali, può superare 64 bit

    bool operator==(const ImprontaTabella& altra) const {
        return righe == altra.righe && somma == altra.somma;
    }
    bool operator!=(const ImprontaTabella& altra) const { return !(*this == altra); }
};

// L'impronta calcolata dal programma, riga per riga, sui valori nella forma comune ai due
// motori (QString, int, double, QDate; Null = QVariant non valido), nell'ordine delle colonne.
class CalcoloImpronta {
public:
    explicit CalcoloImpronta(const Tabella& tabella);
    void Aggiungi(const QVariantList& riga);
    // La riga corrente di un'istruzione SQLite presa dai suoi valori così come sono, quando
    // sono tutti semplici (Null, testi UTF-8 validi, numeri e date ISO nel tipo della colonna): la
    // stessa impronta che darebbe la riga convertita. Falso, senza aggiungere nulla, altrimenti.
    bool AggiungiGrezza(const IstruzioneSqlite& istruzione);
    // Lo stesso dai valori della riga già presi.
    bool AggiungiGrezza(const std::vector<IstruzioneSqlite::ValoreGrezzo>& valori);
    ImprontaTabella Risultato() const;

private:
    bool ValoreGrezzo(const IstruzioneSqlite::ValoreGrezzo& valore, TipoColonna tipo);
    void ChiudiRiga();

    QList<TipoColonna> tipi;
    std::string testo; // la riga in forma esatta, riusato da una riga all'altra
    std::vector<IstruzioneSqlite::ValoreGrezzo> valori; // riusati anche loro
    QCryptographicHash md5;
    qint64 righe = 0;
    __int128 somma = 0;
};

// L'impronta di una tabella intera: sul server la calcola il server stesso con una query, su
// SQLite il programma leggendo le righe. Sul server va chiamata dentro la transazione che ha
// scritto o letto le righe.
ImprontaTabella ImprontaDi(Connessione& c, const Tabella& tabella);
// L'impronta di una tabella SQLite che si riempie a blocchi, vuota all'inizio: ogni blocco si
// rilegge appena scritto, mentre il programma aspetta il successivo. Un blocco sono le righe
// fra due rowid; se fra i due ce ne sono altre (la chiave è il rowid e i blocchi si mescolano),
// alla fine la tabella si rilegge tutta. Alla fine la tabella deve avere solo le righe dei
// blocchi.
class ImprontaABlocchi {
public:
    ImprontaABlocchi(Connessione& c, const Tabella& tabella);
    void Blocco(qint64 primoRowid, qint64 ultimoRowid, qint64 righe);
    ImprontaTabella Risultato();

private:
    Connessione& c;
    const Tabella& t;
    CalcoloImpronta calcolo;
    qint64 scritte = 0;
    bool aBlocchi = true;
};

// Sul server, l'impronta calcolata su un altro filo mentre il programma fa altro; la connessione
// non va usata finché non è pronta.
std::future<ImprontaTabella> ImprontaDelServerInParallelo(Connessione& c, const Tabella& tabella);
