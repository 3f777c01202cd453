#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <functional>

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
    // Da una riga di DANA letta altrove: le posizioni dei campi, calcolate una volta per
    // tutte le righe dai nomi delle colonne, e i valori.
    static QList<int> Posizioni(const QStringList& nomi);
    static Beneficiario DaValori(const QList<int>& posizioni, const QVariantList& valori);
};
