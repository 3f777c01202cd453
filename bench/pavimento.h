#pragma once

#include <QString>

// Il lavoro minimo di una creazione, fatto a insiemi dalla shell del motore: lo stesso
// lavoro della creazione (ogni campo del record al suo posto, i Null sostituiti, DANA, DSTO
// e DTAB aggiornati, il file in Windows-1252 con CR LF, sul disco, con la sua impronta
// SHA-256), contro cui si misura il programma.
namespace Pavimento {

// Per sqlite3 (su standard input). Il lavoro resta nel database.
QString ScriptSqlite(const QString& ocod, int n, const QString& uscita);
// Per psql (su standard input): tutto in una transazione annullata alla fine, così il
// programma trova poi le stesse righe.
QString ScriptPsql(const QString& ocod, int n, const QString& uscita);

} // namespace Pavimento
