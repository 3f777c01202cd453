#include "data/lettore.h"

#include "data/connessione.h"
#include "data/errore.h"

#include <QSqlDriver>
#include <QSqlField>
#include <QSqlQuery>
#include <sqlite3.h>

class Lettore::Sorgente {
public:
    virtual ~Sorgente() = default;
    virtual bool Avanti() = 0;
    virtual QVariant Valore(int indice) const = 0;
    QSqlRecord record;
};

namespace {

class SorgenteQt : public Lettore::Sorgente {
public:
    SorgenteQt(Connessione& c, const QString& sql, const QVariantList& parametri)
        : query(c.Interroga(sql, parametri)) {
        record = query.record();
    }
    bool Avanti() override { return query.next(); }
    QVariant Valore(int indice) const override { return query.value(indice); }

private:
    QSqlQuery query;
};

class SorgenteSqlite : public Lettore::Sorgente {
public:
    SorgenteSqlite(Connessione& c, const QString& sql, const QVariantList& parametri)
        : db(*static_cast<sqlite3* const*>(c.database().driver()->handle().data())) {
        const QByteArray testo = c.dialetto().AdattaSql(sql).toUtf8();
        if (sqlite3_prepare_v2(db, testo.constData(), int(testo.size()), &istruzione, nullptr) !=
            SQLITE_OK)
            Errore();
        for (int i = 0; i < parametri.size(); ++i)
            Lega(i + 1, c.dialetto().Parametro(parametri.at(i)));
        for (int i = 0; i < sqlite3_column_count(istruzione); ++i)
            record.append(QSqlField(QString::fromUtf8(sqlite3_column_name(istruzione, i)),
                                    TipoDichiarato(sqlite3_column_decltype(istruzione, i))));
    }
    ~SorgenteSqlite() override { sqlite3_finalize(istruzione); }

    bool Avanti() override {
        const int esito = sqlite3_step(istruzione);
        if (esito == SQLITE_ROW)
            return true;
        if (esito != SQLITE_DONE)
            Errore();
        return false;
    }

    QVariant Valore(int i) const override {
        switch (sqlite3_column_type(istruzione, i)) {
        case SQLITE_NULL:
            return QVariant();
        case SQLITE_INTEGER:
            return qlonglong(sqlite3_column_int64(istruzione, i));
        case SQLITE_FLOAT:
            return sqlite3_column_double(istruzione, i);
        default:
            return QString::fromUtf8(
                reinterpret_cast<const char*>(sqlite3_column_text(istruzione, i)),
                sqlite3_column_bytes(istruzione, i));
        }
    }

private:
    // I tipi dichiarati come li intende il driver di Qt.
    static QMetaType TipoDichiarato(const char* dichiarato) {
        const QString tipo = QString::fromUtf8(dichiarato).toLower();
        if (tipo.startsWith("int"))
            return QMetaType(QMetaType::LongLong);
        if (tipo == "real" || tipo == "double" || tipo == "float")
            return QMetaType(QMetaType::Double);
        return QMetaType(QMetaType::QString);
    }

    void Lega(int posizione, const QVariant& valore) {
        int esito;
        if (valore.isNull()) {
            esito = sqlite3_bind_null(istruzione, posizione);
        } else if (valore.typeId() == QMetaType::Double) {
            esito = sqlite3_bind_double(istruzione, posizione, valore.toDouble());
        } else if (valore.typeId() == QMetaType::Int || valore.typeId() == QMetaType::LongLong) {
            esito = sqlite3_bind_int64(istruzione, posizione, valore.toLongLong());
        } else {
            const QByteArray testo = valore.toString().toUtf8();
            esito = sqlite3_bind_text(istruzione, posizione, testo.constData(), int(testo.size()),
                                      SQLITE_TRANSIENT);
        }
        if (esito != SQLITE_OK)
            Errore();
    }

    [[noreturn]] void Errore() const { throw ErroreVelta(QString::fromUtf8(sqlite3_errmsg(db))); }

    sqlite3* db;
    sqlite3_stmt* istruzione = nullptr;
};

} // namespace

Lettore::Lettore(Connessione& c, const QString& sql, const QVariantList& parametri) {
    if (c.dialetto().motore() == Motore::SQLite)
        sorgente = std::make_unique<SorgenteSqlite>(c, sql, parametri);
    else
        sorgente = std::make_unique<SorgenteQt>(c, sql, parametri);
}

Lettore::~Lettore() = default;

const QSqlRecord& Lettore::record() const {
    return sorgente->record;
}

bool Lettore::Avanti() {
    return sorgente->Avanti();
}

QVariant Lettore::Valore(int indice) const {
    return sorgente->Valore(indice);
}
