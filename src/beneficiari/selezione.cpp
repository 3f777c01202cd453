#include "beneficiari/selezione.h"

#include "base/puntoconferma.h"
#include "beneficiari/beneficiari.h"
#include "dati/connessione.h"
#include "dati/lettore.h"
#include "dati/recordset.h"
#include "dati/schema.h"
#include "regole/controllo.h"
#include "regole/controllosql.h"
#include "regole/regolefile.h"
#include "regole/soggetto.h"
#include "regole/valoriconservati.h"

#include <QHash>
#include <QSet>
#include <QSqlRecord>
#include <algorithm>
#include <functional>
#include <optional>

namespace {

const QString Prima = "Prima Comunicazione";
const QString Correzione = "Correzione dati già inviati";

// Una riga letta per un comando: la scheda e le due bandiere che decidono.
struct RigaScelta {
    SchedaBeneficiario scheda;
    bool inclusa;
    bool segnalata;
    bool valoriScrivibili; // i valori grezzi (date, numeri, caselle) vanno nel file
    const ContestoRegole& contesto;
};

// Il controllo silenzioso della riga come entrerebbe nella comunicazione con quel tipo.
bool Passa(const RigaScelta& r, const QString& tipo) {
    if (!r.valoriScrivibili)
        return false;
    SchedaBeneficiario scheda = r.scheda;
    scheda.ADACO = true;
    scheda.ADACOD = tipo;
    return ControllaZitto(scheda, r.contesto);
}

// Legge una volta le righe del soggetto che la condizione sceglie e le passa al lavoro una
// alla volta, senza tenerle tutte in memoria. Restituisce quante erano.
int PerOgniRiga(Connessione& c, const PezzoSql& dove, const ContestoRegole& contesto,
                const std::function<void(const RigaScelta&)>& lavoro) {
    Lettore query(c, "SELECT * FROM DANA WHERE " + dove.sql + " ORDER BY APROG", dove.parametri);
    // Posizione e tipo di ogni colonna, cercati una volta per tutte le righe.
    struct Posto {
        int indice;
        TipoColonna tipo;
    };
    QHash<const char*, Posto> posti;
    QHash<QString, int> posizioni;
    for (int i = 0; i < query.record().count(); ++i)
        posizioni.insert(query.record().fieldName(i).toUpper(), i);
    const Dialetto& d = c.dialetto();
    auto colonna = [&](const char* nome) {
        auto posto = posti.find(nome);
        if (posto == posti.end()) {
            const Colonna* descritta = Schema::TrovaColonna("DANA", nome);
            posto = posti.insert(nome, {posizioni.value(QString(nome).toUpper(), -1),
                                        descritta ? descritta->tipo : TipoColonna::Testo});
        }
        if (posto->indice < 0)
            return QVariant();
        return d.ValoreLetto(query.Valore(posto->indice), posto->tipo);
    };
    int trovate = 0;
    while (query.Avanti()) {
        ++trovate;
        const auto grezzo = [&](const char* nome) {
            const int i = posizioni.value(QString(nome).toUpper(), -1);
            return i < 0 ? QVariant() : query.Valore(i);
        };
        lavoro({SchedaDaColonne(colonna), colonna("ADACO").toString() == "1",
                colonna("AERR").toString() == "1", ProblemiValoriConservati(grezzo).isEmpty(),
                contesto});
    }
    return trovate;
}

// Le modifiche raccolte durante la lettura, una istruzione preparata per forma.
class Modifiche {
public:
    void Aggiungi(const QString& sql, const QVariantList& valori) { righe[sql] << valori; }
    void Scrivi(Connessione& c) const {
        for (auto it = righe.begin(); it != righe.end(); ++it)
            c.EseguiPerOgniRiga(it.key(), it.value());
    }

private:
    QHash<QString, QList<QVariantList>> righe;
};

const QString Includi = "UPDATE DANA SET ADACO='1', ADACOT=?, ADACOD=? WHERE OCOD=? AND APROG=?";
const QString Segnala = "UPDATE DANA SET AERR='1' WHERE OCOD=? AND APROG=?";

// Le righe di tutto il soggetto, decise una alla volta: per RiproponiIdentificativi, che
// cerca gli identificativi in una tabella del programma.
EsitoSelezione
Esegui(Connessione& c, const QString& ocod,
       const std::function<void(const RigaScelta&, Modifiche&, EsitoSelezione&)>& decidi) {
    EsitoSelezione esito;
    Modifiche modifiche;
    Transazione transazione(c);
    // La riga del soggetto bloccata, come nella creazione e nell'importazione: le righe si
    // leggono e si decidono dopo che chi lavora sul soggetto ha finito, non prima.
    BloccaSoggetto(c, ocod);
    const TabelleCodici tabelle = LeggiTabelleCodici(c);
    const ContestoRegole contesto{&tabelle, ocod};
    PerOgniRiga(c, {"OCOD=?", {ocod}}, contesto,
                [&](const RigaScelta& riga) { decidi(riga, modifiche, esito); });
    modifiche.Scrivi(c);
    PuntoDiConferma();
    transazione.Conferma();
    return esito;
}

PezzoSql operator+(PezzoSql a, const PezzoSql& b) {
    a.sql += b.sql;
    a.parametri += b.parametri;
    return a;
}

PezzoSql operator+(PezzoSql a, const QString& sql) {
    a.sql += sql;
    return a;
}

const QString NonSegnalata = " AND COALESCE(AERR, '') <> '1'";
const QString NonInclusa = " AND COALESCE(ADACO, '') <> '1'";

// Le righe scelte del soggetto in SQL: tutte, pochi intervalli di numeri consecutivi (come
// le sceglie la finestra a blocchi), o l'elenco dei numeri.
PezzoSql RigheScelte(const Dialetto& d, const QString& ocod, const QList<int>* scelte) {
    PezzoSql righe{"OCOD=?", {ocod}};
    if (!scelte)
        return righe;
    QList<std::pair<int, int>> intervalli;
    for (int n : *scelte) {
        if (!intervalli.isEmpty() && intervalli.last().second + 1 == n)
            intervalli.last().second = n;
        else
            intervalli.append({n, n});
    }
    if (!intervalli.isEmpty() && intervalli.size() <= 8) {
        QStringList tra;
        for (const auto& [da, a] : intervalli) {
            tra << "APROG BETWEEN ? AND ?";
            righe.parametri << da << a;
        }
        righe.sql += " AND (" + tra.join(" OR ") + ")";
        return righe;
    }
    // Un elenco corto si cerca numero per numero nell'indice; per uno lungo si scorrono le
    // righe del soggetto e si cerca ognuna nell'elenco (il + tiene SQLite lontano dall'indice).
    righe.sql +=
        QString(scelte->size() > 1000 ? " AND +APROG IN " : " AND APROG IN ") + d.ElencoInteri();
    righe.parametri << d.ParametroElenco(*scelte);
    return righe;
}

// "CASE WHEN condizione THEN allora ELSE altrimenti END".
PezzoSql Se(const PezzoSql& condizione, const PezzoSql& allora, const PezzoSql& altrimenti) {
    return PezzoSql{"CASE WHEN ", {}} + condizione + " THEN " + allora + " ELSE " + altrimenti +
           " END";
}

// Un comando su molte righe: le righe scelte del soggetto bloccato, in una transazione. Una
// lettura giudica le righe (SQL dove sa farlo, la regola riga per riga per le altre) e conta,
// con l'avanzamento a ogni riga letta; poi un'istruzione sola le scrive.
class InBlocco {
public:
    InBlocco(Connessione& connessione, const QString& soggetto, const Progressivi& scelte,
             const AvanzamentoSelezione& avanzamento, Decisione decisione)
        : c(connessione), ocod(soggetto), avanza(avanzamento), modo(decisione),
          transazione(connessione) {
        BloccaSoggetto(c, ocod);
        tabelle = LeggiTabelleCodici(c);
        if (scelte) {
            totale = scelte->size();
            numeri = *scelte;
            std::sort(numeri.begin(), numeri.end());
            numeri.erase(std::unique(numeri.begin(), numeri.end()), numeri.end());
        }
        righe = RigheScelte(c.dialetto(), ocod, scelte ? &numeri : nullptr);
    }

