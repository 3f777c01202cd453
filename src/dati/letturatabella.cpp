/*
 * Reads every row of a schema table forward and converts each value to its column's declared type.
 * When a value does not fit, it stops with an ErroreVelta naming the table, row and column. On
 * SQLite one query runs through Lettore, or through QSqlQuery for tables with binary columns. On a
 * server, a named cursor is declared inside the open transaction and fetched in blocks, each block
 * read by a new Lettore or QSqlQuery. Avanti fetches a new block whenever the previous one was
 * full, and on the Lettore path Riga converts only when asked. The free helpers build the SELECT
 * and the error messages.
 */
#include "dati/letturatabella.h"

#include "base/errore.h"
#include "dati/connessione.h"
#include "dati/lettore.h"

#include <QDate>
#include <QSqlQuery>
#include <QUuid>
#include <algorithm>
#include <limits>

namespace {

// Rows per FETCH for tables without bytes.
constexpr int RighePerBlocco = 5000;
// Tables with binary columns fetch only four rows per block, since each row can carry a large
// piece.
constexpr int PezziPerBlocco = 4;

bool HaByte(const Tabella& t) {
    for (const Colonna& colonna : t.colonne)
        if (colonna.tipo == TipoColonna::Binario)
            return true;
    return false;
}

// Vuoto ma non Null: sul server un testo Null e uno vuoto sono due valori diversi.
const QString& TestoVuoto() {
    // A function-local static, so the returned reference stays valid for the whole program.
    static const QString vuoto("");
    return vuoto;
}

bool Numerico(const QVariant& v) {
    const int tipo = v.typeId();
    // Text never counts as numeric here, even when it looks like a number: "3.5" in a Doppio
    // column is refused.
    return tipo == QMetaType::Int || tipo == QMetaType::LongLong || tipo == QMetaType::Short ||
           tipo == QMetaType::Double;
}

// Su SQLite una data è il testo AAAA-MM-GG, al più con l'ora zero che altri programmi
// aggiungono: un'ora diversa andrebbe persa.
bool DataIntera(const QVariant& letto) {
    if (letto.typeId() != QMetaType::QString)
        return true;
    const QString testo = letto.toString();
    // A ten-character text passes, and so does a nineteen-character one ending in " 00:00:00"; one
    // ending in " 12:30:00" does not. Values that are not text, such as a QDate from the server,
    // always pass.
    return testo.size() == 10 || (testo.size() == 19 && testo.endsWith(" 00:00:00"));
}

} // namespace

QString SelezioneDellaTabella(const Tabella& t) {
    QStringList nomi;
    for (const Colonna& colonna : t.colonne)
        nomi << colonna.nome;
    // Columns are listed in schema order, which is the order Converti and the readers index by.
    return "SELECT " + nomi.join(", ") + " FROM " + t.nome;
}

QString DescrizioneRiga(const Tabella& t, qint64 numero,
                        const std::function<QVariant(int colonna)>& valore) {
    QStringList chiave;
    // Key names form the outer loop, so the description follows the key's order. Key (codice) with
    // value 12 gives "codice 12"; with no key or no callback the result is "riga 5" for row 5.
    for (const QString& nome : t.chiave)
        for (int i = 0; i < t.colonne.size(); ++i)
            if (t.colonne.at(i).nome == nome && valore)
                chiave << nome + " " + valore(i).toString();
    return chiave.isEmpty() ? "riga " + QString::number(numero) : chiave.join(", ");
}

QString MessaggioValoreIlleggibile(const Tabella& t, const QString& riga, int colonna,
                                   const QVariant& letto, const QString& cosa) {
    return "Tabella " + t.nome + ", " + riga + ": il valore «" + letto.toString() +
           "» della colonna " + t.colonne.at(colonna).nome + " " + cosa + ".";
}

QString MessaggioTestoTroppoLungo(const Tabella& t, const QString& riga, int colonna,
                                  qsizetype caratteri) {
    const Colonna& c = t.colonne.at(colonna);
    return "Tabella " + t.nome + ", " + riga + ": la colonna " + c.nome + " ha " +
           QString::number(caratteri) + " caratteri e ne può tenere " +
           QString::number(c.larghezza) + ".";
}

