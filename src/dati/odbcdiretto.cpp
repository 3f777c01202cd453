/*
 * Reads a server query directly through the ODBC API, on a statement of the connection Qt already
 * opened, bypassing Qt's driver. LetturaOdbc's constructor prepares the statement, binds the
 * parameters as Qt would, executes it and describes the columns. If every column type is
 * supported, it binds per-column buffers sized for a block of rows. Avanti walks the current
 * Blocco of converted QVariants and fetches the next block when it runs out. BloccoGrezzo instead
 * leaves each block in the buffers for the raw accessors. Text longer than its cell is re-read
 * whole with SQLSetPos and SQLGetData, and a failure frees the statement before reporting through
 * Connessione::Errore.
 */
#include "dati/odbcdiretto.h"

#include "base/errore.h"
#include "dati/connessione.h"

#include <QDate>
#include <QSqlDriver>
#include <QSqlField>
#include <QStringList>
#include <algorithm>
#include <cstring>
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>
#include <vector>

// Texts are passed to and from the driver through QString::utf16 and fromUtf16, which relies on
// this size.
static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "SQLWCHAR deve essere UTF-16");

namespace {

// Un blocco di righe occupa nei buffer circa tanto, e non più di RigheMassime righe.
constexpr qsizetype ByteBlocco = 1 << 20;
// PreparaBlocchi derives the rows per block from ByteBlocco and clamps it to this maximum.
constexpr qsizetype RigheMassime = 1024;
// I testi si legano fino a tanti caratteri: una cella più lunga si rilegge da sola.
constexpr SQLULEN CaratteriLegati = 256;

// How a column is bound in C: Intero as 32-bit, Grande as 64-bit, Doppio as double, Data as a date
// struct, Testo as UTF-8 or UTF-16 characters.
enum class Forma { Testo, Intero, Grande, Doppio, Data };

struct ColonnaLegata {
    Forma forma;
    // dati holds larghezza bytes for each row of the block; indicatori holds one length or
    // SQL_NULL_DATA per row.
    SQLLEN larghezza; // byte di una cella nel buffer
    std::vector<char> dati;
    std::vector<SQLLEN> indicatori;
};

// Un parametro legato: resta dov'è fino alla fine dell'esecuzione.
struct Legato {
    // The driver receives the address of the field that holds each value. parametri is resized
    // once in LegaParametri, before any bind, so those addresses do not move.
    QString testo;
    SQLINTEGER intero = 0;
    SQLBIGINT grande = 0;
    SQLDOUBLE doppio = 0;
    SQL_DATE_STRUCT data{};
    SQLLEN indicatore = 0;
};

// I valori di un blocco di righe, riga dopo riga.
struct Blocco {
    std::vector<QVariant> valori;
    qsizetype righe = 0;
};

SQLHDBC HandleDi(const QVariant& handleDelDriver) {
    // Qt's ODBC driver exposes its HDBC as a void* in the QVariant. Any other handle type, such as
    // another Qt driver's, yields a null handle, which rules ODBC out.
    if (handleDelDriver.metaType() != QMetaType::fromType<void*>())
        return SQL_NULL_HDBC;
    return *static_cast<const SQLHDBC*>(handleDelDriver.constData());
}

// La forma di lettura e il tipo del campo come li sceglie il driver di Qt per il tipo
// SQL della colonna; falso per i tipi che qui non si leggono.
bool FormaDi(SQLSMALLINT tipoSql, Forma* forma, QMetaType::Type* tipo) {
    switch (tipoSql) {
    case SQL_DECIMAL:
    case SQL_NUMERIC:
    case SQL_FLOAT:
    case SQL_DOUBLE:
        *forma = Forma::Doppio;
        *tipo = QMetaType::Double;
        return true;
    case SQL_SMALLINT:
        *forma = Forma::Intero;
        *tipo = QMetaType::Short;
        return true;
    case SQL_INTEGER:
    case SQL_BIT:
        *forma = Forma::Intero;
        *tipo = QMetaType::Int;
        return true;
    case SQL_BIGINT:
        *forma = Forma::Grande;
        *tipo = QMetaType::LongLong;
        return true;
    case SQL_DATE:
    case SQL_TYPE_DATE:
        *forma = Forma::Data;
        *tipo = QMetaType::QDate;
        return true;
    case SQL_CHAR:
    case SQL_VARCHAR:
    case SQL_LONGVARCHAR:
    case SQL_WCHAR:
    case SQL_WVARCHAR:
    case SQL_WLONGVARCHAR:
        *forma = Forma::Testo;
        *tipo = QMetaType::QString;
        return true;
    default:
        // Any other type, such as binary or timestamp columns, makes DescriviColonne clear
        // leggibile.
        return false;
    }
}

SQLSMALLINT TipoC(Forma forma, bool utf8) {
    switch (forma) {
    case Forma::Testo:
        // Text is bound as narrow characters only when the caller asked for UTF-8; otherwise it is
        // bound as UTF-16.
        return utf8 ? SQL_C_CHAR : SQL_C_WCHAR;
    case Forma::Intero:
        return SQL_C_SLONG;
    case Forma::Grande:
        return SQL_C_SBIGINT;
    case Forma::Doppio:
        return SQL_C_DOUBLE;
    case Forma::Data:
        return SQL_C_DATE;
    }
    return SQL_C_WCHAR;
}

SQLLEN Larghezza(Forma forma, SQLULEN dimensione, bool utf8) {
    switch (forma) {
    case Forma::Testo: {
        // varchar(40) gives 40 characters: 161 bytes in UTF-8 or 82 in UTF-16. A size of 0
        // (unknown) or over 256 is capped at 256 characters: 1025 or 514 bytes. The extra
        // character is room for the terminator.
        const SQLULEN caratteri =
            dimensione == 0 ? CaratteriLegati : std::min(dimensione, CaratteriLegati);
        // In UTF-8 un carattere occupa al più quattro byte.
        return utf8 ? SQLLEN(caratteri * 4 + 1) : SQLLEN((caratteri + 1) * sizeof(SQLWCHAR));
    }
    case Forma::Intero:
        return sizeof(SQLINTEGER);
    case Forma::Grande:
        return sizeof(SQLBIGINT);
    case Forma::Doppio:
        return sizeof(SQLDOUBLE);
    case Forma::Data:
        return sizeof(SQL_DATE_STRUCT);
    }
    return 0;
}

// Null del tipo che dà il driver di Qt: il testo Null è un QVariant non valido.
QVariant NulloDi(Forma forma) {
    switch (forma) {
    case Forma::Testo:
        // Only null text is an invalid QVariant; the other forms give a typed null of the same
        // type as their values.
        return QVariant();
    case Forma::Intero:
        return QVariant(QMetaType::fromType<int>());
    case Forma::Grande:
        return QVariant(QMetaType::fromType<qlonglong>());
    case Forma::Doppio:
        return QVariant(QMetaType::fromType<double>());
    case Forma::Data:
        return QVariant(QMetaType::fromType<QDate>());
    }
    return QVariant();
}

template <typename T> T Estrai(const char* dove) {
    T valore;
    // memcpy reads the value out of the char buffer without depending on the buffer's alignment.
    std::memcpy(&valore, dove, sizeof(T));
    return valore;
}

QString Diagnostica(SQLSMALLINT tipoHandle, SQLHANDLE handle) {
    QStringList testi, stati;
    std::vector<SQLWCHAR> testo(SQL_MAX_MESSAGE_LENGTH + 1);
    // i advances only after a record was read whole. A message longer than the buffer grows the
    // buffer, and the same record is asked for again.
    for (SQLSMALLINT i = 1;;) {
        SQLWCHAR stato[SQL_SQLSTATE_SIZE + 1] = {};
        SQLINTEGER nativo = 0;
        SQLSMALLINT lunghezza = 0;
        const SQLRETURN r = SQLGetDiagRecW(tipoHandle, handle, i, stato, &nativo, testo.data(),
                                           SQLSMALLINT(testo.size()), &lunghezza);
        if (!SQL_SUCCEEDED(r))
            break;
        if (lunghezza >= SQLSMALLINT(testo.size())) {
            testo.resize(lunghezza + 1);
            continue;
        }
        testi << QString::fromUtf16(reinterpret_cast<const char16_t*>(testo.data()), lunghezza);
        // A SQLSTATE is always SQL_SQLSTATE_SIZE characters, so the fixed length is read.
        stati << QString::fromUtf16(reinterpret_cast<const char16_t*>(stato), SQL_SQLSTATE_SIZE);
        ++i;
    }
    if (testi.isEmpty())
        return {};
    // The messages are joined by spaces, followed by the states joined by semicolons.
    return testi.join(' ') + ", " + stati.join(';');
}

// Una cella intera a pezzi con SQLGetData, nei caratteri del tipo C dato (SQL_C_WCHAR o
// SQL_C_CHAR); ogni pezzo va ad aggiungi. previsto è la lunghezza in byte, se il driver la sa.
template <typename Carattere, typename Aggiungi>
bool CellaIntera(SQLHSTMT h, SQLUSMALLINT colonna, SQLSMALLINT tipoC, SQLLEN previsto,
                 Aggiungi aggiungi) {
    // The buffer holds the expected bytes plus one character for the terminator the driver writes;
    // 2000 expected bytes of SQLWCHAR give 1001 characters. With an unknown length it starts at 16
    // KiB.
    std::vector<Carattere> buffer(previsto > 0 ? size_t(previsto) / sizeof(Carattere) + 1
                                               : 16384 / sizeof(Carattere));
    for (;;) {
        SQLLEN indicatore = 0;
        const SQLRETURN esito = SQLGetData(h, colonna, tipoC, buffer.data(),
                                           SQLLEN(buffer.size() * sizeof(Carattere)), &indicatore);
        if (esito == SQL_NO_DATA)
            return true;
        // A truncated piece comes back as success with information, so it passes this check.
        if (!SQL_SUCCEEDED(esito))
            return false;
        // Each call fills at most the buffer minus its terminator, and pieno is that usable size
        // in bytes.
        const auto pieno = SQLLEN((buffer.size() - 1) * sizeof(Carattere));
        // SQL_NO_TOTAL, or an indicator above pieno, means more data remains and the next
        // SQLGetData continues it. Otherwise the indicator is the length of this last piece.
        const bool parziale = indicatore == SQL_NO_TOTAL || indicatore > pieno;
        aggiungi(buffer.data(),
                 qsizetype((parziale ? pieno : indicatore) / SQLLEN(sizeof(Carattere))));
        if (!parziale)
            return true;
    }
}

} // namespace