    // Le righe scelte, con una condizione in più.
    PezzoSql Righe(const QString& condizione = {}) const { return righe + condizione; }

    // Legge una volta le righe scelte e le conta; fra le candidate giudica chi passa il
    // controllo silenzioso entrando con quel tipo: SQL quelle che sa giudicare, la regola riga
    // per riga le altre.
    void Giudica(const QString& candidata, TipoEntrata tipo) {
        const ControlloInSql controllo = modo == Decisione::InBlocco
                                             ? ControlloSilenziosoSql(c.dialetto(), tabelle, tipo)
                                             : ControlloInSql{{"0", {}}, {"0", {}}};
        // -1 non candidata, 0 da giudicare riga per riga, 1 buona, 2 sbagliata, 3 sbagliata
        // senza un numero progressivo con cui ritrovarla.
        const PezzoSql giudizio = PezzoSql{"CASE WHEN " + candidata + " THEN CASE WHEN " +
                                               ProgressivoNonScrivibileSql() + " = 1 THEN 3 WHEN ",
                                           {}} +
                                  controllo.sicuraSbagliata + " = 1 THEN 2 WHEN " +
                                  controllo.sicuraBuona + " = 1 THEN 1 ELSE 0 END ELSE -1 END";
        const PezzoSql lettura =
            PezzoSql{"SELECT APROG, CASE WHEN AERR = '1' THEN 1 ELSE 0 END, CASE WHEN ADACO = "
                     "'1' THEN 1 ELSE 0 END, ",
                     {}} +
            giudizio + " FROM DANA WHERE " + righe;
        QList<int> incerte;
        {
            Lettore query(c, lettura.sql, lettura.parametri);
            while (query.Avanti()) {
                if (avanza)
                    avanza(++trovate, totale);
                else
                    ++trovate;
                const bool segnalata = query.Valore(1).toInt() == 1;
                segnalateDiPrima += segnalata;
                incluseNonSegnalate += !segnalata && query.Valore(2).toInt() == 1;
                const int g = query.Valore(3).toInt();
                if (g == 3)
                    ++sbagliate;
                else if (g >= 0)
                    (g == 0 ? incerte : g == 1 ? passano : nonPassano) << query.Valore(0).toInt();
            }
        }
        if (!incerte.isEmpty())
            GiudicaRigaPerRiga(incerte, tipo);
        buone = int(passano.size());
        sbagliate += int(nonPassano.size());
    }

