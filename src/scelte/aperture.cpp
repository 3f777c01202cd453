#include "scelte/aperture.h"

#include "interfaccia/confine.h"
#include "interfaccia/contestofinestre.h"
#include "scelte/fcale.h"
#include "scelte/ftab.h"

#include <QLineEdit>
#include <QMap>

QString PreparaRicerca(ContestoFinestre& ctx, const QString& tipo) {
    static const QMap<QString, QString> titoli{{"STA", " Tabella Stati (Tutto il Mondo)"},
                                               {"SEU", " Tabella Stati (Unione Europea)"},
                                               {"VAL", " Tabella Valute "}};
    if (!titoli.contains(tipo))
        return {};
    ctx.liste.SqlLista = "SELECT COD as Codice, DES as Descrizione FROM DTAB where TIPO='" + tipo +
                         "' ORDER BY DES ";
    ctx.liste.ParametriLista.clear();
    return titoli.value(tipo);
}

void Ricerca(ContestoFinestre& ctx, QLineEdit* campo, const QString& tipo) {
    FTAB ricerca(ctx, campo->window());
    ricerca.MostraTabella(PreparaRicerca(ctx, tipo));
    if (!AzioneProtetta(ctx, campo->window(), "Impossibile aprire la ricerca nella tabella.",
                        [&] { ricerca.Lista(); }))
        return;
    ricerca.exec();
    const QStringList& letti = ctx.liste.ValoriLetti;
    if (!letti.isEmpty() && !letti.at(0).trimmed().isEmpty()) {
        campo->setText(letti.at(0));
        campo->setToolTip(letti.value(1));
    }
}

void ApriCalendario(QLineEdit* campo) {
    FCale calendario(campo->window());
    calendario.exec();
    if (!calendario.DataScelta.isEmpty())
        campo->setText(calendario.DataScelta);
}