struct LetturaOdbc::Stato {
    Stato(Connessione& connessione, bool testiUtf8) : c(connessione), utf8(testiUtf8) {}
    ~Stato() { Libera(); }

    Connessione& c;
    const bool utf8; // i testi in UTF-8, come li manda il server
    SQLHDBC dbc = SQL_NULL_HDBC;
    SQLHSTMT h = SQL_NULL_HSTMT;
    std::vector<Legato> parametri;
    QSqlRecord record;
    qsizetype numero = 0; // colonne
    // Cleared by DescriviColonne at the first column type that cannot be read here.
    bool leggibile = true;

    // I buffer dei blocchi.
    std::vector<ColonnaLegata> colonne;
    std::vector<SQLUSMALLINT> statiRighe;
    // Written by the driver, through SQL_ATTR_ROWS_FETCHED_PTR, with the rows of the last fetch.
    SQLULEN prese = 0;

    // Di chi legge.
    Blocco corrente;
    // -1 makes Valore return nothing before the first Avanti, whose pre-increment moves it to 0.
    qsizetype riga = -1;
    bool concluso = false;
    // The view returned by Utf8 for a long cell points into this, and stays valid until the next
    // long cell is re-read.
    QByteArray lungo; // la cella riletta intera, nella lettura grezza

