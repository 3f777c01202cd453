#include "communication/controllorighe.h"

#include "common/beneficiario.h"
#include "common/cp1252.h"
#include "communication/tracciato.h"
#include "data/connessione.h"
#include "data/errore.h"
#include "data/lettore.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <cmath>
#include <iterator>

namespace {

// I numeri del programma sono interi di 16 bit.
constexpr int NumeroMassimo = 32767;
constexpr int LunghezzaCodice = 16;
// Righe lette per volta sul server; SQLite legge in avanti senza tenere nulla.
constexpr int RighePerBlocco = 5000;

const QString Segnate = "OCOD=? AND ADACO='1' AND (AERR='0' OR AERR IS NULL)";

// Le colonne di DANA lette, nell'ordine della SELECT; poi i testi e, su SQLite, il tipo
// con cui è conservato l'importo.
enum ColonnaRiga {
    rAPROG,
    rCONOME,
    rADACOT,
    rIDREC,
    rANASD,
    rDCANNO,
    rDCMESE,
    rDCGIO,
    rDCIMPO,
    rCOI,
    rTRC,
    rTesti
};
const char* const ColonneRiga[] = {"APROG",  "CONOME", "ADACOT", "IDREC", "ANASD", "DCANNO",
                                   "DCMESE", "DCGIO",  "DCIMPO", "COI",   "TRC"};
static_assert(std::size(ColonneRiga) == rTesti);
// I testi che il record porta come sono scritti; ACOG e ANOME anche per nominare la riga.
const char* const TestiRiga[] = {"ASTATO",  "ACF",     "ACOG",  "ANOME",     "ANASCOM",
                                 "ANASSTA", "ATP1",    "A1VIA", "A1CITTA",   "A1CAP",
                                 "A1STATO", "ATP2",    "A2VIA", "A2CITTA",   "A2PRO",
                                 "A2CAP",   "A2STATO", "DCVAL", "IDCREDITO", "CFBEN"};
constexpr int rACOG = rTesti + 2, rANOME = rTesti + 3;
constexpr int rTipoImporto = rTesti + int(std::size(TestiRiga));

enum ColonnaSoggetto { sOCOD, sONDT, sOOPZ, sTesti };
const char* const TestiSoggetto[] = {"OCOG",  "ONOME", "ONCOM", "ONPRO", "ONSTA",
                                     "ORAG",  "OSIND", "OSCOM", "OSPRO", "OScap",
                                     "OSsta", "TCOG",  "Tnome", "TEMAIL"};

QString NumeroItaliano(double valore) {
    static const QLocale italiano = [] {
        QLocale l(QLocale::Italian, QLocale::Italy);
        l.setNumberOptions(QLocale::OmitGroupSeparator);
        return l;
    }();
    return italiano.toString(valore, 'f', QLocale::FloatingPointShortest);
}

bool Controllo(char16_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// Un testo nel messaggio: i caratteri di controllo come "?", al più 40 caratteri.
QString Visibile(const QString& testo) {
    QString t = testo.left(40);
    for (QChar& c : t)
        if (Controllo(c.unicode()))
            c = QChar('?');
    return testo.size() > 40 ? t + "…" : t;
}

QString Citato(const QString& testo) {
    return "\"" + Visibile(testo) + "\"";
}

// Un valore qualunque nel messaggio.
QString Leggibile(const QVariant& valore) {
    if (valore.typeId() == QMetaType::Double || valore.typeId() == QMetaType::Float)
        return NumeroItaliano(valore.toDouble());
    if (valore.typeId() == QMetaType::QString)
        return Citato(valore.toString());
    return valore.toString();
}

QString Testo(const QVariant& valore) {
    return valore.isNull() ? QString() : valore.toString();
}

// Il numero intero che la creazione leggerà, se è proprio quello conservato: falso per
// Null, testo che non è un numero e numeri con decimali.
bool Intero(const QVariant& valore, qint64* numero) {
    if (valore.isNull())
        return false;
    switch (valore.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::LongLong:
        *numero = valore.toLongLong();
        return true;
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = valore.toDouble();
        if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 1e15)
            return false;
        *numero = qint64(d);
        return true;
    }
    default: {
        bool ok = false;
        *numero = valore.toString().trimmed().toLongLong(&ok);
        return ok;
    }
    }
}

// Da minimo a massimo cifre, nient'altro.
bool Cifre(const QString& testo, int minimo, int massimo) {
    if (testo.size() < minimo || testo.size() > massimo)
        return false;
    for (QChar c : testo)
        if (c < '0' || c > '9')
            return false;
    return true;
}

