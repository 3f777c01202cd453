#include "beneficiari/selezione.h"

#include "beneficiari/beneficiari.h"
#include "regole/controllo.h"
#include "regole/regolefile.h"
#include "regole/soggetto.h"
#include "regole/valoriconservati.h"
#include "dati/connessione.h"
#include "dati/lettore.h"
#include "dati/schema.h"
#include "base/puntoconferma.h"

#include <QHash>
#include <QSet>
#include <QSqlRecord>
#include <functional>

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

// Legge una volta le righe scelte del soggetto e le passa al lavoro una alla volta, senza
// tenerle tutte in memoria. Restituisce quante delle scelte non c'erano.
int PerOgniRiga(Connessione& c, const QString& ocod, const Progressivi& scelte,
                const ContestoRegole& contesto,
                const std::function<void(const RigaScelta&)>& lavoro) {
    QSet<int> cercate;
    if (scelte)
        cercate = QSet<int>(scelte->begin(), scelte->end());
    Lettore query(c, "SELECT * FROM DANA WHERE OCOD=? ORDER BY APROG", {ocod});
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
        const int aprog = colonna("APROG").toInt();
        if (scelte && !cercate.contains(aprog))
            continue;
        ++trovate;
        const auto grezzo = [&](const char* nome) {
            const int i = posizioni.value(QString(nome).toUpper(), -1);
            return i < 0 ? QVariant() : query.Valore(i);
        };
        lavoro({SchedaDaColonne(colonna), colonna("ADACO").toString() == "1",
                colonna("AERR").toString() == "1", ProblemiValoriConservati(grezzo).isEmpty(),
                contesto});
    }
    return scelte ? int(cercate.size()) - trovate : 0;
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
const QString Escludi = "UPDATE DANA SET ADACO='0', ADACOT='', ADACOD='' WHERE OCOD=? AND APROG=?";

EsitoSelezione
Esegui(Connessione& c, const QString& ocod, const Progressivi& scelte,
       const std::function<void(const RigaScelta&, Modifiche&, EsitoSelezione&)>& decidi) {
    EsitoSelezione esito;
    Modifiche modifiche;
    Transazione transazione(c);
    // La riga del soggetto bloccata, come nella creazione e nell'importazione: le righe si
    // leggono e si decidono dopo che chi lavora sul soggetto ha finito, non prima.
    BloccaSoggetto(c, ocod);
    const TabelleCodici tabelle = LeggiTabelleCodici(c);
    const ContestoRegole contesto{&tabelle, ocod};
    esito.nonTrovate = PerOgniRiga(c, ocod, scelte, contesto,
                                   [&](const RigaScelta& riga) { decidi(riga, modifiche, esito); });
    modifiche.Scrivi(c);
    PuntoDiConferma();
    transazione.Conferma();
    return esito;
}

} // namespace

QString TipoDellaVoce(int voce) {
    return voce == 1 ? Prima + " " : Correzione;
}

EsitoSelezione Seleziona(Connessione& c, const QString& ocod, const Progressivi& scelte,
                         ModoSelezione modo, const AvanzamentoSelezione& avanzamento) {
    const qint64 totale = scelte ? scelte->size() : 0;
    qint64 lette = 0;
    return Esegui(c, ocod, scelte, [&](const RigaScelta& r, Modifiche& m, EsitoSelezione& e) {
        if (avanzamento)
            avanzamento(++lette, totale);
        const int aprog = r.scheda.APROG;
        if (modo == ModoSelezione::SoloEscludi) {
            if (!r.inclusa) {
                ++e.giaFuori;
                return;
            }
            m.Aggiungi(Escludi, {ocod, aprog});
            ++e.escluse;
            return;
        }
        if (modo != ModoSelezione::Verifica && r.segnalata) {
            ++e.giaSegnalate;
            return;
        }
        if (modo != ModoSelezione::Verifica && r.inclusa) {
            if (modo == ModoSelezione::SoloIncludi) {
                ++e.giaIncluse;
                return;
            }
            m.Aggiungi(Escludi, {ocod, aprog});
            ++e.escluse;
            return;
        }
        const bool comunicata = !r.scheda.IDREC.isEmpty();
        if (!Passa(r, comunicata ? Correzione : Prima)) {
            m.Aggiungi(Segnala, {ocod, aprog});
            ++e.segnalate;
            return;
        }
        m.Aggiungi(Includi, {comunicata ? "2" : "1", comunicata ? Correzione : Prima, ocod, aprog});
        ++e.incluse;
    });
}

EsitoSelezione CambiaTipo(Connessione& c, const QString& ocod, const Progressivi& scelte,
                          int voce) {
    const QString sql =
        "UPDATE DANA SET ADACO='1', ADACOD=?, ADACOT=?, AERR=? WHERE OCOD=? AND APROG=?";
    return Esegui(c, ocod, scelte, [&](const RigaScelta& r, Modifiche& m, EsitoSelezione& e) {
        const bool passa = Passa(r, TipoDellaVoce(voce));
        m.Aggiungi(sql, {TipoDellaVoce(voce), voce == 1 ? "1" : "2", passa ? "0" : "1", ocod,
                         r.scheda.APROG});
        ++(passa ? e.incluse : e.segnalate);
    });
}

EsitoSelezione RiproponiIdentificativi(Connessione& c, const QString& ocod,
                                       const QHash<QString, QString>& identificativi) {
    const QString correggi =
        "UPDATE DANA SET ADACO='1', ADACOT='2', ADACOD=?, IDREC=? WHERE OCOD=? AND APROG=?";
    int trovate = 0;
    EsitoSelezione esito =
        Esegui(c, ocod, std::nullopt, [&](const RigaScelta& r, Modifiche& m, EsitoSelezione& e) {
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
