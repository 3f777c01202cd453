/*
 * Turns the few SQL constructs that differ between SQLite and PostgreSQL into text for the engine
 * fixed at construction. It also turns values bound to or read from parameters into one form
 * shared by both engines. Each method branches only on m and keeps no other state. SQL is written
 * once with square-bracket aliases and GLOB-style patterns, and AdattaSql, Forma and the list
 * helpers turn them into the server form. ValoreDaScrivere and ValoreLetto work as a pair: writing
 * a date first parses it through ValoreLetto, and reading brings a QDate, a QDateTime or ISO text
 * back to a QDate.
 */
#include "dati/dialetto.h"

#include "base/cp1252.h"
#include "base/errore.h"
#include "base/piegatura.h"
#include "base/valori.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QStringList>

namespace {

// A null value that still carries a type, so the driver knows the parameter's type even when there
// is no value; Parametro uses a null QString for a value that is not valid.
QVariant NullTipizzato(QMetaType::Type tipo) {
    return QVariant(QMetaType(tipo));
}

// Il modello del LIKE come espressione regolare del server: % e _ come .* e ., le lettere
// con tutte le loro varianti, i segni delle espressioni regolari presi alla lettera.
QString EspressioneDelModello(const QString& testo) {
    // Characters with a meaning in a POSIX regular expression, each prefixed with a backslash so
    // it matches itself; for example '.' becomes "\." and '%' becomes ".*". The result is not
    // anchored, so the server's ~ finds it anywhere in the column, which gives "contains".
    static const QString speciali = QStringLiteral("\\^$.|?*+()[]{}");
    QString espressione;
    for (QChar c : testo) {
        if (c == u'%')
            espressione += ".*";
        else if (c == u'_')
            espressione += '.';
        else if (speciali.contains(c))
            espressione += QString('\\') + c;
        else if (const QString varianti = Varianti(c); varianti.size() > 1)
            espressione += '[' + varianti + ']';
        else
            espressione += c;
    }
    return espressione;
}

} // namespace

QString Dialetto::Alias(const QString& nome) const {
    return m == Motore::SQLite ? "[" + nome + "]" : "\"" + nome + "\"";
}

QString Dialetto::AdattaSql(const QString& sql) const {
    // Without '[' there is nothing to rewrite, and SQLite reads the brackets natively.
    if (m == Motore::SQLite || !sql.contains('['))
        return sql;
    // Solo fuori dalle costanti di testo fra apici.
    QString risultato;
    risultato.reserve(sql.size());
    // The flag flips on each apostrophe, so a doubled '' inside a constant flips it twice and
    // leaves the state right. Example: "SELECT a AS [Nome x] WHERE b = '[x]'" becomes "SELECT a AS
    // "Nome x" WHERE b = '[x]'".
    bool inTesto = false;
    for (QChar c : sql) {
        if (c == '\'')
            inTesto = !inTesto;
        if (!inTesto && (c == '[' || c == ']'))
            risultato += '"';
        else
            risultato += c;
    }
    return risultato;
}

QString Dialetto::Mid(const QString& espressione, int inizio, int lunghezza) const {
    // Example: Mid("CF", 3, 2) gives "SUBSTRING(CF, 3,2)" on the server and "MID(CF, 3,2)" on
    // SQLite.
    const QString funzione = m == Motore::SQLite ? "MID" : "SUBSTRING";
    return QString("%1(%2, %3,%4)").arg(funzione, espressione).arg(inizio).arg(lunghezza);
}

QString Dialetto::Maiuscolo(const QString& espressione) const {
    return (m == Motore::SQLite ? "MAIUSC(" : "UPPER(") + espressione + ")";
}

void Dialetto::AggiungiContiene(QueryLista& q, const QString& colonna, const QString& testo) const {
    // On both engines the search text goes in as a bound parameter and never into the SQL text. On
    // the server, ~ is case-sensitive, so matching without regard to case comes only from the
    // variant classes built by EspressioneDelModello.
    if (m == Motore::SQLite) {
        q.sql += " AND PIEGA(" + colonna + ") LIKE ?";
        q.parametri << ModelloLike(Piegato(testo));
    } else {
        q.sql += " AND " + colonna + " ~ ?";
        q.parametri << EspressioneDelModello(testo);
    }
}

