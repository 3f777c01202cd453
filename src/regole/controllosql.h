#pragma once

#include <QString>
#include <QVariantList>

class Dialetto;
struct TabelleCodici;

// Il tipo con cui le righe entrerebbero nella comunicazione: secondo IDREC (prima
// comunicazione se la riga non è mai stata comunicata, correzione altrimenti) o quello scelto.
enum class TipoEntrata { SecondoIdentificativo, Prima, Correzione };

// Un pezzo di SQL con i suoi parametri, nell'ordine dei "?".
struct PezzoSql {
    QString sql;
    QVariantList parametri;
};

// Il controllo silenzioso delle righe di DANA scritto in SQL, per i comandi su molte righe:
// due espressioni che valgono 1 o 0, mai Null. sicuraBuona vale 1 solo per righe che il
// controllo riga per riga fa passare, sicuraSbagliata solo per righe che non fa passare; le
// righe per cui valgono 0 entrambe (un codice fiscale che potrebbe essere italiano, un valore
// conservato di un tipo strano, una data fuori dall'uso) si giudicano riga per riga, con le
// regole di controllo.h, che restano quelle che decidono.
struct ControlloInSql {
    PezzoSql sicuraBuona;
    PezzoSql sicuraSbagliata;
};
ControlloInSql ControlloSilenziosoSql(const Dialetto& d, const TabelleCodici& tabelle,
                                      TipoEntrata tipo);

// Vale 1 per le righe il cui numero progressivo non si può scrivere (mancante, non intero,
// fuori dall'intervallo): sicuraSbagliata lo comprende. Le righe con 0 hanno un numero intero
// con cui ritrovarle.
QString ProgressivoNonScrivibileSql();

// Il tipo della riga come lo scrive "Seleziona" (ADACOT "1"/"2") e il suo testo (ADACOD),
// secondo IDREC.
PezzoSql TipoSecondoIdentificativoSql();
PezzoSql TestoSecondoIdentificativoSql();
