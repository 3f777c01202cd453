/*
 * Builds the fixed-width records of the communication file. CampiTesta and CampiBeneficiario
 * describe each field by its start and end positions (counted from 1), its kind and its allowed
 * values, and Record writes values into a text pre-filled with spaces. CreaRecordTesta fills the
 * header from the Soggetto. CreaRecordBeneficiario starts from a payer block copied out of that
 * header and adds the beneficiary's fields, and CreaRecordCoda reuses the header with its first
 * field changed. RigaDelFile turns any record into a CP1252 line ending in CRLF.
 */
#include "comunicazione/tracciato.h"

#include "base/cp1252.h"
#include "base/errore.h"
#include "base/formati.h"
#include "base/valori.h"

#include <algorithm>

namespace {

using G = Genere;
using T = TabellaCodice;
namespace CT = CampoTesta;
namespace CB = CampoBeneficiario;

// Un record che parte da 2900 spazi; ogni campo si scrive secondo il suo genere.
class Record {
public:
    Record() : testo(LunghezzaRecord, ' ') {}
    explicit Record(const QString& base) : testo(base) {}
    // Positions count from 1, hence da - 1. A value longer than the field is cut at its width, and
    // a shorter one leaves the remaining characters as they were (spaces, or the base text). Only
    // Cifre fields get zero padding, and an empty Cifre value writes nothing.
    void Metti(const CampoRecord& campo, QString valore) {
        // Le cifre si allineano a destra con zeri: un mese "6" va nel file come "06".
        if (campo.genere == G::Cifre && !valore.isEmpty() && valore.size() < campo.Larghezza())
            valore = QString(campo.Larghezza() - valore.size(), '0') + valore;
        const qsizetype n = qMin<qsizetype>(valore.size(), campo.Larghezza());
        std::copy_n(valore.constData(), n, testo.data() + campo.da - 1);
    }
    // Il campo fisso, con il suo testo.
    void Metti(const CampoRecord& campo) { Metti(campo, campo.ammessi.value(0)); }
    const QString& Testo() const { return testo; }

private:
    QString testo;
};

const CampoRecord& Testa(CT::Campo c) {
    return CampiTesta().at(c);
}

const CampoRecord& Ben(CB::Campo c) {
    return CampiBeneficiario().at(c);
}

// TestoData's text is read by position: day at 0, month at 3, year at 6. "15/06/1980" gives
// "15061980", or "19800615" with annoPrima; an empty date gives eight zeros.
QString DataOtto(const QVariant& valore, bool annoPrima) {
    const QString testo = TestoData(valore);
    if (testo.isEmpty())
        return "00000000";
    const QString giorno = testo.mid(0, 2), mese = testo.mid(3, 2), anno = testo.mid(6, 4);
    return annoPrima ? anno + mese + giorno : giorno + mese + anno;
}

// Message label for errors: "Beneficiario n." with APROG, then surname and name in brackets when
// at least one is not blank.
QString Descrizione(const Beneficiario& b) {
    const QString nome = (b.ACOG.trimmed() + " " + b.ANOME.trimmed()).trimmed();
    return QString("Beneficiario n. %1").arg(b.APROG) + (nome.isEmpty() ? "" : " (" + nome + ")");
}

// Only for TIPOSOG "1": DCTIPO "1", "2" and "3" map to A1, B2 and C1. Every other case returns
// empty text, so the field keeps the two spaces that its allowed values include.
QString TipoInteresse(const Beneficiario& b) {
    if (b.TIPOSOG != "1")
        return "";
    if (b.DCTIPO == "1")
        return "A1";
    if (b.DCTIPO == "2")
        return "B2";
    if (b.DCTIPO == "3")
        return "C1";
    return "";
}

// The free-address flag is written only when a second address type is given: "1" when A2LIBERO has
// text, "0" otherwise. Without ATP2 the flag stays a space.
void MettiIndirizzi(Record& r, const Beneficiario& b) {
    r.Metti(Ben(CB::TipoIndirizzo1), b.ATP1);
    r.Metti(Ben(CB::Fisso2));
    r.Metti(Ben(CB::Via1), b.A1VIA);
    r.Metti(Ben(CB::Citta1), b.A1CITTA);
    r.Metti(Ben(CB::Cap1), b.A1CAP);
    r.Metti(Ben(CB::Stato1), b.A1STATO);
    r.Metti(Ben(CB::TipoIndirizzo2), b.ATP2);
    if (!b.ATP2.isEmpty())
        r.Metti(Ben(CB::IndirizzoLibero), b.A2LIBERO.isEmpty() ? "0" : "1");
    r.Metti(Ben(CB::Via2), b.A2VIA);
    r.Metti(Ben(CB::Citta2), b.A2CITTA);
    r.Metti(Ben(CB::Provincia2), b.A2PRO);
    r.Metti(Ben(CB::Cap2), b.A2CAP);
    r.Metti(Ben(CB::Stato2), b.A2STATO);
}

// Month and day are trimmed so the zero padding of Cifre applies: " 6" becomes "6" and then "06".
// The corrected identifier is written only for record type "2", and COI 1 gives "2c" while every
// other value gives "1x".
void MettiPagamento(Record& r, const Beneficiario& b, const QString& identificativo) {
    r.Metti(Ben(CB::AnnoPagamento), b.DCANNO);
    r.Metti(Ben(CB::MesePagamento), b.DCMESE.trimmed());
    r.Metti(Ben(CB::GiornoPagamento), b.DCGIO.trimmed());
    r.Metti(Ben(CB::TipoInteresse), TipoInteresse(b));
    r.Metti(Ben(CB::Valuta), b.DCVAL);
    r.Metti(Ben(CB::Importo), CampoImporto(b.DCIMPO, b));
    r.Metti(Ben(CB::Identificativo), identificativo);
    if (b.ADACOT == "2")
        r.Metti(Ben(CB::IdentificativoCorretto), b.IDREC);
    r.Metti(Ben(CB::Credito), b.IDCREDITO);
    r.Metti(Ben(CB::Cointestazione), b.COI == 1 ? "2c" : "1x");
}

} // namespace

