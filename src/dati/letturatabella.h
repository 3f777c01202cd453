#pragma once

#include "dati/schema.h"

#include <QByteArrayView>
#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>

class Connessione;
class IstruzioneSqlite;
class Lettore;
class QSqlQuery;

// Le colonne della tabella nell'ordine dello schema: "SELECT … FROM tabella".
QString SelezioneDellaTabella(const Tabella& tabella);
// Una riga detta per un messaggio: la chiave con il valore di ogni sua colonna (valore dà il
// valore della colonna numero i), o il numero della riga se la tabella non ha chiave o non
// c'è valore.
QString DescrizioneRiga(const Tabella& tabella, qint64 numero,
                        const std::function<QVariant(int colonna)>& valore);
// I messaggi di una lettura che si ferma: un valore che non è del tipo della sua colonna, un
// testo più lungo della sua colonna (caratteri contati come li conta il server).
QString MessaggioValoreIlleggibile(const Tabella& tabella, const QString& riga, int colonna,
                                   const QVariant& letto, const QString& cosa);
QString MessaggioTestoTroppoLungo(const Tabella& tabella, const QString& riga, int colonna,
                                  qsizetype caratteri);
// I caratteri di un testo UTF-8 valido come li conta il server: i byte che non ne continuano
// uno (un carattere fuori dal piano di base è uno solo).
qsizetype CaratteriUtf8(QByteArrayView utf8);

// Un cursore sul server, dichiarato sulla connessione (che deve avere una transazione aperta)
// e chiuso alla fine; un cursore di una transazione già fallita si chiude con l'annullamento.
class CursoreServer {
public:
    CursoreServer(Connessione& connessione, const QString& sql, const QVariantList& parametri);
    ~CursoreServer();
    CursoreServer(const CursoreServer&) = delete;
    CursoreServer& operator=(const CursoreServer&) = delete;
    const QString& Nome() const { return nome; }

private:
    Connessione& c;
    const QString nome;
};

// Tutte le righe di una tabella, colonne nell'ordine dello schema, lette in avanti senza
// tenerle in memoria, con i valori nella forma comune ai due motori (QString, int, double,
// QDate, QByteArray; Null = QVariant non valido). Su SQLite con il Lettore; sul server con un
// cursore letto a blocchi (il driver ODBC terrebbe in memoria tutto il risultato di una query), che
// vuole una transazione aperta.
// Un valore che non si lascia leggere nel tipo della sua colonna così com'è (un testo in una
// colonna di numeri o di date, un numero che non sta in un intero) è un ErroreVelta che dice
// tabella, riga e colonna: chi copia un archivio non deve perdere nulla in silenzio.
class LetturaTabella {
public:
    // Con una condizione, solo le righe che la soddisfano (i valori in parametri).
    LetturaTabella(Connessione& connessione, const Tabella& tabella, const QString& condizione = {},
                   const QVariantList& parametri = {});
    ~LetturaTabella();
    LetturaTabella(const LetturaTabella&) = delete;
    LetturaTabella& operator=(const LetturaTabella&) = delete;

    bool Avanti();
    const QVariantList& Riga() const;
    // Su SQLite (tabelle senza byte) l'istruzione che legge, per chi prende i valori della riga
    // corrente senza QVariant; altrimenti null.
    const IstruzioneSqlite* Istruzione() const;
    // La riga corrente detta per un messaggio: la chiave, o il numero se la tabella non ne ha.
    QString DescriviRiga() const;

private:
    bool AvantiConQuery();
    QVariant Valore(int colonna) const;
    QVariant Converti(const QVariant& letto, int colonna) const;
    [[noreturn]] void Illeggibile(const QVariant& letto, int colonna, const QString& cosa) const;

    Connessione& c;
    const Tabella& t;
    QString sql;
    std::unique_ptr<CursoreServer> cursore; // sul server
    std::unique_ptr<Lettore> lettore;
    // Le tabelle con byte (i contenuti dei file, a pezzi di un mega) passano per il driver di
    // Qt, poche righe per volta: il Lettore legge solo testi, numeri e date.
    std::unique_ptr<QSqlQuery> query;
    bool conByte = false;
    int righePerBlocco;
    int righeDelBlocco = 0;
    // Dal Lettore la riga si converte solo quando qualcuno la chiede.
    mutable QVariantList riga;
    mutable bool daConvertire = false;
    qint64 numero = 0;
};
