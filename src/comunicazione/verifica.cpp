/*
 * Checks a communication file against the record layout, one record at a time, and collects every
 * problem as an error with its record number and character positions. VerificaComunicazione reads
 * the lines and passes each one to Verifica::Record. Record checks the line ending, the length,
 * the bytes and the order of record types, then sends the record to the header, beneficiary or
 * trailer checks. Those checks share the state that the header leaves behind: the header itself,
 * the subject code, the year, the expected payer block and the identifiers already seen.
 * Verifica::Fine must run after the last record to report a missing trailer and to compare the
 * identifiers with those already in the register, which LeggiIdentificativiNoti loads.
 */
#include "comunicazione/verifica.h"

#include "base/cp1252.h"
#include "base/errore.h"
#include "base/formati.h"
#include "comunicazione/registrocom.h"
#include "comunicazione/tracciato.h"
#include "dati/connessione.h"
#include "dati/recordset.h"

#include <QDate>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <climits>

namespace {

namespace CT = CampoTesta;
namespace CB = CampoBeneficiario;

// An empty string also counts as blank, because all_of over no characters is true.
bool Vuoto(const QString& testo) {
    return std::all_of(testo.begin(), testo.end(), [](QChar c) { return c == ' '; });
}

QString SenzaSpaziFinali(const QString& testo) {
    qsizetype n = testo.size();
    while (n > 0 && testo.at(n - 1) == u' ')
        --n;
    return testo.left(n);
}

// These five values are the bytes that Windows-1252 leaves undefined.
bool ByteNonDefinito(uchar b) {
    return b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
}

// For 0x8d, toUpper gives "0X8D" and the replace turns it back into "0x8D".
QString Esadecimale(uchar b) {
    return QString("0x%1").arg(b, 2, 16, QChar('0')).toUpper().replace("0X", "0x");
}

// The index works only while the order of CampiTesta() matches the CampoTesta enum.
const CampoRecord& DellaTesta(CT::Campo c) {
    return CampiTesta().at(c);
}

// Like DellaTesta, this relies on CampiBeneficiario() being in the order of the CampoBeneficiario
// enum.
const CampoRecord& Ben(CB::Campo c) {
    return CampiBeneficiario().at(c);
}

class Verifica {
public:
    // Keeps references, so the options and the result must outlive the checker.
    Verifica(const OpzioniVerifica& opzioni, EsitoVerifica& esito) : o(opzioni), e(esito) {}

    // n counts from 1. lf says whether the line ended with LF, which the caller has already
    // removed. The record is checked and decoded even when its length is wrong, but the field
    // checks run only at exactly 2900 characters.
    void Record(qint64 n, QByteArray byte, bool lf) {
        e.record = n;
        qsizetype lunghezza = byte.size();
        if (lf && byte.endsWith('\r')) {
            byte.chop(1);
            --lunghezza;
        } else if (lf) {
            // The missing CR is reported at the position just past the record's last character.
            Errore(n, int(lunghezza) + 1, int(lunghezza) + 1, "fine del record",
                   "LF senza CR prima", "");
        } else {
            // A line without LF can only be the last one in the file.
            Errore(n, int(lunghezza) + 1, int(lunghezza) + 1, "fine del record",
                   "il file finisce senza CR LF", "");
        }
        const bool lunghezzaGiusta = lunghezza == LunghezzaRecord;
        if (!lunghezzaGiusta)
            Errore(n, 1, int(qMax<qsizetype>(lunghezza, 1)), "lunghezza del record",
                   QString("%1 caratteri invece di %2").arg(lunghezza).arg(LunghezzaRecord), "");
        QString r = Cp1252::Decodifica(byte);
        // Built on the first call and shared by every later record: undefined bytes, control
        // characters below 0x20, and DEL.
        static const std::array<bool, 256> sospetto = [] {
            std::array<bool, 256> t{};
            for (int b = 0; b < 256; ++b)
                t[b] = ByteNonDefinito(uchar(b)) || b < 0x20 || b == 0x7F;
            return t;
        }();
        const uchar* dati = reinterpret_cast<const uchar*>(byte.constData());
        for (qsizetype i = 0; i < byte.size(); ++i) {
            const uchar b = dati[i];
            if (!sospetto[b])
                continue;
            const bool nonDefinito = ByteNonDefinito(b);
            Errore(n, int(i) + 1, int(i) + 1, "carattere",
                   nonDefinito ? "byte non definito in Windows-1252" : "carattere di controllo",
                   Esadecimale(b));
            // This uses byte position i as the same position in the decoded text.
            r[i] = ' '; // già segnalato: i controlli dei campi non lo contano più
        }

        if (o.ogniRecord)
            o.ogniRecord(n, r);
        // An empty record gives an empty type, which then falls to the "unknown type" error.
        const QString tipo = r.left(1);
        ++e.recordPerTipo[tipo];
        if (n == 1 && tipo != "0")
            Errore(n, 1, 1, "tipo record", "il primo record deve essere la testa (0)", tipo);
        // After the trailer, a further trailer is caught below as repeated, and any other type is
        // reported here.
        if (codaVista && tipo != "9")
            Errore(n, 1, 1, "tipo record", "record dopo la coda", tipo);

        if (tipo == "0") {
            if (n != 1)
                Errore(n, 1, 1, "tipo record", "testa ripetuta o fuori posto", tipo);
            else if (lunghezzaGiusta)
                Testa(n, r);
        } else if (tipo == "1" || tipo == "2") {
            if (lunghezzaGiusta)
                Beneficiario(n, r);
        } else if (tipo == "9") {
            // A repeated trailer is still checked on its own against the header.
            if (codaVista)
                Errore(n, 1, 1, "tipo record", "coda ripetuta", tipo);
            codaVista = true;
            if (lunghezzaGiusta)
                Coda(n, r);
        } else {
            Errore(n, 1, 1, "tipo record", "tipo sconosciuto: ammessi 0, 1, 2 e 9", tipo);
        }
    }