    // Le candidate che non passano, come condizione SQL: la scrittura ritrova le righe
    // giudicate per numero, con l'elenco più corto, senza rifare il controllo.
    PezzoSql Sbagliate() const {
        const bool perLeBuone = passano.size() < nonPassano.size();
        PezzoSql sql{"(" + ProgressivoNonScrivibileSql() + " = 1 OR " + (perLeBuone ? "NOT " : "") +
                         "APROG IN " + c.dialetto().ElencoInteri() + ")",
                     {c.dialetto().ParametroElenco(perLeBuone ? passano : nonPassano)}};
        return sql;
    }

    // L'istruzione che scrive; restituisce quante righe ha toccato.
    int Scrivi(const PezzoSql& istruzione) {
        return c.Esegui(istruzione.sql, istruzione.parametri);
    }

    // Le righe scelte che ci sono, quando non servono altri conteggi.
    void Conta() {
        trovate = c.Apri("SELECT COUNT(*) FROM DANA WHERE " + righe.sql, righe.parametri)
                      .Campo(0)
                      .toInt();
    }

    EsitoSelezione Conferma(EsitoSelezione esito) {
        if (!numeri.isEmpty())
            esito.nonTrovate = qMax(0, int(numeri.size()) - trovate);
        PuntoDiConferma();
        transazione.Conferma();
        return esito;
    }

