/*
 * Copies a table's rows from the server into a SQLite file through the ODBC library, or returns
 * nothing before writing when that path does not fit the table. Adatta checks the library, exact
 * UTF-8 and each column's driver type against an empty query. LetturaCompatta then fetches blocks
 * from a server cursor and packs them into compact rows on a second thread, while the calling
 * thread inserts the previous block. After each block it records that block's row range in the
 * block fingerprint. Only one fetch is pending at a time, so the reader's state and the server
 * connection are used by one thread at once.
 */
#include "dati/copiadalserver.h"

#include "base/errore.h"
#include "dati/connessione.h"
#include "dati/inserimento.h"
#include "dati/letturatabella.h"
#include "dati/odbcdiretto.h"
#include "dati/righecompatte.h"

#include <QSqlField>
#include <future>
#include <limits>

namespace {

constexpr int RighePerLettura = 5000;
constexpr qint64 RighePerAvanzamento = 1000;

// Il campo che il driver dà per ogni tipo di colonna del programma.
bool CampoAtteso(TipoColonna tipo, int campo) {
    switch (tipo) {
    case TipoColonna::Testo:
    case TipoColonna::Flag:
        return campo == QMetaType::QString;
    case TipoColonna::Intero:
    case TipoColonna::Check:
        return campo == QMetaType::Int || campo == QMetaType::Short;
    case TipoColonna::Doppio:
        return campo == QMetaType::Double;
    case TipoColonna::Data:
        return campo == QMetaType::QDate;
    // A binary column never matches, so Adatta rejects any table that has one and CopiaTabella
    // falls back to the row-by-row copy.
    case TipoColonna::Binario:
        return false;
    }
    return false;
}

bool Adatta(Connessione& server, const Tabella& t) {
    if (!LetturaOdbc::Possibile(server, {}) || !LetturaOdbc::Utf8Esatto(server))
        return false;
    // With WHERE 1 = 0 the query returns no rows but still describes its result columns, so their
    // count and driver types can be compared with the table's definition before anything is
    // written.
    LetturaOdbc prova(server, SelezioneDellaTabella(t) + " WHERE 1 = 0", {});
    const QSqlRecord& campi = prova.record();
    if (!prova.Leggibile() || campi.count() != t.colonne.size())
        return false;
    for (int i = 0; i < campi.count(); ++i)
        if (!CampoAtteso(t.colonne.at(i).tipo, campi.field(i).metaType().id()))
            return false;
    return true;
}

// Il cursore sul server, letto un blocco alla volta e convertito in righe compatte.
// Prossime tocca solo la libreria ODBC: gira su un altro filo, mentre nessun altro usa la
// connessione al server.
class LetturaCompatta {
public:
    LetturaCompatta(Connessione& server, const Tabella& tabella, const QString& cursore)
        : c(server), t(tabella),
          prelievo("FETCH FORWARD " + QString::number(RighePerLettura) + " FROM " + cursore) {}

    // Vuote alla fine.
    RigheCompatte Prossime() {
        RigheCompatte righe;
        if (finita)
            return righe;
        // Each call runs one FETCH on the cursor and packs every row of every raw block it
        // returns.
        LetturaOdbc lettura(c, prelievo, {}, true);
        while (lettura.BloccoGrezzo())
            for (qsizetype r = 0; r < lettura.RigheDelBlocco(); ++r)
                Riga(lettura, r, righe);
        // Un blocco non pieno è l'ultimo.
        finita = righe.Righe() < RighePerLettura;
        return righe;
    }

private:
    void Riga(LetturaOdbc& lettura, qsizetype r, RigheCompatte& righe) {
        // One-based count of the rows read so far, used only to name the row in error messages.
        ++numero;
        for (int k = 0; k < t.colonne.size(); ++k) {
            if (lettura.Nullo(r, k)) {
                righe.Nullo();
                continue;
            }
            const Colonna& colonna = t.colonne.at(k);
            switch (colonna.tipo) {
            case TipoColonna::Testo:
            case TipoColonna::Flag:
                righe.TestoUtf8(TestoNellaColonna(lettura, r, k));
                break;
            case TipoColonna::Intero:
            case TipoColonna::Check:
                righe.Intero(lettura.Intero(r, k));
                break;
            case TipoColonna::Doppio:
                righe.Doppio(lettura.Doppio(r, k));
                break;
            case TipoColonna::Data: {
                const QDate data = lettura.Data(r, k);
                if (!data.isValid())
                    Illeggibile(lettura, r, k, "non è una data");
                righe.Aggiungi(data, TipoColonna::Data);
                break;
            }
            // Not reached: Adatta refuses any table with a binary column before a LetturaCompatta
            // is built.
            case TipoColonna::Binario:
                break;
            }
        }
        righe.FineRiga();
    }

