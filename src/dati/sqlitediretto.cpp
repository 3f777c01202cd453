/*
 * Wraps one prepared SQLite statement and the connection it belongs to. The statement is built
 * with the sqlite3 handle that Handle takes from Qt's driver, and parameters are bound by
 * position. The caller then calls Passo until it returns false, reading the current row either as
 * QVariant or raw through TipoValore and the typed readers. Ricomincia readies the statement for
 * another run. Every library failure goes through Errore, which throws ErroreVelta with SQLite's
 * message and the main database file name.
 */
#include "dati/sqlitediretto.h"

#include "base/errore.h"
#include "base/spiegaerrore.h"

#include <sqlite3.h>

IstruzioneSqlite::IstruzioneSqlite(sqlite3* handle, const QString& sql) : db(handle) {
    const QByteArray testo = sql.toUtf8();
    if (sqlite3_prepare_v2(db, testo.constData(), int(testo.size()), &istruzione, nullptr) !=
        SQLITE_OK)
        Errore();
}

IstruzioneSqlite::~IstruzioneSqlite() {
    sqlite3_finalize(istruzione);
}

sqlite3* IstruzioneSqlite::Handle(const QVariant& handleDelDriver) {
    // The QVariant from Qt's driver stores a sqlite3 pointer, and data() points at that stored
    // pointer.
    return *static_cast<sqlite3* const*>(handleDelDriver.data());
}

int IstruzioneSqlite::Colonne() const {
    return sqlite3_column_count(istruzione);
}

QString IstruzioneSqlite::NomeColonna(int i) const {
    return QString::fromUtf8(sqlite3_column_name(istruzione, i));
}

QString IstruzioneSqlite::TipoDichiarato(int i) const {
    return QString::fromUtf8(sqlite3_column_decltype(istruzione, i));
}

void IstruzioneSqlite::Lega(int posizione, const QVariant& valore) {
    int esito;
    if (valore.isNull()) {
        esito = sqlite3_bind_null(istruzione, posizione);
    } else if (valore.typeId() == QMetaType::Double) {
        esito = sqlite3_bind_double(istruzione, posizione, valore.toDouble());
    } else if (valore.typeId() == QMetaType::Int || valore.typeId() == QMetaType::LongLong) {
        esito = sqlite3_bind_int64(istruzione, posizione, valore.toLongLong());
    } else if (valore.typeId() == QMetaType::QByteArray) {
        const QByteArray& byte = *static_cast<const QByteArray*>(valore.constData());
        esito = sqlite3_bind_blob64(istruzione, posizione, byte.constData(),
                                    sqlite3_uint64(byte.size()), SQLITE_TRANSIENT);
    } else {
        // Anything other than null, double, int or QByteArray is bound as its text, bool included.
        // The UTF-8 copy is local, so SQLITE_TRANSIENT makes SQLite copy it before it is freed.
        const QByteArray testo = valore.toString().toUtf8();
        esito = sqlite3_bind_text(istruzione, posizione, testo.constData(), int(testo.size()),
                                  SQLITE_TRANSIENT);
    }
    if (esito != SQLITE_OK)
        Errore();
}

void IstruzioneSqlite::LegaNullo(int posizione) {
    if (sqlite3_bind_null(istruzione, posizione) != SQLITE_OK)
        Errore();
}

void IstruzioneSqlite::LegaIntero(int posizione, qint64 numero) {
    if (sqlite3_bind_int64(istruzione, posizione, numero) != SQLITE_OK)
        Errore();
}

void IstruzioneSqlite::LegaDoppio(int posizione, double numero) {
    if (sqlite3_bind_double(istruzione, posizione, numero) != SQLITE_OK)
        Errore();
}

