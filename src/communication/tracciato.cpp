#include "communication/tracciato.h"

#include "common/cp1252.h"
#include "common/valori.h"
#include "data/errore.h"

#include <algorithm>
#include <cmath>

namespace {

// Un record che parte da 2900 spazi; i campi vanno dalla posizione da alla posizione a
// (da 1, estremi compresi), allineati a sinistra e tagliati alla loro larghezza.
class Record {
public:
    Record() : testo(LunghezzaRecord, ' ') {}
    explicit Record(const QString& base) : testo(base) {}
    void Metti(int da, int a, const QString& valore) {
        const qsizetype n = qMin<qsizetype>(valore.size(), a - da + 1);
        std::copy_n(valore.constData(), n, testo.data() + da - 1);
    }
    QString Parte(int da, int a) const { return testo.mid(da - 1, a - da + 1); }
    const QString& Testo() const { return testo; }

private:
    QString testo;
};

QString DataOtto(const QVariant& valore, bool annoPrima) {
    const QString testo = TestoData(valore);
    if (testo.isEmpty())
        return "00000000";
    const QString giorno = testo.mid(0, 2), mese = testo.mid(3, 2), anno = testo.mid(6, 4);
    return annoPrima ? anno + mese + giorno : giorno + mese + anno;
}

// L'importo come testo italiano: le sole cifre per un importo intero, altrimenti la virgola
// e i decimali (al più 15 cifre significative, senza zeri finali). Vuoto se non si può scrivere.
QString TestoImporto(double importo) {
    if (!std::isfinite(importo) || std::fabs(importo) >= 1e18)
        return {};
    if (importo == std::floor(importo))
        return QString::number(static_cast<qint64>(importo));
    const int cifreIntere = std::fabs(importo) < 1 ? 1 : int(std::log10(std::fabs(importo))) + 1;
    QString testo = QString::number(importo, 'f', qMax(0, 15 - cifreIntere));
    // Gli zeri finali solo dei decimali: quelli di un numero intero sono cifre.
    if (!testo.contains('.'))
        return testo;
    while (testo.endsWith('0'))
        testo.chop(1);
    if (testo.endsWith('.'))
        testo.chop(1);
    return testo.replace('.', ',');
}

QString Descrizione(const Beneficiario& b) {
    const QString nome = (b.ACOG.trimmed() + " " + b.ANOME.trimmed()).trimmed();
    return QString("Beneficiario n. %1").arg(b.APROG) + (nome.isEmpty() ? "" : " (" + nome + ")");
}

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

void MettiPagatore(Record& r, const Record& testa) {
    if (!testa.Parte(25, 59).trimmed().isEmpty()) {
        r.Metti(1113, 1147, testa.Parte(25, 59));
        r.Metti(1183, 1217, testa.Parte(60, 94));
    } else {
        r.Metti(1113, 1182, testa.Parte(142, 211));
    }
    r.Metti(1323, 1323, "0");
    r.Metti(1324, 1393, testa.Parte(249, 318));
    r.Metti(1394, 1428, testa.Parte(212, 246));
    r.Metti(1464, 1472, testa.Parte(319, 327));
    r.Metti(1473, 1474, testa.Parte(328, 329));
}

void MettiIndirizzi(Record& r, const Beneficiario& b) {
    r.Metti(762, 762, b.ATP1);
    r.Metti(763, 763, "0");
    r.Metti(764, 833, b.A1VIA);
    r.Metti(834, 868, b.A1CITTA);
    r.Metti(904, 912, b.A1CAP);
    r.Metti(913, 914, b.A1STATO);
    r.Metti(915, 915, b.ATP2);
    if (!b.ATP2.isEmpty())
        r.Metti(916, 916, b.A2LIBERO.isEmpty() ? "0" : "1");
    r.Metti(917, 986, b.A2VIA);
    r.Metti(987, 1021, b.A2CITTA);
    r.Metti(1022, 1056, b.A2PRO);
    r.Metti(1057, 1065, b.A2CAP);
    r.Metti(1066, 1067, b.A2STATO);
}

void MettiPagamento(Record& r, const Beneficiario& b, const QString& identificativo) {
    r.Metti(2299, 2302, b.DCANNO);
    r.Metti(2303, 2304, b.DCMESE);
    r.Metti(2305, 2306, b.DCGIO);
    r.Metti(2311, 2312, TipoInteresse(b));
    r.Metti(2315, 2317, b.DCVAL);
    r.Metti(2318, 2335, CampoImporto(b.DCIMPO, b));
    r.Metti(2411, 2442, identificativo);
    if (b.ADACOT == "2")
        r.Metti(2481, 2512, b.IDREC);
    r.Metti(2551, 2655, b.IDCREDITO);
    r.Metti(2656, 2657, b.COI == 1 ? "2c" : "1x");
}

} // namespace