QString Dialetto::AnnoDi(const QString& colonna) const {
    return m == Motore::SQLite ? "strftime('%Y', " + colonna + ")"
                               : "to_char(" + colonna + ", 'YYYY')";
}

QString Dialetto::MeseDi(const QString& colonna) const {
    return m == Motore::SQLite ? "strftime('%m', " + colonna + ")"
                               : "to_char(" + colonna + ", 'MM')";
}

QString Dialetto::GiornoDi(const QString& colonna) const {
    return m == Motore::SQLite ? "strftime('%d', " + colonna + ")"
                               : "to_char(" + colonna + ", 'DD')";
}

QString Dialetto::IdentificativoSql(const QString& prefisso, const QString& numero) const {
    // Example: prefix 'AB' and number 42 give 'AB00042' followed by spaces up to 32 characters.
    // SQLite gets there with printf widths, and the server with lpad and then rpad.
    if (m == Motore::SQLite)
        return "printf('%-32s', " + prefisso + " || printf('%05d', " + numero + "))";
    return "rpad(" + prefisso + " || lpad(CAST(" + numero + " AS text), 5, '0'), 32)";
}

QString Dialetto::DataSql(const QDate& data) const {
    const QString iso = data.toString(Qt::ISODate);
    // SQLite keeps dates as ISO text, so a plain string literal compares equal to them; the server
    // needs a typed DATE literal.
    return m == Motore::SQLite ? "'" + iso + "'" : "DATE '" + iso + "'";
}

QString Dialetto::Forma(const QString& espressione, const QString& modello) const {
    if (m == Motore::SQLite)
        return espressione + " GLOB '" + modello + "'";
    // Lo stesso modello come espressione regolare: le classi restano, * diventa .*, gli altri
    // segni delle espressioni regolari si prendono alla lettera.
    static const QString speciali = QStringLiteral("\\^$.|?+(){}");
    // Anchored with ^ and $, because GLOB matches the whole text while ~ searches anywhere. Inside
    // a class, characters (including ^ and -) are copied unchanged until the closing ']'. Example:
    // "[0-9]*x" becomes "^[0-9].*x$".
    QString regolare = "^";
    bool inClasse = false;
    for (QChar c : modello) {
        if (inClasse)
            inClasse = c != u']';
        else if (c == u'[')
            inClasse = true;
        else if (c == u'*') {
            regolare += ".*";
            continue;
        } else if (speciali.contains(c))
            regolare += '\\';
        regolare += c;
    }
    return espressione + " ~ '" + regolare + "$'";
}

QString Dialetto::DataLeggibile(const QString& colonna) const {
    if (m == Motore::SQLite)
        // date() da solo lascia passare il 30 febbraio; attraverso il giorno giuliano no.
        return "(" + Forma(colonna, "[1-9][0-9][0-9][0-9]-[01][0-9]-[0-3][0-9]") +
               " AND date(julianday(" + colonna + ")) = " + colonna + ")";
    // A Null column makes BETWEEN yield Null, which a WHERE treats as false. On the server the
    // column is already a real date, so only its range needs checking.
    return "(" + colonna + " BETWEEN DATE '1000-01-01' AND DATE '9999-12-31')";
}

QString Dialetto::TestiScrivibili(const QStringList& espressioni) const {
    if (m == Motore::SQLite)
        return "SCRIVIBILI(" + espressioni.join(", ") + ") = 1";
    // Un carattere di troppo basta: ASCII stampabile, Latin-1 stampabile e i caratteri di
    // Windows-1252 fra 0x80 e 0x9F.
    static const QString classe = [] {
        // Built once, on the first call: the ranges from space to '~' and from U+00A0 to U+00FF.
        // To these it adds the characters that Cp1252::Decodifica gives for the bytes 0x80 to
        // 0x9F, skipping any byte it decodes to the replacement character.
        QString c = QStringLiteral(" -~\u00A0-\u00FF");
        for (int b = 0x80; b <= 0x9F; ++b)
            if (const QString ch = Cp1252::Decodifica(QByteArray(1, char(b)));
                ch != QString(QChar::ReplacementCharacter))
                c += ch;
        return c;
    }();
    // concat treats Null as empty text, so Null values pass. The test is true when no character of
    // the joined texts falls outside the class.
    return "concat(" + espressioni.join(", ") + ") !~ '[^" + classe + "]'";
}