QString Esadecimale(char32_t c) {
    return QString("%1").arg(uint(c), 4, 16, QChar('0')).toUpper();
}

QString NomeControllo(char16_t c) {
    switch (c) {
    case 0x0D:
        return "un ritorno a capo (CR)";
    case 0x0A:
        return "un a capo (LF)";
    case 0x09:
        return "una tabulazione (TAB)";
    case 0x00:
        return "un carattere nullo (NUL)";
    default:
        return "il carattere di controllo U+" + Esadecimale(c);
    }
}

// Il primo carattere che il file non può portare: un carattere di controllo o uno che
// Windows-1252 non ha. Vuoto se il testo va bene.
QString ProblemaTesto(const QString& testo) {
    const char16_t* c = reinterpret_cast<const char16_t*>(testo.utf16());
    for (qsizetype i = 0; i < testo.size(); ++i) {
        if ((c[i] >= 0x20 && c[i] < 0x7F) || (c[i] >= 0xA0 && c[i] <= 0xFF))
            continue;
        const QString posizione = QString(" al carattere %1").arg(i + 1);
        if (Controllo(c[i]))
            return "contiene " + NomeControllo(c[i]) + posizione;
        if (Cp1252::Rappresentabile(QChar(c[i])))
            continue;
        char32_t punto = c[i];
        if (QChar::isHighSurrogate(c[i]) && i + 1 < testo.size() && QChar::isLowSurrogate(c[i + 1]))
            punto = QChar::surrogateToUcs4(c[i], c[i + 1]);
        return QString("contiene il carattere \"%1\" (U+%2)%3, che Windows-1252 non può scrivere")
            .arg(QString::fromUcs4(&punto, 1), Esadecimale(punto), posizione);
    }
    return {};
}

// Una data come la legge la creazione: Null, la data zero e il testo vuoto sono la data
// mancante; su SQLite il testo AAAA-MM-GG (eventualmente con l'ora). Vuoto se va bene.
QString ProblemaData(const QVariant& valore, const QString& cosa) {
    if (valore.isNull())
        return {};
    QDate data;
    switch (valore.typeId()) {
    case QMetaType::QDate:
        data = valore.toDate();
        break;
    case QMetaType::QDateTime:
        data = valore.toDateTime().date();
        break;
    case QMetaType::QString: {
        static const QRegularExpression ora(R"(^([ T]\d\d:\d\d(:\d\d(\.\d+)?)?)?\s*$)");
        const QString testo = valore.toString();
        if (testo.trimmed().isEmpty())
            return {};
        data = QDate::fromString(testo.left(10), Qt::ISODate);
        if (!data.isValid() || (testo.size() > 10 && !ora.match(testo.mid(10)).hasMatch()))
            return cosa + " non valida (" + Citato(testo) + ")";
        break;
    }
    default:
        return cosa + " non valida (" + Leggibile(valore) + ")";
    }
    if (!data.isValid() || data.year() < 1 || data.year() > 9999)
        return cosa + " non valida (" + valore.toString() + ")";
    return {};
}

// Una casella di controllo: Null (non spuntata), 0 o 1.
QString ProblemaCasella(const QVariant& valore) {
    qint64 n = 0;
    if (valore.isNull() || (Intero(valore, &n) && (n == 0 || n == 1)))
        return {};
    return "valore " + Leggibile(valore) + " non ammesso: la casella vale 0 o 1";
}

