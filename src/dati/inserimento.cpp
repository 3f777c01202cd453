/*
 * Inserts many rows into one table by the quickest path the engine allows. The constructor builds
 * one parameterised INSERT and picks a path. On SQLite a single prepared statement is bound,
 * stepped and reset for each row. On a server, any binary column means one statement per row
 * through the connection; otherwise rows go to CaricamentoServer, which writes them in blocks and
 * must be flushed with Completa. Both Aggiungi overloads feed the same path; when not on SQLite,
 * the compact one first turns its values into the common form. ControllaIntegrita runs SQLite's
 * quick check and throws unless the first result is "ok".
 */
#include "dati/inserimento.h"

#include "base/errore.h"
#include "dati/caricamentoserver.h"
#include "dati/connessione.h"
#include "dati/recordset.h"
#include "dati/sqlitediretto.h"
#include "dati/traccia.h"

#include <QSqlDriver>

InserimentoRighe::InserimentoRighe(Connessione& connessione, const QString& tabella,
                                   const QList<Colonna>& colonne)
    : c(connessione) {
    QStringList nomi;
    for (const Colonna& colonna : colonne) {
        nomi << colonna.nome;
        tipi << colonna.tipo;
        // A single binary column is enough to set the flag. On SQLite it has no effect on writing,
        // because Aggiungi takes the prepared statement first.
        unaPerVolta = unaPerVolta || colonna.tipo == TipoColonna::Binario;
    }
    // For example, table T with columns a and b gives "INSERT INTO T (a, b) VALUES (?, ?)", with
    // one placeholder per column.
    inserimento = "INSERT INTO " + tabella + " (" + nomi.join(", ") + ") VALUES (" +
                  QStringList(nomi.size(), "?").join(", ") + ")";
    if (c.dialetto().motore() == Motore::SQLite) {
        qCDebug(TracciaDati).noquote() << inserimento;
        sqlite = std::make_unique<IstruzioneSqlite>(
            IstruzioneSqlite::Handle(c.database().driver()->handle()), inserimento);
        // One UTF-8 buffer per column is kept in the object rather than in a local, so the bytes
        // handed to LegaTestoUtf8 are still alive when PassoSuSqlite steps the row.
        testiLegati.resize(size_t(colonne.size()));
    } else if (!unaPerVolta) {
        // With unaPerVolta set on a server, server stays null and Aggiungi runs the INSERT through
        // c.Esegui once per row.
        server = std::make_unique<CaricamentoServer>(c, tabella, colonne);
    }
}

InserimentoRighe::~InserimentoRighe() = default;

void InserimentoRighe::Aggiungi(const QVariantList& riga) {
    if (sqlite) {
        // The row must hold one value per column in column order, since LegaSuSqlite reads
        // tipi.at(i) for each index.
        for (qsizetype i = 0; i < riga.size(); ++i)
            LegaSuSqlite(int(i), riga.at(i));
        PassoSuSqlite();
        return;
    }
    if (unaPerVolta) {
        QVariantList valori(riga.size());
        for (qsizetype i = 0; i < riga.size(); ++i)
            valori[i] = c.dialetto().ValoreDaScrivere(riga.at(i), tipi.at(i));
        // The count grows by what Esegui returns for this single-row statement.
        inserite += c.Esegui(inserimento, valori);
        return;
    }
    server->Aggiungi(riga);
    // CaricamentoServer keeps its own total, so the count is copied rather than added to.
    inserite = server->Inserite();
}

qint64 InserimentoRighe::UltimaRiga() const {
    // -1 on any server path, where no prepared SQLite statement exists.
    return sqlite ? sqlite->UltimaRigaInserita() : -1;
}