    // Uses e.record, the number of the last record passed to Record. A file with no records
    // reports at record 1, and a file without a trailer reports at the record after the last one.
    void Fine() {
        if (e.record == 0)
            Errore(1, 1, 1, "tipo record", "il file è vuoto", "");
        else if (!codaVista)
            Errore(e.record + 1, 1, 1, "tipo record", "manca il record di coda (9)", "");
        GiaDati();
    }

private:
    const OpzioniVerifica& o;
    EsitoVerifica& e;
    bool codaVista = false;
    // Set only when record 1 is a header of the right length, so every later comparison with the
    // header is skipped otherwise.
    QString testa;    // vuota se il primo record non è una testa
    QString ocod;     // il codice del soggetto della testa
    QString anno;     // l'anno di riferimento, se di quattro cifre
    QString pagatore; // un record con il blocco del pagatore atteso
    // Maps each accepted identifier, without trailing spaces, to the record where it first
    // appeared. Identifiers that fail any check are never added.
    QHash<QString, qint64> identificativi;

    void Errore(qint64 n, int da, int a, const QString& campo, const QString& motivo,
                const QString& testo) {
        e.errori.append({n, da, a, campo, motivo, testo});
    }
    void Errore(qint64 n, const CampoRecord& c, const QString& motivo, const QString& testo) {
        Errore(n, c.da, c.a, c.nome, motivo, testo);
    }
    // The empty intervals are computed once for each layout. Each interval with any non-space is
    // reported once, narrowed to its first and last non-space positions.
    void Spazi(qint64 n, const QString& r, const QList<CampoRecord>& campi) {
        static const QList<std::pair<int, int>> vuotiTesta = PosizioniVuote(CampiTesta()),
                                                vuotiBeneficiario =
                                                    PosizioniVuote(CampiBeneficiario());
        // Picks the list by address, so CampiTesta() must return the same list object on every
        // call.
        for (const auto& [da, a] : &campi == &CampiTesta() ? vuotiTesta : vuotiBeneficiario) {
            const QStringView parte = QStringView(r).mid(da - 1, a - da + 1);
            if (std::all_of(parte.begin(), parte.end(), [](QChar c) { return c == u' '; }))
                continue;
            // Both loops stop inside the interval, because the check above has proved it holds a
            // non-space.
            int primo = da, ultimo = a;
            while (r.at(primo - 1) == ' ')
                ++primo;
            while (r.at(ultimo - 1) == ' ')
                --ultimo;
            Errore(n, primo, ultimo, "spazi", "posizioni da lasciare vuote",
                   r.mid(primo - 1, ultimo - primo + 1));
        }
    }
    // An optional date may be eight zeros. A required date must be a real date.
    void Data(qint64 n, const QString& r, const CampoRecord& c) {
        const QString t = Parte(r, c);
        if (!c.obbligatorio && t == "00000000")
            return;
        const QString forma = c.annoPrima ? "AAAAMMGG" : "GGMMAAAA";
        if (!SoloCifre(t, 8, 8)) {
            Errore(n, c, "non è una data di 8 cifre " + forma, t);
            return;
        }
        // "15032024" as GGMMAAAA and "20240315" as AAAAMMGG both give day 15, month 3, year 2024.
        const int anno = (c.annoPrima ? t.left(4) : t.mid(4, 4)).toInt();
        const int giorno = (c.annoPrima ? t.mid(6, 2) : t.left(2)).toInt();
        if (!DataEsiste(anno, t.mid(c.annoPrima ? 4 : 2, 2).toInt(), giorno))
            Errore(n, c, "data inesistente (" + forma + ")", t);
    }
    // A blank code is an error only when the field is required. Each Codice field must carry a
    // table, because the optional is dereferenced without a check.
    void Codice(qint64 n, const QString& r, const CampoRecord& c) {
        const QString t = Parte(r, c);
        if (Vuoto(t)) {
            if (c.obbligatorio)
                Errore(n, c, "manca il codice", t);
            return;
        }
        // The code tables come from the options and may be absent, in which case a null pointer is
        // passed on.
        const TabelleCodici* tabelle = o.tabelle ? &*o.tabelle : nullptr;
        if (const QString problema = Regola::Codice(c.nome, t, *c.tabella, tabelle);
            !problema.isEmpty())
            Errore(n, c, problema, t);
    }
    // I controlli che il genere di ogni campo dice da solo.
    void Campi(qint64 n, const QString& r, const QList<CampoRecord>& campi) {
        for (const CampoRecord& c : campi) {
            const QStringView t = QStringView(r).mid(c.da - 1, c.Larghezza());
            switch (c.genere) {
            case Genere::Costante:
                // A constant field must match its single allowed text exactly, padding included.
                if (t != c.ammessi.value(0))
                    Errore(n, c, "atteso «" + c.ammessi.value(0) + "»", t.toString());
                break;
            case Genere::Scelta:
                // In the message, allowed values made only of spaces are shown as "vuoto".
                if (!c.ammessi.contains(t))
                    Errore(n, c,
                           "valore non ammesso (" +
                               QStringList(c.ammessi)
                                   .replaceInStrings(QRegularExpression("^ +$"), "vuoto")
                                   .join(", ") +
                               ")",
                           t.toString());
                break;
            case Genere::Data:
                Data(n, r, c);
                break;
            case Genere::Codice:
                Codice(n, r, c);
                break;
            // Free text and digit fields get no generic check here. Digit fields such as the
            // payment date and amount are checked in Pagamento.
            case Genere::Testo:
            case Genere::Cifre:
                break;
            }
        }
        Spazi(n, r, campi);
    }