const QList<CampoRecord>& CampiTesta() {
    static const QList<CampoRecord> campi{
        {1, 8, "codice del tracciato", G::Costante, {"0EUSDI28"}},
        {9, 24, "codice fiscale del soggetto", G::Testo},
        {25, 59, "cognome del soggetto", G::Testo},
        {60, 94, "nome del soggetto", G::Testo},
        {95, 102, "data di nascita del soggetto", G::Data},
        {103, 137, "comune di nascita del soggetto", G::Testo},
        {138, 139, "provincia di nascita del soggetto", G::Testo},
        {140, 141, "stato di nascita del soggetto", G::Codice, {}, T::Stati},
        {142, 211, "denominazione del soggetto", G::Testo},
        {212, 246, "comune della sede", G::Testo},
        {247, 248, "provincia della sede", G::Testo},
        {249, 318, "indirizzo della sede", G::Testo},
        {319, 327, "CAP della sede", G::Testo},
        {328, 329, "stato della sede", G::Codice, {}, T::Stati},
        {330, 333, "anno di riferimento", G::Cifre},
        {334, 341, "data di creazione", G::Data, {}, {}, true},
        {342, 342, "opzione del soggetto", G::Scelta, {"0", "1"}},
        {343, 377, "cognome del referente", G::Testo},
        {378, 412, "nome del referente", G::Testo},
        {413, 512, "e-mail del referente", G::Testo},
        {2898, 2898, "fine del record", G::Costante, {"A"}},
    };
    // Fields are fetched by enum value with at(), so the entries must follow the CampoTesta enum
    // order; the assertion only checks the count, and only in debug builds.
    Q_ASSERT(campi.size() == CT::Numero);
    return campi;
}

