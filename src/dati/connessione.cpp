/*
 * Opens and manages one database connection, either a SQLite file or a PostgreSQL server through
 * ODBC, on top of Qt SQL. The static factories give each object a unique Qt connection name,
 * configure its QSqlDatabase and then call the private Apri. On SQLite, Apri registers the custom
 * SQL functions; on the server it sets lock_timeout. Queries go through the Dialetto, which adapts
 * SQL and parameters, and every failure ends in Errore, which hides the password and throws
 * ErroreVelta. A counter that is only ever 0 or 1 holds the transaction state, which Inizia,
 * Conferma, Annulla and AssicuraCollegamento share.
 */
#include "dati/connessione.h"
#include "dati/usodelfile.h"

#include "base/errore.h"
#include "base/formati.h"
#include "base/piegatura.h"
#include "base/spiegaerrore.h"
#include "dati/recordset.h"
#include "dati/sqlitediretto.h"
#include "dati/traccia.h"

#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>
#include <QVarLengthArray>
#include <memory>
#include <sqlite3.h>

namespace {

// Each Connessione needs its own name in Qt's global connection registry, and the destructor
// removes the entry by this name; Id128 gives 32 hex digits with no braces or dashes.
QString NuovoNome() {
    return "velta-" + QUuid::createUuid().toString(QUuid::Id128);
}

// The text is fetched before the byte count, so the count refers to the UTF-16 form; dividing by 2
// turns bytes into UTF-16 code units.
QString TestoDi(sqlite3_value* valore) {
    const auto* testo = static_cast<const char16_t*>(sqlite3_value_text16(valore));
    const int byte = sqlite3_value_bytes16(valore);
    return QString::fromUtf16(testo, byte / 2);
}

void RestituisciTesto(sqlite3_context* contesto, const QString& testo) {
    // The length is passed in bytes. SQLITE_TRANSIENT makes SQLite copy the buffer, because the
    // QString dies when this returns.
    sqlite3_result_text16(contesto, testo.utf16(), int(testo.size() * 2), SQLITE_TRANSIENT);
}

// MID(testo, inizio[, lunghezza]) come nel database di file: inizio da 1.
void FunzioneMid(sqlite3_context* contesto, int argomenti, sqlite3_value** valori) {
    if (sqlite3_value_type(valori[0]) == SQLITE_NULL) {
        sqlite3_result_null(contesto);
        return;
    }
    const QString testo = TestoDi(valori[0]);
    // Example: MID('ABCDE', 2, 3) gives mid(1, 3) = "BCD". A start of 0 or below counts as 1, a
    // missing length becomes -1 (to the end), and a negative length gives an empty text.
    const int inizio = qMax(1, sqlite3_value_int(valori[1]));
    const int lunghezza = argomenti > 2 ? qMax(0, sqlite3_value_int(valori[2])) : -1;
    RestituisciTesto(contesto, testo.mid(inizio - 1, lunghezza));
}

// Maiuscolo anche delle lettere accentate (UPPER di SQLite tratta solo l'ASCII).
void FunzioneMaiuscolo(sqlite3_context* contesto, int, sqlite3_value** valori) {
    if (sqlite3_value_type(valori[0]) == SQLITE_NULL) {
        sqlite3_result_null(contesto);
        return;
    }
    RestituisciTesto(contesto, TestoDi(valori[0]).toUpper());
}

// Maiuscolo e senza accenti (Piegato), per il filtro: senza copie in QString.
void FunzionePiega(sqlite3_context* contesto, int, sqlite3_value** valori) {
    if (sqlite3_value_type(valori[0]) == SQLITE_NULL) {
        sqlite3_result_null(contesto);
        return;
    }
    const auto* testo = static_cast<const char16_t*>(sqlite3_value_text16(valori[0]));
    const int lunghezza = sqlite3_value_bytes16(valori[0]) / 2;
    // The output has exactly as many code units as the input, each mapped on its own; up to 256
    // units stay on the stack.
    QVarLengthArray<char16_t, 256> piegato(lunghezza);
    for (int i = 0; i < lunghezza; ++i)
        piegato[i] = Piegato(QChar(testo[i])).unicode();
    sqlite3_result_text16(contesto, piegato.data(), lunghezza * 2, SQLITE_TRANSIENT);
}

// 1 se ogni testo (Null va bene) ha solo caratteri che i file possono portare; 0 anche per
// un valore binario o un testo che non è UTF-8 valido, da giudicare riga per riga.
void FunzioneScrivibili(sqlite3_context* contesto, int argomenti, sqlite3_value** valori) {
    // Every argument must pass; the first failing one returns 0 at once. With no arguments, or
    // only Nulls, the result is 1.
    for (int i = 0; i < argomenti; ++i) {
        const int tipo = sqlite3_value_type(valori[i]);
        if (tipo == SQLITE_NULL)
            continue;
        // sqlite3_value_text yields unsigned bytes, so any byte of 0x80 or more stops the fast
        // scan below, as do control characters such as tab (0x09).
        const auto* byte = sqlite3_value_text(valori[i]);
        const int lunghezza = sqlite3_value_bytes(valori[i]);
        // Il caso comune, ASCII stampabile, senza passare da QString.
        int j = 0;
        while (j < lunghezza && byte[j] >= 0x20 && byte[j] < 0x7F)
            ++j;
        // Example: "ABC" scans to j == 3 and is accepted here. A blob is never accepted, even when
        // all its bytes are printable.
        if (j == lunghezza && tipo != SQLITE_BLOB)
            continue;
        const QString testo = QString::fromUtf8(reinterpret_cast<const char*>(byte), lunghezza);
        // Invalid UTF-8 decodes to U+FFFD, so any replacement character, including one really
        // present in the text, gives 0.
        if (tipo == SQLITE_BLOB || testo.contains(QChar::ReplacementCharacter) ||
            !ProblemaCaratteri(testo).isEmpty()) {
            sqlite3_result_int(contesto, 0);
            return;
        }
    }
    sqlite3_result_int(contesto, 1);
}

void RegistraFunzioni(QSqlDatabase& db) {
    // The functions are registered on the raw sqlite3 handle of Qt's driver. SQLITE_DETERMINISTIC
    // lets SQLite treat equal inputs as giving equal results. MID is registered once for 2 and
    // once for 3 arguments. SCRIVIBILI takes -1 (any count) and UTF-8, so it reads the stored
    // bytes without conversion.
    sqlite3* handle = IstruzioneSqlite::Handle(db.driver()->handle());
    const int opzioni = SQLITE_UTF16 | SQLITE_DETERMINISTIC;
    sqlite3_create_function_v2(handle, "MID", 2, opzioni, nullptr, FunzioneMid, nullptr, nullptr,
                               nullptr);
    sqlite3_create_function_v2(handle, "MID", 3, opzioni, nullptr, FunzioneMid, nullptr, nullptr,
                               nullptr);
    sqlite3_create_function_v2(handle, "MAIUSC", 1, opzioni, nullptr, FunzioneMaiuscolo, nullptr,
                               nullptr, nullptr);
    sqlite3_create_function_v2(handle, "PIEGA", 1, opzioni, nullptr, FunzionePiega, nullptr,
                               nullptr, nullptr);
    sqlite3_create_function_v2(handle, "SCRIVIBILI", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                               nullptr, FunzioneScrivibili, nullptr, nullptr, nullptr);
}

// This follows the ODBC brace rule: a closing brace is doubled, so "a}b" becomes "{a}}b}" and a
// ';' in the password cannot end the field.
QString TraGraffe(const QString& valore) {
    QString v = valore;
    return "{" + v.replace("}", "}}") + "}";
}

// Il driver ODBC di Qt scrive ogni errore anche sull'uscita degli errori, in inglese
// ("QODBCResult::exec: Unable to execute statement: ..."), prima che VELTA lo spieghi in
// italiano: quelle righe vanno solo nella traccia velta.data. Gli altri messaggi passano a
// chi c'era prima.
QtMessageHandler gestorePrecedente = nullptr;

void FiltraAvvisiDelDriver(QtMsgType tipo, const QMessageLogContext& contesto,
                           const QString& testo) {
    // Only warnings that begin with "QODBC" are diverted to the trace; everything else goes to the
    // previous handler, if one was installed.
    if (tipo == QtWarningMsg && testo.startsWith(QLatin1String("QODBC"))) {
        qCDebug(TracciaDati).noquote() << testo;
        return;
    }
    if (gestorePrecedente)
        gestorePrecedente(tipo, contesto, testo);
}

// Che cosa c'è al posto del file del database quando non è un file: una cartella con il
// suo nome, o un file al posto di una delle sue cartelle. Vuoto se non c'è nulla di strano.
QString ProblemaDelPercorso(const QString& percorso) {
    const QFileInfo file(percorso);
    if (file.isDir())
        return "Il database " + percorso +
               " è una cartella, non un file: spostarla o rinominarla, poi rimettere al suo "
               "posto il file del database (o crearne uno nuovo: velta-cli crea-database).";
    // This climbs to the nearest existing ancestor. Example: for /a/b/c/db.sqlite where /a/b is a
    // file, /a/b/c does not exist, so the loop stops at /a/b, which exists but is not a folder.
    // The root always ends the climb.
    QFileInfo sopra(file.absolutePath());
    while (!sopra.exists() && !sopra.isRoot())
        sopra.setFile(sopra.absolutePath());
    if (sopra.exists() && !sopra.isDir())
        return "Il database " + percorso + " non si può aprire: " + sopra.absoluteFilePath() +
               " è un file, non una cartella. Spostarlo o rinominarlo, poi rimettere al suo "
               "posto la cartella con il database (o crearne uno nuovo: velta-cli "
               "crea-database).";
    return {};
}

} // namespace

