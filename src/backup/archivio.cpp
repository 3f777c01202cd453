#include "backup/archivio.h"

#include "base/filecompleto.h"
#include "dati/copiasqlite.h"

void SalvaArchivioSqlite(const QString& database, const QString& percorso,
                         const std::function<void(qint64, qint64)>& avanzamento) {
    FileCompleto copia(percorso, "Impossibile salvare l'archivio");
    CopiaDatabaseSqlite(database, copia.PercorsoProvvisorio(), avanzamento);
    copia.Completa();
}
