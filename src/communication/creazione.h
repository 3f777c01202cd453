#pragma once

#include <QDate>
#include <QString>
#include <functional>

class Connessione;

struct RichiestaComunicazione {
    QString ocod;
    QString anno;       // anno di riferimento, quattro cifre
    QString percorso;   // il file da scrivere (sovrascritto se esiste)
    QString fileLog;    // VELTALOG.txt della cartella del programma
    bool debug = false; // traccia nel registro
    QDate oggi = QDate::currentDate();
};

struct EsitoComunicazione {
    bool soggettoTrovato = true;
    int beneficiari = 0; // record di beneficiari scritti
};

// Chiamata dopo ogni record di beneficiario: quanti fatti su quanti.
using Avanzamento = std::function<void(int fatti, int totale)>;

// Le righe che la comunicazione prende (segnate e senza errori) e quelle segnate ma con errori.
int ContaDaComunicare(Connessione& c, const QString& ocod);
int ContaEsclusePerErrori(Connessione& c, const QString& ocod);
// "CDR" + codice + "_" + anno + ".TXT"
QString NomeFileProposto(const QString& ocod, const QString& anno);

// Scrive il file della comunicazione e porta avanti le righe: identificativo, anno,
// ADACO "0", copia nello storico, contatore. Tutto o niente: il database cambia in una
// transazione e il file arriva al suo posto solo dopo la conferma; a ogni errore il
// database resta com'era e al posto del file non c'è nulla (ErroreVelta).
EsitoComunicazione CreaComunicazione(Connessione& c, const RichiestaComunicazione& richiesta,
                                     const Avanzamento& avanzamento = {});
