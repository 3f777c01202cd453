/*
 * Checks a CSV file of beneficiaries for one subject and imports its rows into DANA. Esamina reads
 * the file once through Lettura. It maps each header name to an importable column, converts each
 * record with Conversione while collecting problems, counts rows already in DANA by a composite
 * key, and checks that the progressive numbers have room. EsaminaImportazione only examines the
 * file. ImportaBeneficiari adds a job that packs each row into RigheCompatte while no problem has
 * been found, and throws if the file is defective or has duplicates that are not allowed.
 * Otherwise it locks the subject inside a transaction, checks the numbering again, assigns APROG
 * numbers and inserts the rows. Progress is reported in two halves: reading, then writing.
 */
#include "beneficiari/importazione.h"

#include "base/cp1252.h"
#include "base/errore.h"
#include "base/formati.h"
#include "base/puntoconferma.h"
#include "base/valori.h"
#include "beneficiari/filecsv.h"
#include "dati/connessione.h"
#include "dati/inserimento.h"
#include "dati/lettore.h"
#include "dati/schema.h"
#include "regole/colonnebeneficiario.h"
#include "regole/controllo.h"
#include "regole/regolefile.h"
#include "regole/soggetto.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <cmath>

namespace {

// Set as ADACOD on every row when the caller asks to include the rows.
const QString Prima = "Prima Comunicazione";

QString Virgolette(const QString& testo) {
    return QString::fromUtf8("«") + testo + QString::fromUtf8("»");
}

// Un testo che i due file del programma (comunicazione e backup) portano così com'è.
QString ProblemaDiCaratteri(const QString& testo) {
    // Tested before the general rule, so the message names this character.
    if (testo.contains(QChar(0xA6)))
        return "contiene il carattere ¦";
    return ProblemaCaratteri(testo);
}

// Sì/no di una casella: 0/1, SI/NO; vuoto è 0.
std::optional<bool> Casella(const QString& testo) {
    // Values arrive trimmed and uppercased from Conversione, so "si" matches "SI". Any other
    // value, such as "2", gives nullopt and becomes a problem for the row.
    if (testo.isEmpty() || testo == "0" || testo == "NO")
        return false;
    if (testo == "1" || testo == "SI" || testo == QString::fromUtf8("SÌ"))
        return true;
    return std::nullopt;
}

// Le colonne importabili, nell'ordine della riga dei titoli del file.
const QList<const ColonnaBeneficiario*>& Descrizioni() {
    return ColonneBeneficiario::Importabili();
}

// The position in ColonneImportabili(), or -1 if the name is not in it.
int Indice(const char* nome) {
    return int(ColonneImportabili().indexOf(QLatin1String(nome)));
}

// Dove sta nel record ogni colonna importabile (-1 se il file non l'ha).
struct Colonne {
    // One slot per importable column, holding the field number in the record; slots the header
    // does not map stay -1.
    QList<int> posto = QList<int>(ColonneImportabili().size(), -1);
    int numero = 0;
};

// Una riga del file diventata scheda, con i problemi trovati.
class Conversione {
public:
    Conversione(const Colonne& colonne, const QStringList& campi, int riga) : riga(riga) {
        valori.resize(colonne.posto.size());
        for (qsizetype k = 0; k < colonne.posto.size(); ++k)
            if (colonne.posto.at(k) >= 0)
                valori[k] = campi.at(colonne.posto.at(k)).trimmed().toUpper();
    }

    SchedaBeneficiario scheda;
    std::optional<double> importo;
    QStringList problemi;

