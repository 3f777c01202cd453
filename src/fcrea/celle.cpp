/*
 * Builds read-only table cells that show one text and sort by a separate key kept in Qt::UserRole,
 * and turns ISO timestamps into the day/month/year form used in the lists.
 */
#include "fcrea/celle.h"

#include "base/formati.h"

#include <QDateTime>
#include <QLocale>
#include <QStandardItem>

QStandardItem* Cella(const QString& testo, const QVariant& chiave, Qt::Alignment allineamento) {
    auto* cella = new QStandardItem(testo);
    cella->setData(chiave, Qt::UserRole);
    cella->setTextAlignment(allineamento | Qt::AlignVCenter);
    cella->setEditable(false);
    return cella;
}

QStandardItem* CellaTesto(const QString& testo) {
    // The case-folded key makes sorting ignore letter case, so "rossi" and "Rossi" sort as the
    // same word.
    return Cella(testo, testo.toCaseFolded());
}

QStandardItem* CellaNumero(int n) {
    return Cella(Italiano().toString(n), n, Qt::AlignRight);
}

QString DataOra(const QString& iso) {
    const QDateTime quando = QDateTime::fromString(iso, Qt::ISODate);
    // Text that does not parse as an ISO date-time is returned exactly as given.
    return quando.isValid() ? quando.toString("dd/MM/yyyy hh:mm") : iso;
}