// Sul server l'array si nomina _int4 e _text e non integer[] e text[]: le parentesi quadre
// fuori dagli apici sono quelle degli alias, che AdattaSql riscrive.
QString Dialetto::ElencoInteri() const {
    return m == Motore::SQLite ? "(SELECT value FROM json_each(?))"
                               : "(SELECT unnest(CAST(? AS _int4)))";
}

QString Dialetto::ElencoTesti() const {
    return m == Motore::SQLite ? "(SELECT value FROM json_each(?))"
                               : "(SELECT unnest(CAST(? AS _text)))";
}

// Example: {1, 2, 3} gives "[1,2,3]", a JSON array for json_each on SQLite, or "{1,2,3}", an array
// literal for the cast to _int4 on the server. An empty list gives "[]" or "{}", so IN matches
// nothing.
QVariant Dialetto::ParametroElenco(const QList<int>& valori) const {
    QStringList numeri;
    numeri.reserve(valori.size());
    for (int v : valori)
        numeri << QString::number(v);
    const QString elenco = numeri.join(',');
    return m == Motore::SQLite ? "[" + elenco + "]" : "{" + elenco + "}";
}

QVariant Dialetto::ParametroElenco(const QStringList& valori) const {
    // Fra virgolette, con \ e " protetti: così si scrivono sia in JSON sia negli array del
    // server.
    QStringList testi;
    // v is taken by value, so replace changes only the copy; for example a"b becomes "a\"b".
    for (QString v : valori)
        testi << "\"" + v.replace("\\", "\\\\").replace("\"", "\\\"") + "\"";
    const QString elenco = testi.join(',');
    return m == Motore::SQLite ? "[" + elenco + "]" : "{" + elenco + "}";
}

QString Dialetto::TipoSql(const Colonna& colonna) const {
    const bool lite = m == Motore::SQLite;
    switch (colonna.tipo) {
    case TipoColonna::Testo:
        // Width comes from the column, so a width of 30 gives "TEXT(30)" or "varchar(30)". Check
        // columns are stored as integers, like Intero.
        return QString(lite ? "TEXT(%1)" : "varchar(%1)").arg(colonna.larghezza);
    case TipoColonna::Flag:
        return lite ? "TEXT(1)" : "varchar(1)";
    case TipoColonna::Data:
        return lite ? "DATE" : "date";
    case TipoColonna::Doppio:
        return lite ? "REAL" : "double precision";
    case TipoColonna::Intero:
    case TipoColonna::Check:
        return lite ? "INTEGER" : "integer";
    case TipoColonna::Binario:
        return lite ? "BLOB" : "bytea";
    }
    return {};
}

QString Dialetto::CreaTabella(const Tabella& tabella, bool strutturaPrecedente) const {
    QStringList definizioni;
    // With strutturaPrecedente, columns marked aggiunta are left out, so the table is built in its
    // older shape.
    for (const Colonna& c : tabella.colonne)
        if (!(strutturaPrecedente && c.aggiunta))
            definizioni << c.nome + " " + TipoSql(c);
    // A primary key is declared only when the key is unique and not empty; any other lookup
    // columns go through CreaIndice.
    if (tabella.chiaveUnica && !tabella.chiave.isEmpty())
        definizioni << "PRIMARY KEY (" + tabella.chiave.join(", ") + ")";
    return "CREATE TABLE " + tabella.nome + " (" + definizioni.join(", ") + ")";
}

QString Dialetto::CreaIndice(const Tabella& tabella) const {
    if (tabella.indice.isEmpty())
        return {};
    // One index per table at most, named IX_ plus the table name; with no index columns, the
    // caller gets an empty string.
    return "CREATE INDEX IX_" + tabella.nome + " ON " + tabella.nome + " (" +
           tabella.indice.join(", ") + ")";
}