    // Each step adds its own problems and keeps going. The scheda may be partly filled even when
    // the row has problems; such a row is never written, because ImportaBeneficiari stops keeping
    // rows once any problem exists.
    void Esegui() {
        Testi();
        Data();
        Caselle();
        static const QStringList zeroUno{"0", "1"}, unoTre{"1", "2", "3"}, zeroDue{"0", "1", "2"};
        static const int tiposog = Indice("TIPOSOG"), dctipo = Indice("DCTIPO"),
                         atp1 = Indice("ATP1"), atp2 = Indice("ATP2");
        // An empty TIPOSOG becomes "1"; the other three choices become empty when the field is
        // empty.
        Scelta(tiposog, zeroUno, &SchedaBeneficiario::TIPOSOG, "1");
        Scelta(dctipo, unoTre, &SchedaBeneficiario::DCTIPO);
        Scelta(atp1, zeroDue, &SchedaBeneficiario::ATP1);
        Scelta(atp2, zeroDue, &SchedaBeneficiario::ATP2);
        Pagamento();
        LeggiImporto();
    }

private:
    // Il valore della colonna importabile numero k; i numeri si cercano una volta sola
    // (static const int ... = Indice("...")) e non a ogni riga.
    const QString& Letto(int k) const { return valori.at(k); }
    static const QString& Nome(int k) { return ColonneImportabili().at(k); }
    void Problema(const QString& colonna, const QString& motivo) {
        // For example: "riga 7, colonna DCVAL: «XX» non è un codice di valuta di tre lettere".
        problemi << QString("riga %1, colonna %2: %3").arg(riga).arg(colonna, motivo);
    }

    // Ogni testo: caratteri e larghezza; i testi della scheda prendono il valore.
    void Testi() {
        const QList<const ColonnaBeneficiario*>& d = Descrizioni();
        for (qsizetype k = 0; k < d.size(); ++k) {
            const QString& v = valori.at(k);
            if (v.isEmpty())
                continue;
            const ColonnaBeneficiario& c = *d.at(k);
            // Only Testo columns have a width limit; a width of 0 skips the length check.
            const int larghezza = c.colonna.tipo == TipoColonna::Testo ? c.colonna.larghezza : 0;
            // A column reports at most one problem here, and a character problem takes precedence
            // over length.
            if (const QString p = ProblemaDiCaratteri(v); !p.isEmpty()) {
                Problema(c.nome(), p);
            } else if (larghezza > 0 && v.size() > larghezza) {
                Problema(c.nome(),
                         QString("%1 caratteri, al massimo %2").arg(v.size()).arg(larghezza));
            } else if (c.TestoComE()) {
                // The value goes into the scheda through a pointer to member, and only for columns
                // that have a text member.
                scheda.*(c.testo) = v;
            }
        }
    }

    void Data() {
        static const int anasd = Indice("ANASD");
        const QString v = Letto(anasd);
        const std::optional<QString> data = AnalizzaData(v);
        // An unreadable date is a problem; an empty result leaves ANASD as it is.
        if (!data)
            Problema("ANASD", Virgolette(v) + " non è una data gg/mm/aaaa");
        else if (!data->isEmpty())
            scheda.ANASD = *data;
    }

    void Caselle() {
        static const int coi = Indice("COI"), trc = Indice("TRC");
        for (const auto& [k, membro] :
             {std::pair<int, bool SchedaBeneficiario::*>{coi, &SchedaBeneficiario::COI},
              {trc, &SchedaBeneficiario::TRC}}) {
            const QString& v = Letto(k);
            const std::optional<bool> casella = Casella(v);
            if (!casella)
                Problema(Nome(k), Virgolette(v) + " non è 0 o 1 (SI o NO)");
            else
                scheda.*membro = *casella;
        }
    }

    void Scelta(int k, const QStringList& ammessi, QString SchedaBeneficiario::*membro,
                const QString& predefinito = QString()) {
        const QString& v = Letto(k);
        if (v.isEmpty())
            scheda.*membro = predefinito;
        else if (!ammessi.contains(v))
            Problema(Nome(k), Virgolette(v) + " non è fra i valori " + ammessi.join(", "));
        else
            scheda.*membro = v;
    }