const QList<CampoRecord>& CampiBeneficiario() {
    static const QList<CampoRecord> campi{
        {1, 1, "tipo record", G::Scelta, {"1", "2"}},
        {2, 3, "stato di residenza", G::Codice, {}, T::StatiUe, true},
        {4, 23, "codice fiscale estero", G::Testo},
        {48, 55, "data di nascita", G::Data, {}, {}, false, true},
        {56, 56, "campo fisso", G::Costante, {"0"}},
        {57, 126, "cognome", G::Testo},
        {127, 196, "nome", G::Testo},
        {268, 302, "comune di nascita", G::Testo},
        {338, 339, "stato di nascita", G::Codice, {}, T::Stati},
        {762, 762, "tipo del primo indirizzo", G::Scelta, {"0", "1", "2"}},
        {763, 763, "campo fisso", G::Costante, {"0"}},
        {764, 833, "via del primo indirizzo", G::Testo},
        {834, 868, "città del primo indirizzo", G::Testo},
        {904, 912, "CAP del primo indirizzo", G::Testo},
        {913, 914, "stato del primo indirizzo", G::Codice, {}, T::Stati},
        {915, 915, "tipo del secondo indirizzo", G::Scelta, {" ", "0", "1", "2"}},
        {916, 916, "indirizzo libero", G::Scelta, {" ", "0", "1"}},
        {917, 986, "via del secondo indirizzo", G::Testo},
        {987, 1021, "città del secondo indirizzo", G::Testo},
        {1022, 1056, "provincia del secondo indirizzo", G::Testo},
        {1057, 1065, "CAP del secondo indirizzo", G::Testo},
        {1066, 1067, "stato del secondo indirizzo", G::Codice, {}, T::StatiUe},
        {1112, 1112, "campo fisso", G::Costante, {"0"}},
        {1113, 1182, "cognome o denominazione dell'agente pagatore", G::Testo},
        {1183, 1252, "nome dell'agente pagatore", G::Testo},
        {1323, 1323, "campo fisso", G::Costante, {"0"}},
        {1324, 1393, "indirizzo dell'agente pagatore", G::Testo},
        {1394, 1428, "comune dell'agente pagatore", G::Testo},
        {1464, 1472, "CAP dell'agente pagatore", G::Testo},
        {1473, 1474, "stato dell'agente pagatore", G::Testo},
        {2299, 2302, "anno del pagamento", G::Cifre},
        {2303, 2304, "mese del pagamento", G::Cifre},
        {2305, 2306, "giorno del pagamento", G::Cifre},
        {2311, 2312, "tipo di interesse", G::Scelta, {"  ", "A1", "B2", "C1"}},
        {2315, 2317, "valuta", G::Codice, {}, T::Valute, true},
        {2318, 2335, "importo", G::Cifre},
        {2411, 2442, "identificativo", G::Testo},
        {2481, 2512, "identificativo corretto", G::Testo},
        {2551, 2655, "identificazione del credito", G::Testo},
        {2656, 2657, "cointestazione", G::Scelta, {"2c", "1x"}},
        {2761, 2761, "tipo di beneficiario", G::Scelta, {"0", "1"}},
        {2762, 2777, "codice fiscale del beneficiario", G::Testo},
        {2778, 2778, "contratto dal 2004", G::Scelta, {"0", "1"}},
        {2898, 2898, "fine del record", G::Costante, {"A"}},
    };
    // Same rule for CampoBeneficiario: entry order must match the enum, and only the count is
    // asserted.
    Q_ASSERT(campi.size() == CB::Numero);
    return campi;
}

