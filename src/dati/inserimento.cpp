#include "dati/inserimento.h"

#include "base/errore.h"
#include "dati/connessione.h"
#include "dati/recordset.h"

#include <QDate>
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
}

void InserimentoRighe::Aggiungi(const QVariantList& riga) {
    if (unaPerVolta) {
        QVariantList valori(riga.size());
        for (qsizetype i = 0; i < riga.size(); ++i)
            valori[i] = c.dialetto().ValoreDaScrivere(riga.at(i), tipi.at(i));
        inserite += c.Esegui(inserimento, valori);
        return;
    }
    if (c.dialetto().motore() != Motore::SQLite) {
        AggiungiAlServer(riga);
        return;
    }
    QVariantList valori(riga.size());
    for (qsizetype i = 0; i < riga.size(); ++i)
        valori[i] = c.dialetto().ValoreDaScrivere(riga.at(i), tipi.at(i));
    inAttesa << valori;
    if (inAttesa.size() >= RighePerBlocco)
        Completa();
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
    if (c.dialetto().motore() != Motore::SQLite && !unaPerVolta) {
        CompletaSulServer();
        return;
    }
    if (inAttesa.isEmpty())
        return;
    inserite += c.EseguiPerOgniRiga(inserimento, inAttesa);
    inAttesa.clear();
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
