#pragma once

#include <QString>
#include <QVariantList>

// La query di una lista: il testo con i "?" e i valori da legare.
struct QueryLista {
    QString sql;
    QVariantList parametri;
};