Connessione::Connessione(Motore motore, const QString& nome, const QString& database,
                         const QString& password, int attesaBloccoMs)
    : d(motore), nomeConnessione(nome), nomeDatabase(database), segreto(password),
      attesaBlocco(attesaBloccoMs) {}

Connessione::~Connessione() {
    // The handle copy is dropped before removeDatabase, because Qt keeps the connection alive and
    // warns while some QSqlDatabase still refers to it.
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(nomeConnessione);
}

Connessione* Connessione::ApriSqlite(const QString& percorso, bool crea, int attesaBloccoMs) {
    // The path is checked before the existence test, so a folder standing where the file should be
    // gets its own message.
    if (const QString problema = ProblemaDelPercorso(percorso); !problema.isEmpty())
        throw ErroreVelta(problema);
    if (!crea && !QFileInfo(percorso).isFile())
        throw ErroreVelta("Il database " + percorso +
                          " non esiste.\nPer crearlo: velta-cli crea-database");
    // If Apri throws, the unique_ptr destroys the half-built object; only on success does release
    // hand ownership to the caller.
    std::unique_ptr<Connessione> c(
        new Connessione(Motore::SQLite, NuovoNome(), percorso, QString(), attesaBloccoMs));
    c->db = QSqlDatabase::addDatabase("QSQLITE", c->nomeConnessione);
    c->db.setDatabaseName(percorso);
    // QSQLITE_BUSY_TIMEOUT makes SQLite wait up to attesaBloccoMs on a locked file instead of
    // failing at once.
    c->db.setConnectOptions("QSQLITE_BUSY_TIMEOUT=" + QString::number(attesaBloccoMs));
    // In uso prima di aprirlo; un file nuovo appena SQLite l'ha creato.
    c->uso = UsoDelFile::Condiviso(percorso, attesaBloccoMs);
    c->Apri();
    if (!c->uso)
        c->uso = UsoDelFile::Condiviso(percorso, attesaBloccoMs);
    return c.release();
}

