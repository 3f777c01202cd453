/*
 * Opens small helper dialogs for a line edit. PreparaRicerca puts a table query into the shared
 * Liste() state, FTAB runs it, and Ricerca reads the chosen code and description back from
 * Liste().ValoriLetti. ApriCalendario copies the chosen date.
 */
#include "pickers/aperture.h"

#include "common/lista.h"
#include "data/errore.h"
#include "pickers/fcale.h"
#include "pickers/ftab.h"

#include <QLineEdit>
#include <QMap>

QString PreparaRicerca(const QString& tipo) {
    static const QMap<QString, QString> titoli{{"STA", " Tabella Stati (Tutto il Mondo)"},
                                               {"SEU", " Tabella Stati (Unione Europea)"},
                                               {"VAL", " Tabella Valute "}};
    // Any other type returns an empty title and leaves SqlLista untouched.
    if (!titoli.contains(tipo))
        return {};
    // Only a key found in titoli reaches the query text.
    Liste().SqlLista = "SELECT COD as Codice, DES as Descrizione FROM DTAB where TIPO='" + tipo +
                       "' ORDER BY DES ";
    Liste().ParametriLista.clear();
    return titoli.value(tipo);
}

void Ricerca(QLineEdit* campo, const QString& tipo) {
    try {
        const QString titolo = PreparaRicerca(tipo);
        FTAB ricerca(campo->window());
        ricerca.vtabella->setText(titolo);
        ricerca.Apri();
        const QStringList& letti = Liste().ValoriLetti;
        // A first value that is missing or blank counts as no choice; value(1) yields an empty
        // tooltip when no description was read.
        if (!letti.isEmpty() && !letti.at(0).trimmed().isEmpty()) {
            campo->setText(letti.at(0));
            campo->setToolTip(letti.value(1));
        }
    } catch (const ErroreVelta&) {
        // La ricerca è un aiuto: un errore lascia il campo com'era.
    }
}

void ApriCalendario(QLineEdit* campo) {
    FCale calendario(campo->window());
    calendario.exec();
    if (!calendario.DataScelta.isEmpty())
        campo->setText(calendario.DataScelta);
}
