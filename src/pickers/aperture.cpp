#include "pickers/aperture.h"

#include "common/lista.h"
#include "data/errore.h"
#include "pickers/fcale.h"
#include "pickers/ftab.h"

#include <QLineEdit>

QString PreparaRicerca(const QString& tipo) {
    const QString query = "SELECT COD as Codice, DES as Descrizione FROM DTAB where TIPO='" + tipo +
                          "' ORDER BY DES ";
    if (tipo == "STA") {
        Liste().SqlLista = query;
        return " Tabella Stati (Tutto il Mondo)";
    }
    if (tipo == "SEU") {
        Liste().SqlLista = query;
        return " Tabella Stati (Unione Europea)";
    }
    if (tipo == "VAL") {
        Liste().SqlLista = query;
        return " Tabella Valute ";
    }
    return {};
}

void Ricerca(QLineEdit* campo, const QString& tipo) {
    try {
        const QString titolo = PreparaRicerca(tipo);
        FTAB ricerca(campo->window());
        ricerca.vtabella->setText(titolo);
        ricerca.Apri();
        const QStringList& letti = Liste().ValoriLetti;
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