qsizetype CaratteriUtf8(QByteArrayView utf8) {
    // Bytes of the form 10xxxxxx continue a character, so only the others are counted. "è€" is
    // five bytes and gives two.
    return std::count_if(utf8.cbegin(), utf8.cend(),
                         [](char c) { return (uchar(c) & 0xC0) != 0x80; });
}

CursoreServer::CursoreServer(Connessione& connessione, const QString& sql,
                             const QVariantList& parametri)
    : c(connessione), nome("velta_lettura_" + QUuid::createUuid().toString(QUuid::Id128)) {
    c.Esegui("DECLARE " + nome + " NO SCROLL CURSOR FOR " + sql, parametri);
}

CursoreServer::~CursoreServer() {
    // Once the transaction has ended, no CLOSE is sent.
    if (!c.InTransazione())
        return;
    try {
        c.Esegui("CLOSE " + nome);
    } catch (const ErroreVelta&) {
        // In una transazione già fallita i cursori si chiudono con l'annullamento.
    }
}

LetturaTabella::LetturaTabella(Connessione& connessione, const Tabella& tabella,
                               const QString& condizione, const QVariantList& parametri)
    : c(connessione), t(tabella), conByte(HaByte(tabella)),
      righePerBlocco(conByte ? PezziPerBlocco : RighePerBlocco) {
    // The condition is appended as given, and its placeholders take the values in parametri.
    sql = SelezioneDellaTabella(t) + (condizione.isEmpty() ? QString() : " WHERE " + condizione);
    // riga is sized once and reused for every row.
    riga.resize(t.colonne.size());
    if (c.dialetto().motore() == Motore::SQLite) {
        // On SQLite there is no cursor: the whole query is a single read, and both Avanti paths
        // stop at its end.
        if (conByte)
            query = std::make_unique<QSqlQuery>(c.Interroga(sql, parametri));
        else
            lettore = std::make_unique<Lettore>(c, sql, parametri);
        return;
    }
    // The check comes before DECLARE, so nothing is sent to the server without a transaction.
    if (!c.InTransazione())
        throw ErroreVelta("La lettura della tabella " + t.nome + " vuole una transazione.");
    cursore = std::make_unique<CursoreServer>(c, sql, parametri);
}

LetturaTabella::~LetturaTabella() {
    // Le letture prima del cursore da cui leggono.
    lettore.reset();
    query.reset();
}

bool LetturaTabella::AvantiConQuery() {
    for (;;) {
        // On this path each row is converted as soon as it is read.
        if (query && query->next()) {
            ++righeDelBlocco;
            ++numero;
            for (int i = 0; i < riga.size(); ++i)
                riga[i] = Converti(query->value(i), i);
            return true;
        }
        // With four rows per block, a block that returned 3 rows is the last. A full block of 4
        // triggers another FETCH, and if that returns no rows the read ends.
        if (!cursore || (query && righeDelBlocco < righePerBlocco))
            return false;
        // The previous block's result is released before the next FETCH is sent.
        query.reset();
        query = std::make_unique<QSqlQuery>(c.Interroga(
            "FETCH FORWARD " + QString::number(righePerBlocco) + " FROM " + cursore->Nome()));
        righeDelBlocco = 0;
    }
}

QVariant LetturaTabella::Valore(int colonna) const {
    if (lettore)
        return lettore->Valore(colonna);
    // Null when no block is open yet.
    return query ? query->value(colonna) : QVariant();
}