// The list is assumed sorted by start position. In CampiBeneficiario, codice fiscale estero ends
// at 23 and data di nascita starts at 48, so {24, 47} is one gap. qMax keeps overlapping fields
// from moving the cursor back, and any tail after the last field up to LunghezzaRecord is a final
// gap.
QList<std::pair<int, int>> PosizioniVuote(const QList<CampoRecord>& campi) {
    QList<std::pair<int, int>> vuoti;
    int libero = 1;
    for (const CampoRecord& c : campi) {
        if (c.da > libero)
            vuoti.append({libero, c.da - 1});
        libero = qMax(libero, c.a + 1);
    }
    if (libero <= LunghezzaRecord)
        vuoti.append({libero, LunghezzaRecord});
    return vuoti;
}

// Cuts a field out of a finished record, converting its 1-based start for QString::mid.
QString Parte(const QString& record, const CampoRecord& campo) {
    return record.mid(campo.da - 1, campo.Larghezza());
}

QString DataGGMMAAAA(const QVariant& valore) {
    return DataOtto(valore, false);
}

QString DataAAAAMMGG(const QVariant& valore) {
    return DataOtto(valore, true);
}

// ocod "ABC", anno "2015", numero 7 give "ABC-2015-00007", which is then padded with spaces, or
// cut, to the width of the identifier field.
QString Identificativo(const QString& ocod, const QString& anno, int numero) {
    return (ocod + "-" + anno + "-" + QString("%1").arg(numero, 5, 10, QChar('0')))
        .leftJustified(Ben(CB::Identificativo).Larghezza(), ' ', true);
}

// The double is first rounded by ImportoDaDoppio, and Regola::ImportoNelCampo decides whether the
// result fits. The refusal shows the original value with 20 significant digits. The accepted text
// is padded on the left with zeros to LarghezzaImporto.
QString CampoImporto(double importo, const Beneficiario& beneficiario) {
    const std::optional<Importo> arrotondato = ImportoDaDoppio(importo);
    if (const QString problema = Regola::ImportoNelCampo(arrotondato); !problema.isEmpty())
        throw ErroreVelta(
            Descrizione(beneficiario) + ": l'importo " + QString::number(importo, 'g', 20) +
            " non si può scrivere nel campo Importo di 18 caratteri (" + problema + ").");
    const QString testo = arrotondato->TestoNelFile();
    return QString(LarghezzaImporto - testo.size(), '0') + testo;
}

// The year is checked before anything is built, so a wrong year yields no partial record; the
// creation date is oggi, not the day of the voce.
QString CreaRecordTesta(const Soggetto& s, const QString& anno, const QDate& oggi) {
    if (!SoloCifre(anno, 4, 4))
        throw ErroreVelta("Anno di riferimento non valido: \"" + anno +
                          "\". Indicare l'anno con quattro cifre.");
    Record r;
    r.Metti(Testa(CT::Tracciato));
    r.Metti(Testa(CT::CodiceFiscale), s.OCOD);
    r.Metti(Testa(CT::Cognome), s.OCOG);
    r.Metti(Testa(CT::Nome), s.ONOME);
    r.Metti(Testa(CT::DataNascita), DataGGMMAAAA(s.ONDT));
    r.Metti(Testa(CT::ComuneNascita), s.ONCOM);
    r.Metti(Testa(CT::ProvinciaNascita), s.ONPRO);
    r.Metti(Testa(CT::StatoNascita), s.ONSTA);
    r.Metti(Testa(CT::Denominazione), s.ORAG);
    r.Metti(Testa(CT::ComuneSede), s.OSCOM);
    r.Metti(Testa(CT::ProvinciaSede), s.OSPRO);
    r.Metti(Testa(CT::IndirizzoSede), s.OSIND);
    r.Metti(Testa(CT::CapSede), s.OScap);
    r.Metti(Testa(CT::StatoSede), s.OSsta);
    r.Metti(Testa(CT::Anno), anno);
    r.Metti(Testa(CT::DataCreazione), DataGGMMAAAA(oggi));
    r.Metti(Testa(CT::Opzione), QString::number(s.OOPZ));
    r.Metti(Testa(CT::CognomeReferente), s.TCOG);
    r.Metti(Testa(CT::NomeReferente), s.Tnome);
    r.Metti(Testa(CT::EmailReferente), s.TEMAIL);
    r.Metti(Testa(CT::Fine));
    return r.Testo();
}

