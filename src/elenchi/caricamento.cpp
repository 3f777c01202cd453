#include "elenchi/caricamento.h"

#include "base/formati.h"
#include "base/piegatura.h"
#include "base/valori.h"
#include "dati/campiquery.h"
#include "dati/connessione.h"
#include "dati/lettore.h"
#include "dati/sqlitediretto.h"
#include "elenchi/modellolista.h"

#include <QLocale>
#include <QSqlRecord>
#include <limits>

namespace {

struct Letto {
    ModelloLista::Contenuto righe;
    bool vuoto = true; // la query non ha restituito record
};

// Il valore già letto dalla query (ValoreLetto) nella cella, come lo mostra FormattaValore.
void CellaDaValore(ModelloLista::Contenuto& righe, const QVariant& valore, int codiceTipo) {
    if (valore.isNull())
        righe.Cella(QString());
    else if (codiceTipo == 5)
        righe.CellaDoppio(valore.toDouble());
    else if (codiceTipo == 3 && valore.typeId() == QMetaType::Int)
        righe.CellaIntero(valore.toInt());
    else
        righe.Cella(FormattaValore(valore, codiceTipo));
}

// Su SQLite le celle più comuni direttamente dai valori del motore, senza QVariant né
// copie in UTF-16; false per quelle che passano da ValoreLetto e FormattaValore.
bool CellaDiretta(ModelloLista::Contenuto& righe, const IstruzioneSqlite& istruzione, int i,
                  TipoColonna tipo) {
    using Tipo = IstruzioneSqlite::Tipo;
    const Tipo letto = istruzione.TipoValore(i);
    if (letto == Tipo::Null) {
        righe.Cella(QString());
        return true;
    }
    switch (tipo) {
    case TipoColonna::Testo:
    case TipoColonna::Flag:
        if (letto != Tipo::Testo)
            return false;
        righe.CellaUtf8(istruzione.Utf8(i));
        return true;
    case TipoColonna::Doppio:
        if (letto != Tipo::Doppio && letto != Tipo::Intero)
            return false;
        righe.CellaDoppio(letto == Tipo::Doppio ? istruzione.Doppio(i)
                                                : double(istruzione.Intero(i)));
        return true;
    case TipoColonna::Intero:
    case TipoColonna::Check: {
        if (letto != Tipo::Intero)
            return false;
        const qint64 numero = istruzione.Intero(i);
        if (numero < std::numeric_limits<int>::min() || numero > std::numeric_limits<int>::max())
            return false;
        righe.CellaIntero(int(numero));
        return true;
    }
    default:
        return false;
    }
}

// Le colonne della query: il tipo del campo, il suo codice e l'icona che decide
// ('O' per DACO..., 'E' per ERR, 0 nessuna).
struct Colonne {
    QList<TipoColonna> tipi;
    QList<int> codici;
    QByteArray icone;
};

// La cella del valore letto; se sono "1" entrambi, vince il campo che viene dopo (ERR dopo DACO).
void CellaConIcona(ModelloLista::Contenuto& righe, const QVariant& valore, const Colonne& c,
                   int i) {
    CellaDaValore(righe, valore, c.codici.at(i));
    if (c.icone.at(i) && valore.toString() == "1")
        righe.Icona(c.icone.at(i));
}

// La cella di un campo che decide l'icona, se è un testo; false altrimenti.
bool IconaDiretta(ModelloLista::Contenuto& righe, const IstruzioneSqlite& riga, const Colonne& c,
                  int i) {
    using Tipo = IstruzioneSqlite::Tipo;
    const Tipo letto = riga.TipoValore(i);
    const bool testo = c.tipi.at(i) == TipoColonna::Testo || c.tipi.at(i) == TipoColonna::Flag;
    if (!testo || (letto != Tipo::Testo && letto != Tipo::Null))
        return false;
    if (letto == Tipo::Null) {
        righe.Cella(QString());
        return true;
    }
    const QByteArrayView utf8 = riga.Utf8(i);
    righe.CellaUtf8(utf8);
    // Il testo come lo dà ValoreLetto: un "1" anche dopo un BOM.
    if (utf8 == "1" || (utf8.size() > 1 && QString::fromUtf8(utf8) == "1"))
        righe.Icona(c.icone.at(i));
    return true;
}

// Una riga da SQLite, senza filtro: le celle che si può direttamente.
void RigaDiretta(ModelloLista::Contenuto& righe, const Dialetto& d, const IstruzioneSqlite& riga,
                 const Colonne& c) {
    righe.NuovaRiga();
    righe.Cella(QString());
    for (int i = 0; i < c.tipi.size(); ++i) {
        const bool diretta = c.icone.at(i) ? IconaDiretta(righe, riga, c, i)
                                           : CellaDiretta(righe, riga, i, c.tipi.at(i));
        if (!diretta)
            CellaConIcona(righe, d.ValoreLetto(riga.Valore(i), c.tipi.at(i)), c, i);
    }
}

// Legge la query riga per riga: tiene solo le celle delle righe accettate.
Letto LeggiRighe(const Dialetto& d, Lettore& query, const QString& testoRicerca, const Colonne& c) {
    const int n = int(c.tipi.size());
    Letto letto{ModelloLista::Contenuto(n + 1)};
    // Con un testo da cercare servono prima tutti i valori della riga.
    const IstruzioneSqlite* diretta = testoRicerca.isEmpty() ? query.Istruzione() : nullptr;
    QVariantList valori(n);
    while (query.Avanti()) {
        letto.vuoto = false;
        if (diretta) {
            RigaDiretta(letto.righe, d, *diretta, c);
            continue;
        }
        for (int i = 0; i < n; ++i)
            valori[i] = d.ValoreLetto(query.Valore(i), c.tipi.at(i));
        if (!FiltraRiga(testoRicerca, valori))
            continue;
        letto.righe.NuovaRiga();
        letto.righe.Cella(QString());
        for (int i = 0; i < n; ++i)
            CellaConIcona(letto.righe, valori.at(i), c, i);
    }
    return letto;
}

} // namespace