QString Connessione::StringaOdbc(const QString& dsn, const QString& utente,
                                 const QString& password) {
    // The password is braced so that ';' or '=' inside it cannot split the connection string.
    return dsn + ";UID=" + utente + ";PWD=" + TraGraffe(password);
}

Connessione* Connessione::ApriOdbc(const QString& dsn, const QString& utente,
                                   const QString& password, int attesaBloccoMs) {
    // A function-local static runs its initializer once, even across threads, so the message
    // filter is installed just before the first ODBC connection and never chained onto itself.
    [[maybe_unused]] static const bool filtrati = [] {
        gestorePrecedente = qInstallMessageHandler(FiltraAvvisiDelDriver);
        return true;
    }();
    std::unique_ptr<Connessione> c(
        new Connessione(Motore::PostgreSQL, NuovoNome(), dsn, password, attesaBloccoMs));
    c->db = QSqlDatabase::addDatabase("QODBC", c->nomeConnessione);
    c->db.setDatabaseName(StringaOdbc(dsn, utente, password));
    c->Apri();
    return c.release();
}

ParametriConnessione Connessione::Parametri() const {
    // databaseName is the full string that QSqlDatabase received (on ODBC it includes UID and
    // PWD), so ApriUguale rebuilds the same connection from it.
    return {d.motore(),   db.driverName(), db.databaseName(), db.connectOptions(),
            nomeDatabase, segreto,         attesaBlocco};
}

