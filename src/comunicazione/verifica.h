#pragma once

#include "regole/regolefile.h"

#include <QHash>
#include <QIODevice>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class Connessione;

// Un errore trovato nel file della comunicazione: record (da 1), posizioni da-a (da 1,
// estremi compresi), nome del campo, motivo e testo trovato.
struct ErroreVerifica {
    qint64 record = 0;
    int da = 0, a = 0;
    QString campo;
    QString motivo;
    QString testo;
};

// Gli identificativi già comunicati da un soggetto: righe dello storico e intervalli del
// registro delle comunicazioni.
struct IdentificativiNoti {
    // Gli identificativi dati da una comunicazione registrata.
    struct Registrata {
        int id = 0;
        QString anno;
        int primo = 0, ultimo = 0;
        QString sha256;
        bool inviata = false;  // completata o in corso: il file è partito o sta per partire
        bool scartata = false; // i suoi identificativi non sono arrivati all'Agenzia
        bool Comprende(const QString& a, int numero) const {
            return a == anno && numero >= primo && numero <= ultimo;
        }
    };
    QString ocod;
    QSet<QString> storico;
    QList<Registrata> registrate;
    bool Contiene(const QString& identificativo) const;
    // La voce del registro di un file: quella con la sua impronta, altrimenti quella dello
    // stesso anno che ne comprende tutti i numeri (un file cambiato dopo); 0 se nessuna.
    int Propria(const QString& impronta, const QStringList& identificativi) const;
    // La comunicazione registrata, diversa da propria, che ha già dato l'identificativo; 0 se
    // nessuna.
    int GiaDato(const QString& identificativo, int propria) const;
};

struct OpzioniVerifica {
    std::optional<TabelleCodici> tabelle;
    // Per gli identificativi delle correzioni e per quelli già dati da altre comunicazioni.
    std::optional<IdentificativiNoti> noti;
    QString impronta; // lo SHA-256 del file: la sua voce del registro non conta come un'altra
    // Chiamata per ogni record letto (testo decodificato, caratteri non ammessi come spazi),
    // per chi ne vuole i campi senza rileggere il file.
    std::function<void(qint64 numero, const QString& record)> ogniRecord;
};

struct EsitoVerifica {
    QList<ErroreVerifica> errori;
    qint64 record = 0;
    QMap<QString, qint64> recordPerTipo; // "0", "1", "2", "9" e i tipi sconosciuti
    QMap<QString, long double> totali;   // importi per valuta
    bool Pulito() const { return errori.isEmpty(); }
};

IdentificativiNoti LeggiIdentificativiNoti(Connessione& c, const QString& ocod);

// Legge il file record per record e ne controlla forma, ordine e campi.
EsitoVerifica VerificaComunicazione(QIODevice& file, const OpzioniVerifica& opzioni = {});

// Gli errori che il controllo trova nel contenuto, con le tabelle dei codici: quanti e
// l'elenco dei primi 50, uno per riga.
struct ErroriTrovati {
    qsizetype quanti = 0;
    QString elenco;
};
ErroriTrovati ErroriDelContenuto(QIODevice& contenuto, const TabelleCodici& tabelle);

// "record N, posizioni A-B, campo: motivo («testo»)"
QString TestoErrore(const ErroreVerifica& errore);
// Record per tipo e importi per valuta, una voce per riga.
QStringList Riepilogo(const EsitoVerifica& esito);