    void Libera() {
        if (h != SQL_NULL_HSTMT)
            SQLFreeHandle(SQL_HANDLE_STMT, h);
        h = SQL_NULL_HSTMT;
    }

    QString TestoErrore(SQLSMALLINT tipoHandle, SQLHANDLE handle) const {
        QString testo = Diagnostica(tipoHandle, handle);
        if (testo.isEmpty() && tipoHandle == SQL_HANDLE_STMT)
            testo = Diagnostica(SQL_HANDLE_DBC, dbc);
        return testo.isEmpty() ? QString("Errore sconosciuto del driver ODBC") : testo;
    }

    // L'istruzione si libera prima dell'errore: la connessione resta pronta per altre query.
    [[noreturn]] void Errore(SQLSMALLINT tipoHandle, SQLHANDLE handle) {
        // The text is read before Libera, because freeing the handle discards its diagnostic
        // records.
        const QString testo = TestoErrore(tipoHandle, handle);
        Libera();
        c.Errore(testo);
    }

    void Controlla(SQLRETURN esito) {
        if (!SQL_SUCCEEDED(esito))
            Errore(SQL_HANDLE_STMT, h);
    }

    void LegaParametri(const QVariantList& valori);
    void DescriviColonne();
    void PreparaBlocchi();
    bool Preleva();
    // Il blocco successivo, convertito in valori o lasciato nei buffer; alla fine, o dopo un
    // errore, la lettura è conclusa.
    bool Avanza(bool convertito);
    // Il blocco successivo in corrente; falso alla fine (ErroreVelta se la lettura fallisce).
    bool ProssimoBlocco();
    bool Converti(Blocco& blocco);
    const char* Dove(qsizetype riga, int colonna) const;
    bool Testo(qsizetype riga, int colonna, QString& testo);
    bool Utf8(qsizetype riga, int colonna, QByteArrayView& testo);
    bool Cella(qsizetype riga, int colonna, QVariant& valore);
};