    int trovate = 0, segnalateDiPrima = 0, incluseNonSegnalate = 0, buone = 0, sbagliate = 0;

private:
    // La regola riga per riga sulle righe che SQL non sa giudicare.
    void GiudicaRigaPerRiga(const QList<int>& incerte, TipoEntrata tipo) {
        const ContestoRegole contesto{&tabelle, ocod};
        PerOgniRiga(c,
                    {"OCOD=? AND APROG IN " + c.dialetto().ElencoInteri(),
                     {ocod, c.dialetto().ParametroElenco(incerte)}},
                    contesto, [&](const RigaScelta& r) {
                        (Passa(r, TipoDellaRiga(r, tipo)) ? passano : nonPassano) << r.scheda.APROG;
                    });
    }
    static QString TipoDellaRiga(const RigaScelta& r, TipoEntrata tipo) {
        if (tipo == TipoEntrata::SecondoIdentificativo)
            return r.scheda.IDREC.isEmpty() ? Prima : Correzione;
        return TipoDellaVoce(tipo == TipoEntrata::Prima ? 1 : 2);
    }

    Connessione& c;
    QString ocod;
    AvanzamentoSelezione avanza;
    Decisione modo;
    Transazione transazione;
    TabelleCodici tabelle;
    QList<int> numeri; // le scelte, in ordine e senza ripetizioni
    qint64 totale = 0; // le scelte, per l'avanzamento; 0: tutte le righe del soggetto
    PezzoSql righe;
    QList<int> passano, nonPassano; // i numeri delle candidate giudicate
};

// Le colonne di una riga che entra con il tipo secondo IDREC, o che resta com'è se è
// sbagliata (e prende l'errore). Con esce, le righe che la soddisfano escono invece.
PezzoSql EntraOSegnala(const PezzoSql& sbagliata, const std::optional<PezzoSql>& esce = {}) {
    const auto colonna = [&](const QString& nome, const QString& uscita, const QString& restando,
                             const PezzoSql& entrando) {
        const PezzoSql valore = Se(sbagliata, {restando, {}}, entrando);
        return PezzoSql{nome + "=", {}} + (esce ? Se(*esce, {uscita, {}}, valore) : valore);
    };
    return colonna("AERR", "AERR", "'1'", {"AERR", {}}) + ", " +
           colonna("ADACO", "'0'", "ADACO", {"'1'", {}}) + ", " +
           colonna("ADACOT", "''", "ADACOT", TipoSecondoIdentificativoSql()) + ", " +
           colonna("ADACOD", "''", "ADACOD", TestoSecondoIdentificativoSql());
}

} // namespace

QString TipoDellaVoce(int voce) {
    return voce == 1 ? Prima + " " : Correzione;
}

EsitoSelezione Seleziona(Connessione& c, const QString& ocod, const Progressivi& scelte,
                         ModoSelezione modo, const AvanzamentoSelezione& avanzamento,
                         Decisione decisione) {
    InBlocco lavoro(c, ocod, scelte, avanzamento, decisione);
    EsitoSelezione e;
    const PezzoSql aggiorna{"UPDATE DANA SET ", {}};
    switch (modo) {
    case ModoSelezione::SoloEscludi:
        lavoro.Conta();
        e.escluse =
            lavoro.Scrivi(PezzoSql{"UPDATE DANA SET ADACO='0', ADACOT='', ADACOD='' WHERE ", {}} +
                          lavoro.Righe(" AND ADACO = '1'"));
        e.giaFuori = lavoro.trovate - e.escluse;
        break;
    case ModoSelezione::Alterna: {
        // Fra le righe non segnalate le incluse escono; le altre entrano o, se non passano,
        // prendono l'errore.
        lavoro.Giudica("1 = 1" + NonSegnalata + NonInclusa, TipoEntrata::SecondoIdentificativo);
        const PezzoSql inclusa{"ADACO = '1'", {}};
        lavoro.Scrivi(aggiorna + EntraOSegnala(lavoro.Sbagliate(), inclusa) + " WHERE " +
                      lavoro.Righe(NonSegnalata));
        e.segnalate = lavoro.sbagliate;
        e.incluse = lavoro.buone;
        e.escluse = lavoro.incluseNonSegnalate;
        e.giaSegnalate = lavoro.segnalateDiPrima;
        break;
    }
    case ModoSelezione::SoloIncludi:
        // Incluse e segnalate restano come sono.
        lavoro.Giudica("1 = 1" + NonSegnalata + NonInclusa, TipoEntrata::SecondoIdentificativo);
        lavoro.Scrivi(aggiorna + EntraOSegnala(lavoro.Sbagliate()) + " WHERE " +
                      lavoro.Righe(NonSegnalata + NonInclusa));
        e.segnalate = lavoro.sbagliate;
        e.incluse = lavoro.buone;
        e.giaIncluse = lavoro.incluseNonSegnalate;
        e.giaSegnalate = lavoro.segnalateDiPrima;
        break;
    case ModoSelezione::Verifica:
        // Ogni riga passa dal controllo; una riga che entra tiene l'errore che aveva.
        lavoro.Giudica("1 = 1", TipoEntrata::SecondoIdentificativo);
        lavoro.Scrivi(aggiorna + EntraOSegnala(lavoro.Sbagliate()) + " WHERE " + lavoro.Righe());
        e.segnalate = lavoro.sbagliate;
        e.incluse = lavoro.buone;
        break;
    }
    return lavoro.Conferma(e);
}