    QByteArrayView TestoNellaColonna(LetturaOdbc& lettura, qsizetype r, int k) {
        const QByteArrayView testo = lettura.Utf8(r, k);
        const int larghezza = t.colonne.at(k).larghezza;
        // A character takes at least one byte, so a byte count within the width is enough;
        // characters are counted only beyond it. With width 10, a 12-byte text holding two
        // two-byte accented letters counts 10 characters and passes.
        if (larghezza <= 0 || testo.size() <= larghezza || CaratteriUtf8(testo) <= larghezza)
            return testo;
        throw ErroreVelta(
            MessaggioTestoTroppoLungo(t, DescriviRiga(lettura, r), k, CaratteriUtf8(testo)));
    }

    [[noreturn]] void Illeggibile(LetturaOdbc& lettura, qsizetype r, int k, const QString& cosa) {
        throw ErroreVelta(
            MessaggioValoreIlleggibile(t, DescriviRiga(lettura, r), k, lettura.Cella(r, k), cosa));
    }

    QString DescriviRiga(LetturaOdbc& lettura, qsizetype r) {
        return DescrizioneRiga(t, numero, [&](int i) { return lettura.Cella(r, i); });
    }

    Connessione& c;
    const Tabella& t;
    const QString prelievo;
    bool finita = false;
    qint64 numero = 0;
};

} // namespace

std::optional<ImprontaTabella> CopiaDalServer(Connessione& server, Connessione& file,
                                              const Tabella& t,
                                              const AvanzamentoCopia& avanzamento) {
    // The FETCH cursor read below lives only inside the server's open transaction.
    if (!server.InTransazione())
        throw ErroreVelta("La lettura della tabella " + t.nome + " vuole una transazione.");
    // Returning here, before InserimentoRighe exists, leaves the file untouched for the fallback
    // copy.
    if (!Adatta(server, t))
        return std::nullopt;
    InserimentoRighe scrittura(file, t.nome, t.colonne);
    ImprontaABlocchi scritte(file, t);
    const CursoreServer cursore(server, SelezioneDellaTabella(t), {});
    LetturaCompatta lettura(server, t, cursore.Nome());
    const auto leggi = [&lettura] { return lettura.Prossime(); };
    // Se la scrittura si ferma, il blocco in lettura finisce prima che si chiuda il cursore.
    std::future<RigheCompatte> prossime = std::async(std::launch::async, leggi);
    qint64 copiate = 0;
    for (;;) {
        // Waits for the fetch started on the previous pass, or the first one before the loop.
        const RigheCompatte righe = prossime.get();
        if (righe.Righe() == 0)
            break;
        // The next fetch starts before this block is written, so reading and writing overlap while
        // only one fetch is ever pending.
        prossime = std::async(std::launch::async, leggi);
        // Start at the extremes so the first row sets both bounds; if the insert numbers a block's
        // rows 5001 to 10000, the block is recorded as (5001, 10000, 5000).
        qint64 primo = std::numeric_limits<qint64>::max(),
               ultimo = std::numeric_limits<qint64>::min();
        for (qsizetype r = 0; r < righe.Righe(); ++r) {
            scrittura.Aggiungi(righe, r);
            primo = qMin(primo, scrittura.UltimaRiga());
            ultimo = qMax(ultimo, scrittura.UltimaRiga());
            // Progress is reported at 1000, 2000 and so on; the call after the loop also reports a
            // total such as 2500 that is not a multiple.
            if (++copiate % RighePerAvanzamento == 0 && avanzamento)
                avanzamento(copiate);
        }
        scritte.Blocco(primo, ultimo, righe.Righe());
    }
    // Completes the inserts before the fingerprint result is taken.
    scrittura.Completa();
    if (avanzamento)
        avanzamento(copiate);
    return scritte.Risultato();
}
