#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <QVariant>

class RecordSet;

// I valori di una riga di DANA che entrano nel file della comunicazione.
struct Beneficiario {
    int APROG = 0;
    QString ACF, ASTATO, ACOG, ANOME, CONOME;
    QVariant ANASD; // Null o QDate
    QString ANASCOM, ANASSTA, TIPOSOG;
    int COI = 0, TRC = 0;
    QString CFBEN;
    QString ATP1, A1VIA, A1CITTA, A1CAP, A1STATO;
    QString ATP2, A2VIA, A2CITTA, A2CAP, A2STATO, A2PRO, A2LIBERO;
    QString DCTIPO;
    double DCIMPO = 0;
    QString DCVAL, DCANNO, DCMESE, DCGIO, IDCREDITO;
    QString ADACOT, IDREC;

    static Beneficiario DaRecordSet(const RecordSet& rs);
    // Da una riga di DANA letta altrove: la posizione di ogni campo (nome in maiuscolo)
    // e i valori.
    static Beneficiario DaValori(const QHash<QString, int>& posizioni, const QVariantList& valori);
    static QHash<QString, int> Posizioni(const QStringList& nomi);
};