// L'importo: Null si scrive 0; SQLite può conservare testo o dati binari in una colonna
// numerica, e tipo lo dice.
QString ProblemaImporto(const QVariant& valore, const QString& tipo) {
    if (tipo == "text")
        return "importo non numerico (testo " + Citato(valore.toString()) + ")";
    if (tipo == "blob")
        return "importo non numerico (dato binario)";
    if (valore.isNull())
        return {};
    bool numero = valore.typeId() == QMetaType::Double || valore.typeId() == QMetaType::Float ||
                  valore.typeId() == QMetaType::Int || valore.typeId() == QMetaType::LongLong;
    const double importo = numero ? valore.toDouble() : valore.toString().toDouble(&numero);
    if (!numero)
        return "importo non numerico (" + Leggibile(valore) + ")";
    if (!std::isfinite(importo))
        return "importo non numerico (infinito)";
    if (importo < 0)
        return "importo negativo (" + NumeroItaliano(importo) + ")";
    try {
        CampoImporto(importo, Beneficiario());
    } catch (const ErroreVelta&) {
        return "importo " + NumeroItaliano(importo) + " più lungo dei 18 caratteri del campo";
    }
    return {};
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

QString EtichettaRiga(const Lettore& l) {
    const QVariant aprog = l.Valore(rAPROG);
    qint64 n = 0;
    const QString numero = aprog.isNull()      ? QString("senza numero")
                           : Intero(aprog, &n) ? QString::number(n)
                                               : Leggibile(aprog);
    QString nome = Testo(l.Valore(rCONOME)).trimmed();
    if (nome.isEmpty())
        nome =
            (Testo(l.Valore(rACOG)).trimmed() + " " + Testo(l.Valore(rANOME)).trimmed()).trimmed();
    return "Beneficiario " + numero + (nome.isEmpty() ? "" : " (" + Visibile(nome) + ")");
}

void ControllaPagamento(const Lettore& l, const auto& p) {
    const QString anno = Testo(l.Valore(rDCANNO)), mese = Testo(l.Valore(rDCMESE)).trimmed(),
                  giorno = Testo(l.Valore(rDCGIO)).trimmed();
    const bool annoValido = Cifre(anno, 4, 4) && anno.toInt() >= 1000;
    if (anno.trimmed().isEmpty())
        p("DCANNO", "anno del pagamento mancante");
    else if (!annoValido)
        p("DCANNO", "anno del pagamento " + Citato(anno) + " non valido: servono quattro cifre");
    const bool meseValido = Cifre(mese, 1, 2) && mese.toInt() >= 1 && mese.toInt() <= 12;
    if (!mese.isEmpty() && !meseValido)
        p("DCMESE", "mese del pagamento " + Citato(mese) + " non valido: da 1 a 12");
    if (giorno.isEmpty())
        return;
    if (!Cifre(giorno, 1, 2) || giorno.toInt() < 1 || giorno.toInt() > 31)
        p("DCGIO", "giorno del pagamento " + Citato(giorno) + " non valido: da 1 a 31");
    else if (mese.isEmpty())
        p("DCGIO", "giorno del pagamento " + Citato(giorno) + " senza il mese");
    else if (annoValido && meseValido &&
             !QDate(anno.toInt(), mese.toInt(), giorno.toInt()).isValid())
        p("DCGIO", QString("giorno del pagamento non valido: il %1/%2/%3 non esiste")
                       .arg(giorno, mese, anno));
}

// Un identificativo che il soggetto ha dato: codice-anno-numero di cinque cifre.
bool IdentificativoDelSoggetto(const QString& idrec, const QString& ocod) {
    const QRegularExpression forma("^" + QRegularExpression::escape(ocod) + "-\\d{4}-\\d{5}$");
    return forma.match(idrec.trimmed()).hasMatch();
}

void ControllaRiga(const Lettore& l, const QString& ocod, bool lite, Raccolta& raccolta) {
    QString etichetta; // al primo problema
    const auto p = [&](const char* campo, const QString& problema) {
        if (!raccolta.Conserva())
            return raccolta.DellaRiga({});
        if (etichetta.isEmpty())
            etichetta = EtichettaRiga(l);
        raccolta.DellaRiga(etichetta + ", campo " + campo + ": " + problema);
    };
    const QVariant aprog = l.Valore(rAPROG);
    qint64 numero = 0;
    if (aprog.isNull())
        p("APROG", "numero progressivo mancante");
    else if (!Intero(aprog, &numero))
        p("APROG", "numero progressivo non numerico (" + Leggibile(aprog) + ")");
    else if (numero < 1 || numero >= NumeroMassimo)
        p("APROG", QString("numero progressivo %1 fuori dall'intervallo da 1 a %2")
                       .arg(numero)
                       .arg(NumeroMassimo - 1));

    const QString tipo = Testo(l.Valore(rADACOT));
    if (tipo.isEmpty())
        p("ADACOT", "tipo di comunicazione mancante: 1 (prima comunicazione) o 2 (correzione)");
    else if (tipo != "1" && tipo != "2")
        p("ADACOT", "tipo di comunicazione " + Citato(tipo) +
                        " non valido: 1 (prima comunicazione) o 2 (correzione)");
    if (tipo == "2") {
        const QString idrec = Testo(l.Valore(rIDREC));
        if (idrec.trimmed().isEmpty())
            p("IDREC", "correzione senza l'identificativo del record da correggere");
        else if (const QString problema = ProblemaTesto(idrec); !problema.isEmpty())
            p("IDREC", problema);
        else if (!IdentificativoDelSoggetto(idrec, ocod))
            p("IDREC", "la correzione indica " + Citato(idrec.trimmed()) +
                           ", che non è un identificativo di questo soggetto (codice-anno-numero)");
    }

    if (const QString problema = ProblemaData(l.Valore(rANASD), "data di nascita");
        !problema.isEmpty())
        p("ANASD", problema);
    ControllaPagamento(l, p);
    if (const QString problema =
            ProblemaImporto(l.Valore(rDCIMPO), lite ? l.Valore(rTipoImporto).toString() : "");
        !problema.isEmpty())
        p("DCIMPO", problema);
    if (const QString problema = ProblemaCasella(l.Valore(rCOI)); !problema.isEmpty())
        p("COI", problema);
    if (const QString problema = ProblemaCasella(l.Valore(rTRC)); !problema.isEmpty())
        p("TRC", problema);
    for (int i = 0; i < int(std::size(TestiRiga)); ++i) {
        const QVariant valore = l.Valore(rTesti + i);
        if (valore.isNull())
            continue;
        if (const QString problema = ProblemaTesto(valore.toString()); !problema.isEmpty())
            p(TestiRiga[i], problema);
    }
}

// Le righe che la comunicazione prende, in ordine di APROG; quante sono.
int ControllaRighe(Connessione& c, const QString& ocod, Raccolta& raccolta) {
    const bool lite = c.dialetto().motore() == Motore::SQLite;
    QStringList colonne;
    for (const char* nome : ColonneRiga)
        colonne << nome;
    for (const char* nome : TestiRiga)
        colonne << nome;
    if (lite)
        colonne << "typeof(DCIMPO)";
    const QString sql = "SELECT " + colonne.join(", ") + " FROM DANA WHERE " + Segnate;
    // SQLite legge in avanti con una sola istruzione; il server a blocchi, dopo l'APROG
    // dell'ultima riga letta, perché il suo driver terrebbe in memoria tutto il risultato.
    const QString ordine = lite ? QString(" ORDER BY APROG")
                                : " ORDER BY APROG LIMIT " + QString::number(RighePerBlocco);
    QVariantList parametri{ocod};
    int righe = 0;
    for (;;) {
        Lettore l(c, sql + (parametri.size() > 1 ? " AND APROG>?" : "") + ordine, parametri);
        int lette = 0;
        QVariant ultimo;
        while (l.Avanti()) {
            ControllaRiga(l, ocod, lite, raccolta);
            ultimo = l.Valore(rAPROG);
            ++lette;
        }
        righe += lette;
        if (lite || lette < RighePerBlocco)
            return righe;
        parametri = {ocod, ultimo};
    }
}

// La riga del soggetto; falso se non c'è.
bool ControllaSoggetto(Connessione& c, const QString& ocod, Raccolta& raccolta) {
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
    if (const QString problema = ProblemaTesto(codice); !problema.isEmpty())
        p("OCOD", problema);
    if (const QString problema = ProblemaData(l.Valore(sONDT), "data di nascita");
        !problema.isEmpty())
        p("ONDT", problema);
    if (const QString problema = ProblemaCasella(l.Valore(sOOPZ)); !problema.isEmpty())
        p("OOPZ", problema);
    for (int i = 0; i < int(std::size(TestiSoggetto)); ++i)
        if (const QString problema = ProblemaTesto(Testo(l.Valore(sTesti + i)));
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
    if (qint64(valore) + righe > NumeroMassimo)
        p(QString("è a %1: con %2 righe da comunicare supererebbe il massimo di %3")
              .arg(valore)
              .arg(righe)
              .arg(NumeroMassimo));
}

} // namespace

EsitoControlloRighe ControllaRigheDaComunicare(Connessione& c, const QString& ocod,
                                               const QString& anno) {
    EsitoControlloRighe esito;
    Raccolta raccolta;
    if (!Cifre(anno, 4, 4))
        raccolta.Generale("Anno di riferimento " + Citato(anno) +
                          " non valido: indicare l'anno con quattro cifre");
    esito.soggettoTrovato = ControllaSoggetto(c, ocod, raccolta);
    if (esito.soggettoTrovato) {
        esito.righe = ControllaRighe(c, ocod, raccolta);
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