    // Le regole del file per valuta e data del pagamento; mese e giorno con due cifre.
    void Pagamento() {
        static const int dcval = Indice("DCVAL"), dcanno = Indice("DCANNO"),
                         dcmese = Indice("DCMESE"), dcgio = Indice("DCGIO");
        const QString& valuta = Letto(dcval);
        // Whatever message the rule gives, the problem is reported with this fixed text.
        if (const QString p = Regola::Codice("valuta", valuta, TabellaCodice::Valute, nullptr);
            !p.isEmpty())
            Problema("DCVAL", Virgolette(valuta) + " non è un codice di valuta di tre lettere");
        const QString &anno = Letto(dcanno), &mese = Letto(dcmese), &giorno = Letto(dcgio);
        // An empty year is not reported here, even though the rule is still evaluated for it.
        if (const QString p = Regola::AnnoPagamento(anno); !anno.isEmpty() && !p.isEmpty())
            Problema("DCANNO", p);
        scheda.DCANNO = anno;
        // The day is checked only when the month passes, so month "13" reports only DCMESE.
        if (const QString p = Regola::MesePagamento(mese); !p.isEmpty())
            Problema("DCMESE", p);
        else if (const QString g = Regola::GiornoPagamento(anno, mese, giorno); !g.isEmpty())
            Problema("DCGIO", g);
        scheda.DCMESE = ::DueCifre(mese);
        scheda.DCGIO = ::DueCifre(giorno);
    }

    void LeggiImporto() {
        static const int dcimpo = Indice("DCIMPO");
        const QString& v = Letto(dcimpo);
        if (v.isEmpty())
            return;
        const std::optional<Importo> letto = ImportoDaTesto(v);
        // A value that parses but that the field rule rejects gets the same message as one that
        // does not parse.
        if (!letto || !Regola::ImportoNelCampo(letto).isEmpty()) {
            Problema("DCIMPO", Virgolette(v) + " non è un importo (per esempio 1.500,00)");
            return;
        }
        // The double is used for the duplicate key and for DANA; the text is kept in the scheda.
        importo = letto->Doppio();
        scheda.DCIMPO = letto->Testo();
    }

    QStringList valori; // nell'ordine delle colonne importabili, in maiuscolo e senza spazi
    int riga;
};

// La chiave con cui una riga si riconosce già presente nell'archivio.
QString Chiave(const QString& acf, const QString& acog, const QString& anome, const QString& anno,
               const QString& mese, const QString& giorno, const QString& valuta,
               const QVariant& importo) {
    // Names and the currency are compared trimmed and uppercased. Month and day go through toInt,
    // so "03" and "3" give the same "3". The amount becomes rounded cents (1500.5 gives "150050"),
    // and a null amount stays empty.
    return QStringList{acf.trimmed().toUpper(),
                       acog.trimmed().toUpper(),
                       anome.trimmed().toUpper(),
                       anno.trimmed(),
                       QString::number(mese.trimmed().toInt()),
                       QString::number(giorno.trimmed().toInt()),
                       valuta.trimmed().toUpper(),
                       importo.isNull() ? QString()
                                        : QString::number(std::llround(importo.toDouble() * 100))}
        .join('\x1F');
}

// Only DANA rows of this subject are loaded; DSTO is not consulted.
QSet<QString> ChiaviDellArchivio(Connessione& c, const QString& ocod) {
    QSet<QString> chiavi;
    Lettore righe(c,
                  "SELECT ACF, ACOG, ANOME, DCANNO, DCMESE, DCGIO, DCVAL, DCIMPO FROM DANA "
                  "WHERE OCOD=?",
                  {ocod});
    auto testo = [&](int i) { return righe.Valore(i).toString(); };
    while (righe.Avanti())
        chiavi.insert(
            Chiave(testo(0), testo(1), testo(2), testo(3), testo(4), testo(5), testo(6),
                   righe.Valore(7).isNull() ? QVariant() : QVariant(righe.Valore(7).toDouble())));
    return chiavi;
}

QString ChiaveDellaScheda(const SchedaBeneficiario& s, const std::optional<double>& importo) {
    return Chiave(s.ACF, s.ACOG, s.ANOME, s.DCANNO, s.DCMESE, s.DCGIO, s.DCVAL,
                  importo ? QVariant(*importo) : QVariant());
}

// La riga dei titoli: ogni nome una colonna importabile, una volta sola.
Colonne LeggiTitoli(const QStringList& titoli, QStringList& nomi, QStringList& problemi) {
    Colonne colonne;
    colonne.numero = int(titoli.size());
    for (int i = 0; i < titoli.size(); ++i) {
        // Every trimmed, uppercased name goes into nomi, even unknown or repeated ones. Problems
        // use the 1-based field number.
        const QString nome = titoli.at(i).trimmed().toUpper();
        nomi << nome;
        if (!ColonneImportabili().contains(nome))
            problemi << QString("riga 1, colonna %1: %2 non è una colonna che si può importare")
                            .arg(i + 1)
                            .arg(Virgolette(titoli.at(i)));
        else if (colonne.posto.at(ColonneImportabili().indexOf(nome)) >= 0)
            problemi << QString("riga 1, colonna %1: %2 compare due volte")
                            .arg(i + 1)
                            .arg(Virgolette(nome));
        else
            colonne.posto[ColonneImportabili().indexOf(nome)] = i;
    }
    // The list of valid names is added once, after the last header problem.
    if (!problemi.isEmpty())
        problemi << "le colonne che si possono importare sono " + ColonneImportabili().join(", ");
    return colonne;
}

// Legge il file riga per riga e passa ogni riga convertita al lavoro.
class Lettura {
public:
    // The FileCsv constructor throws ErroreVelta if the file does not open, and Esamina catches
    // it.
    Lettura(const QString& percorso, EsameImportazione& esame) : csv(percorso), e(esame) {
        e.codifica = csv.Utf8() ? "UTF-8" : "Windows-1252";
    }