    // The checks run first. The header is then stored even if it has errors, so that later records
    // compare with what the file actually holds.
    void Testa(qint64 n, const QString& r) {
        ControlliTesta(n, r);
        testa = r;
        ocod = Parte(r, DellaTesta(CT::CodiceFiscale)).trimmed();
        const QString a = Parte(r, DellaTesta(CT::Anno));
        // Stays empty unless the year is four digits, which turns off the year check on
        // identifiers.
        anno = SoloCifre(a, 4, 4) ? a : QString();
        pagatore = BloccoPagatore(r);
        // This compares subjects only when known identifiers were given and the header has a code.
        if (o.noti && !ocod.isEmpty() && o.noti->ocod != ocod)
            Errore(n, DellaTesta(CT::CodiceFiscale),
                   "il file è di un altro soggetto (atteso " + o.noti->ocod + ")", ocod);
    }

    // I controlli di testa e coda; il codice del tracciato della coda cambia nel primo
    // carattere.
    void ControlliTesta(qint64 n, const QString& r) {
        // The generic field checks run first, then a blank subject code and a year that is not
        // four digits are added as errors.
        Campi(n, r, CampiTesta());
        if (Vuoto(Parte(r, DellaTesta(CT::CodiceFiscale))))
            Errore(n, DellaTesta(CT::CodiceFiscale), "manca il codice", "");
        if (!SoloCifre(Parte(r, DellaTesta(CT::Anno)), 4, 4))
            Errore(n, DellaTesta(CT::Anno), "l'anno va scritto con quattro cifre",
                   Parte(r, DellaTesta(CT::Anno)));
    }

