#pragma once

#include "beneficiari/archivi.h"
#include "beneficiari/esportazione.h"

#include <QList>
#include <QString>

class Connessione;
class ModelloLista;

// Le chiavi dei beneficiari di un elenco, nell'ordine in cui si vedono.
QList<ChiaveBeneficiario> ChiaviDellElenco(const ModelloLista& modello);

// L'elenco di un archivio del soggetto come lo mostra la finestra senza filtro.
void CaricaElenco(Connessione& c, Archivio archivio, const QString& ocod, ModelloLista* modello);