// SQLITE_STATIC binds the caller's bytes without copying them. A null pointer would bind Null,
// hence the empty literal.
void IstruzioneSqlite::LegaTestoUtf8(int posizione, const char* byte, qsizetype quanti) {
    // Un testo vuoto resta un testo, non un Null.
    if (sqlite3_bind_text64(istruzione, posizione, byte ? byte : "", sqlite3_uint64(quanti),
                            SQLITE_STATIC, SQLITE_UTF8) != SQLITE_OK)
        Errore();
}

// Any other result, such as a constraint or busy error, throws.
bool IstruzioneSqlite::Passo() {
    const int esito = sqlite3_step(istruzione);
    if (esito == SQLITE_ROW)
        return true;
    if (esito != SQLITE_DONE)
        Errore();
    return false;
}

QVariant IstruzioneSqlite::Valore(int i) const {
    switch (sqlite3_column_type(istruzione, i)) {
    case SQLITE_NULL:
        return QVariant();
    case SQLITE_INTEGER:
        return qlonglong(sqlite3_column_int64(istruzione, i));
    case SQLITE_FLOAT:
        return sqlite3_column_double(istruzione, i);
    default:
        // Text and any other storage type come back as a QString, decoded from UTF-8 with the byte
        // count SQLite reports.
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(istruzione, i)),
                                 sqlite3_column_bytes(istruzione, i));
    }
}

IstruzioneSqlite::Tipo IstruzioneSqlite::TipoValore(int i) const {
    switch (sqlite3_column_type(istruzione, i)) {
    case SQLITE_NULL:
        return Tipo::Null;
    case SQLITE_INTEGER:
        return Tipo::Intero;
    case SQLITE_FLOAT:
        return Tipo::Doppio;
    case SQLITE_BLOB:
        return Tipo::Blob;
    default:
        return Tipo::Testo;
    }
}

qint64 IstruzioneSqlite::Intero(int i) const {
    return sqlite3_column_int64(istruzione, i);
}

double IstruzioneSqlite::Doppio(int i) const {
    return sqlite3_column_double(istruzione, i);
}

QByteArrayView IstruzioneSqlite::Utf8(int i) const {
    // Prima il testo e poi la sua lunghezza, come chiede SQLite.
    const auto* testo = reinterpret_cast<const char*>(sqlite3_column_text(istruzione, i));
    return {testo, sqlite3_column_bytes(istruzione, i)};
}

// Only the field that matches the type is written. For Null and Blob the other fields keep what
// the vector held before, so readers must go by tipo.
void IstruzioneSqlite::Riga(std::vector<ValoreGrezzo>& valori) const {
    valori.resize(size_t(sqlite3_column_count(istruzione)));
    for (int i = 0; i < int(valori.size()); ++i) {
        ValoreGrezzo& v = valori[size_t(i)];
        v.tipo = TipoValore(i);
        if (v.tipo == Tipo::Intero)
            v.intero = Intero(i);
        else if (v.tipo == Tipo::Doppio)
            v.doppio = Doppio(i);
        else if (v.tipo == Tipo::Testo)
            v.utf8 = Utf8(i);
    }
}

void IstruzioneSqlite::Ricomincia() {
    // The reset comes first, then the bindings are cleared, so the next run starts with every
    // parameter Null.
    sqlite3_reset(istruzione);
    sqlite3_clear_bindings(istruzione);
}

// This and Modificate read the connection, so they describe the most recent statement run on it,
// not necessarily this one.
qint64 IstruzioneSqlite::UltimaRigaInserita() const {
    return sqlite3_last_insert_rowid(db);
}

int IstruzioneSqlite::Modificate() const {
    return sqlite3_changes(db);
}

void IstruzioneSqlite::Errore() const {
    // The name may be null, as for an in-memory database, hence the empty-string fallback.
    const char* file = sqlite3_db_filename(db, "main");
    throw ErroreVelta(SpiegaErroreDatabase(QString::fromUtf8(sqlite3_errmsg(db)),
                                           QString::fromUtf8(file ? file : ""), false));
}
