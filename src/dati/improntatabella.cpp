/*
 * Computes the table fingerprint declared in the header, so that SQLite and PostgreSQL give equal
 * results for equal rows. The server computes it in one query that SqlImpronta builds from
 * EspressioneSql, while on SQLite CalcoloImpronta rebuilds the same text for each row in the
 * program. For each row, testo is filled either from raw SQLite values (AggiungiGrezza, which
 * refuses any value whose raw form might differ from the converted one) or from converted
 * QVariants (Aggiungi). ChiudiRiga then hashes that text and adds its first eight bytes to a
 * 128-bit sum. AggiungiRighe picks the path row by row, ImprontaABlocchi feeds blocks as they are
 * written, and ImprontaDelServerInParallelo runs the server query on another thread.
 */
#include "dati/improntatabella.h"

#include "dati/connessione.h"
#include "dati/letturatabella.h"
#include "dati/odbcdiretto.h"
#include "dati/recordset.h"
#include "dati/sqlitediretto.h"

#include <QCryptographicHash>
#include <QDate>
#include <QtEndian>
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <limits>

namespace {

// 24 characters hold any 64-bit integer with its sign; only the digits written are appended.
template <typename Numero> void AggiungiNumero(std::string& testo, Numero numero) {
    char cifre[24];
    testo.append(cifre, size_t(std::to_chars(cifre, cifre + sizeof cifre, numero).ptr - cifre));
}

// Il testo in UTF-8 senza un buffer di passaggio: le righe sono tante.
void AggiungiUtf8(std::string& testo, QStringView valore) {
    // A surrogate pair becomes one four-byte code point. A lone surrogate goes through the
    // three-byte branch, the same count ByteUtf8 gives, so the length prefix always equals the
    // bytes appended.
    for (qsizetype i = 0; i < valore.size(); ++i) {
        char32_t c = valore[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < valore.size() && valore[i + 1].isLowSurrogate())
            c = QChar::surrogateToUcs4(char16_t(c), valore[++i].unicode());
        if (c < 0x80) {
            testo += char(c);
        } else if (c < 0x800) {
            testo += char(0xC0 | (c >> 6));
            testo += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            testo += char(0xE0 | (c >> 12));
            testo += char(0x80 | ((c >> 6) & 0x3F));
            testo += char(0x80 | (c & 0x3F));
        } else {
            testo += char(0xF0 | (c >> 18));
            testo += char(0x80 | ((c >> 12) & 0x3F));
            testo += char(0x80 | ((c >> 6) & 0x3F));
            testo += char(0x80 | (c & 0x3F));
        }
    }
}

// Gli otto byte del doppio in sedici cifre esadecimali.
void AggiungiDoppio(std::string& testo, double doppio) {
    // The bits are read as an integer and written in base 16 from the most significant digit,
    // which is the byte order of the server's float8send. Example: 1.0 gives "3ff0000000000000".
    quint64 bit;
    std::memcpy(&bit, &doppio, sizeof bit);
    char cifre[16];
    const auto fine = std::to_chars(cifre, cifre + sizeof cifre, bit, 16).ptr;
    // to_chars drops leading zeros, so they are put back to make exactly 16 digits; 0.0 gives
    // sixteen zeros.
    testo.append(size_t(16 - (fine - cifre)), '0');
    testo.append(cifre, size_t(fine - cifre));
}

// Il testo che, letto in un QString e riscritto in UTF-8, torna identico: UTF-8 valido che non
// comincia con il segno d'ordine dei byte (la lettura lo toglie).
bool Utf8Stabile(QByteArrayView byte) {
    // Pure ASCII is always stable, and this skips the UTF-8 check.
    if (std::all_of(byte.begin(), byte.end(), [](char c) { return uchar(c) < 0x80; }))
        return true;
    return byte.isValidUtf8() && !byte.startsWith("\xEF\xBB\xBF");
}

// aaaa-mm-gg di un giorno che esiste: il testo che la data letta riscriverebbe identico.
bool DataIso(QByteArrayView testo) {
    // Example: a February 30th, or "2020/01/01", fails here, so that row goes through the
    // converted path.
    if (testo.size() != 10 || testo[4] != '-' || testo[7] != '-')
        return false;
    int parti[3] = {0, 0, 0};
    const int inizi[3] = {0, 5, 8}, lunghezze[3] = {4, 2, 2};
    for (int p = 0; p < 3; ++p)
        for (int k = inizi[p]; k < inizi[p] + lunghezze[p]; ++k) {
            if (testo[k] < '0' || testo[k] > '9')
                return false;
            parti[p] = parti[p] * 10 + (testo[k] - '0');
        }
    return QDate::isValid(parti[0], parti[1], parti[2]);
}

// Counts the same bytes that AggiungiUtf8 writes, so the prefix can be written before the text.
qsizetype ByteUtf8(QStringView valore) {
    qsizetype byte = 0;
    for (qsizetype i = 0; i < valore.size(); ++i) {
        const char16_t c = valore[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < valore.size() && valore[i + 1].isLowSurrogate()) {
            byte += 4;
            ++i;
        } else {
            byte += c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
        }
    }
    return byte;
}

// La forma esatta di un valore, la stessa che il server scrive con EspressioneSql.
void AggiungiValore(std::string& testo, const QVariant& valore, TipoColonna tipo) {
    // A Null of any type is 'N'. Text values carry a "length:" prefix, so a value of exactly N
    // cannot be mistaken for Null.
    if (valore.isNull()) {
        testo += 'N';
        return;
    }
    switch (tipo) {
    case TipoColonna::Testo:
    case TipoColonna::Flag: {
        // Senza copia quando il valore è già un testo: le righe sono tante.
        const QString altro = valore.typeId() == QMetaType::QString ? QString() : valore.toString();
        const QString& stringa = valore.typeId() == QMetaType::QString
                                     ? *static_cast<const QString*>(valore.constData())
                                     : altro;
        // Example: "città" gives "6:città", because à takes two bytes, just as the server's
        // octet_length counts them.
        AggiungiNumero(testo, ByteUtf8(stringa));
        testo += ':';
        AggiungiUtf8(testo, stringa);
        return;
    }
    case TipoColonna::Intero:
    case TipoColonna::Check:
        AggiungiNumero(testo, valore.toInt());
        testo += ';';
        return;
    case TipoColonna::Doppio:
        AggiungiDoppio(testo, valore.toDouble());
        return;
    case TipoColonna::Data: {
        const QDate data = valore.toDate();
        char cifre[16];
        // Zero-padded like the server's to_char 'YYYY-MM-DD'.
        std::snprintf(cifre, sizeof cifre, "%04d-%02d-%02d", data.year(), data.month(), data.day());
        testo += cifre;
        return;
    }
    case TipoColonna::Binario: {
        const QByteArray byte = valore.toByteArray();
        AggiungiNumero(testo, byte.size());
        testo += ':';
        // Only the length and the MD5 in hex go into the row text, the same two parts the server
        // builds with octet_length and md5.
        testo += QCryptographicHash::hash(byte, QCryptographicHash::Md5).toHex().toStdString();
        return;
    }
    }
}

QString EspressioneSql(const Colonna& colonna) {
    const QString& x = colonna.nome;
    switch (colonna.tipo) {
    case TipoColonna::Testo:
    case TipoColonna::Flag:
        // Concatenating with Null gives Null, so COALESCE turns a Null column into 'N', and the
        // joined row text is never Null.
        return "COALESCE(octet_length(" + x + ") || ':' || " + x + ", 'N')";
    case TipoColonna::Intero:
    case TipoColonna::Check:
        // Concatenating an integer with ';' writes its decimal digits, as AggiungiNumero does.
        return "COALESCE(" + x + " || ';', 'N')";
    case TipoColonna::Doppio:
        return "COALESCE(encode(float8send(" + x + "), 'hex'), 'N')";
    case TipoColonna::Data:
        return "COALESCE(to_char(" + x + ", 'YYYY-MM-DD'), 'N')";
    case TipoColonna::Binario:
        return "COALESCE(octet_length(" + x + ") || ':' || md5(" + x + "), 'N')";
    }
    return x;
}

// Writes the 128-bit sum in decimal, because Qt and the standard library offer no conversion for
// __int128.
QString Decimale(__int128 numero) {
    if (numero == 0)
        return QStringLiteral("0");
    const bool negativo = numero < 0;
    // Negating in unsigned arithmetic also handles the most negative value. Example: -1234 gives
    // the digits "1234", then "-1234".
    unsigned __int128 resto =
        negativo ? -static_cast<unsigned __int128>(numero) : static_cast<unsigned __int128>(numero);
    QString cifre;
    while (resto > 0) {
        cifre.prepend(QChar('0' + int(resto % 10)));
        resto /= 10;
    }
    return negativo ? "-" + cifre : cifre;
}

QString SqlImpronta(const Tabella& t) {
    QStringList valori;
    for (const Colonna& colonna : t.colonne)
        valori << EspressioneSql(colonna);
    // The first 16 hex digits of the MD5, prefixed with 'x', form a 64-bit bit string, which is
    // cast to bigint with a sign, as qFromBigEndian<qint64> reads them in ChiudiRiga. SUM of
    // bigint is not limited to 64 bits, the text keeps it exact, and COALESCE gives "0" for an
    // empty table, the same as the program's default.
    return "SELECT COUNT(*), CAST(COALESCE(SUM(CAST(CAST('x' || left(md5(" + valori.join(" || ") +
           "), 16) AS bit(64)) AS bigint)), 0) AS text) FROM " + t.nome;
}

ImprontaTabella ImprontaSulServer(Connessione& c, const Tabella& t) {
    RecordSet esito = c.Apri(SqlImpronta(t));
    return {esito.Campo(0).toLongLong(), esito.Campo(1).toString()};
}

} // namespace