// The payer fields are copied from the finished header by position, so the header must be built
// first. A non-blank header surname (35 characters, 25-59) goes into the payer surname field (70
// characters, 1113-1182) with the name next to it. Otherwise the denomination goes into the
// surname field and the payer name stays blank.
QString BloccoPagatore(const QString& testa) {
    Record r;
    // Persona fisica se la testa ha il cognome: cognome e nome, 35 caratteri ciascuno;
    // altrimenti la denominazione.
    if (!Parte(testa, Testa(CT::Cognome)).trimmed().isEmpty()) {
        r.Metti(Ben(CB::PagatoreCognome), Parte(testa, Testa(CT::Cognome)));
        r.Metti(Ben(CB::PagatoreNome), Parte(testa, Testa(CT::Nome)));
    } else {
        r.Metti(Ben(CB::PagatoreCognome), Parte(testa, Testa(CT::Denominazione)));
    }
    r.Metti(Ben(CB::Fisso4));
    r.Metti(Ben(CB::PagatoreIndirizzo), Parte(testa, Testa(CT::IndirizzoSede)));
    r.Metti(Ben(CB::PagatoreComune), Parte(testa, Testa(CT::ComuneSede)));
    r.Metti(Ben(CB::PagatoreCap), Parte(testa, Testa(CT::CapSede)));
    r.Metti(Ben(CB::PagatoreStato), Parte(testa, Testa(CT::StatoSede)));
    return r.Testo();
}

QString CreaRecordBeneficiario(const Beneficiario& b, const QString& testa,
                               const QString& identificativo) {
    // The record starts from the payer block and the beneficiary fields do not overlap the payer
    // positions, so both survive.
    Record r(BloccoPagatore(testa));
    r.Metti(Ben(CB::Tipo), b.ADACOT);
    r.Metti(Ben(CB::StatoResidenza), b.ASTATO);
    r.Metti(Ben(CB::CodiceFiscaleEstero), b.ACF);
    r.Metti(Ben(CB::DataNascita), DataAAAAMMGG(b.ANASD));
    r.Metti(Ben(CB::Fisso1));
    r.Metti(Ben(CB::Cognome), b.ACOG);
    r.Metti(Ben(CB::Nome), b.ANOME);
    r.Metti(Ben(CB::CittaNascita), b.ANASCOM);
    r.Metti(Ben(CB::StatoNascita), b.ANASSTA);
    MettiIndirizzi(r, b);
    r.Metti(Ben(CB::Fisso3));
    MettiPagamento(r, b, identificativo);
    // The beneficiary type is the inverse of TIPOSOG: "1" is written as "0", and every other value
    // as "1".
    r.Metti(Ben(CB::TipoBeneficiario), b.TIPOSOG == "1" ? "0" : "1");
    r.Metti(Ben(CB::CodiceFiscale), b.CFBEN);
    r.Metti(Ben(CB::Contratto2004), QString::number(b.TRC));
    r.Metti(Ben(CB::Fine));
    return r.Testo();
}

// "9" is shorter than the tracciato field, so only its first character is overwritten; the rest of
// that code and every other header field stay as in the header.
QString CreaRecordCoda(const QString& testa) {
    Record r(testa);
    r.Metti(Testa(CT::Tracciato), "9");
    return r.Testo();
}

// Any record of the wrong length trips the assertion in debug builds; each record becomes one file
// line, encoded in CP1252 and ended with CRLF.
QByteArray RigaDelFile(const QString& record) {
    Q_ASSERT(record.size() == LunghezzaRecord);
    return Cp1252::Codifica(record) + "\r\n";
}
