#include "dati/inserimento.h"

#include "base/errore.h"
#include "dati/connessione.h"
#include "dati/recordset.h"
#include "dati/sqlitediretto.h"
#include "dati/traccia.h"

#include <QDate>
#include <QSqlDriver>
#include <charconv>

namespace {

constexpr qsizetype RighePerBlocco = 1000;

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

template <typename Numero> void AggiungiNumero(QString& array, Numero numero) {
    char cifre[32];
    const auto esito = std::to_chars(cifre, cifre + sizeof cifre, numero);
    array += QLatin1StringView(cifre, esito.ptr - cifre);
}

// Un elemento di un array di PostgreSQL scritto come testo: Null senza virgolette; i numeri
// (un doppio con le cifre più brevi che lo rileggono identico) e le date così come sono; i
// testi fra virgolette, con \ e " preceduti da \. Il valore è quello che ValoreDaScrivere
// darebbe per il server.
void AggiungiElemento(QString& array, const QVariant& valore, TipoColonna tipo) {
    if (valore.isNull()) {
        array += QLatin1StringView("NULL");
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
    case TipoColonna::Data:
        array += valore.toDate().toString(Qt::ISODate);
        return;
    case TipoColonna::Testo:
    case TipoColonna::Flag:
    case TipoColonna::Binario: // mai in un array: queste tabelle vanno una riga per volta
        break;
    }
    const QString testo = valore.toString();
    array += QLatin1Char('"');
    if (!testo.contains(QLatin1Char('"')) && !testo.contains(QLatin1Char('\\'))) {
        array += testo;
    } else {
        for (const QChar carattere : testo) {
            if (carattere == QLatin1Char('"') || carattere == QLatin1Char('\\'))
                array += QLatin1Char('\\');
            array += carattere;
        }
    }
    array += QLatin1Char('"');
}

} // namespace

InserimentoRighe::InserimentoRighe(Connessione& connessione, const QString& tabella,
                                   const QList<Colonna>& colonne)
    : c(connessione) {
    QStringList nomi, array;
    for (const Colonna& colonna : colonne) {
        nomi << colonna.nome;
        tipi << colonna.tipo;
        array << "CAST(? AS " + TipoElementi(colonna.tipo) + " ARRAY)";
        unaPerVolta = unaPerVolta || colonna.tipo == TipoColonna::Binario;
    }
    inserimento = "INSERT INTO " + tabella + " (" + nomi.join(", ") + ") ";
    if (c.dialetto().motore() == Motore::SQLite || unaPerVolta) {
        inserimento += "VALUES (" + QStringList(nomi.size(), "?").join(", ") + ")";
    } else {
        // Gli array si srotolano insieme, un elemento di ciascuno per riga.
        inserimento += "SELECT unnest(" + array.join("), unnest(") + ")";
        colonneInAttesa.resize(size_t(colonne.size()));
    }
    if (c.dialetto().motore() == Motore::SQLite) {
        qCDebug(TracciaDati).noquote() << inserimento;
        sqlite = std::make_unique<IstruzioneSqlite>(
            IstruzioneSqlite::Handle(c.database().driver()->handle()), inserimento);
        testiLegati.resize(size_t(colonne.size()));
    }
}

InserimentoRighe::~InserimentoRighe() = default;

void InserimentoRighe::Aggiungi(const QVariantList& riga) {
    if (sqlite) {
        for (qsizetype i = 0; i < riga.size(); ++i)
            LegaSuSqlite(int(i), riga.at(i));
        PassoSuSqlite();
        return;
    }
    if (unaPerVolta) {
        QVariantList valori(riga.size());
        for (qsizetype i = 0; i < riga.size(); ++i)
            valori[i] = c.dialetto().ValoreDaScrivere(riga.at(i), tipi.at(i));
        inserite += c.Esegui(inserimento, valori);
        return;
    }
    AggiungiAlServer(riga);
}