Connessione* Connessione::ApriUguale(const ParametriConnessione& p) {
    std::unique_ptr<Connessione> c(
        new Connessione(p.motore, NuovoNome(), p.nome, p.segreto, p.attesaBloccoMs));
    c->db = QSqlDatabase::addDatabase(p.driver, c->nomeConnessione);
    c->db.setDatabaseName(p.database);
    c->db.setConnectOptions(p.opzioni);
    c->Apri();
    return c.release();
}

void Connessione::Apri() {
    const bool server = d.motore() == Motore::PostgreSQL;
    if (!db.open()) {
        // Messaggio removes the password before the driver text reaches the exception.
        const QString testo = Messaggio(TestoDelDatabase(db.lastError()));
        throw ErroreVelta(
            (server ? "Impossibile aprire l'origine dati " + nomeDatabase
                    : "Impossibile aprire il database " + nomeDatabase) +
            ".\n\n" + SpiegaErroreDatabase(testo, nomeDatabase, server, MomentoErrore::Apertura));
    }
    if (!server) {
        RegistraFunzioni(db);
        return;
    }
    // Sul server un blocco tenuto da un'altra postazione non fa aspettare all'infinito.
    QSqlQuery query(db);
    // PostgreSQL reads an integer lock_timeout as milliseconds, the same unit as attesaBlocco.
    if (!query.exec("SET lock_timeout = " + QString::number(attesaBlocco)))
        Errore(query.lastError());
}

void Connessione::AssicuraCollegamento() {
    // No check runs inside a transaction, because reopening the connection would silently lose it.
    // SQLite is never checked.
    if (d.motore() != Motore::PostgreSQL || transazioni > 0)
        return;
    {
        // The probe query lives in its own block so that it is destroyed before db.close. If the
        // server is still unreachable, Apri below throws ErroreVelta.
        QSqlQuery prova(db);
        if (db.isOpen() && prova.exec("SELECT 1"))
            return;
    }
    db.close();
    Apri();
}

QString Connessione::Messaggio(const QString& testo) const {
    QString pulito = testo;
    // An empty password is skipped, because an empty pattern would match everywhere.
    if (!segreto.isEmpty())
        pulito.replace(segreto, "***");
    return pulito;
}

QString Connessione::TestoDelDatabase(const QSqlError& errore) {
    // The database's own words come first; Qt's combined text is used only when the driver gave
    // none.
    return errore.databaseText().isEmpty() ? errore.text() : errore.databaseText();
}

void Connessione::Errore(const QSqlError& errore, MomentoErrore momento) const {
    Errore(TestoDelDatabase(errore), momento);
}

void Connessione::Errore(const QString& testo, MomentoErrore momento) const {
    throw ErroreVelta(SpiegaErroreDatabase(Messaggio(testo), nomeDatabase,
                                           d.motore() == Motore::PostgreSQL, momento));
}

void Connessione::Prepara(QSqlQuery& query, const QString& sql, const QVariantList& parametri) {
    qCDebug(TracciaDati).noquote() << nomeConnessione << sql;
    // Forward-only is set before prepare, when Qt still accepts it. Parameters bind by position,
    // in list order, after the Dialetto converts them.
    query.setForwardOnly(true);
    if (!query.prepare(d.AdattaSql(sql)))
        Errore(query.lastError());
    for (const QVariant& p : parametri)
        query.addBindValue(d.Parametro(p));
    if (!query.exec())
        Errore(query.lastError());
}

QSqlQuery Connessione::Interroga(const QString& sql, const QVariantList& parametri) {
    QSqlQuery query(db);
    Prepara(query, sql, parametri);
    return query;
}