QString DataGGMMAAAA(const QVariant& valore) {
    return DataOtto(valore, false);
}

QString DataAAAAMMGG(const QVariant& valore) {
    return DataOtto(valore, true);
}

QString Identificativo(const QString& ocod, const QString& anno, int numero) {
    return (ocod + "-" + anno + "-" + QString("%1").arg(numero, 5, 10, QChar('0')))
        .leftJustified(32, ' ', true);
}

QString CampoImporto(double importo, const Beneficiario& beneficiario) {
    const QString testo = TestoImporto(importo);
    if (testo.isEmpty() || testo.size() > 18)
        throw ErroreVelta(Descrizione(beneficiario) + ": l'importo " +
                          QString::number(importo, 'g', 20) +
                          " non entra nel campo Importo di 18 caratteri.");
    return QString(18 - testo.size(), '0') + testo;
}

QString CreaRecordTesta(const Soggetto& s, const QString& anno, const QDate& oggi) {
    if (anno.size() != 4 ||
        !std::all_of(anno.begin(), anno.end(), [](QChar c) { return c >= '0' && c <= '9'; }))
        throw ErroreVelta("Anno di riferimento non valido: \"" + anno +
                          "\". Indicare l'anno con quattro cifre.");
    Record r;
    r.Metti(1, 8, "0EUSDI28");
    r.Metti(9, 24, s.OCOD);
    r.Metti(25, 59, s.OCOG);
    r.Metti(60, 94, s.ONOME);
    r.Metti(95, 102, DataGGMMAAAA(s.ONDT));
    r.Metti(103, 137, s.ONCOM);
    r.Metti(138, 139, s.ONPRO);
    r.Metti(140, 141, s.ONSTA);
    r.Metti(142, 211, s.ORAG);
    r.Metti(212, 246, s.OSCOM);
    r.Metti(247, 248, s.OSPRO);
    r.Metti(249, 318, s.OSIND);
    r.Metti(319, 327, s.OScap);
    r.Metti(328, 329, s.OSsta);
    r.Metti(330, 333, anno);
    r.Metti(334, 341, DataGGMMAAAA(oggi));
    r.Metti(342, 342, QString::number(s.OOPZ));
    r.Metti(343, 377, s.TCOG);
    r.Metti(378, 412, s.Tnome);
    r.Metti(413, 512, s.TEMAIL);
    r.Metti(2898, 2898, "A");
    return r.Testo();
}

QString CreaRecordBeneficiario(const Beneficiario& b, const QString& testa,
                               const QString& identificativo) {
    Record r;
    r.Metti(1, 1, b.ADACOT);
    r.Metti(2, 3, b.ASTATO);
    r.Metti(4, 23, b.ACF);
    r.Metti(48, 55, DataAAAAMMGG(b.ANASD));
    r.Metti(56, 56, "0");
    r.Metti(57, 126, b.ACOG);
    r.Metti(127, 196, b.ANOME);
    r.Metti(268, 302, b.ANASCOM);
    r.Metti(338, 339, b.ANASSTA);
    MettiIndirizzi(r, b);
    r.Metti(1112, 1112, "0");
    MettiPagatore(r, Record(testa));
    MettiPagamento(r, b, identificativo);
    r.Metti(2761, 2761, b.TIPOSOG == "1" ? "0" : "1");
    r.Metti(2762, 2777, b.CFBEN);
    r.Metti(2778, 2778, QString::number(b.TRC));
    r.Metti(2898, 2898, "A");
    return r.Testo();
}

QString CreaRecordCoda(const QString& testa) {
    Record r(testa);
    r.Metti(1, 1, "9");
    return r.Testo();
}

QByteArray RigaDelFile(const QString& record) {
    Q_ASSERT(record.size() == LunghezzaRecord);
    return Cp1252::Codifica(record) + "\r\n";
}
