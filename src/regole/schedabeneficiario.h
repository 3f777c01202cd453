#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

// Il dettaglio di un beneficiario come lo mostra e lo scrive la finestra: i testi delle
// caselle e le scelte. Le scelte vuote ("") vogliono dire "nessuna".
struct SchedaBeneficiario {
    int APROG = 0;
    QString ACF, ASTATO, ACOG, ANOME;
    QString ANASD; // gg/mm/aaaa, o vuota
    QString ANASCOM, ANASSTA;
    bool COI = false, TRC = false;
    QString TIPOSOG; // "1" beneficiario effettivo, "0" entità residuale
    QString CFBEN, DCANNO, DCMESE, DCGIO;
    QString DCIMPO; // come si legge nella casella: 1.500,00
    QString DCVAL;
    QString DCTIPO; // "1", "2", "3"; vuoto: la colonna resta com'è
    QString ATP1;   // "0", "1", "2"; vuoto: la colonna resta com'è
    QString A1VIA, A1CITTA, A1CAP, A1STATO;
    QString ATP2; // "0", "1", "2" o vuoto
    QString A2VIA, A2CITTA, A2CAP, A2STATO, A2PRO, A2LIBERO, IDCREDITO;
    bool ADACO = false;
    QString ADACOD; // il tipo della prossima comunicazione, come lo mostra la finestra
    QString IDREC;
    QString UCANNO; // solo nello storico
};

// La scheda dai valori di una riga di DANA o DSTO, letti per nome di colonna.
SchedaBeneficiario SchedaDaColonne(const std::function<QVariant(const char*)>& colonna);

// Ogni testo della scheda che l'utente scrive (per togliere spazi, mettere in maiuscolo).
void PerOgniTesto(SchedaBeneficiario& scheda, const std::function<void(QString&)>& azione);

// I testi della scheda che vanno nel file così come sono: colonna e membro.
struct TestoDellaScheda {
    const char* colonna;
    QString SchedaBeneficiario::*membro;
};
const QList<TestoDellaScheda>& TestiDellaScheda();