    // Falso se il file non ha nemmeno la riga dei titoli.
    bool Titoli() {
        QStringList campi;
        int riga;
        QString problema;
        if (!csv.Avanti(campi, riga, problema))
            return false;
        e.separatore = csv.Separatore();
        QStringList problemi;
        colonne = LeggiTitoli(campi, e.colonne, problemi);
        for (const QString& p : problemi)
            Aggiungi(p);
        return true;
    }

    void PerOgniRiga(const std::function<void(Conversione&, int riga)>& lavoro,
                     const AvanzamentoImportazione& avanzamento) {
        QStringList campi;
        int riga;
        QString problema;
        while (csv.Avanti(campi, riga, problema)) {
            // A record whose fields are all blank is skipped and not counted. A record that ends
            // inside unclosed quotes is counted even if it is blank.
            if (problema.isEmpty() && std::all_of(campi.begin(), campi.end(), [](const QString& v) {
                    return v.trimmed().isEmpty();
                }))
                continue;
            ++e.righe;
            if (!problema.isEmpty()) {
                Aggiungi(QString("riga %1: %2").arg(riga).arg(problema));
                continue;
            }
            if (campi.size() != colonne.numero) {
                Aggiungi(QString("riga %1: %2 campi invece dei %3 della riga dei titoli")
                             .arg(riga)
                             .arg(campi.size())
                             .arg(colonne.numero));
                continue;
            }
            Conversione conversione(colonne, campi, riga);
            conversione.Esegui();
            for (const QString& p : conversione.problemi)
                Aggiungi(p);
            // The row's conversion problems are added before the job runs, so the job already sees
            // them in problemiTotali.
            lavoro(conversione, riga);
            // Progress is reported in bytes read against the file size, once every 500 counted
            // rows.
            if (avanzamento && e.righe % 500 == 0)
                avanzamento(csv.Letti(), csv.Dimensione());
        }
        // Anche un file corto dice di essere arrivato in fondo.
        if (avanzamento)
            avanzamento(csv.Letti(), csv.Dimensione());
    }

