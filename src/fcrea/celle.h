#pragma once

#include <QString>
#include <QVariant>
#include <Qt>

class QStandardItem;

// Le celle degli elenchi del registro e dei documenti: mostrano il testo e ordinano per
// chiave (numeri come numeri, testi senza maiuscole), in sola lettura.
QStandardItem* Cella(const QString& testo, const QVariant& chiave,
                     Qt::Alignment allineamento = Qt::AlignLeft);
QStandardItem* CellaTesto(const QString& testo);
QStandardItem* CellaNumero(int n);

// aaaa-mm-ggThh:mm:ss come gg/mm/aaaa hh:mm; un testo che non è una data resta com'è.
QString DataOra(const QString& iso);