// Come li lega il driver di Qt, perché il server li interpreti allo stesso modo.
void LetturaOdbc::Stato::LegaParametri(const QVariantList& valori) {
    parametri.resize(valori.size());
    for (qsizetype i = 0; i < valori.size(); ++i) {
        const QVariant& v = valori.at(i);
        Legato& p = parametri[i];
        const auto posizione = SQLUSMALLINT(i + 1);
        SQLRETURN esito = SQL_ERROR;
        switch (v.typeId()) {
        case QMetaType::QString: {
            p.testo = v.toString();
            // The length is in bytes: "abc" gives 6.
            const auto byte = SQLLEN(p.testo.size() * sizeof(SQLWCHAR));
            // A null QVariant or null text binds SQL_NULL_DATA, so it stays distinct from an empty
            // text.
            p.indicatore = v.isNull() || p.testo.isNull() ? SQL_NULL_DATA : byte;
            // Up to 254 bytes (127 UTF-16 units) the parameter is declared WVARCHAR; 128 units
            // make 256 bytes and switch it to WLONGVARCHAR.
            esito = SQLBindParameter(
                h, posizione, SQL_PARAM_INPUT, SQL_C_WCHAR,
                byte > 254 ? SQL_WLONGVARCHAR : SQL_WVARCHAR, SQLULEN(byte), 0,
                const_cast<SQLWCHAR*>(reinterpret_cast<const SQLWCHAR*>(p.testo.utf16())), byte,
                &p.indicatore);
            break;
        }
        case QMetaType::Int:
            p.intero = v.toInt();
            // The indicator is preset to SQL_NULL_DATA but passed only for a null value. Otherwise
            // a null pointer tells the driver that the fixed-size value is present.
            p.indicatore = SQL_NULL_DATA;
            esito = SQLBindParameter(h, posizione, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0,
                                     &p.intero, 0, v.isNull() ? &p.indicatore : nullptr);
            break;
        case QMetaType::LongLong:
            p.grande = v.toLongLong();
            p.indicatore = SQL_NULL_DATA;
            esito = SQLBindParameter(h, posizione, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0, 0,
                                     &p.grande, 0, v.isNull() ? &p.indicatore : nullptr);
            break;
        case QMetaType::Double:
            p.doppio = v.toDouble();
            p.indicatore = SQL_NULL_DATA;
            esito = SQLBindParameter(h, posizione, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 0, 0,
                                     &p.doppio, 0, v.isNull() ? &p.indicatore : nullptr);
            break;
        case QMetaType::QDate: {
            const QDate data = v.toDate();
            p.data.year = SQLSMALLINT(data.year());
            p.data.month = SQLUSMALLINT(data.month());
            p.data.day = SQLUSMALLINT(data.day());
            p.indicatore = SQL_NULL_DATA;
            esito = SQLBindParameter(h, posizione, SQL_PARAM_INPUT, SQL_C_DATE, SQL_DATE, 0, 0,
                                     &p.data, 0, data.isValid() ? nullptr : &p.indicatore);
            break;
        }
        default:
            // Other types leave esito as SQL_ERROR, so Controlla throws; Possibile keeps such
            // parameters from reaching this point.
            break;
        }
        Controlla(esito);
    }
}