    // A trailer must equal the trailer that CreaRecordCoda builds from the header. Every field and
    // every empty interval is compared separately, so each difference names its own positions.
    void Coda(qint64 n, const QString& r) {
        if (testa.isEmpty()) {
            // With no usable header, the trailer is checked as if it were a header, by putting "0"
            // in place of its first character.
            ControlliTesta(n, "0" + r.mid(1));
            return;
        }
        // Uguale alla testa salvo il primo carattere: si dice quale campo cambia.
        const QString attesa = CreaRecordCoda(testa);
        // The empty intervals are added as pseudo-fields named "spazi" and sorted by start, so the
        // errors come out in position order.
        QList<CampoRecord> parti = CampiTesta();
        for (const auto& [da, a] : PosizioniVuote(CampiTesta()))
            parti.append({da, a, "spazi", Genere::Testo});
        std::sort(parti.begin(), parti.end(),
                  [](const CampoRecord& x, const CampoRecord& y) { return x.da < y.da; });
        for (const CampoRecord& c : parti)
            if (Parte(r, c) != Parte(attesa, c))
                Errore(n, c, "diverso dalla testa («" + Parte(attesa, c).trimmed() + "»)",
                       Parte(r, c));
    }

    // The generic field checks run first, then the rules that link one field to another. The last
    // step records the identifiers; type "2" marks a correction.
    void Beneficiario(qint64 n, const QString& r) {
        Campi(n, r, CampiBeneficiario());
        const QString tin = Parte(r, Ben(CB::CodiceFiscaleEstero)).trimmed();
        const QString stato = Parte(r, Ben(CB::StatoResidenza));
        if (const QString problema = Regola::CodiceFiscaleEstero(tin, stato); !problema.isEmpty())
            Errore(n, Ben(CB::CodiceFiscaleEstero), problema, tin);
        // Il segno dell'indirizzo libero c'è solo con il tipo del secondo indirizzo.
        const bool secondo = Parte(r, Ben(CB::TipoIndirizzo2)) != " ";
        const QString libero = Parte(r, Ben(CB::IndirizzoLibero));
        // An error in two cases: a second address type with a blank free-address mark, or no
        // second address type with the mark filled in.
        if (secondo == (libero == " "))
            Errore(n, Ben(CB::IndirizzoLibero),
                   secondo ? "va indicato (0 o 1) con il tipo del secondo indirizzo"
                           : "va lasciato vuoto senza il tipo del secondo indirizzo",
                   libero);
        // The payer fields must match the block copied from the header, but only when a header was
        // read.
        if (!testa.isEmpty())
            for (int c = CB::PagatoreCognome; c <= CB::PagatoreStato; ++c)
                if (Parte(r, Ben(CB::Campo(c))) != Parte(pagatore, Ben(CB::Campo(c))))
                    Errore(n, Ben(CB::Campo(c)),
                           "diverso dalla testa («" + Parte(pagatore, Ben(CB::Campo(c))).trimmed() +
                               "»)",
                           Parte(r, Ben(CB::Campo(c))));
        Pagamento(n, r);
        Identificativi(n, r, Parte(r, Ben(CB::Tipo)) == "2");
    }

