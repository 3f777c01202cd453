#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>

// Una copia coerente di un database SQLite fatta con l'interfaccia di copia in linea di
// SQLite: chi lavora sull'origine può continuare a leggere; se qualcuno scrive a metà copia,
// la copia riparte da capo. La copia finita si controlla (integrity_check). La destinazione
// è un file che esiste già, vuoto, scelto da chi chiama. ErroreVelta, in italiano, se
// l'origine non si apre, è occupata troppo a lungo o la copia non è sana.
void CopiaDatabaseSqlite(const QString& origine, const QString& destinazione,
                         const std::function<void(qint64 fatte, qint64 totali)>& avanzamento = {});

// Annulla, se c'è, il giornale di una scrittura interrotta del database: prima di sostituire
// il file, perché il giornale del file vecchio non si applichi a quello nuovo.
void ChiudiGiornaleSqlite(const QString& database);
