#include "dati/caricamentoserver.h"

#include "base/errore.h"
#include "dati/connessione.h"
#include "dati/odbcdiretto.h"
#include "dati/sqlitediretto.h"

#include <QDate>
#include <QStringList>
#include <charconv>
#include <future>
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>
#include <string>
#include <vector>

namespace {

constexpr qsizetype RighePerBlocco = 5000;

// Il tipo degli elementi dell'array che porta una colonna al server; la larghezza dei testi
// la controlla la colonna stessa quando riceve il valore.
QString TipoElementi(TipoColonna tipo) {
    switch (tipo) {
    case TipoColonna::Testo:
    case TipoColonna::Flag:
        return "text";
    case TipoColonna::Data:
        return "date";
    case TipoColonna::Doppio:
        return "double precision";
    case TipoColonna::Intero:
    case TipoColonna::Check:
        return "integer";
    case TipoColonna::Binario:
        return "bytea";
    }
    return "text";
}

template <typename Numero> void AggiungiNumero(std::string& array, Numero numero) {
    char cifre[32];
    array.append(cifre, size_t(std::to_chars(cifre, cifre + sizeof cifre, numero).ptr - cifre));
}

// Un testo UTF-8 fra virgolette, con \ e " preceduti da \ (nessun byte di un carattere di più
// byte vale come uno dei due).
void AggiungiTesto(std::string& array, QByteArrayView utf8) {
    array += '"';
    for (const char byte : utf8) {
        if (byte == '"' || byte == '\\')
            array += '\\';
        array += byte;
    }
    array += '"';
}

// Un elemento di un array di PostgreSQL scritto come testo: Null senza virgolette; i numeri
// (un doppio con le cifre più brevi che lo rileggono identico) e le date così come sono; i
// testi fra virgolette. Il valore è quello che ValoreDaScrivere darebbe per il server.
void AggiungiElemento(std::string& array, const QVariant& valore, TipoColonna tipo,
                      const Dialetto& d) {
    if (valore.isNull()) {
        array += "NULL";
        return;
    }
    switch (tipo) {
    case TipoColonna::Doppio:
        AggiungiNumero(array, valore.toDouble());
        return;
    case TipoColonna::Intero:
    case TipoColonna::Check:
        AggiungiNumero(array, valore.toInt());
        return;
    case TipoColonna::Data: {
        // Solo le date cambiano forma (un testo ISO, una data vuota che vale Null).
        const QVariant data =
            valore.typeId() == QMetaType::QDate ? valore : d.ValoreDaScrivere(valore, tipo);
        if (data.isNull())
            array += "NULL";
        else
            array += data.toDate().toString(Qt::ISODate).toStdString();
        return;
    }
    case TipoColonna::Testo:
    case TipoColonna::Flag:
    case TipoColonna::Binario:
        break;
    }
    AggiungiTesto(array, valore.toString().toUtf8());
}

// Lo stesso elemento dal valore di SQLite così com'è, quando è uno di quelli semplici.
void AggiungiElementoGrezzo(std::string& array, const IstruzioneSqlite::ValoreGrezzo& valore,
                            TipoColonna tipo) {
    if (valore.tipo == IstruzioneSqlite::Tipo::Null) {
        array += "NULL";
        return;
    }
    switch (tipo) {
    case TipoColonna::Doppio:
        AggiungiNumero(array, valore.doppio);
        return;
    case TipoColonna::Intero:
    case TipoColonna::Check:
        AggiungiNumero(array, valore.intero);
        return;
    case TipoColonna::Data:
        array.append(valore.utf8.data(), size_t(valore.utf8.size()));
        return;
    case TipoColonna::Testo:
    case TipoColonna::Flag:
    case TipoColonna::Binario:
        AggiungiTesto(array, valore.utf8);
        return;
    }
}

// Le colonne di un blocco, come testo UTF-8 degli array.
struct Blocco {
    std::vector<std::string> colonne;
    qsizetype righe = 0;
};

// L'esito di un blocco mandato al server: le righe scritte, o il testo dell'errore.
struct Invio {
    SQLLEN righe = 0;
    QString errore;
};

} // namespace

struct CaricamentoServer::Stato {
    Stato(Connessione& connessione, bool parallelo) : c(connessione), inParallelo(parallelo) {}
    ~Stato() {
        if (inViaggio.valid())
            inViaggio.wait();
        if (h != SQL_NULL_HSTMT)
            SQLFreeHandle(SQL_HANDLE_STMT, h);
    }

    Connessione& c;
    bool inParallelo;
    SQLHSTMT h = SQL_NULL_HSTMT;
    QList<TipoColonna> tipi;
    Blocco pronto;   // quello che si riempie
    Blocco inUscita; // quello che il server sta ricevendo
    std::future<Invio> inViaggio;
    int inserite = 0;

    Invio Manda(Blocco& blocco);
    void Aspetta();
    void Spedisci();
};

