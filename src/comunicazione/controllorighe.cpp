#include "comunicazione/controllorighe.h"

#include "base/formati.h"
#include "comunicazione/contatore.h"
#include "dati/connessione.h"
#include "dati/lettore.h"
#include "dati/schema.h"
#include "regole/colonnebeneficiario.h"
#include "regole/controllo.h"
#include "regole/regolefile.h"
#include "regole/schedabeneficiario.h"
#include "regole/valoriconservati.h"

#include <QHash>
#include <QSqlRecord>
#include <future>
#include <iterator>
#include <memory>

namespace {

constexpr int LunghezzaCodice = 16;
// Righe lette per volta sul server; SQLite legge in avanti senza tenere nulla.
constexpr int RighePerBlocco = 5000;

const QString Segnate = "OCOD=? AND ADACO='1' AND (AERR='0' OR AERR IS NULL)";

enum ColonnaSoggetto { sOCOD, sONDT, sOOPZ, sTesti };
const char* const TestiSoggetto[] = {"OCOG",  "ONOME", "ONCOM", "ONPRO", "ONSTA",
                                     "ORAG",  "OSIND", "OSCOM", "OSPRO", "OScap",
                                     "OSsta", "TCOG",  "Tnome", "TEMAIL"};

QString Testo(const QVariant& valore) {
    return valore.isNull() ? QString() : valore.toString();
}

// Raccoglie i problemi: tutti quelli della richiesta, del soggetto e del contatore (pochi),
// i primi delle righe e il numero degli altri.
class Raccolta {
public:
    void Generale(const QString& testo) { generali << testo; }
    // Falso quando il problema di una riga sarebbe solo contato.
    bool Conserva() const { return righe.size() < ProblemiMostrati; }
    void DellaRiga(const QString& testo) {
        if (Conserva())
            righe << testo;
        ++totaleRighe;
    }
    void Esito(EsitoControlloRighe& esito) const {
        esito.problemi = (generali + righe).mid(0, ProblemiMostrati);
        esito.problemiTotali = int(generali.size()) + totaleRighe;
    }

private:
    QStringList generali, righe;
    int totaleRighe = 0;
};

// Una riga letta: i valori grezzi per nome di colonna e, su SQLite, il tipo dell'importo.
// I valori sono quelli della riga data con Di, nell'ordine dei campi di record.
class RigaLetta {
public:
    RigaLetta(const QSqlRecord& record, const Dialetto& d) : d(d) {
        for (int i = 0; i < record.count(); ++i) {
            const ColonnaBeneficiario* descritta = ColonneBeneficiario::Trova(record.fieldName(i));
            posti.insert(record.fieldName(i).toUpper(),
                         {i, descritta ? descritta->colonna.tipo : TipoColonna::Testo});
        }
        tipoImporto = record.indexOf("tipoimporto");
    }
    void Di(const QVariantList& riga) { valori = &riga; }
    QVariant Grezzo(const char* nome) const {
        const Posto posto = Cerca(nome);
        return posto.indice < 0 ? QVariant() : valori->at(posto.indice);
    }
    // Come lo leggono le finestre e la creazione.
    QVariant Letto(const char* nome) const {
        const Posto posto = Cerca(nome);
        return posto.indice < 0 ? QVariant() : d.ValoreLetto(valori->at(posto.indice), posto.tipo);
    }
    QString TipoImporto() const {
        return tipoImporto < 0 ? QString() : valori->at(tipoImporto).toString();
    }

private:
    struct Posto {
        int indice;
        TipoColonna tipo;
    };
    // I nomi arrivano come costanti del programma: dopo la prima volta si cercano per
    // indirizzo, senza confrontare testi a ogni riga.
    Posto Cerca(const char* nome) const {
        const auto trovato = perIndirizzo.constFind(nome);
        if (trovato != perIndirizzo.constEnd())
            return *trovato;
        const Posto posto =
            posti.value(QString::fromLatin1(nome).toUpper(), {-1, TipoColonna::Testo});
        perIndirizzo.insert(nome, posto);
        return posto;
    }