    void Aggiungi(const QString& problema) {
        // Only the first ProblemiMostrati problems are kept as text, but every problem is counted.
        if (e.problemi.size() < EsameImportazione::ProblemiMostrati)
            e.problemi << problema;
        ++e.problemiTotali;
    }

private:
    FileCsv csv;
    EsameImportazione& e;
    Colonne colonne;
};

// I posti in DANA delle colonne che l'importazione riempie da sé, cercati una volta sola.
struct PostiDelleRighe {
    int ocod = ColonneBeneficiario::Posizione("OCOD");
    int aprog = ColonneBeneficiario::Posizione("APROG");
    int conome = ColonneBeneficiario::Posizione("CONOME");
    int anasd = ColonneBeneficiario::Posizione("ANASD");
    int tiposog = ColonneBeneficiario::Posizione("TIPOSOG");
    int coi = ColonneBeneficiario::Posizione("COI");
    int trc = ColonneBeneficiario::Posizione("TRC");
    int atp1 = ColonneBeneficiario::Posizione("ATP1");
    int atp2 = ColonneBeneficiario::Posizione("ATP2");
    int dctipo = ColonneBeneficiario::Posizione("DCTIPO");
    int dcimpo = ColonneBeneficiario::Posizione("DCIMPO");
    int adaco = ColonneBeneficiario::Posizione("ADACO");
    int adacot = ColonneBeneficiario::Posizione("ADACOT");
    int adacod = ColonneBeneficiario::Posizione("ADACOD");
    int aerr = ColonneBeneficiario::Posizione("AERR");
    int idrec = ColonneBeneficiario::Posizione("IDREC");
};

const PostiDelleRighe& Posti() {
    // The positions are looked up once, on the first call.
    static const PostiDelleRighe posti;
    return posti;
}

// Il valore delle colonne che l'importazione riempie da sé; nessuno per le altre.
std::optional<QVariant> ValoreProprio(int posizione, const QString& ocod,
                                      const SchedaBeneficiario& s,
                                      const std::optional<double>& importo, bool segnalata) {
    const PostiDelleRighe& p = Posti();
    if (posizione == p.ocod)
        return ocod;
    if (posizione == p.aprog)
        return 0; // il numero vero si dà quando si scrive
    if (posizione == p.conome)
        return (s.ACOG + " " + s.ANOME).trimmed().left(70);
    if (posizione == p.anasd)
        return s.ANASD.isEmpty() ? QVariant() : QVariant(DataDaTesto(s.ANASD));
    if (posizione == p.tiposog)
        return s.TIPOSOG;
    if (posizione == p.coi)
        return s.COI ? 1 : 0;
    if (posizione == p.trc)
        return s.TRC ? 1 : 0;
    if (posizione == p.atp1)
        return s.ATP1;
    if (posizione == p.atp2)
        return s.ATP2;
    if (posizione == p.dctipo)
        return s.DCTIPO;
    if (posizione == p.dcimpo)
        return importo ? QVariant(*importo) : QVariant();
    if (posizione == p.adaco)
        return QString(s.ADACO ? "1" : "0");
    // The ADACOT flag is "1" only when ADACOD is set, which happens when the rows are included.
    if (posizione == p.adacot)
        return s.ADACOD.isEmpty() ? QString() : QString("1");
    if (posizione == p.adacod)
        return s.ADACOD;
    if (posizione == p.aerr)
        return QString(segnalata ? "1" : "0");
    if (posizione == p.idrec)
        return QString(); // una riga importata non è mai stata comunicata
    return std::nullopt;
}

// La riga di DANA di una riga importata, colonna per colonna nell'ordine della tabella, messa
// da parte fino alla scrittura; le colonne che l'importazione non riempie restano nulle.
void TieniRiga(RigheCompatte& righe, const QString& ocod, const SchedaBeneficiario& s,
               const std::optional<double>& importo, bool segnalata) {
    // The row follows the Tutte() order, which is also the column order that ColonneDelleRighe
    // gives to InserimentoRighe.
    for (const ColonnaBeneficiario& c : ColonneBeneficiario::Tutte()) {
        if (const std::optional<QVariant> v =
                ValoreProprio(c.posizione, ocod, s, importo, segnalata))
            righe.Aggiungi(*v, c.colonna.tipo);
        else if (c.TestoComE())
            righe.Testo(s.*c.testo);
        else
            righe.Nullo();
    }
    righe.FineRiga();
}

QList<Colonna> ColonneDelleRighe() {
    QList<Colonna> colonne;
    for (const ColonnaBeneficiario& c : ColonneBeneficiario::Tutte())
        colonne << c.colonna;
    return colonne;
}

// Le righe devono trovare posto fra i numeri progressivi del soggetto.
QString ProblemaDiNumerazione(Connessione& c, const QString& ocod, int righe) {
    const std::optional<int> primo = NuovoProgressivo(c, ocod);
    // The rows fit when primo + righe - 1 is not above ProgressivoMassimo; for instance, primo 41
    // with 10 rows ends at 50. With no primo, any nonzero number of rows fails, and the message
    // then shows the maximum itself as already used.
    if (righe == 0 || (primo && *primo + righe - 1 <= ProgressivoMassimo))
        return {};
    return QString("il soggetto ha già i numeri progressivi fino a %1: le %2 righe del file "
                   "supererebbero il massimo di %3")
        .arg(primo.value_or(ProgressivoMassimo + 1) - 1)
        .arg(righe)
        .arg(ProgressivoMassimo);
}

} // namespace