void LetturaOdbc::Stato::DescriviColonne() {
    SQLSMALLINT numero = 0;
    Controlla(SQLNumResultCols(h, &numero));
    // Names longer than 255 characters are cut to the buffer by the min further down.
    std::vector<SQLWCHAR> nome(256);
    for (SQLUSMALLINT i = 1; i <= numero; ++i) {
        SQLSMALLINT lunghezzaNome = 0, tipoSql = 0, decimali = 0, nullabile = 0;
        SQLULEN dimensione = 0;
        Controlla(SQLDescribeColW(h, i, nome.data(), SQLSMALLINT(nome.size()), &lunghezzaNome,
                                  &tipoSql, &dimensione, &decimali, &nullabile));
        Forma forma;
        QMetaType::Type tipo;
        if (!FormaDi(tipoSql, &forma, &tipo)) {
            // Stops at the first unreadable column, leaving record and colonne partial. The
            // constructor then frees the statement and ends the read.
            leggibile = false;
            return;
        }
        if (forma == Forma::Intero || forma == Forma::Grande) {
            // Unsigned integer columns are refused too, since they would be bound to signed C
            // types.
            SQLLEN senzaSegno = SQL_FALSE;
            Controlla(SQLColAttributeW(h, i, SQL_DESC_UNSIGNED, nullptr, 0, nullptr, &senzaSegno));
            if (senzaSegno != SQL_FALSE) {
                leggibile = false;
                return;
            }
        }
        QSqlField campo(
            QString::fromUtf16(reinterpret_cast<const char16_t*>(nome.data()),
                               std::min<qsizetype>(lunghezzaNome, qsizetype(nome.size()) - 1)),
            QMetaType(tipo));
        campo.setSqlType(tipoSql);
        // 0 from the driver means unknown and is stored as -1, as in Qt.
        campo.setLength(dimensione == 0 ? -1 : int(dimensione));
        campo.setPrecision(decimali == 0 ? -1 : decimali);
        // SQL_NULLABLE_UNKNOWN leaves the field's required flag unset.
        if (nullabile == SQL_NO_NULLS)
            campo.setRequired(true);
        else if (nullabile == SQL_NULLABLE)
            campo.setRequired(false);
        record.append(campo);
        colonne.push_back({forma, Larghezza(forma, dimensione, utf8), {}, {}});
    }
}

void LetturaOdbc::Stato::PreparaBlocchi() {
    qsizetype byteRiga = 0;
    for (const ColonnaLegata& colonna : colonne)
        byteRiga += colonna.larghezza + qsizetype(sizeof(SQLLEN));
    // Assuming an 8-byte SQLLEN: one int column takes 12 bytes per row, so 87381 is clamped to
    // 1024 rows. Two UTF-8 text columns of 256 characters take 2066 bytes per row, giving 507
    // rows.
    const qsizetype righe = std::clamp<qsizetype>(ByteBlocco / byteRiga, 16, RigheMassime);
    statiRighe.resize(righe);
    // Column-wise binding lays each column out as an array of cells, one per row, which is the
    // layout Dove assumes.
    Controlla(SQLSetStmtAttr(h, SQL_ATTR_ROW_BIND_TYPE, SQLPOINTER(SQL_BIND_BY_COLUMN), 0));
    Controlla(SQLSetStmtAttr(h, SQL_ATTR_ROW_ARRAY_SIZE, SQLPOINTER(righe), 0));
    // The driver keeps the addresses of prese and statiRighe. statiRighe is not resized
    // afterwards, and Stato sits on the heap behind the unique_ptr.
    Controlla(SQLSetStmtAttr(h, SQL_ATTR_ROWS_FETCHED_PTR, &prese, 0));
    Controlla(SQLSetStmtAttr(h, SQL_ATTR_ROW_STATUS_PTR, statiRighe.data(), 0));
    for (size_t i = 0; i < colonne.size(); ++i) {
        ColonnaLegata& colonna = colonne[i];
        colonna.dati.resize(size_t(colonna.larghezza * righe));
        colonna.indicatori.resize(righe);
        Controlla(SQLBindCol(h, SQLUSMALLINT(i + 1), TipoC(colonna.forma, utf8),
                             colonna.dati.data(), colonna.larghezza, colonna.indicatori.data()));
    }
}

