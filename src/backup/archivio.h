#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>

// La copia di tutto l'archivio monoutente (il file SQLite), non di un soggetto solo: anche il
// registro delle comunicazioni e i contatori di tutti. Si fa mentre altri leggono; la copia è
// controllata e prende il suo nome solo intera e sul disco (0600), e il file di prima, se
// c'era, resta com'era fino ad allora. ErroreVelta spiegato se non riesce: nessun file nuovo.
void SalvaArchivioSqlite(const QString& database, const QString& percorso,
                         const std::function<void(qint64 fatte, qint64 totali)>& avanzamento = {});