const QStringList& ColonneImportabili() {
    return ColonneBeneficiario::NomiImportabili();
}

QString EsameImportazione::Messaggio() const {
    if (problemi.isEmpty())
        return {};
    QString testo = "Il file non può essere importato:\n" + problemi.join("\n");
    // When more problems were counted than kept, the message adds how many were left out.
    if (problemiTotali > problemi.size())
        testo += QString("\n... e altri %1 problemi").arg(problemiTotali - problemi.size());
    return testo + "\nNessun beneficiario è stato importato.";
}

QString EsameImportazione::MessaggioDoppie() const {
    if (doppie == 0)
        return {};
    QStringList righe;
    for (int r : primeDoppie)
        righe << QString::number(r);
    // At most 10 line numbers are kept; ", ..." marks that more exist.
    const QString quali = righe.join(", ") + (doppie > primeDoppie.size() ? ", ..." : "");
    const QString chi = doppie == 1
                            ? QString("1 riga del file è già") + " nell'archivio"
                            : QString("%1 righe del file sono già nell'archivio").arg(doppie);
    return chi +
           " del soggetto (stessi codice fiscale estero, cognome, nome, data, valuta e "
           "importo del pagamento): " +
           (doppie == 1 ? "riga " : "righe ") + quali + ". Forse il file è già stato importato.";
}

namespace {

// Chiamata per ogni riga letta, dopo i suoi controlli, con i problemi trovati fin lì.
using LavoroDellaRiga = std::function<void(Conversione&, const EsameImportazione&)>;

// Legge e controlla tutto il file una volta; ogni riga passa anche al lavoro, se c'è.
EsameImportazione Esamina(Connessione& c, const QString& ocod, const QString& percorso,
                          const AvanzamentoImportazione& avanzamento,
                          const LavoroDellaRiga& lavoro = {}) {
    EsameImportazione e;
    std::unique_ptr<Lettura> lettura;
    // Only the error from opening the file is caught here.
    try {
        lettura = std::make_unique<Lettura>(percorso, e);
    } catch (const ErroreVelta& errore) {
        // Solo il file che non si apre; gli errori del database arrivano al chiamante.
        e.problemi = {errore.messaggio()};
        e.problemiTotali = 1;
        return e;
    }
    if (!lettura->Titoli()) {
        e.problemi << "Il file " + percorso + " è vuoto.";
        e.problemiTotali = 1;
        return e;
    }
    // The archive keys are loaded once, before the rows are read.
    const QSet<QString> archivio = ChiaviDellArchivio(c, ocod);
    lettura->PerOgniRiga(
        [&](Conversione& riga, int numero) {
            // The preview takes the first rows in file order, including rows that have problems.
            if (e.anteprima.size() < EsameImportazione::RigheAnteprima) {
                e.anteprima << riga.scheda;
                e.righeAnteprima << numero;
            }
            // A row is compared only with DANA, so two identical rows inside the file are not
            // reported as duplicates.
            if (!archivio.isEmpty() &&
                archivio.contains(ChiaveDellaScheda(riga.scheda, riga.importo))) {
                if (e.primeDoppie.size() < 10)
                    e.primeDoppie << numero;
                ++e.doppie;
            }
            if (lavoro)
                lavoro(riga, e);
        },
        avanzamento);
    if (e.righe == 0)
        lettura->Aggiungi("riga 2: il file ha solo la riga dei titoli, nessun beneficiario");
    if (const QString p = ProblemaDiNumerazione(c, ocod, e.righe); !p.isEmpty())
        lettura->Aggiungi(p);
    // The file is valid only when not a single problem was counted.
    e.esito = e.problemiTotali == 0 ? EsameImportazione::Esito::Valido
                                    : EsameImportazione::Esito::Difettoso;
    return e;
}

} // namespace