// Un blocco di righe dal driver nei buffer legati; falso alla fine (ErroreVelta se la lettura
// fallisce). Tutto nel filo di chi legge: la connessione è una sola e non si divide fra due fili.
bool LetturaOdbc::Stato::Preleva() {
    // Reset first, so a failing call cannot leave the previous block's count behind.
    prese = 0;
    const SQLRETURN esito = SQLFetchScroll(h, SQL_FETCH_NEXT, 0);
    if (esito == SQL_NO_DATA)
        return false;
    bool riuscito = SQL_SUCCEEDED(esito);
    // One row flagged SQL_ROW_ERROR fails the whole block; rows flagged as success with
    // information pass.
    for (SQLULEN r = 0; riuscito && r < prese; ++r)
        riuscito = statiRighe[r] != SQL_ROW_ERROR;
    // Una lettura interrotta non deve sembrare una lista finita.
    if (!riuscito)
        Errore(SQL_HANDLE_STMT, h);
    // A successful fetch of zero rows also counts as the end.
    return prese > 0;
}

bool LetturaOdbc::Stato::Avanza(bool convertito) {
    try {
        if (convertito ? ProssimoBlocco() : Preleva())
            return true;
    } catch (...) {
        concluso = true;
        throw;
    }
    // Il risultato tenuto dal driver si libera subito.
    concluso = true;
    Libera();
    return false;
}

bool LetturaOdbc::Stato::ProssimoBlocco() {
    // The previous block's values are dropped before the fetch overwrites the buffers.
    corrente = {};
    if (!Preleva())
        return false;
    if (!Converti(corrente))
        Errore(SQL_HANDLE_STMT, h);
    return corrente.righe > 0;
}

bool LetturaOdbc::Stato::Converti(Blocco& blocco) {
    const auto numero = qsizetype(colonne.size());
    blocco.righe = qsizetype(prese);
    blocco.valori.reserve(size_t(blocco.righe * numero));
    for (qsizetype r = 0; r < blocco.righe; ++r) {
        for (qsizetype k = 0; k < numero; ++k) {
            QVariant valore;
            if (!Cella(r, int(k), valore))
                return false;
            blocco.valori.push_back(std::move(valore));
        }
    }
    return true;
}

const char* LetturaOdbc::Stato::Dove(qsizetype r, int k) const {
    const ColonnaLegata& colonna = colonne[size_t(k)];
    // Row r's cell starts at r times the cell width within that column's buffer.
    return colonna.dati.data() + colonna.larghezza * r;
}

// La cella che non stava nel buffer si rilegge intera.
bool LetturaOdbc::Stato::Testo(qsizetype r, int k, QString& testo) {
    if (utf8) {
        QByteArrayView byte;
        if (!Utf8(r, k, byte))
            return false;
        testo = QString::fromUtf8(byte);
        return true;
    }
    const ColonnaLegata& colonna = colonne[size_t(k)];
    const SQLLEN indicatore = colonna.indicatori[size_t(r)];
    // With 82-byte cells, up to 80 bytes (40 characters) are read in place. SQL_NO_TOTAL or 81
    // bytes or more means the cell was cut short.
    if (indicatore != SQL_NO_TOTAL && indicatore <= colonna.larghezza - SQLLEN(sizeof(SQLWCHAR))) {
        testo = QString::fromUtf16(reinterpret_cast<const char16_t*>(Dove(r, k)),
                                   qsizetype(indicatore / SQLLEN(sizeof(SQLWCHAR))));
        return true;
    }
    testo.clear();
    // SQLSetPos puts the cursor on row r of the block (1-based), so that SQLGetData reads column k
    // of that row; the indicator serves as the expected length.
    return SQL_SUCCEEDED(SQLSetPos(h, SQLSETPOSIROW(r + 1), SQL_POSITION, SQL_LOCK_NO_CHANGE)) &&
           CellaIntera<SQLWCHAR>(
               h, SQLUSMALLINT(k + 1), SQL_C_WCHAR, indicatore,
               [&testo](const SQLWCHAR* pezzo, qsizetype quanti) {
                   testo.append(QStringView(reinterpret_cast<const char16_t*>(pezzo), quanti));
               });
}

