/*
 * Turns a ModelloLista into a Prospetto for printing. ColonneDaStampare picks the columns: the
 * status column only when some row has an icon, then each later column that ColonnaNascosta does
 * not flag. ProspettoLista builds the title, the header line and the footer, and a row callback
 * that reads cells from the model only when asked, which is why the model must outlive the
 * prospetto.
 */
#include "elenchi/prospettolista.h"

#include "base/formati.h"
#include "elenchi/caricamento.h"
#include "elenchi/modellolista.h"
#include "stampa/prospetto.h"

#include <QDateTime>
#include <QLocale>

namespace {

// Le icone della lista su carta: inclusa nella prossima comunicazione, con errori.
QString SegnoDellIcona(const QString& icona) {
    // "OK" prints as a check mark and "ER" as a cross; any other key prints as an empty cell.
    return icona == "OK" ? QStringLiteral("✓") : icona == "ER" ? QStringLiteral("✗") : QString();
}

} // namespace

QList<int> ColonneDaStampare(const ModelloLista& modello) {
    QList<int> colonne;
    // La colonna delle icone, se qualche riga ne ha una: inclusa o con errori.
    for (int r = 0; r < modello.rowCount(); ++r)
        if (!modello.IconaRiga(r).isEmpty()) {
            colonne << 0;
            break;
        }
    for (int c = 1; c < modello.columnCount(); ++c)
        if (!ColonnaNascosta(modello.colonna(c).titolo))
            colonne << c;
    return colonne;
}

Prospetto ProspettoLista(const ModelloLista& modello, const QString& titolo) {
    const QList<int> colonne = ColonneDaStampare(modello);
    const QLocale& italiano = Italiano();
    Prospetto p;
    p.titolo = titolo.simplified();
    const int righe = modello.rowCount();
    // For example, 1 row gives "1 riga", and 1234 rows give the count formatted by the Italiano()
    // locale followed by "righe".
    p.intestazione = {QString("%1 %2, stampato il %3")
                          .arg(italiano.toString(righe))
                          .arg(righe == 1 ? "riga" : "righe")
                          .arg(QDateTime::currentDateTime().toString("dd/MM/yyyy hh:mm"))};
    for (int c : colonne)
        p.colonne.append(
            c == 0 ? ColonnaProspetto{" ", Qt::AlignHCenter}
                   : ColonnaProspetto{modello.colonna(c).titolo, modello.colonna(c).allineamento});
    p.righe = righe;
    // The model is captured by reference and the column list by copy. The qint64 row index is
    // narrowed to int for the model calls.
    p.riga = [&modello, colonne](qint64 r) {
        QStringList celle;
        celle.reserve(colonne.size());
        for (int c : colonne)
            celle << (c == 0 ? SegnoDellIcona(modello.IconaRiga(int(r)))
                             : modello.Testo(int(r), c));
        return celle;
    };
    p.piede = "VELTA - " + p.titolo;
    return p;
}