    // A blank interest type is required for beneficiary type "0" and forbidden for type "1". Other
    // beneficiary types get no interest check here.
    void Pagamento(qint64 n, const QString& r) {
        const QString a = Parte(r, Ben(CB::AnnoPagamento)), m = Parte(r, Ben(CB::MesePagamento)),
                      g = Parte(r, Ben(CB::GiornoPagamento));
        if (const QString p = Regola::AnnoPagamento(a); !p.isEmpty())
            Errore(n, Ben(CB::AnnoPagamento), p, a);
        if (const QString p = Regola::MesePagamento(m, true); !p.isEmpty())
            Errore(n, Ben(CB::MesePagamento), p, m);
        if (const QString p = Regola::GiornoPagamento(a, m, g, true); !p.isEmpty())
            Errore(n, Ben(CB::GiornoPagamento), p, g);
        // Il tipo di interesse solo per il beneficiario effettivo.
        const QString interesse = Parte(r, Ben(CB::TipoInteresse));
        const QString tipo = Parte(r, Ben(CB::TipoBeneficiario));
        if (tipo == "0" && Vuoto(interesse))
            Errore(n, Ben(CB::TipoInteresse), "obbligatorio per il beneficiario effettivo",
                   interesse);
        else if (tipo == "1" && !Vuoto(interesse))
            Errore(n, Ben(CB::TipoInteresse),
                   "va lasciato vuoto per chi non è beneficiario effettivo", interesse);

        // Cifre con la virgola decimale, allineate a destra con zeri.
        static const QRegularExpression forma(QStringLiteral("^\\d+(,\\d+)?$"));
        const QString valuta = Parte(r, Ben(CB::Valuta));
        const QString importo = Parte(r, Ben(CB::Importo));
        // The whole 18 characters must match, so leading spaces fail. "000000000001234,56" adds
        // 1234.56 to the total of its trimmed currency, and nothing is summed when the currency is
        // blank.
        if (!forma.match(importo).hasMatch())
            Errore(n, Ben(CB::Importo),
                   "solo cifre, con la virgola per i decimali, in 18 caratteri", importo);
        else if (!Vuoto(valuta))
            e.totali[valuta.trimmed()] += QString(importo).replace(',', '.').toDouble();
    }

    // Gli identificativi che un'altra comunicazione registrata del soggetto ha già dato: il
    // contatore è tornato indietro. La comunicazione di questo file (la stessa impronta, o lo
    // stesso anno e tutti i suoi numeri) non conta.
    void GiaDati() {
        // Runs only with known identifiers for the same subject as the header, and only if some
        // identifier was accepted.
        if (!o.noti || o.noti->ocod != ocod || identificativi.isEmpty())
            return;
        // Turning the hash into a map ordered by record number makes the errors come out in file
        // order.
        QMap<qint64, QString> perRecord;
        for (auto it = identificativi.cbegin(); it != identificativi.cend(); ++it)
            perRecord.insert(it.value(), it.key());
        // Finds this file's own register entry, which must not count against it. A result of 0
        // means none was found.
        const int propria = o.noti->Propria(o.impronta, perRecord.values());
        for (auto it = perRecord.cbegin(); it != perRecord.cend(); ++it)
            if (const int altra = o.noti->GiaDato(it.value(), propria))
                Errore(it.key(), Ben(CB::Identificativo),
                       QString("già dato dalla comunicazione n. %1 del registro").arg(altra),
                       it.value());
    }

    void Identificativi(qint64 n, const QString& r, bool correzione) {
        const CampoRecord& campo = Ben(CB::Identificativo);
        const QString id = Parte(r, campo);
        const QString t = SenzaSpaziFinali(id);
        // Group 1 is the subject code, group 2 the year and group 3 the number, as AnnoENumero
        // also uses them.
        const QRegularExpressionMatch m = FormaIdentificativo().match(t);
        if (!m.hasMatch()) {
            Errore(n, campo, "non ha la forma CODICE-ANNO-NNNNN", id);
        } else if (!testa.isEmpty() && m.captured(1) != ocod) {
            Errore(n, campo, "di un altro soggetto (atteso " + ocod + ")", t);
        } else if (!anno.isEmpty() && m.captured(2) != anno) {
            Errore(n, campo, "anno diverso da quello di riferimento (" + anno + ")", t);
        } else if (const auto doppio = identificativi.constFind(t);
                   doppio != identificativi.constEnd()) {
            // The duplicate error names the record where the identifier first appeared, and the
            // duplicate is not stored again.
            Errore(n, campo, QString("ripetuto: è già nel record %1").arg(*doppio), t);
        } else {
            identificativi.insert(t, n);
        }

        const CampoRecord& corretto = Ben(CB::IdentificativoCorretto);
        const QString vecchio = Parte(r, corretto);
        // A first communication (type "1") must leave the corrected identifier blank.
        if (!correzione) {
            if (!Vuoto(vecchio))
                Errore(n, corretto, "va lasciato vuoto in una prima comunicazione", vecchio);
            return;
        }
        const QString v = SenzaSpaziFinali(vecchio);
        // Without a header, an empty subject code is passed. The register check runs only when the
        // known identifiers belong to this file's subject.
        if (const QString p = Regola::Correzione(v, testa.isEmpty() ? QString() : ocod);
            !p.isEmpty())
            Errore(n, corretto, p, vecchio);
        else if (v == t)
            Errore(n, corretto, "uguale all'identificativo del record", v);
        else if (o.noti && o.noti->ocod == ocod && !o.noti->Contiene(v))
            Errore(n, corretto, "non si trova fra quelli già comunicati dal soggetto", v);
    }
};

// Anno e numero di un identificativo del soggetto; nessun valore per uno di un altro.
std::optional<std::pair<QString, int>> AnnoENumero(const QString& identificativo,
                                                   const QString& ocod) {
    // Gives no value for text that does not match or that belongs to another subject.
    const QRegularExpressionMatch m = FormaIdentificativo().match(identificativo);
    if (!m.hasMatch() || m.captured(1) != ocod)
        return std::nullopt;
    return std::pair{m.captured(2), m.captured(3).toInt()};
}

} // namespace