bool ColonnaNascosta(const QString& titolo) {
    return titolo == "Prog" || titolo == "DACO" || titolo == "ERR";
}

bool CaricaModello(Connessione& c, const QueryLista& q, const QString& testoRicerca,
                   ModelloLista* modello) {
    Lettore query(c, q.sql, q.parametri);
    // Le righe di prima si lasciano andare subito: non servono due liste in memoria.
    modello->Imposta({}, ModelloLista::Contenuto());

    const CampiQuery campi = DescriviCampi(q.sql, query.record());
    Colonne colonneLette{campi.tipi, {}, QByteArray(campi.tipi.size(), '\0')};
    for (int i = 0; i < campi.tipi.size(); ++i) {
        colonneLette.codici << c.dialetto().CodiceTipo(campi.tipi.at(i));
        const QString prefisso = campi.nomi.at(i).left(4);
        colonneLette.icone[i] = prefisso == "DACO" ? 'O' : prefisso == "ERR" ? 'E' : '\0';
    }
    const QList<int>& codici = colonneLette.codici;
    Letto letto = LeggiRighe(c.dialetto(), query, testoRicerca, colonneLette);

    QList<ModelloLista::Colonna> colonne{{" ", Qt::AlignLeft, {}}};
    for (int i = 0; i < campi.nomi.size(); ++i)
        colonne.append({campi.nomi.at(i),
                        letto.vuoto ? Qt::AlignLeft : AllineaColonna(codici.at(i)),
                        {},
                        codici.at(i)});
    modello->Imposta(std::move(colonne), std::move(letto.righe));
    return letto.vuoto;
}

bool FiltraRiga(const QString& testoRicerca, const QVariantList& valori) {
    // Senza badare a maiuscole e accenti, come il filtro dei beneficiari.
    const QString cercato = Piegato(testoRicerca);
    if (cercato.isEmpty())
        return true;
    for (const QVariant& v : valori)
        if (!v.isNull() && Piegato(TestoDi(v)).contains(cercato))
            return true;
    return false;
}

Qt::Alignment AllineaColonna(int codiceTipo) {
    if (codiceTipo == 5)
        return Qt::AlignRight;
    if (codiceTipo == 7 || codiceTipo == 135)
        return Qt::AlignHCenter;
    return Qt::AlignLeft;
}

QString FormattaValore(const QVariant& valore, int codiceTipo) {
    if (valore.isNull())
        return "";
    const QLocale& italiano = Italiano();
    if (codiceTipo == 5)
        return italiano.toString(valore.toDouble(), 'f', 2);
    if (codiceTipo == 7 || codiceTipo == 135) {
        const QDate data = valore.toDate();
        return EDataZero(data) ? QString("") : data.toString("dd/MM/yyyy");
    }
    return TestoDi(valore);
}
