#pragma once

#include "dati/schema.h"

#include <QList>
#include <QString>
#include <QStringList>

class QSqlRecord;

// Nomi e tipi dei campi di una query. Il tipo viene dallo schema: per nome di colonna
// della tabella della clausola FROM, per l'alias di una colonna semplice
// ("ANASD as [Data Nascita]"), altrimenti da quello che dice il driver.
struct CampiQuery {
    QString tabella; // la tabella della clausola FROM
    QStringList nomi;
    QList<TipoColonna> tipi;
};

CampiQuery DescriviCampi(const QString& sql, const QSqlRecord& record);