// An entry marked discarded that covers the identifier wins over everything, even when the history
// table lists it.
bool IdentificativiNoti::Contiene(const QString& identificativo) const {
    const auto an = AnnoENumero(identificativo, ocod);
    // Lo storico porta anche gli identificativi di una comunicazione scartata: non valgono.
    for (const Registrata& r : registrate)
        if (an && r.scartata && r.Comprende(an->first, an->second))
            return false;
    // The history table matches by exact text, so it also accepts identifiers that AnnoENumero
    // cannot parse.
    if (storico.contains(identificativo))
        return true;
    if (!an)
        return false;
    // Otherwise an identifier is known if it falls inside the range of an entry marked as sent.
    for (const Registrata& r : registrate)
        if (r.inviata && r.Comprende(an->first, an->second))
            return true;
    return false;
}

// Tries the file's hash first; an empty hash never matches. Otherwise, for X-2024-00003 to
// X-2024-00007, primo is 3 and ultimo is 7, and the first 2024 entry whose range covers 3 to 7 is
// chosen.
int IdentificativiNoti::Propria(const QString& impronta, const QStringList& nuovi) const {
    for (const Registrata& r : registrate)
        if (!impronta.isEmpty() && r.sha256 == impronta)
            return r.id;
    // Un file cambiato dopo la creazione: la voce dello stesso anno con tutti i suoi numeri.
    QString anno;
    int primo = INT_MAX, ultimo = 0;
    for (const QString& identificativo : nuovi) {
        const auto an = AnnoENumero(identificativo, ocod);
        // One identifier from another subject or another year means no entry can be the file's
        // own.
        if (!an || (!anno.isEmpty() && an->first != anno))
            return 0;
        anno = an->first;
        primo = qMin(primo, an->second);
        ultimo = qMax(ultimo, an->second);
    }
    for (const Registrata& r : registrate)
        if (r.anno == anno && r.primo <= primo && ultimo <= r.ultimo)
            return r.id;
    return 0;
}

// Returns the first register entry, other than the file's own, whose year and range contain the
// identifier, or 0 when there is none.
int IdentificativiNoti::GiaDato(const QString& identificativo, int propria) const {
    const auto an = AnnoENumero(identificativo, ocod);
    if (!an)
        return 0;
    for (const Registrata& r : registrate)
        if (r.id != propria && r.Comprende(an->first, an->second))
            return r.id;
    return 0;
}