    const Dialetto& d;
    const QVariantList* valori = nullptr;
    QHash<QString, Posto> posti;
    mutable QHash<const char*, Posto> perIndirizzo;
    int tipoImporto = -1;
};

QString EtichettaRiga(const RigaLetta& r) {
    const QVariant aprog = r.Grezzo("APROG");
    qint64 n = 0;
    const QString numero = aprog.isNull()      ? QString("senza numero")
                           : Intero(aprog, &n) ? QString::number(n)
                                               : Leggibile(aprog);
    QString nome = Testo(r.Grezzo("CONOME")).trimmed();
    if (nome.isEmpty())
        nome = (Testo(r.Grezzo("ACOG")).trimmed() + " " + Testo(r.Grezzo("ANOME")).trimmed())
                   .trimmed();
    return "Beneficiario " + numero + (nome.isEmpty() ? "" : " (" + Visibile(nome) + ")");
}

// Il tipo che il record porterà (ADACOT) e, per una correzione, il record corretto.
QString ProblemaTipo(const RigaLetta& r, const QString& ocod, QString* campo) {
    const QString tipo = Testo(r.Grezzo("ADACOT"));
    *campo = "ADACOT";
    if (tipo.isEmpty())
        return "tipo di comunicazione mancante: 1 (prima comunicazione) o 2 (correzione)";
    if (tipo != "1" && tipo != "2")
        return "tipo di comunicazione " + Citato(tipo) +
               " non valido: 1 (prima comunicazione) o 2 (correzione)";
    *campo = "IDREC";
    return tipo == "2" ? Regola::Correzione(Testo(r.Grezzo("IDREC")), ocod) : QString();
}

// I problemi di una riga: i valori grezzi, il tipo e la prima regola dei beneficiari che
// non passa, la stessa del controllo silenzioso.
void ControllaRiga(const RigaLetta& r, const QString& ocod, const ContestoRegole& contesto,
                   Raccolta& raccolta) {
    QString etichetta; // al primo problema
    const auto p = [&](const QString& campo, const QString& problema) {
        if (!raccolta.Conserva())
            return raccolta.DellaRiga({});
        if (etichetta.isEmpty())
            etichetta = EtichettaRiga(r);
        raccolta.DellaRiga(etichetta + (campo.isEmpty() ? QString() : ", campo " + campo) + ": " +
                           problema);
    };
    const QList<ProblemaCampo> grezzi =
        ProblemiValoriConservati([&](const char* nome) { return r.Grezzo(nome); }, r.TipoImporto());
    for (const ProblemaCampo& problema : grezzi)
        p(problema.campo, problema.problema);
    QString campo;
    const QString tipo = ProblemaTipo(r, ocod, &campo);
    if (!tipo.isEmpty())
        p(campo, tipo);
    // Le regole guardano la riga come la vedono le finestre: solo se i valori sono buoni.
    if (!grezzi.isEmpty() || !tipo.isEmpty())
        return;
    const SchedaBeneficiario scheda =
        SchedaDaColonne([&](const char* nome) { return r.Letto(nome); });
    if (const EsitoBeneficiario esito = PrimaRegolaSbagliata(scheda, contesto); !esito.valido)
        p(ColonneBeneficiario::ColonnaDellaCasella(esito.campo), esito.messaggio);
}

// Le righe che la comunicazione prende, in ordine di APROG, a blocchi di valori grezzi.
// SQLite legge in avanti con una sola istruzione; il server a blocchi, dopo l'APROG dell'ultima
// riga letta, perché il suo driver terrebbe in memoria tutto il risultato.
class RigheDaControllare {
public:
    RigheDaControllare(Connessione& connessione, const QString& ocod)
        : c(connessione), lite(c.dialetto().motore() == Motore::SQLite), parametri{ocod} {
        sql = QString("SELECT *") + (lite ? ", typeof(DCIMPO) AS tipoimporto" : "") +
              " FROM DANA WHERE " + Segnate;
        Apri();
        record = lettore->record();
        aprog = record.indexOf("APROG");
    }

