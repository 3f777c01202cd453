/*
 * Reads a query forward one row at a time through one of three sources behind the abstract
 * Sorgente: SQLite's own statement, ODBC block reads, or Qt's QSqlQuery. The Lettore constructor
 * chooses by the connection's engine. On a server, SorgenteServer tries ODBC first and keeps Qt
 * only when ODBC cannot take the parameters or the result's column types. Each source fills the
 * shared record with the column descriptions when it is built. Lettore only forwards calls, and
 * Valore refers to the row that Avanti last moved to.
 */
#include "dati/lettore.h"

#include "base/errore.h"
#include "dati/connessione.h"
#include "dati/odbcdiretto.h"
#include "dati/sqlitediretto.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>

class Lettore::Sorgente {
public:
    virtual ~Sorgente() = default;
    virtual bool Avanti() = 0;
    virtual QVariant Valore(int indice) const = 0;
    virtual const IstruzioneSqlite* Istruzione() const { return nullptr; }
    // The column descriptions, filled by each subclass constructor and returned by
    // Lettore::record.
    QSqlRecord record;
};

namespace {

class SorgenteQt : public Lettore::Sorgente {
public:
    SorgenteQt(Connessione& c, const QString& sql, const QVariantList& parametri)
        : c(c), query(c.Interroga(sql, parametri)) {
        record = query.record();
    }
    // Una lettura interrotta (collegamento caduto) non deve sembrare una lista finita.
    bool Avanti() override {
        if (query.next())
            return true;
        // A failed next() with a recorded error goes to c.Errore instead of ending the read
        // quietly.
        if (query.lastError().isValid())
            c.Errore(query.lastError());
        return false;
    }
    QVariant Valore(int indice) const override { return query.value(indice); }

private:
    Connessione& c;
    QSqlQuery query;
};

class SorgenteSqlite : public Lettore::Sorgente {
public:
    SorgenteSqlite(Connessione& c, const QString& sql, const QVariantList& parametri)
        : istruzione(IstruzioneSqlite::Handle(c.database().driver()->handle()),
                     c.dialetto().AdattaSql(sql)) {
        // The SQL is adapted by the dialect, as on the ODBC path. Each parameter is bound from
        // position 1 after the dialect turns it into its bound form.
        for (int i = 0; i < parametri.size(); ++i)
            istruzione.Lega(i + 1, c.dialetto().Parametro(parametri.at(i)));
        // Before stepping, only the declared type names are known, so the record's field types
        // come from them.
        for (int i = 0; i < istruzione.Colonne(); ++i)
            record.append(
                QSqlField(istruzione.NomeColonna(i), TipoDichiarato(istruzione.TipoDichiarato(i))));
    }

    bool Avanti() override { return istruzione.Passo(); }
    QVariant Valore(int i) const override { return istruzione.Valore(i); }
    const IstruzioneSqlite* Istruzione() const override { return &istruzione; }

private:
    // I tipi dichiarati come li intende il driver di Qt.
    static QMetaType TipoDichiarato(const QString& dichiarato) {
        const QString tipo = dichiarato.toLower();
        // For example, "INTEGER" and "int8" become LongLong and "REAL" becomes Double. "NUMERIC",
        // "DOUBLE PRECISION", "TEXT" or an empty declaration (an expression column) all become
        // QString.
        if (tipo.startsWith("int"))
            return QMetaType(QMetaType::LongLong);
        if (tipo == "real" || tipo == "double" || tipo == "float")
            return QMetaType(QMetaType::Double);
        return QMetaType(QMetaType::QString);
    }

    IstruzioneSqlite istruzione;
};

class SorgenteOdbc : public Lettore::Sorgente {
public:
    explicit SorgenteOdbc(std::unique_ptr<LetturaOdbc> l) : lettura(std::move(l)) {
        record = lettura->record();
    }
    bool Avanti() override { return lettura->Avanti(); }
    QVariant Valore(int i) const override { return lettura->Valore(i); }

private:
    std::unique_ptr<LetturaOdbc> lettura;
};

// Sul server la libreria ODBC direttamente; il driver di Qt per quello che lei non legge.
std::unique_ptr<Lettore::Sorgente> SorgenteServer(Connessione& c, const QString& sql,
                                                  const QVariantList& parametri) {
    QVariantList valori;
    valori.reserve(parametri.size());
    // The parameters are converted once, so Possibile judges the same values that LetturaOdbc will
    // bind.
    for (const QVariant& p : parametri)
        valori << c.dialetto().Parametro(p);
    if (LetturaOdbc::Possibile(c, valori)) {
        auto lettura = std::make_unique<LetturaOdbc>(c, c.dialetto().AdattaSql(sql), valori);
        // A column type that ODBC cannot read here leaves Leggibile false. That LetturaOdbc has
        // already executed the statement; it is dropped and the query runs again through Qt.
        if (lettura->Leggibile())
            return std::make_unique<SorgenteOdbc>(std::move(lettura));
    }
    return std::make_unique<SorgenteQt>(c, sql, parametri);
}

} // namespace

Lettore::Lettore(Connessione& c, const QString& sql, const QVariantList& parametri) {
    // The engine alone decides the source, so a Lettore on SQLite never tries ODBC.
    if (c.dialetto().motore() == Motore::SQLite)
        sorgente = std::make_unique<SorgenteSqlite>(c, sql, parametri);
    else
        sorgente = SorgenteServer(c, sql, parametri);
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

const IstruzioneSqlite* Lettore::Istruzione() const {
    // Only SorgenteSqlite overrides Istruzione, so the result is null for both server sources.
    return sorgente->Istruzione();
}