bool LetturaOdbc::Stato::Utf8(qsizetype r, int k, QByteArrayView& testo) {
    const ColonnaLegata& colonna = colonne[size_t(k)];
    const SQLLEN indicatore = colonna.indicatori[size_t(r)];
    // Strictly less than the width leaves a byte for the terminator: with 161-byte cells, up to
    // 160 bytes are read in place.
    if (indicatore != SQL_NO_TOTAL && indicatore < colonna.larghezza) {
        testo = QByteArrayView(Dove(r, k), qsizetype(indicatore));
        return true;
    }
    lungo.clear();
    if (!SQL_SUCCEEDED(SQLSetPos(h, SQLSETPOSIROW(r + 1), SQL_POSITION, SQL_LOCK_NO_CHANGE)) ||
        !CellaIntera<char>(
            h, SQLUSMALLINT(k + 1), SQL_C_CHAR, indicatore,
            [this](const char* pezzo, qsizetype quanti) { lungo.append(pezzo, quanti); }))
        return false;
    // The view points into lungo, not into the block buffers.
    testo = lungo;
    return true;
}

bool LetturaOdbc::Stato::Cella(qsizetype r, int k, QVariant& valore) {
    const ColonnaLegata& colonna = colonne[size_t(k)];
    if (colonna.indicatori[size_t(r)] == SQL_NULL_DATA) {
        // A null gets the typed null of its form, as Qt's driver gives it.
        valore = NulloDi(colonna.forma);
        return true;
    }
    const char* dove = Dove(r, k);
    switch (colonna.forma) {
    case Forma::Testo: {
        QString testo;
        if (!Testo(r, k, testo))
            return false;
        valore = testo;
        return true;
    }
    case Forma::Intero:
        valore = int(Estrai<SQLINTEGER>(dove));
        return true;
    case Forma::Grande:
        valore = qlonglong(Estrai<SQLBIGINT>(dove));
        return true;
    case Forma::Doppio:
        valore = double(Estrai<SQLDOUBLE>(dove));
        return true;
    case Forma::Data: {
        const auto data = Estrai<SQL_DATE_STRUCT>(dove);
        // The date fields are copied as they are; a combination that is not a real date gives an
        // invalid QDate.
        valore = QDate(data.year, data.month, data.day);
        return true;
    }
    }
    return true;
}

bool LetturaOdbc::Possibile(Connessione& c, const QVariantList& parametri) {
    const QSqlDriver* driver = c.database().driver();
    // An open driver with Unicode support and an ODBC connection handle are both required before
    // any parameter is looked at.
    if (!driver || !driver->isOpen() || !driver->hasFeature(QSqlDriver::Unicode) ||
        HandleDi(driver->handle()) == SQL_NULL_HDBC)
        return false;
    for (const QVariant& p : parametri) {
        switch (p.typeId()) {
        // Exactly the types that LegaParametri can bind.
        case QMetaType::QString:
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Double:
        case QMetaType::QDate:
            break;
        default:
            return false;
        }
    }
    return true;
}

LetturaOdbc::LetturaOdbc(Connessione& c, const QString& sql, const QVariantList& parametri,
                         bool testiUtf8)
    : s(std::make_unique<Stato>(c, testiUtf8)) {
    s->dbc = HandleDi(c.database().driver()->handle());
    // On failure h is set back to null so that Libera frees nothing, and the error is read from
    // the connection, since there is no statement.
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, s->dbc, &s->h))) {
        s->h = SQL_NULL_HSTMT;
        s->Errore(SQL_HANDLE_DBC, s->dbc);
    }
    s->Controlla(SQLPrepareW(s->h,
                             const_cast<SQLWCHAR*>(reinterpret_cast<const SQLWCHAR*>(sql.utf16())),
                             SQLINTEGER(sql.size())));
    s->LegaParametri(parametri);
    const SQLRETURN esito = SQLExecute(s->h);
    // SQL_NO_DATA from SQLExecute is not treated as an error; the description that follows then
    // decides whether there is anything to read.
    if (esito != SQL_NO_DATA)
        s->Controlla(esito);
    s->DescriviColonne();
    // With no columns or an unreadable type, the statement is freed at once and concluso makes
    // Avanti return false. Leggibile tells the caller which case applies.
    if (!s->leggibile || s->colonne.empty()) {
        s->Libera();
        s->concluso = true;
        return;
    }
    s->numero = s->record.count();
    s->PreparaBlocchi();
}

LetturaOdbc::~LetturaOdbc() = default;