void InserimentoRighe::Aggiungi(const RigheCompatte& righe, qsizetype numero) {
    RigheCompatte::Lettura riga = righe.Riga(numero);
    if (sqlite) {
        for (int i = 0; i < tipi.size(); ++i) {
            const RigheCompatte::Valore v = riga.Prossimo();
            switch (v.tipo) {
            case RigheCompatte::Tipo::Nullo:
                sqlite->LegaNullo(i + 1);
                break;
            case RigheCompatte::Tipo::TestoVuoto:
            case RigheCompatte::Tipo::Testo:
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
            valori[i] = tipi.at(i) == TipoColonna::Intero || tipi.at(i) == TipoColonna::Check
                            ? QVariant(int(v.intero))
                            : QVariant(qlonglong(v.intero));
            break;
        case RigheCompatte::Tipo::Doppio:
            valori[i] = v.doppio;
            break;
        }
    }
    Aggiungi(valori);
}

// Lo stesso valore che Dialetto::ValoreDaScrivere darebbe per SQLite, legato senza passare da
// un'altra QVariant: testi in UTF-8 (un testo vuoto resta testo), numeri come numeri; le date
// e i byte, pochi, per la via comune.
void InserimentoRighe::LegaSuSqlite(int colonna, const QVariant& valore) {
    const int posizione = colonna + 1;
    if (valore.isNull()) {
        sqlite->LegaNullo(posizione);
        return;
    }
    switch (tipi.at(colonna)) {
    case TipoColonna::Testo:
    case TipoColonna::Flag: {
        QByteArray& testo = testiLegati[size_t(colonna)];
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
        sqlite->LegaIntero(posizione, valore.toInt());
        return;
    case TipoColonna::Data:
    case TipoColonna::Binario:
        break;
    }
    sqlite->Lega(posizione,
                 c.dialetto().Parametro(c.dialetto().ValoreDaScrivere(valore, tipi.at(colonna))));
}

void InserimentoRighe::PassoSuSqlite() {
    while (sqlite->Passo()) {
    }
    inserite += sqlite->Modificate();
    sqlite->Ricomincia();
}

void InserimentoRighe::AggiungiAlServer(const QVariantList& riga) {
    for (qsizetype i = 0; i < riga.size(); ++i) {
        QString& array = colonneInAttesa[size_t(i)];
        array += righeInAttesa == 0 ? QLatin1Char('{') : QLatin1Char(',');
        const TipoColonna tipo = tipi.at(i);
        // Solo le date cambiano forma (un testo ISO, una data vuota che vale Null).
        AggiungiElemento(array,
                         tipo == TipoColonna::Data ? c.dialetto().ValoreDaScrivere(riga.at(i), tipo)
                                                   : riga.at(i),
                         tipo);
    }
    if (++righeInAttesa >= RighePerBlocco)
        CompletaSulServer();
}

void InserimentoRighe::Completa() {
    if (!sqlite && !unaPerVolta)
        CompletaSulServer();
}

void InserimentoRighe::CompletaSulServer() {
    if (righeInAttesa == 0)
        return;
    QVariantList parametri;
    parametri.reserve(qsizetype(colonneInAttesa.size()));
    for (QString& array : colonneInAttesa) {
        array += QLatin1Char('}');
        parametri << array;
        array.clear();
    }
    righeInAttesa = 0;
    inserite += c.Esegui(inserimento, parametri);
}

void ControllaIntegrita(Connessione& c) {
    if (c.dialetto().motore() != Motore::SQLite)
        return;
    RecordSet esito = c.Apri("PRAGMA quick_check");
    const QString primo = esito.Fine() ? QString() : esito.Campo(0).toString();
    if (primo != "ok")
        throw ErroreVelta("Il file del database è danneggiato (" + primo +
                          "): il lavoro non è stato eseguito e nulla è cambiato. Ripristinare "
                          "il database da una copia o da un backup.");
}