QString Dialetto::AggiungiColonna(const QString& tabella, const Colonna& colonna) const {
    return "ALTER TABLE " + tabella + " ADD COLUMN " + colonna.nome + " " + TipoSql(colonna);
}

int Dialetto::CodiceTipo(TipoColonna tipo) const {
    switch (tipo) {
    case TipoColonna::Testo:
    case TipoColonna::Flag:
        return 202;
    case TipoColonna::Data:
        return m == Motore::SQLite ? 7 : 135;
    case TipoColonna::Doppio:
        return 5;
    case TipoColonna::Intero:
    case TipoColonna::Check:
        return 3;
    case TipoColonna::Binario:
        return 205;
    }
    return 202;
}

QVariant Dialetto::ValoreDaScrivere(const QVariant& valore, TipoColonna tipo) const {
    const bool nullo = valore.isNull();
    switch (tipo) {
    case TipoColonna::Testo:
    case TipoColonna::Flag:
        return nullo ? NullTipizzato(QMetaType::QString) : QVariant(valore.toString());
    case TipoColonna::Doppio:
        return nullo ? NullTipizzato(QMetaType::Double) : QVariant(valore.toDouble());
    case TipoColonna::Intero:
    case TipoColonna::Check:
        return nullo ? NullTipizzato(QMetaType::Int) : QVariant(valore.toInt());
    // Text that is empty or only spaces counts as a missing date. The typed Null is a QString on
    // SQLite because dates are stored there as text.
    case TipoColonna::Data: {
        // Una data vuota si scrive Null, mai come testo vuoto.
        if (nullo || valore.toString().trimmed().isEmpty())
            return NullTipizzato(m == Motore::SQLite ? QMetaType::QString : QMetaType::QDate);
        // Parsed through ValoreLetto, so a QDate, a QDateTime or text starting with an ISO date
        // are accepted. Text that does not give a real day, such as a month 13, throws ErroreVelta
        // instead of being stored.
        const QDate data = ValoreLetto(valore, tipo).toDate();
        if (!data.isValid())
            throw ErroreVelta("Data non valida: " + valore.toString());
        // SQLite receives the ISO text that DataLeggibile and the fingerprint expect, and the
        // server receives a QDate.
        return m == Motore::SQLite ? QVariant(data.toString(Qt::ISODate)) : QVariant(data);
    }
    case TipoColonna::Binario:
        return nullo ? NullTipizzato(QMetaType::QByteArray) : QVariant(valore.toByteArray());
    }
    return valore;
}

QVariant Dialetto::ValoreLetto(const QVariant& valore, TipoColonna tipo) const {
    if (valore.isNull())
        return QVariant();
    switch (tipo) {
    case TipoColonna::Testo:
    case TipoColonna::Flag:
        return valore.toString();
    case TipoColonna::Doppio:
        return valore.toDouble();
    case TipoColonna::Intero:
    case TipoColonna::Check:
        return valore.toInt();
    case TipoColonna::Data: {
        QDate data;
        if (valore.typeId() == QMetaType::QDate)
            data = valore.toDate();
        else if (valore.typeId() == QMetaType::QDateTime)
            data = valore.toDateTime().date();
        else
            data = QDate::fromString(valore.toString().left(10), Qt::ISODate);
        // A date that cannot be parsed reads as Null, with no error.
        return data.isValid() ? QVariant(data) : QVariant();
    }
    case TipoColonna::Binario:
        return valore.toByteArray();
    }
    return valore;
}

QVariant Dialetto::Parametro(const QVariant& valore) const {
    if (!valore.isValid())
        return NullTipizzato(QMetaType::QString);
    // A date with no known column still gets the engine's date form; a bool becomes 0 or 1.
    if (valore.typeId() == QMetaType::QDate)
        return ValoreDaScrivere(valore, TipoColonna::Data);
    if (valore.typeId() == QMetaType::Bool)
        return valore.toInt();
    return valore;
}
