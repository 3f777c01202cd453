#pragma once

#include "dati/querylista.h"

#include <QString>
#include <QVariant>

class Connessione;
class ModelloLista;

// Legge nel modello le righe della query, senza ordinarle, tenendo solo quelle che
// contengono il testo cercato (tutte se è vuoto); dice se la query non ha dato record.
// Gli errori arrivano al chiamante.
bool CaricaModello(Connessione& c, const QueryLista& query, const QString& testoRicerca,
                   ModelloLista* modello);
// Le colonne che la lista non mostra: le chiavi e i segni delle icone.
bool ColonnaNascosta(const QString& titolo);
// Se la riga (valori grezzi dei campi) contiene il testo cercato in un suo campo.
bool FiltraRiga(const QString& testoRicerca, const QVariantList& valori);
Qt::Alignment AllineaColonna(int codiceTipo);
QString FormattaValore(const QVariant& valore, int codiceTipo);