// Tocca solo l'istruzione ODBC: può girare su un altro filo.
Invio CaricamentoServer::Stato::Manda(Blocco& blocco) {
    // Il driver vuole i testi in UTF-16 (in SQL_C_CHAR li leggerebbe nella codifica del
    // sistema); convertirli qui li toglie al filo che legge le righe.
    std::vector<QString> colonne(blocco.colonne.size());
    std::vector<SQLLEN> lunghezze(blocco.colonne.size());
    for (size_t i = 0; i < blocco.colonne.size(); ++i) {
        QString& array = colonne[i];
        array = QString::fromUtf8(blocco.colonne[i]);
        lunghezze[i] = SQLLEN(array.size() * sizeof(SQLWCHAR));
        const SQLRETURN esito =
            SQLBindParameter(h, SQLUSMALLINT(i + 1), SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WLONGVARCHAR,
                             SQLULEN(lunghezze[i]), 0, reinterpret_cast<SQLWCHAR*>(array.data()),
                             lunghezze[i], &lunghezze[i]);
        if (!SQL_SUCCEEDED(esito))
            return {0, DiagnosticaOdbc(SQL_HANDLE_STMT, h)};
    }
    const SQLRETURN esito = SQLExecute(h);
    if (!SQL_SUCCEEDED(esito) && esito != SQL_NO_DATA)
        return {0, DiagnosticaOdbc(SQL_HANDLE_STMT, h)};
    Invio invio;
    SQLRowCount(h, &invio.righe);
    SQLFreeStmt(h, SQL_CLOSE);
    return invio;
}

void CaricamentoServer::Stato::Aspetta() {
    if (!inViaggio.valid())
        return;
    const Invio invio = inViaggio.get();
    if (!invio.errore.isNull())
        c.Errore(invio.errore.isEmpty() ? QString("Errore sconosciuto del driver ODBC")
                                        : invio.errore);
    inserite += int(invio.righe);
}

void CaricamentoServer::Stato::Spedisci() {
    if (pronto.righe == 0)
        return;
    for (std::string& array : pronto.colonne)
        array += '}';
    Aspetta();
    std::swap(inUscita, pronto);
    for (std::string& array : pronto.colonne)
        array.clear();
    pronto.righe = 0;
    if (inParallelo) {
        inViaggio = std::async(std::launch::async, [this] { return Manda(inUscita); });
        return;
    }
    std::promise<Invio> subito;
    subito.set_value(Manda(inUscita));
    inViaggio = subito.get_future();
    Aspetta();
}

CaricamentoServer::CaricamentoServer(Connessione& c, const QString& tabella,
                                     const QList<Colonna>& colonne, bool inParallelo)
    : s(std::make_unique<Stato>(c, inParallelo)) {
    QStringList nomi, array;
    for (const Colonna& colonna : colonne) {
        nomi << colonna.nome;
        s->tipi << colonna.tipo;
        array << "CAST(? AS " + TipoElementi(colonna.tipo) + " ARRAY)";
    }
    // Gli array si srotolano insieme, un elemento di ciascuno per riga.
    const QString sql = "INSERT INTO " + tabella + " (" + nomi.join(", ") + ") SELECT unnest(" +
                        array.join("), unnest(") + ")";
    s->pronto.colonne.resize(size_t(colonne.size()));
    s->inUscita.colonne.resize(size_t(colonne.size()));
    SQLHDBC dbc = HandleOdbc(c);
    if (dbc == SQL_NULL_HDBC)
        throw ErroreVelta("La connessione al server non offre la libreria ODBC.");
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &s->h))) {
        s->h = SQL_NULL_HSTMT;
        c.Errore(DiagnosticaOdbc(SQL_HANDLE_DBC, dbc));
    }
    if (!SQL_SUCCEEDED(
            SQLPrepareW(s->h, const_cast<SQLWCHAR*>(reinterpret_cast<const SQLWCHAR*>(sql.utf16())),
                        SQLINTEGER(sql.size()))))
        c.Errore(DiagnosticaOdbc(SQL_HANDLE_STMT, s->h));
}

CaricamentoServer::~CaricamentoServer() = default;

void CaricamentoServer::Aggiungi(const QVariantList& riga) {
    Blocco& blocco = s->pronto;
    const Dialetto& d = s->c.dialetto();
    for (qsizetype i = 0; i < riga.size(); ++i) {
        std::string& array = blocco.colonne[size_t(i)];
        array += blocco.righe == 0 ? '{' : ',';
        AggiungiElemento(array, riga.at(i), s->tipi.at(i), d);
    }
    if (++blocco.righe >= RighePerBlocco)
        s->Spedisci();
}

void CaricamentoServer::AggiungiGrezza(const std::vector<IstruzioneSqlite::ValoreGrezzo>& riga) {
    Blocco& blocco = s->pronto;
    for (int i = 0; i < s->tipi.size(); ++i) {
        std::string& array = blocco.colonne[size_t(i)];
        array += blocco.righe == 0 ? '{' : ',';
        AggiungiElementoGrezzo(array, riga.at(size_t(i)), s->tipi.at(i));
    }
    if (++blocco.righe >= RighePerBlocco)
        s->Spedisci();
}

void CaricamentoServer::Completa() {
    s->Spedisci();
    s->Aspetta();
}

int CaricamentoServer::Inserite() const {
    return s->inserite;
}
