#include "common/elencocomuni.h"

#include "data/connessione.h"
#include "data/programma.h"
#include "data/recordset.h"

namespace {
RecordSet comuni;
bool caricati = false;
} // namespace

RecordSet& RsComuni() {
    return comuni;
}

bool ComuniCaricati() {
    return caricati;
}

void CaricaComuni() {
    comuni = Db().Apri("SELECT * From T_COMUNI ORDER BY T_COMUNI.COMUNE");
    caricati = true;
}

void ChiudiComuni() {
    comuni.Chiudi();
    caricati = false;
}
