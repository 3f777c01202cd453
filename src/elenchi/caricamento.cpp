#include "elenchi/caricamento.h"

#include "base/formati.h"
#include "base/piegatura.h"
#include "base/valori.h"
#include "dati/campiquery.h"
#include "dati/connessione.h"
#include "dati/lettore.h"
#include "elenchi/modellolista.h"

#include <QLocale>
#include <QSqlRecord>

namespace {

struct Letto {
    ModelloLista::Contenuto righe;
    bool vuoto = true; // la query non ha restituito record
};

// Legge la query riga per riga: tiene solo le celle formattate delle righe accettate.
Letto LeggiRighe(const Dialetto& d, Lettore& query, const QString& testoRicerca,
                 const QList<int>& codici, const QStringList& nomi,
                 const QList<TipoColonna>& tipi) {
    const int n = int(codici.size());
    Letto letto{ModelloLista::Contenuto(n + 1)};
    // Le colonne che decidono l'icona: 'O' per DACO..., 'E' per ERR.
    QByteArray icone(n, '\0');
    for (int i = 0; i < n; ++i) {
        const QString prefisso = nomi.at(i).left(4);
        icone[i] = prefisso == "DACO" ? 'O' : prefisso == "ERR" ? 'E' : '\0';
    }
    QVariantList valori(n);
    while (query.Avanti()) {
        letto.vuoto = false;
        for (int i = 0; i < n; ++i)
            valori[i] = d.ValoreLetto(query.Valore(i), tipi.at(i));
        if (!FiltraRiga(testoRicerca, valori))
            continue;
        letto.righe.NuovaRiga();
        letto.righe.Cella(QString());
        for (int i = 0; i < n; ++i) {
            letto.righe.Cella(FormattaValore(valori.at(i), codici.at(i)));
            // Se sono "1" entrambi, vince il campo che viene dopo (ERR dopo DACO).
            if (icone.at(i) && valori.at(i).toString() == "1")
                letto.righe.Icona(icone.at(i));
        }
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
    QList<int> codici;
    for (TipoColonna tipo : campi.tipi)
        codici << c.dialetto().CodiceTipo(tipo);
    Letto letto = LeggiRighe(c.dialetto(), query, testoRicerca, codici, campi.nomi, campi.tipi);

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