    // Vuoto alla fine.
    QList<QVariantList> Prossime() {
        QList<QVariantList> righe;
        while (!finite && righe.size() < RighePerBlocco) {
            if (!lettore)
                Apri();
            if (!lettore->Avanti()) {
                finite = lite || lette < RighePerBlocco;
                lettore.reset();
                lette = 0;
                continue;
            }
            ++lette;
            QVariantList riga(record.count());
            for (int i = 0; i < riga.size(); ++i)
                riga[i] = lettore->Valore(i);
            righe << riga;
        }
        if (!righe.isEmpty() && !lite)
            parametri = {parametri.first(), aprog >= 0 ? righe.last().at(aprog) : QVariant()};
        return righe;
    }

    QSqlRecord record;

private:
    void Apri() {
        const QString ordine = lite ? QString(" ORDER BY APROG")
                                    : " ORDER BY APROG LIMIT " + QString::number(RighePerBlocco);
        lettore = std::make_unique<Lettore>(
            c, sql + (parametri.size() > 1 ? " AND APROG>?" : "") + ordine, parametri);
    }

    Connessione& c;
    const bool lite;
    QString sql;
    QVariantList parametri;
    std::unique_ptr<Lettore> lettore;
    int aprog = -1;
    int lette = 0; // dal Lettore aperto
    bool finite = false;
};

// Le righe che la comunicazione prende; quante sono. Un altro filo controlla un blocco mentre
// questo legge il successivo: il controllo non tocca il database.
int ControllaRighe(Connessione& c, const QString& ocod, const ContestoRegole& contesto,
                   Raccolta& raccolta) {
    RigheDaControllare lettura(c, ocod);
    RigaLetta riga(lettura.record, c.dialetto());
    int righe = 0;
    for (QList<QVariantList> blocco = lettura.Prossime(); !blocco.isEmpty();) {
        righe += int(blocco.size());
        std::future<void> controllo =
            std::async(std::launch::async, [&, lette = std::move(blocco)] {
                for (const QVariantList& valori : lette) {
                    riga.Di(valori);
                    ControllaRiga(riga, ocod, contesto, raccolta);
                }
            });
        blocco = lettura.Prossime();
        controllo.get();
    }
    return righe;
}

// La riga del soggetto; falso se non c'è.
bool ControllaSoggetto(Connessione& c, const QString& ocod, const TabelleCodici& tabelle,
                       Raccolta& raccolta) {
    QStringList colonne{"OCOD", "ONDT", "OOPZ"};
    for (const char* nome : TestiSoggetto)
        colonne << nome;
    Lettore l(c, "SELECT " + colonne.join(", ") + " FROM DOPE WHERE OCOD=?", {ocod});
    if (!l.Avanti())
        return false;
    const QString soggetto = "Soggetto obbligato " + Visibile(ocod);
    const auto p = [&](const QString& campo, const QString& problema) {
        raccolta.Generale(soggetto + ", campo " + campo + ": " + problema);
    };
    const QString codice = Testo(l.Valore(sOCOD));
    if (codice.size() > LunghezzaCodice)
        p("OCOD",
          QString("codice di %1 caratteri, al massimo %2").arg(codice.size()).arg(LunghezzaCodice));
    if (const QString problema = ProblemaCaratteri(codice); !problema.isEmpty())
        p("OCOD", problema);
    if (const QString problema = ProblemaData(l.Valore(sONDT), "data di nascita");
        !problema.isEmpty())
        p("ONDT", problema);
    if (const QString problema = ProblemaCasella(l.Valore(sOOPZ)); !problema.isEmpty())
        p("OOPZ", problema);
    for (int i = 0; i < int(std::size(TestiSoggetto)); ++i)
        if (const QString problema = ProblemaCaratteri(Testo(l.Valore(sTesti + i)));
            !problema.isEmpty())
            p(TestiSoggetto[i], problema);
    // Gli stati della testa, come li controlla il file.
    for (int i = 0; i < int(std::size(TestiSoggetto)); ++i)
        if (QByteArray(TestiSoggetto[i]).endsWith("STA") || QByteArray(TestiSoggetto[i]) == "OSsta")
            if (const QString problema = Regola::Codice("stato", Testo(l.Valore(sTesti + i)),
                                                        TabellaCodice::Stati, &tabelle);
                !problema.isEmpty())
                p(TestiSoggetto[i], problema);
    return true;
}

// Il contatore degli identificativi come lo legge la creazione (le prime cinque cifre di
// DES; nessuna riga vale 0), e abbastanza lontano da 32767 per tutte le righe.
void ControllaContatore(Connessione& c, const QString& ocod, int righe, Raccolta& raccolta) {
    const auto p = [&](const QString& problema) {
        raccolta.Generale("Contatore degli identificativi del soggetto " + Visibile(ocod) +
                          " (DTAB, IDFUNI): " + problema);
    };
    int valore = 0;
    Lettore l(c, "SELECT DES FROM DTAB WHERE TIPO='IDFUNI' AND COD=?", {ocod});
    if (l.Avanti()) {
        const QString testo = Testo(l.Valore(0));
        bool numero = false, primeCinque = false;
        valore = testo.trimmed().toInt(&numero);
        if (!numero)
            return p(testo.trimmed().isEmpty() ? QString("vuoto, non è un numero")
                                               : "non numerico (" + Citato(testo) + ")");
        if (valore < 0)
            return p(QString("negativo (%1)").arg(valore));
        if (testo.left(5).trimmed().toInt(&primeCinque) != valore || !primeCinque)
            return p(Citato(testo) + " più lungo di cinque cifre");
    }
    // La creazione parte dal più alto fra il contatore e il registro.
    valore = qMax(valore, UltimoDelRegistro(c, ocod).numero);
    if (qint64(valore) + righe > NumeroMassimo)
        p(QString("è a %1: con %2 righe da comunicare supererebbe il massimo di %3")
              .arg(valore)
              .arg(righe)
              .arg(NumeroMassimo));
}

} // namespace