// Loads the last identifiers from DSTO and the register ranges. Entries still in preparation, or
// without a first number, are left out. Every entry is marked as sent unless it was interrupted,
// and it is also marked as discarded when it was discarded.
IdentificativiNoti LeggiIdentificativiNoti(Connessione& c, const QString& ocod) {
    IdentificativiNoti noti;
    noti.ocod = ocod;
    RecordSet rs = c.Apri("SELECT IDREC FROM DSTO WHERE OCOD=?", {ocod});
    for (; !rs.Fine(); rs.Successivo())
        noti.storico.insert(SenzaSpaziFinali(rs.Campo(0).toString()));
    // Lo storico porta l'ultimo identificativo di ogni riga: quelli di prima stanno negli
    // intervalli del registro. Una voce interrotta ha dato i suoi identificativi, ma il suo
    // file non è partito.
    for (const VoceRegistro& v : RegistroComunicazioni::Leggi(c, ocod))
        if (v.stato != RegistroComunicazioni::InPreparazione && v.primo > 0)
            noti.registrate.append({v.id, v.anno, v.primo, v.ultimo, v.sha256,
                                    v.stato != RegistroComunicazioni::Interrotta,
                                    v.stato == RegistroComunicazioni::Scartata});
    return noti;
}

EsitoVerifica VerificaComunicazione(QIODevice& file, const OpzioniVerifica& opzioni) {
    EsitoVerifica esito;
    Verifica verifica(opzioni, esito);
    // Un record alla volta: al più 2902 byte più uno per vedere se è troppo lungo.
    constexpr qint64 Massimo = LunghezzaRecord + 3;
    // readLine reads at most Massimo bytes into a buffer of Massimo + 1, so a 2900-character
    // record with CR LF (2902 bytes) fits with one byte to spare.
    QByteArray buffer(Massimo + 1, '\0');
    for (qint64 n = 1;; ++n) {
        // Zero or a negative value, meaning end of file or a read error, ends the loop.
        qint64 letti = file.readLine(buffer.data(), Massimo + 1);
        if (letti <= 0)
            break;
        QByteArray riga(buffer.constData(), letti);
        bool lf = riga.endsWith('\n');
        // Un record troppo lungo: il resto si conta soltanto.
        while (!lf && letti == Massimo) {
            letti = file.readLine(buffer.data(), Massimo + 1);
            if (letti <= 0)
                break;
            lf = buffer.at(letti - 1) == '\n';
            riga.append(buffer.constData(), letti);
        }
        // Only the LF is removed here. Record removes the CR and reports when it is missing.
        if (lf)
            riga.chop(1);
        verifica.Record(n, riga, lf);
    }
    // Must come after the last record, for the missing-trailer and register checks.
    verifica.Fine();
    return esito;
}

// Example: "record 3, posizioni 10-12, spazi: posizioni da lasciare vuote («AB»)". The text in «»
// is added only when the error carries one.
QString TestoErrore(const ErroreVerifica& e) {
    QString testo = QString("record %1, posizioni %2-%3, %4: %5")
                        .arg(e.record)
                        .arg(e.da)
                        .arg(e.a)
                        .arg(e.campo, e.motivo);
    if (!e.testo.isEmpty())
        testo += " («" + e.testo + "»)";
    return testo;
}

// Returns two lines: the record count with a count for each type, where an unknown type is shown
// by its character, and the totals by currency from TestoImporti.
QStringList Riepilogo(const EsitoVerifica& esito) {
    static const QMap<QString, QString> nomi{
        {"0", "testa"}, {"1", "prima comunicazione"}, {"2", "correzione"}, {"9", "coda"}};
    QStringList tipi;
    for (auto it = esito.recordPerTipo.begin(); it != esito.recordPerTipo.end(); ++it)
        tipi << nomi.value(it.key(), "tipo «" + it.key() + "»") + " " + QString::number(*it);
    return {QString("Record: %1 (%2)").arg(esito.record).arg(tipi.join(", ")),
            TestoImporti(esito.totali)};
}

// Checks only the file itself, with code tables but no known identifiers, so no subject or
// register checks run. At most 50 errors are written out, and the returned count is always the
// full total.
ErroriTrovati ErroriDelContenuto(QIODevice& contenuto, const TabelleCodici& tabelle) {
    OpzioniVerifica opzioni;
    opzioni.tabelle = tabelle;
    const EsitoVerifica esito = VerificaComunicazione(contenuto, opzioni);
    QStringList righe;
    for (const ErroreVerifica& errore : esito.errori.mid(0, 50))
        righe << TestoErrore(errore);
    if (esito.errori.size() > 50)
        righe << QString("... e altri %1 errori").arg(esito.errori.size() - 50);
    return {esito.errori.size(), righe.join('\n')};
}