// Keeps only the column types, in column order; each row passed in must follow that order.
CalcoloImpronta::CalcoloImpronta(const Tabella& tabella) : md5(QCryptographicHash::Md5) {
    for (const Colonna& colonna : tabella.colonne)
        tipi << colonna.tipo;
}

// The row must not have more values than the table has columns, because tipi.at(i) is read for
// each value.
void CalcoloImpronta::Aggiungi(const QVariantList& riga) {
    testo.clear();
    for (qsizetype i = 0; i < riga.size(); ++i)
        AggiungiValore(testo, riga.at(i), tipi.at(i));
    ChiudiRiga();
}

bool CalcoloImpronta::AggiungiGrezza(const IstruzioneSqlite& istruzione) {
    istruzione.Riga(valori);
    return AggiungiGrezza(valori);
}

// When this returns false partway, testo is half filled but righe and somma are untouched. The
// next call, raw or converted, clears testo first.
bool CalcoloImpronta::AggiungiGrezza(const std::vector<IstruzioneSqlite::ValoreGrezzo>& riga) {
    testo.clear();
    for (int i = 0; i < tipi.size(); ++i)
        if (!ValoreGrezzo(riga.at(size_t(i)), tipi.at(i)))
            return false;
    ChiudiRiga();
    return true;
}

