/*
 * Opens the two pickers behind an entry field: a table search that puts a code in a line edit and
 * its description in the tooltip, and a calendar that puts a dd/MM/yyyy date there. PreparaRicerca
 * turns a table type into a window title and a query with the type bound as its parameter. Ricerca
 * loads the list inside AzioneProtetta before exec, so on a database error the dialog never opens.
 */
#include "scelte/aperture.h"

#include "base/valori.h"
#include "interfaccia/confine.h"
#include "interfaccia/contestofinestre.h"
#include "scelte/fcale.h"
#include "scelte/ftab.h"

#include <QLineEdit>
#include <QMap>

RicercaInTabella PreparaRicerca(const QString& tipo) {
    // Only these three types are known; any other gets an empty title and an empty query.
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
    // A blank code counts as no choice, so closing the search leaves the field and its tooltip as
    // they were.
    if (!scelto.codice.trimmed().isEmpty()) {
        campo->setText(scelto.codice);
        campo->setToolTip(scelto.descrizione);
    }
}

void ApriCalendario(QLineEdit* campo) {
    // Si apre sulla data del campo, se è valida (una nascita è di decenni fa), altrimenti oggi.
    const std::optional<QString> scritta = AnalizzaData(campo->text());
    // With no usable date the calendar gets an invalid QDate, and FCale then opens on today; so
    // does a date outside 1500–2500.
    const QDate nelCampo =
        scritta && !scritta->isEmpty() ? QDate::fromString(*scritta, "dd/MM/yyyy") : QDate();
    FCale calendario(campo->window(), QDate::currentDate(), nelCampo);
    calendario.exec();
    if (!calendario.DataScelta.isEmpty())
        campo->setText(calendario.DataScelta);
}
