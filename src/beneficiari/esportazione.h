#pragma once

#include "beneficiari/archivi.h"

#include <QList>
#include <QString>
#include <functional>

class Connessione;

// Un beneficiario di un elenco: il numero progressivo e, nello storico, l'anno.
struct ChiaveBeneficiario {
    int aprog = 0;
    QString anno;
};

using AvanzamentoEsportazione = std::function<void(qint64 fatte, qint64 totale)>;

// Scrive i beneficiari delle chiavi, in quell'ordine, in un file CSV che "Importa
// beneficiari" rilegge: le colonne importabili, separatore ";", UTF-8 con il segno iniziale
// (un foglio di calcolo lo apre con gli accenti giusti), righe chiuse da CR LF, date
// gg/mm/aaaa, importi 1.500,00, caselle 0 o 1. Il file è scritto tutto o niente; una chiave
// che l'archivio non ha più si salta. Restituisce le righe scritte.
int EsportaBeneficiariCsv(Connessione& c, const QString& ocod, Archivio archivio,
                          const QList<ChiaveBeneficiario>& chiavi, const QString& percorso,
                          const AvanzamentoEsportazione& avanzamento = {});
