#include "scelte/aperture.h"

#include "interfaccia/confine.h"
#include "interfaccia/contestofinestre.h"
#include "scelte/fcale.h"
#include "scelte/ftab.h"

#include <QLineEdit>
#include <QMap>

RicercaInTabella PreparaRicerca(const QString& tipo) {
    static const QMap<QString, QString> titoli{{"STA", " Tabella Stati (Tutto il Mondo)"},
                                               {"SEU", " Tabella Stati (Unione Europea)"},
                                               {"VAL", " Tabella Valute "}};
    if (!titoli.contains(tipo))
        return {};
    return {
        titoli.value(tipo),
        {"SELECT COD as Codice, DES as Descrizione FROM DTAB where TIPO=? ORDER BY DES ", {tipo}}};
}

void Ricerca(ContestoFinestre& ctx, QLineEdit* campo, const QString& tipo) {
    FTAB ricerca(ctx, campo->window());
    const RicercaInTabella tabella = PreparaRicerca(tipo);
    ricerca.MostraTabella(tabella.titolo);
    ricerca.ImpostaQuery(tabella.query);
    if (!AzioneProtetta(ctx, campo->window(), "Impossibile aprire la ricerca nella tabella.",
                        [&] { ricerca.Lista(); }))
        return;
    ricerca.exec();
    const FTAB::Codice& scelto = ricerca.Scelta();
    if (!scelto.codice.trimmed().isEmpty()) {
        campo->setText(scelto.codice);
        campo->setToolTip(scelto.descrizione);
    }
}

void ApriCalendario(QLineEdit* campo) {
    FCale calendario(campo->window());
    calendario.exec();
    if (!calendario.DataScelta.isEmpty())
        campo->setText(calendario.DataScelta);
}