EsitoSelezione CambiaTipo(Connessione& c, const QString& ocod, const Progressivi& scelte, int voce,
                          Decisione decisione) {
    InBlocco lavoro(c, ocod, scelte, {}, decisione);
    lavoro.Giudica("1 = 1", voce == 1 ? TipoEntrata::Prima : TipoEntrata::Correzione);
    lavoro.Scrivi(PezzoSql{"UPDATE DANA SET ADACO='1', ADACOD=?, ADACOT=?, AERR=",
                           {TipoDellaVoce(voce), voce == 1 ? "1" : "2"}} +
                  Se(lavoro.Sbagliate(), {"'1'", {}}, {"'0'", {}}) + " WHERE " + lavoro.Righe());
    EsitoSelezione e;
    e.incluse = lavoro.buone;
    e.segnalate = lavoro.sbagliate;
    return lavoro.Conferma(e);
}

EsitoSelezione RiproponiIdentificativi(Connessione& c, const QString& ocod,
                                       const QHash<QString, QString>& identificativi) {
    const QString correggi =
        "UPDATE DANA SET ADACO='1', ADACOT='2', ADACOD=?, IDREC=? WHERE OCOD=? AND APROG=?";
    int trovate = 0;
    EsitoSelezione esito =
        Esegui(c, ocod, [&](const RigaScelta& r, Modifiche& m, EsitoSelezione& e) {
            const auto trovato = identificativi.constFind(r.scheda.IDREC.trimmed());
            if (trovato == identificativi.cend())
                return;
            ++trovate;
            const int aprog = r.scheda.APROG;
            if (r.segnalata) {
                ++e.giaSegnalate;
                return;
            }
            const QString& corretto = trovato.value();
            RigaScelta riga = r;
            riga.scheda.IDREC = corretto.isEmpty() ? r.scheda.IDREC : corretto;
            if (!Passa(riga, corretto.isEmpty() ? Prima : Correzione)) {
                m.Aggiungi(Segnala, {ocod, aprog});
                ++e.segnalate;
                return;
            }
            if (corretto.isEmpty())
                m.Aggiungi(Includi, {"1", Prima, ocod, aprog});
            else
                m.Aggiungi(correggi, {Correzione, corretto, ocod, aprog});
            ++e.incluse;
        });
    esito.nonTrovate = qMax(0, int(identificativi.size()) - trovate);
    return esito;
}

QString RiepilogoSelezione(const EsitoSelezione& esito) {
    return QString("Incluse %1, tolte %2, segnalate %3, lasciate %4")
        .arg(esito.incluse)
        .arg(esito.escluse)
        .arg(esito.segnalate)
        .arg(esito.Lasciate());
}
