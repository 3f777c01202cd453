#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

// I valori di una riga di DANA come li dà il motore, prima di ogni conversione: una data,
// un numero o una casella possono venire da un'importazione, da un backup vecchio o da un
// altro programma, e la scheda del beneficiario non li vede come sono.

struct ProblemaCampo {
    QString campo; // il nome della colonna
    QString problema;
};

// Il valore grezzo di una colonna, letto per nome.
using ColonnaGrezza = std::function<QVariant(const char* colonna)>;

// Numero progressivo, data di nascita, importo e caselle: i problemi che il file avrebbe.
// tipoImporto: su SQLite il tipo con cui è conservato l'importo ("text", "blob"…).
QList<ProblemaCampo> ProblemiValoriConservati(const ColonnaGrezza& colonna,
                                              const QString& tipoImporto = {});

// Problemi di singoli valori, anche per il soggetto obbligato; vuoto se va bene.
QString ProblemaData(const QVariant& valore, const QString& cosa);
QString ProblemaCasella(const QVariant& valore);

// Un testo nei messaggi: i caratteri di controllo come "?", al più 40 caratteri.
QString Visibile(const QString& testo);
// Lo stesso fra virgolette.
QString Citato(const QString& testo);
// Un valore qualunque nei messaggi.
QString Leggibile(const QVariant& valore);
// Il numero intero conservato, se lo è davvero: falso per Null, testi che non sono numeri e
// numeri con decimali.
bool Intero(const QVariant& valore, qint64* numero);