bool LetturaTabella::Avanti() {
    if (conByte)
        return AvantiConQuery();
    // Cleared first, so after the last row Riga returns the previous contents instead of
    // converting from a reader that has no row.
    daConvertire = false;
    for (;;) {
        // Values are not converted here. Riga does that only when asked, so callers that use
        // Istruzione skip the QVariant conversion.
        if (lettore && lettore->Avanti()) {
            ++righeDelBlocco;
            ++numero;
            daConvertire = true;
            return true;
        }
        // Su SQLite la lettura è una sola; sul server un blocco non pieno è l'ultimo.
        if (!cursore || (lettore && righeDelBlocco < RighePerBlocco))
            return false;
        lettore.reset();
        // Each FETCH is a query of its own. Lettore chooses ODBC or Qt for it as for any server
        // query.
        lettore = std::make_unique<Lettore>(c, "FETCH FORWARD " + QString::number(RighePerBlocco) +
                                                   " FROM " + cursore->Nome());
        righeDelBlocco = 0;
    }
}

const QVariantList& LetturaTabella::Riga() const {
    if (daConvertire) {
        // riga and daConvertire are mutable, which lets the const Riga fill the row on demand.
        for (int i = 0; i < riga.size(); ++i)
            riga[i] = Converti(lettore->Valore(i), i);
        daConvertire = false;
    }
    return riga;
}

const IstruzioneSqlite* LetturaTabella::Istruzione() const {
    // Null on the byte path and on a server, since Lettore only returns an instruction on SQLite.
    return lettore ? lettore->Istruzione() : nullptr;
}

QVariant LetturaTabella::Converti(const QVariant& letto, int colonna) const {
    if (letto.isNull())
        return QVariant();
    switch (t.colonne.at(colonna).tipo) {
    case TipoColonna::Testo:
    case TipoColonna::Flag:
        // A non-null QString is returned as is. Anything else becomes text, with null or empty
        // text turned into the non-null empty string: the number 5 in a text column becomes "5".
        if (letto.typeId() == QMetaType::QString && !letto.toString().isNull())
            return letto;
        return letto.toString().isEmpty() ? TestoVuoto() : letto.toString();
    case TipoColonna::Intero:
    case TipoColonna::Check: {
        // An int is returned as is; any other type goes through the checks below.
        if (letto.typeId() == QMetaType::Int)
            return letto;
        bool numero = false;
        const qlonglong valore = letto.toLongLong(&numero);
        // Text "12" gives 12 and text "abc" is refused. A double 2.0 passes as 2, but 2.5 is
        // refused because its integer conversion differs from it.
        if (!numero || (letto.typeId() == QMetaType::Double && double(valore) != letto.toDouble()))
            Illeggibile(letto, colonna, "non è un numero intero");
        // 3000000000 fits a qlonglong but exceeds the int maximum 2147483647, so it is refused.
        if (valore < std::numeric_limits<int>::min() || valore > std::numeric_limits<int>::max())
            Illeggibile(letto, colonna, "non sta in un numero intero");
        return int(valore);
    }
    case TipoColonna::Doppio:
        if (letto.typeId() == QMetaType::Double)
            return letto;
        if (!Numerico(letto))
            Illeggibile(letto, colonna, "non è un numero");
        return letto.toDouble();
    case TipoColonna::Data: {
        // The dialect reads the date. A null result, or text carrying a time other than midnight,
        // is refused.
        const QVariant data = c.dialetto().ValoreLetto(letto, TipoColonna::Data);
        if (data.isNull() || !DataIntera(letto))
            Illeggibile(letto, colonna, "non è una data");
        return data;
    }
    case TipoColonna::Binario:
        // Only a QByteArray is accepted; a text in a binary column is refused.
        if (letto.typeId() != QMetaType::QByteArray)
            Illeggibile(letto, colonna, "non è un contenuto binario");
        return letto;
    }
    // Reached only for a tipo that matches none of the cases above.
    return letto;
}

QString LetturaTabella::DescriviRiga() const {
    // With no block open yet, there are no values to read, so the description falls back to the
    // row number.
    if (!lettore && !query)
        return DescrizioneRiga(t, numero, {});
    return DescrizioneRiga(t, numero, [this](int i) { return Valore(i); });
}

void LetturaTabella::Illeggibile(const QVariant& letto, int colonna, const QString& cosa) const {
    // The message uses the current row's description, so the error names the row being read when
    // the value failed.
    throw ErroreVelta(MessaggioValoreIlleggibile(t, DescriviRiga(), colonna, letto, cosa));
}