bool CalcoloImpronta::ValoreGrezzo(const IstruzioneSqlite::ValoreGrezzo& valore,
                                   TipoColonna colonna) {
    const IstruzioneSqlite::Tipo tipo = valore.tipo;
    // A Null of any storage class is 'N', the same as a Null QVariant.
    if (tipo == IstruzioneSqlite::Tipo::Null) {
        testo += 'N';
        return true;
    }
    switch (colonna) {
    case TipoColonna::Testo:
    case TipoColonna::Flag: {
        if (tipo != IstruzioneSqlite::Tipo::Testo)
            return false;
        const QByteArrayView utf8 = valore.utf8;
        // Raw bytes are appended as they are, so they must equal what reading into a QString and
        // writing back out would give; otherwise the row is converted.
        if (!Utf8Stabile(utf8))
            return false;
        AggiungiNumero(testo, utf8.size());
        testo += ':';
        testo.append(utf8.data(), size_t(utf8.size()));
        return true;
    }
    case TipoColonna::Intero:
    case TipoColonna::Check: {
        if (tipo != IstruzioneSqlite::Tipo::Intero)
            return false;
        const qint64 numero = valore.intero;
        // The converted path reads integers with toInt, so a value outside int would give
        // different digits there; such a row is left to that path.
        if (numero < std::numeric_limits<int>::min() || numero > std::numeric_limits<int>::max())
            return false;
        AggiungiNumero(testo, numero);
        testo += ';';
        return true;
    }
    case TipoColonna::Doppio:
        if (tipo != IstruzioneSqlite::Tipo::Doppio)
            return false;
        AggiungiDoppio(testo, valore.doppio);
        return true;
    case TipoColonna::Data: {
        if (tipo != IstruzioneSqlite::Tipo::Testo)
            return false;
        const QByteArrayView iso = valore.utf8;
        // Only text that is already the exact ISO form of a real day can skip conversion.
        if (!DataIso(iso))
            return false;
        testo.append(iso.data(), size_t(iso.size()));
        return true;
    }
    case TipoColonna::Binario:
        // Binary values always go through conversion, which hashes their bytes.
        return false;
    }
    return false;
}

