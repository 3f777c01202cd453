#include "avvio/aggiornastruttura.h"

#include "dati/connessione.h"
#include "dati/schema.h"

namespace {

void AggiornaTabella(Connessione& c, const QString& tabella) {
    bool aggiunte = false;
    for (const char* nome : {"DCANNO", "DCMESE", "DCGIO"}) {
        if (c.EsisteColonna(tabella, nome))
            continue;
        c.Esegui(c.dialetto().AggiungiColonna(tabella, *Schema::TrovaColonna(tabella, nome)));
        aggiunte = true;
    }
    if (!aggiunte)
        return;
    const Dialetto& d = c.dialetto();
    c.Esegui("UPDATE " + tabella + " SET DCANNO = " + d.AnnoDi("DCDATA") +
             ", DCMESE = " + d.MeseDi("DCDATA") + ", DCGIO = " + d.GiornoDi("DCDATA") +
             " WHERE DCDATA IS NOT NULL AND " + d.AnnoDi("DCDATA") + " IS NOT NULL");
}

} // namespace

void AggiornaStruttura(Connessione& c, const AvanzamentoAggiornamento& avanzamento) {
    auto avanza = [&](int fatti, const QString& archivio) {
        if (avanzamento)
            avanzamento(fatti, 2, archivio);
    };
    Transazione transazione(c);
    avanza(0, "beneficiari");
    AggiornaTabella(c, "DANA");
    avanza(1, "storico");
    AggiornaTabella(c, "DSTO");
    transazione.Conferma();
    avanza(2, QString());
}
