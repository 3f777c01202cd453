/*
 * Copies one SQLite database into an existing file through SQLite's online backup interface, then
 * checks the copy with integrity_check; separately, it opens a database once so that a leftover
 * journal is rolled back. Apri wraps each handle in a unique_ptr that closes it. Copia advances
 * the backup 256 pages at a time and reports pages done and total after each step. While the
 * source is busy or locked it retries every 50 ms, giving up after 30 seconds of uninterrupted
 * waiting.
 */
#include "dati/copiasqlite.h"

#include "base/errore.h"

#include <QElapsedTimer>
#include <memory>
#include <sqlite3.h>

namespace {

// Pagine copiate a ogni passo: fra un passo e l'altro gli altri possono leggere e scrivere.
constexpr int PaginePerPasso = 256;
// Quanto si aspetta un'origine occupata da chi scrive, prima di rinunciare.
constexpr qint64 AttesaMassimaMs = 30000;

struct ChiudiDatabase {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Database = std::unique_ptr<sqlite3, ChiudiDatabase>;

Database Apri(const QString& percorso, int modo, const QString& cosa) {
    sqlite3* db = nullptr;
    const int esito = sqlite3_open_v2(percorso.toUtf8().constData(), &db, modo, nullptr);
    // Wrapped even on failure: sqlite3_open_v2 can still return a handle, which must be closed and
    // which carries the error message.
    Database aperto(db);
    if (esito != SQLITE_OK)
        throw ErroreVelta(cosa + " " + percorso + ": " +
                          QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(esito)));
    return aperto;
}

void Copia(sqlite3* da, sqlite3* a, const std::function<void(qint64, qint64)>& avanzamento) {
    sqlite3_backup* copia = sqlite3_backup_init(a, "main", da, "main");
    if (!copia)
        throw ErroreVelta("Impossibile copiare l'archivio: " +
                          QString::fromUtf8(sqlite3_errmsg(a)));
    QElapsedTimer occupata;
    int esito = SQLITE_OK;
    while (true) {
        esito = sqlite3_backup_step(copia, PaginePerPasso);
        if (avanzamento) {
            const qint64 totali = sqlite3_backup_pagecount(copia);
            avanzamento(totali - sqlite3_backup_remaining(copia), totali);
        }
        // The timer starts at the first busy step and is cleared at the next step that makes
        // progress, so the limit applies to continuous waiting: 20 seconds busy, one good step,
        // then 20 more, does not stop the copy.
        if (esito == SQLITE_BUSY || esito == SQLITE_LOCKED) {
            if (!occupata.isValid())
                occupata.start();
            if (occupata.elapsed() > AttesaMassimaMs)
                break;
            sqlite3_sleep(50);
            continue;
        }
        occupata.invalidate();
        if (esito != SQLITE_OK)
            break;
    }
    // Finished on every path, so the backup object is released before any error below is thrown.
    sqlite3_backup_finish(copia);
    if (esito == SQLITE_BUSY || esito == SQLITE_LOCKED)
        throw ErroreVelta("L'archivio è occupato da un'altra postazione da più di 30 secondi: "
                          "la copia non è stata fatta. Riprovare più tardi.");
    // A completed copy ends with SQLITE_DONE; any other code, such as an I/O error, is reported.
    if (esito != SQLITE_DONE)
        throw ErroreVelta("Impossibile copiare l'archivio: " +
                          QString::fromUtf8(sqlite3_errstr(esito)));
}

// "ok" se la copia è sana; altrimenti il primo problema che SQLite trova.
QString Integrita(sqlite3* db) {
    sqlite3_stmt* istruzione = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &istruzione, nullptr) != SQLITE_OK)
        return QString::fromUtf8(sqlite3_errmsg(db));
    QString esito = QString::fromUtf8(sqlite3_errmsg(db));
    if (sqlite3_step(istruzione) == SQLITE_ROW)
        esito =
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(istruzione, 0)));
    sqlite3_finalize(istruzione);
    return esito;
}

} // namespace

void CopiaDatabaseSqlite(const QString& origine, const QString& destinazione,
                         const std::function<void(qint64, qint64)>& avanzamento) {
    const Database da = Apri(origine, SQLITE_OPEN_READONLY, "Impossibile aprire l'archivio");
    // Without SQLITE_OPEN_CREATE the destination must already exist; a missing file fails here.
    const Database a =
        Apri(destinazione, SQLITE_OPEN_READWRITE, "Impossibile scrivere la copia dell'archivio");
    Copia(da.get(), a.get(), avanzamento);
    if (const QString integrita = Integrita(a.get()); integrita != "ok")
        throw ErroreVelta("La copia dell'archivio non è sana (" + integrita +
                          "): l'archivio di partenza potrebbe essere danneggiato.");
}

void ChiudiGiornaleSqlite(const QString& database) {
    // Opened read-write because rolling back a leftover journal writes to the database file.
    const Database db = Apri(database, SQLITE_OPEN_READWRITE, "Impossibile aprire l'archivio");
    // La prima lettura annulla un giornale rimasto da una scrittura interrotta.
    if (sqlite3_exec(db.get(), "SELECT COUNT(*) FROM sqlite_master", nullptr, nullptr, nullptr) !=
        SQLITE_OK)
        throw ErroreVelta("Impossibile leggere l'archivio " + database + ": " +
                          QString::fromUtf8(sqlite3_errmsg(db.get())));
}