void CalcoloImpronta::ChiudiRiga() {
    md5.reset();
    md5.addData(QByteArrayView(testo.data(), qsizetype(testo.size())));
    // The first eight bytes of the hash, read big-endian with a sign: when the first byte is 0x80
    // or higher, the row adds a negative number. The order of rows does not change the sum.
    somma += qFromBigEndian<qint64>(md5.resultView().constData());
    ++righe;
}

ImprontaTabella CalcoloImpronta::Risultato() const {
    return {righe, Decimale(somma)};
}

// Le righe lette, dai valori di SQLite dove si può; quante erano.
qint64 AggiungiRighe(CalcoloImpronta& calcolo, LetturaTabella& lettura) {
    // A null instruction means no raw SQLite values are available, so every row is converted.
    // Otherwise each row tries the raw path first and falls back only when that path refuses it.
    const IstruzioneSqlite* grezza = lettura.Istruzione();
    qint64 righe = 0;
    for (; lettura.Avanti(); ++righe)
        if (!grezza || !calcolo.AggiungiGrezza(*grezza))
            calcolo.Aggiungi(lettura.Riga());
    return righe;
}

ImprontaTabella ImprontaDi(Connessione& c, const Tabella& tabella) {
    if (c.dialetto().motore() == Motore::PostgreSQL)
        return ImprontaSulServer(c, tabella);
    CalcoloImpronta calcolo(tabella);
    LetturaTabella lettura(c, tabella);
    AggiungiRighe(calcolo, lettura);
    return calcolo.Risultato();
}

ImprontaABlocchi::ImprontaABlocchi(Connessione& connessione, const Tabella& tabella)
    : c(connessione), t(tabella), calcolo(tabella) {}

void ImprontaABlocchi::Blocco(qint64 primo, qint64 ultimo, qint64 righe) {
    scritte += righe;
    // scritte keeps counting after block reading has been given up, because Risultato compares it
    // with the table's row count.
    if (!aBlocchi || righe == 0)
        return;
    LetturaTabella lettura(c, t, "rowid BETWEEN ? AND ?", {primo, ultimo});
    // If the rowid range held more rows than the block wrote, rows from other blocks are mixed in;
    // the running sum is then dropped, and Risultato reads the whole table again.
    aBlocchi = AggiungiRighe(calcolo, lettura) == righe;
}

ImprontaTabella ImprontaABlocchi::Risultato() {
    // Even when every block matched, the table must hold exactly the rows written; otherwise the
    // whole fingerprint is computed again from the table.
    if (aBlocchi && c.Apri("SELECT COUNT(*) FROM " + t.nome).Campo(0).toLongLong() == scritte)
        return calcolo.Risultato();
    return ImprontaDi(c, t);
}

std::future<ImprontaTabella> ImprontaDelServerInParallelo(Connessione& c, const Tabella& tabella) {
    // When a direct ODBC read is not possible, the fingerprint is computed right away on this
    // thread and returned in a future that is already ready.
    if (!LetturaOdbc::Possibile(c, {})) {
        std::promise<ImprontaTabella> subito;
        subito.set_value(ImprontaDi(c, tabella));
        return subito.get_future();
    }
    // Sull'altro filo solo la libreria ODBC.
    const QString sql = c.dialetto().AdattaSql(SqlImpronta(tabella));
    // The SQL is built on the calling thread; the other thread only runs it. The connection is
    // captured by reference, so it must outlive the future.
    return std::async(std::launch::async, [&c, sql] {
        LetturaOdbc lettura(c, sql, {});
        // With no result row the failure is reported through Errore on the connection.
        if (!lettura.Avanti())
            c.Errore(QString("Il server non ha dato l'impronta della tabella."));
        return ImprontaTabella{lettura.Valore(0).toLongLong(), lettura.Valore(1).toString()};
    });
}
