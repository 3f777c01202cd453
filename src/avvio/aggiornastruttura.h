#pragma once

#include <QString>
#include <functional>

class Connessione;

// Quanto dell'aggiornamento è fatto: passi fatti su passi, e che cosa si aggiorna ora.
using AvanzamentoAggiornamento =
    std::function<void(int fatti, int totale, const QString& archivio)>;

// Aggiunge a DANA e DSTO le colonne DCANNO, DCMESE e DCGIO e le riempie dalla vecchia
// data di pagamento DCDATA. Tutto in una transazione; le colonne che esistono già
// vengono saltate. Le date si copiano solo nella tabella a cui questa esecuzione ha
// aggiunto almeno una colonna: dove le colonne c'erano già, le date di pagamento sono
// quelle scritte dagli utenti e restano come sono.
// Su un archivio grande dura qualche secondo: avanzamento, se dato, lo dice prima di ogni
// tabella e alla fine.
void AggiornaStruttura(Connessione& connessione, const AvanzamentoAggiornamento& avanzamento = {});