bool LetturaOdbc::Leggibile() const {
    return s->leggibile;
}

const QSqlRecord& LetturaOdbc::record() const {
    return s->record;
}

bool LetturaOdbc::Avanti() {
    if (s->concluso)
        return false;
    // Steps within the current block. With a 3-row block, three calls return rows 0, 1 and 2, and
    // the fourth fetches and converts the next block.
    if (++s->riga < s->corrente.righe)
        return true;
    s->riga = 0;
    return s->Avanza(true);
}

QVariant LetturaOdbc::Valore(int i) const {
    // A column out of range, or no current row, gives an invalid QVariant rather than an error.
    if (s->concluso || i < 0 || i >= s->numero || s->riga < 0 || s->riga >= s->corrente.righe)
        return QVariant();
    // Values are stored row by row: row 2, column 1 of 4 columns is index 9.
    return s->corrente.valori[size_t(s->riga * s->numero + i)];
}

bool LetturaOdbc::BloccoGrezzo() {
    // On the raw path the block stays in the buffers until the next BloccoGrezzo; the accessors
    // take rows below RigheDelBlocco.
    return !s->concluso && s->Avanza(false);
}

qsizetype LetturaOdbc::RigheDelBlocco() const {
    return s->concluso ? 0 : qsizetype(s->prese);
}

bool LetturaOdbc::Nullo(qsizetype riga, int colonna) const {
    // Reads the indicator straight from the buffers of the last raw block.
    return s->colonne[size_t(colonna)].indicatori[size_t(riga)] == SQL_NULL_DATA;
}

QByteArrayView LetturaOdbc::Utf8(qsizetype riga, int colonna) {
    QByteArrayView testo;
    if (!s->Utf8(riga, colonna, testo))
        s->Errore(SQL_HANDLE_STMT, s->h);
    return testo;
}

bool LetturaOdbc::Utf8Esatto(Connessione& c) {
    // Un carattere per lunghezza in UTF-8, da uno a quattro byte.
    static const QString prova = QString::fromUtf8("aè€😀");
    try {
        // Sends the text as a literal, reads it back as raw UTF-8 with testiUtf8 set, and compares
        // byte for byte. Only a driver that passes the server's UTF-8 through unchanged returns
        // true.
        LetturaOdbc lettura(c, "SELECT CAST('" + prova + "' AS varchar(8))", {}, true);
        return lettura.Leggibile() && lettura.BloccoGrezzo() && lettura.RigheDelBlocco() == 1 &&
               !lettura.Nullo(0, 0) && lettura.Utf8(0, 0) == prova.toUtf8();
    } catch (const ErroreVelta&) {
        // Il driver che converte nella lingua del sistema rifiuta i caratteri che non vi stanno.
        return false;
    }
}

qint64 LetturaOdbc::Intero(qsizetype riga, int colonna) const {
    const char* dove = s->Dove(riga, colonna);
    // The value is read at the width of its bound form: 64-bit for Grande, or 32-bit widened to
    // qint64 for Intero.
    return s->colonne[size_t(colonna)].forma == Forma::Grande ? Estrai<SQLBIGINT>(dove)
                                                              : Estrai<SQLINTEGER>(dove);
}

double LetturaOdbc::Doppio(qsizetype riga, int colonna) const {
    return Estrai<SQLDOUBLE>(s->Dove(riga, colonna));
}

QDate LetturaOdbc::Data(qsizetype riga, int colonna) const {
    const auto data = Estrai<SQL_DATE_STRUCT>(s->Dove(riga, colonna));
    return QDate(data.year, data.month, data.day);
}

QVariant LetturaOdbc::Cella(qsizetype riga, int colonna) {
    QVariant valore;
    if (!s->Cella(riga, colonna, valore))
        s->Errore(SQL_HANDLE_STMT, s->h);
    return valore;
}

void* HandleOdbc(Connessione& c) {
    const QSqlDriver* driver = c.database().driver();
    // A closed or missing driver gives a null handle, just like a driver that is not ODBC.
    return driver && driver->isOpen() ? HandleDi(driver->handle()) : SQL_NULL_HDBC;
}

QString DiagnosticaOdbc(short tipoHandle, void* handle) {
    // Exposes the same message and SQLSTATE text that LetturaOdbc reports, for any handle type.
    return Diagnostica(tipoHandle, handle);
}