EsitoControlloRighe ControllaRigheDaComunicare(Connessione& c, const QString& ocod,
                                               const QString& anno) {
    return ControllaRigheDaComunicare(c, ocod, anno, LeggiTabelleCodici(c));
}

EsitoControlloRighe ControllaRigheDaComunicare(Connessione& c, const QString& ocod,
                                               const QString& anno, const TabelleCodici& tabelle) {
    EsitoControlloRighe esito;
    Raccolta raccolta;
    if (!SoloCifre(anno, 4, 4))
        raccolta.Generale("Anno di riferimento " + Citato(anno) +
                          " non valido: indicare l'anno con quattro cifre");
    esito.soggettoTrovato = ControllaSoggetto(c, ocod, tabelle, raccolta);
    if (esito.soggettoTrovato) {
        esito.righe = ControllaRighe(c, ocod, {&tabelle, ocod}, raccolta);
        // Senza righe la creazione non tocca il contatore.
        if (esito.righe > 0)
            ControllaContatore(c, ocod, esito.righe, raccolta);
    }
    raccolta.Esito(esito);
    return esito;
}

QString ElencoProblemi(const EsitoControlloRighe& esito) {
    QStringList righe = esito.problemi.mid(0, ProblemiMostrati);
    const int altri = esito.problemiTotali - int(righe.size());
    if (altri == 1)
        righe << "... e un altro problema";
    else if (altri > 1)
        righe << QString("... e altri %1 problemi").arg(altri);
    return righe.join('\n');
}