RecordSet Connessione::Apri(const QString& sql, const QVariantList& parametri) {
    QSqlQuery query = Interroga(sql, parametri);
    return RecordSet(*this, sql, query);
}

int Connessione::Esegui(const QString& sql, const QVariantList& parametri) {
    // A single row goes through EseguiPerOgniRiga, so both motors share one path.
    return EseguiPerOgniRiga(sql, {parametri});
}

int Connessione::EseguiPerOgniRiga(const QString& sql, const QList<QVariantList>& righe) {
    qCDebug(TracciaDati).noquote() << nomeConnessione << sql << "-" << righe.size() << "volte";
    int modificate = 0;
    // On SQLite the raw handle is used directly and the SQL is passed as written, without
    // AdattaSql. Passo runs until it returns false, and Ricomincia resets the statement for the
    // next row while keeping the preparation.
    if (d.motore() == Motore::SQLite) {
        IstruzioneSqlite istruzione(IstruzioneSqlite::Handle(db.driver()->handle()), sql);
        for (const QVariantList& riga : righe) {
            for (int i = 0; i < riga.size(); ++i)
                istruzione.Lega(i + 1, d.Parametro(riga.at(i)));
            while (istruzione.Passo()) {
            }
            modificate += istruzione.Modificate();
            istruzione.Ricomincia();
        }
        return modificate;
    }
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(d.AdattaSql(sql)))
        Errore(query.lastError());
    // bindValue by index overwrites the previous row's values, so one prepared statement serves
    // every row. The affected-row counts are summed.
    for (const QVariantList& riga : righe) {
        for (int i = 0; i < riga.size(); ++i)
            query.bindValue(i, d.Parametro(riga.at(i)));
        if (!query.exec())
            Errore(query.lastError());
        modificate += query.numRowsAffected();
    }
    return modificate;
}

// Su SQLite la transazione prende subito il blocco in scrittura (BEGIN IMMEDIATE): due
// processi che scrivono si mettono in fila invece di fallire a metà lavoro.
void Connessione::Inizia() {
    // Transactions do not nest: the counter only goes from 0 to 1, and a second Inizia throws.
    if (transazioni > 0)
        throw ErroreVelta("Transazione già in corso");
    if (d.motore() == Motore::SQLite) {
        QSqlQuery query(db);
        if (!query.exec("BEGIN IMMEDIATE"))
            Errore(query.lastError());
    } else if (!db.transaction()) {
        Errore(db.lastError());
    }
    transazioni = 1;
}

void Connessione::Conferma() {
    bool riuscita;
    QSqlError errore;
    if (d.motore() == Motore::SQLite) {
        QSqlQuery query(db);
        riuscita = query.exec("COMMIT");
        errore = query.lastError();
    } else {
        riuscita = db.commit();
        errore = db.lastError();
    }
    // A failed commit is rolled back, and the counter is reset before the throw, so the connection
    // is never left marked as inside a transaction.
    if (!riuscita) {
        Annulla();
        Errore(errore, MomentoErrore::Conferma);
    }
    transazioni = 0;
}

void Connessione::Annulla() noexcept {
    // Without a transaction this does nothing. Rollback errors are ignored, which keeps it
    // noexcept so that Transazione's destructor can call it while unwinding.
    if (transazioni == 0)
        return;
    if (d.motore() == Motore::SQLite)
        QSqlQuery(db).exec("ROLLBACK");
    else
        db.rollback();
    transazioni = 0;
}

bool Connessione::EsisteTabella(const QString& tabella) {
    // The lookup is a case-insensitive linear scan of the names the driver reports.
    for (const QString& t : db.tables())
        if (t.compare(tabella, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool Connessione::EsisteColonna(const QString& tabella, const QString& colonna) {
    // Una query vuota dà i nomi delle colonne su entrambi i motori.
    QSqlQuery query(db);
    // WHERE 1=0 returns no rows, but the record still lists every column; the table name is pasted
    // into the SQL as given.
    if (!query.exec("SELECT * FROM " + tabella + " WHERE 1=0"))
        Errore(query.lastError());
    const QSqlRecord r = query.record();
    for (int i = 0; i < r.count(); ++i)
        if (r.fieldName(i).compare(colonna, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}