EsameImportazione EsaminaImportazione(Connessione& c, const QString& ocod, const QString& percorso,
                                      const AvanzamentoImportazione& avanzamento) {
    return Esamina(c, ocod, percorso, avanzamento);
}

EsitoImportazione ImportaBeneficiari(Connessione& c, const QString& ocod, const QString& percorso,
                                     const OpzioniImportazione& opzioni,
                                     const AvanzamentoImportazione& avanzamento) {
    const auto meta = [&](qint64 base) -> AvanzamentoImportazione {
        if (!avanzamento)
            return {};
        return [=](qint64 fatti, qint64 totale) { avanzamento(base * totale + fatti, 2 * totale); };
    };
    // Il file si legge una volta: le righe controllate restano da parte, già nella forma da
    // scrivere, finché un problema non dice che non si scriverà nulla.
    const TabelleCodici tabelle = LeggiTabelleCodici(c);
    const ContestoRegole contesto{&tabelle, ocod};
    EsitoImportazione esito;
    RigheCompatte daScrivere;
    const EsameImportazione esame = Esamina(
        c, ocod, percorso, meta(0), [&](Conversione& riga, const EsameImportazione& finora) {
            // After the first problem nothing will be written, so rows are no longer packed.
            if (finora.problemiTotali > 0)
                return;
            SchedaBeneficiario& s = riga.scheda;
            bool segnalata = false;
            if (opzioni.includi) {
                // La regola di "Seleziona" per una riga mai comunicata.
                s.ADACOD = Prima;
                s.ADACO = true;
                // ADACO is set to true before the check runs and is then replaced by the check's
                // result. A row that fails is still imported, but with AERR "1" and counted as
                // segnalata.
                s.ADACO = ControllaZitto(s, contesto);
                segnalata = !s.ADACO;
                segnalata ? ++esito.segnalate : ++esito.incluse;
            }
            TieniRiga(daScrivere, ocod, s, riga.importo, segnalata);
        });
    if (!esame.Valido())
        throw ErroreVelta(esame.esito == EsameImportazione::Esito::Illeggibile
                              ? esame.problemi.value(0)
                              : esame.Messaggio());
    // Duplicates block the whole import unless ancheDoppi is set.
    if (esame.doppie > 0 && !opzioni.ancheDoppi)
        throw ErroreVelta(esame.MessaggioDoppie() +
                          " Nessun beneficiario è stato importato: per importarle comunque "
                          "scegliere di importare anche le righe già presenti (--anche-doppi).");
    ControllaIntegrita(c);
    Transazione transazione(c);
    // Prima dei numeri, la riga del soggetto bloccata come fa la creazione: un'altra
    // importazione (o creazione) per lo stesso soggetto, anche da un'altra postazione, si
    // aspetta qui e poi si numera dopo le righe di chi è venuto prima. SQLite blocca già
    // all'inizio della transazione.
    BloccaSoggetto(c, ocod);
    // Di nuovo dentro la transazione: un'altra postazione può aver aggiunto righe.
    if (const QString p = ProblemaDiNumerazione(c, ocod, esame.righe); !p.isEmpty())
        throw ErroreVelta("Il file non può essere importato: " + p +
                          ". Nessun beneficiario è stato importato.");
    const int primo = *NuovoProgressivo(c, ocod);
    InserimentoRighe righe(c, "DANA", ColonneDelleRighe());
    const qsizetype totale = daScrivere.Righe();
    for (qsizetype i = 0; i < totale; ++i) {
        // The rows receive consecutive numbers; with primo 41, three rows get 41, 42 and 43.
        daScrivere.CambiaIntero(i, Posti().aprog, primo + i);
        righe.Aggiungi(daScrivere, i);
        // Second half of the progress scale: row i + 1 is reported as totale + i + 1 out of 2 *
        // totale.
        if (avanzamento && (i + 1) % 500 == 0)
            avanzamento(totale + i + 1, 2 * totale);
    }
    righe.Completa();
    if (avanzamento)
        avanzamento(2 * totale, 2 * totale);
    esito.importate = int(totale);
    PuntoDiConferma();
    transazione.Conferma();
    esito.primo = primo;
    // With primo 41 and 3 rows imported, ultimo is 43.
    esito.ultimo = primo + esito.importate - 1;
    return esito;
}