void InserimentoRighe::Aggiungi(const RigheCompatte& righe, qsizetype numero) {
    // The reader hands out the row's values in sequence; Prossimo is called exactly once per
    // column, in column order, on both paths.
    RigheCompatte::Lettura riga = righe.Riga(numero);
    if (sqlite) {
        for (int i = 0; i < tipi.size(); ++i) {
            const RigheCompatte::Valore v = riga.Prossimo();
            switch (v.tipo) {
            case RigheCompatte::Tipo::Nullo:
                // SQLite parameter positions start at 1, hence i + 1 throughout.
                sqlite->LegaNullo(i + 1);
                break;
            case RigheCompatte::Tipo::TestoVuoto:
            case RigheCompatte::Tipo::Testo:
                // An empty text is bound as a zero-length text, so it stays distinct from Null.
                sqlite->LegaTestoUtf8(i + 1, v.testo.data(), v.testo.size());
                break;
            case RigheCompatte::Tipo::Intero:
                sqlite->LegaIntero(i + 1, v.intero);
                break;
            case RigheCompatte::Tipo::Doppio:
                sqlite->LegaDoppio(i + 1, v.doppio);
                break;
            }
        }
        PassoSuSqlite();
        return;
    }
    // Sul server gli stessi valori nella forma comune: le date ISO le rilegge il dialetto.
    QVariantList valori(tipi.size());
    // Entries left untouched stay invalid QVariants, which is how a Null reaches the other
    // Aggiungi.
    for (qsizetype i = 0; i < tipi.size(); ++i) {
        const RigheCompatte::Valore v = riga.Prossimo();
        switch (v.tipo) {
        case RigheCompatte::Tipo::Nullo:
            break;
        case RigheCompatte::Tipo::TestoVuoto:
            valori[i] = QString("");
            break;
        case RigheCompatte::Tipo::Testo:
            valori[i] = QString::fromUtf8(v.testo);
            break;
        case RigheCompatte::Tipo::Intero:
            // For example, 7 in an Intero or Check column becomes QVariant(int 7), and in any
            // other column a qlonglong 7.
            valori[i] = tipi.at(i) == TipoColonna::Intero || tipi.at(i) == TipoColonna::Check
                            ? QVariant(int(v.intero))
                            : QVariant(qlonglong(v.intero));
            break;
        case RigheCompatte::Tipo::Doppio:
            valori[i] = v.doppio;
            break;
        }
    }
    // Reuses the QVariant overload, so the row takes the one-per-statement path or the
    // CaricamentoServer path like any other.
    Aggiungi(valori);
}

// Lo stesso valore che Dialetto::ValoreDaScrivere darebbe per SQLite, legato senza passare da
// un'altra QVariant: testi in UTF-8 (un testo vuoto resta testo), numeri come numeri; le date
// e i byte, pochi, per la via comune.
void InserimentoRighe::LegaSuSqlite(int colonna, const QVariant& valore) {
    // Callers count columns from 0, while SQLite counts parameters from 1.
    const int posizione = colonna + 1;
    if (valore.isNull()) {
        sqlite->LegaNullo(posizione);
        return;
    }
    switch (tipi.at(colonna)) {
    case TipoColonna::Testo:
    case TipoColonna::Flag: {
        QByteArray& testo = testiLegati[size_t(colonna)];
        // A QString is converted straight from its stored data, with no copy through toString.
        // Other types go through their text form: 42 in a text column binds as "42".
        testo = valore.typeId() == QMetaType::QString
                    ? static_cast<const QString*>(valore.constData())->toUtf8()
                    : valore.toString().toUtf8();
        sqlite->LegaTestoUtf8(posizione, testo.constData(), testo.size());
        return;
    }
    case TipoColonna::Doppio:
        sqlite->LegaDoppio(posizione, valore.toDouble());
        return;
    case TipoColonna::Intero:
    case TipoColonna::Check:
        // Numbers are bound as native SQLite numbers, not as text; Check columns bind as integers
        // too.
        sqlite->LegaIntero(posizione, valore.toInt());
        return;
    case TipoColonna::Data:
    case TipoColonna::Binario:
        break;
    }
    // Dates and bytes fall through to the dialect's conversion and the generic Lega.
    sqlite->Lega(posizione,
                 c.dialetto().Parametro(c.dialetto().ValoreDaScrivere(valore, tipi.at(colonna))));
}

void InserimentoRighe::PassoSuSqlite() {
    // Passo is repeated until it reports no more. Ricomincia then resets the statement, so the
    // same prepared statement can take the next row's bindings.
    while (sqlite->Passo()) {
    }
    // The count grows per row by what SQLite reports as changed.
    inserite += sqlite->Modificate();
    sqlite->Ricomincia();
}

void InserimentoRighe::Completa() {
    // On SQLite and on the one-per-row path, every row has already been written by Aggiungi, so
    // there is nothing to flush.
    if (server) {
        server->Completa();
        inserite = server->Inserite();
    }
}

void ControllaIntegrita(Connessione& c) {
    // Only SQLite files are checked; for a server it returns without doing anything.
    if (c.dialetto().motore() != Motore::SQLite)
        return;
    RecordSet esito = c.Apri("PRAGMA quick_check");
    // An empty result counts as damage: primo stays a null string, which is not "ok".
    const QString primo = esito.Fine() ? QString() : esito.Campo(0).toString();
    if (primo != "ok")
        throw ErroreVelta("Il file del database è danneggiato (" + primo +
                          "): il lavoro non è stato eseguito e nulla è cambiato. Ripristinare "
                          "il database da una copia o da un backup.");
}
