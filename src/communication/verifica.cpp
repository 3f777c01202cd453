#include "communication/verifica.h"

#include "common/codicefiscale.h"
#include "common/cp1252.h"
#include "communication/registrocom.h"
#include "communication/tracciato.h"
#include "data/connessione.h"
#include "data/recordset.h"

#include <QDate>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>

namespace {

struct Campo {
    int da, a;
    const char* nome;
};

// I campi che CreaRecordTesta scrive; il resto del record è vuoto.
const QList<Campo> CampiTesta{
    {1, 8, "codice del tracciato"},
    {9, 24, "codice fiscale del soggetto"},
    {25, 59, "cognome del soggetto"},
    {60, 94, "nome del soggetto"},
    {95, 102, "data di nascita del soggetto"},
    {103, 137, "comune di nascita del soggetto"},
    {138, 139, "provincia di nascita del soggetto"},
    {140, 141, "stato di nascita del soggetto"},
    {142, 211, "denominazione del soggetto"},
    {212, 246, "comune della sede"},
    {247, 248, "provincia della sede"},
    {249, 318, "indirizzo della sede"},
    {319, 327, "CAP della sede"},
    {328, 329, "stato della sede"},
    {330, 333, "anno di riferimento"},
    {334, 341, "data di creazione"},
    {342, 342, "opzione del soggetto"},
    {343, 377, "cognome del referente"},
    {378, 412, "nome del referente"},
    {413, 512, "e-mail del referente"},
    {2898, 2898, "fine del record"},
};

// I campi del pagatore, copiati dalla testa.
const QList<Campo> CampiPagatore{
    {1113, 1147, "cognome o denominazione dell'agente pagatore"},
    {1148, 1182, "denominazione dell'agente pagatore"},
    {1183, 1217, "nome dell'agente pagatore"},
    {1323, 1323, "campo fisso"},
    {1324, 1393, "indirizzo dell'agente pagatore"},
    {1394, 1428, "comune dell'agente pagatore"},
    {1464, 1472, "CAP dell'agente pagatore"},
    {1473, 1474, "stato dell'agente pagatore"},
};

// I campi che CreaRecordBeneficiario scrive.
const QList<Campo> CampiBeneficiario = [] {
    QList<Campo> campi{
        {1, 1, "tipo record"},
        {2, 3, "stato di residenza"},
        {4, 23, "codice fiscale estero"},
        {48, 55, "data di nascita"},
        {56, 56, "campo fisso"},
        {57, 126, "cognome"},
        {127, 196, "nome"},
        {268, 302, "comune di nascita"},
        {338, 339, "stato di nascita"},
        {762, 762, "tipo del primo indirizzo"},
        {763, 763, "campo fisso"},
        {764, 833, "via del primo indirizzo"},
        {834, 868, "città del primo indirizzo"},
        {904, 912, "CAP del primo indirizzo"},
        {913, 914, "stato del primo indirizzo"},
        {915, 915, "tipo del secondo indirizzo"},
        {916, 916, "indirizzo libero"},
        {917, 986, "via del secondo indirizzo"},
        {987, 1021, "città del secondo indirizzo"},
        {1022, 1056, "provincia del secondo indirizzo"},
        {1057, 1065, "CAP del secondo indirizzo"},
        {1066, 1067, "stato del secondo indirizzo"},
        {1112, 1112, "campo fisso"},
        {2299, 2302, "anno del pagamento"},
        {2303, 2304, "mese del pagamento"},
        {2305, 2306, "giorno del pagamento"},
        {2311, 2312, "tipo di interesse"},
        {2315, 2317, "valuta"},
        {2318, 2335, "importo"},
        {2411, 2442, "identificativo"},
        {2481, 2512, "identificativo corretto"},
        {2551, 2655, "identificazione del credito"},
        {2656, 2657, "cointestazione"},
        {2761, 2761, "tipo di beneficiario"},
        {2762, 2777, "codice fiscale del beneficiario"},
        {2778, 2778, "contratto dal 2004"},
        {2898, 2898, "fine del record"},
    };
    campi << CampiPagatore;
    std::sort(campi.begin(), campi.end(),
              [](const Campo& x, const Campo& y) { return x.da < y.da; });
    return campi;
}();

// Gli intervalli che nessun campo occupa.
QList<std::pair<int, int>> Vuoti(const QList<Campo>& campi) {
    QList<std::pair<int, int>> vuoti;
    int libero = 1;
    for (const Campo& c : campi) {
        if (c.da > libero)
            vuoti.append({libero, c.da - 1});
        libero = qMax(libero, c.a + 1);
    }
    if (libero <= LunghezzaRecord)
        vuoti.append({libero, LunghezzaRecord});
    return vuoti;
}

bool Cifre(const QString& testo) {
    return !testo.isEmpty() &&
           std::all_of(testo.begin(), testo.end(), [](QChar c) { return c >= '0' && c <= '9'; });
}

bool Vuoto(const QString& testo) {
    return std::all_of(testo.begin(), testo.end(), [](QChar c) { return c == ' '; });
}

bool ByteNonDefinito(uchar b) {
    return b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
}

QString Esadecimale(uchar b) {
    return QString("0x%1").arg(b, 2, 16, QChar('0')).toUpper().replace("0X", "0x");
}

const QRegularExpression FormaIdentificativo(QStringLiteral("^(.+)-(\\d{4})-(\\d{5,})$"));

class Verifica {
public:
    Verifica(const OpzioniVerifica& opzioni, EsitoVerifica& esito) : o(opzioni), e(esito) {}

    void Record(qint64 n, QByteArray byte, bool lf) {
        e.record = n;
        qsizetype lunghezza = byte.size();
        if (lf && byte.endsWith('\r')) {
            byte.chop(1);
            --lunghezza;
        } else if (lf) {
            Errore(n, int(lunghezza) + 1, int(lunghezza) + 1, "fine del record",
                   "LF senza CR prima", "");
        } else {
            Errore(n, int(lunghezza) + 1, int(lunghezza) + 1, "fine del record",
                   "il file finisce senza CR LF", "");
        }
        const bool lunghezzaGiusta = lunghezza == LunghezzaRecord;
        if (!lunghezzaGiusta)
            Errore(n, 1, int(qMax<qsizetype>(lunghezza, 1)), "lunghezza del record",
                   QString("%1 caratteri invece di %2").arg(lunghezza).arg(LunghezzaRecord), "");
        QString r = Cp1252::Decodifica(byte);
        for (qsizetype i = 0; i < byte.size(); ++i) {
            const uchar b = uchar(byte.at(i));
            const bool nonDefinito = ByteNonDefinito(b), controllo = b < 0x20 || b == 0x7F;
            if (!nonDefinito && !controllo)
                continue;
            Errore(n, int(i) + 1, int(i) + 1, "carattere",
                   nonDefinito ? "byte non definito in Windows-1252" : "carattere di controllo",
                   Esadecimale(b));
            r[i] = ' '; // già segnalato: i controlli dei campi non lo contano più
        }

        if (o.ogniRecord)
            o.ogniRecord(n, r);
        const QString tipo = r.left(1);
        ++e.recordPerTipo[tipo];
        if (n == 1 && tipo != "0")
            Errore(n, 1, 1, "tipo record", "il primo record deve essere la testa (0)", tipo);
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
            if (codaVista)
                Errore(n, 1, 1, "tipo record", "coda ripetuta", tipo);
            codaVista = true;
            if (lunghezzaGiusta)
                Coda(n, r);
        } else {
            Errore(n, 1, 1, "tipo record", "tipo sconosciuto: ammessi 0, 1, 2 e 9", tipo);
        }
    }

    void Fine() {
        if (e.record == 0)
            Errore(1, 1, 1, "tipo record", "il file è vuoto", "");
        else if (!codaVista)
            Errore(e.record + 1, 1, 1, "tipo record", "manca il record di coda (9)", "");
    }

private:
    const OpzioniVerifica& o;
    EsitoVerifica& e;
    bool codaVista = false;
    QString testa;    // vuota se il primo record non è una testa
    QString ocod;     // il codice del soggetto della testa
    QString anno;     // l'anno di riferimento, se di quattro cifre
    QString pagatore; // un record con il blocco del pagatore atteso
    QHash<QString, qint64> identificativi;

    void Errore(qint64 n, int da, int a, const QString& campo, const QString& motivo,
                const QString& testo) {
        e.errori.append({n, da, a, campo, motivo, testo});
    }
    static QString Parte(const QString& r, int da, int a) { return r.mid(da - 1, a - da + 1); }
    void Costante(qint64 n, const QString& r, int da, int a, const QString& campo,
                  const QString& atteso) {
        const QString t = Parte(r, da, a);
        if (t != atteso)
            Errore(n, da, a, campo, "atteso «" + atteso + "»", t);
    }
    void UnoFra(qint64 n, const QString& r, int da, int a, const QString& campo,
                const QStringList& ammessi) {
        const QString t = Parte(r, da, a);
        if (!ammessi.contains(t))
            Errore(n, da, a, campo,
                   "valore non ammesso (" +
                       QStringList(ammessi)
                           .replaceInStrings(QRegularExpression("^ +$"), "vuoto")
                           .join(", ") +
                       ")",
                   t);
    }
    void Spazi(qint64 n, const QString& r, const QList<Campo>& campi) {
        for (const auto& [da, a] : Vuoti(campi)) {
            const QString t = Parte(r, da, a);
            if (Vuoto(t))
                continue;
            int primo = da, ultimo = a;
            while (r.at(primo - 1) == ' ')
                ++primo;
            while (r.at(ultimo - 1) == ' ')
                --ultimo;
            Errore(n, primo, ultimo, "spazi", "posizioni da lasciare vuote",
                   Parte(r, primo, ultimo));
        }
    }
    void Data(qint64 n, const QString& r, int da, const QString& campo, bool annoPrima,
              bool zeroAmmesso) {
        const QString t = Parte(r, da, da + 7);
        if (zeroAmmesso && t == "00000000")
            return;
        const QString forma = annoPrima ? "AAAAMMGG" : "GGMMAAAA";
        if (!Cifre(t)) {
            Errore(n, da, da + 7, campo, "non è una data di 8 cifre " + forma, t);
            return;
        }
        const int anno = (annoPrima ? t.left(4) : t.mid(4, 4)).toInt();
        const int giorno = (annoPrima ? t.mid(6, 2) : t.left(2)).toInt();
        if (!QDate(anno, t.mid(annoPrima ? 4 : 2, 2).toInt(), giorno).isValid())
            Errore(n, da, da + 7, campo, "data inesistente (" + forma + ")", t);
    }
    void Stato(qint64 n, const QString& r, int da, const QString& campo, bool ue,
               bool obbligatorio) {
        const QString t = Parte(r, da, da + 1);
        if (Vuoto(t)) {
            if (obbligatorio)
                Errore(n, da, da + 1, campo, "manca lo stato", t);
            return;
        }
        if (!o.tabelle)
            return;
        const QSet<QString>& tabella = ue ? o.tabelle->statiUe : o.tabelle->stati;
        if (!tabella.isEmpty() && !tabella.contains(t))
            Errore(n, da, da + 1, campo,
                   ue ? "stato non nella tabella degli stati dell'Unione Europea"
                      : "stato non nella tabella degli stati",
                   t);
    }

    void Testa(qint64 n, const QString& r) {
        Costante(n, r, 1, 8, "codice del tracciato", "0EUSDI28");
        ControlliTesta(n, r);
        testa = r;
        ocod = Parte(r, 9, 24).trimmed();
        const QString a = Parte(r, 330, 333);
        anno = Cifre(a) ? a : QString();
        // Il blocco del pagatore come lo copia MettiPagatore.
        pagatore = QString(LunghezzaRecord, ' ');
        auto metti = [&](int da, int fine, int daTesta, int aTesta) {
            pagatore.replace(da - 1, fine - da + 1, Parte(r, daTesta, aTesta));
        };
        if (!Vuoto(Parte(r, 25, 59))) {
            metti(1113, 1147, 25, 59);
            metti(1183, 1217, 60, 94);
        } else {
            metti(1113, 1182, 142, 211);
        }
        pagatore[1323 - 1] = '0';
        metti(1324, 1393, 249, 318);
        metti(1394, 1428, 212, 246);
        metti(1464, 1472, 319, 327);
        metti(1473, 1474, 328, 329);
        if (o.noti && !ocod.isEmpty() && o.noti->ocod != ocod)
            Errore(n, 9, 24, "codice fiscale del soggetto",
                   "il file è di un altro soggetto (atteso " + o.noti->ocod + ")", ocod);
    }

    // I controlli comuni a testa e coda, tranne il codice del tracciato.
    void ControlliTesta(qint64 n, const QString& r) {
        if (Vuoto(Parte(r, 9, 24)))
            Errore(n, 9, 24, "codice fiscale del soggetto", "manca il codice", "");
        Data(n, r, 95, "data di nascita del soggetto", false, true);
        Stato(n, r, 140, "stato di nascita del soggetto", false, false);
        Stato(n, r, 328, "stato della sede", false, false);
        if (!Cifre(Parte(r, 330, 333)))
            Errore(n, 330, 333, "anno di riferimento", "l'anno va scritto con quattro cifre",
                   Parte(r, 330, 333));
        Data(n, r, 334, "data di creazione", false, false);
        UnoFra(n, r, 342, 342, "opzione del soggetto", {"0", "1"});
        Costante(n, r, 2898, 2898, "fine del record", "A");
        Spazi(n, r, CampiTesta);
    }

    void Coda(qint64 n, const QString& r) {
        if (testa.isEmpty()) {
            Costante(n, r, 1, 8, "codice del tracciato", "9EUSDI28");
            ControlliTesta(n, r);
            return;
        }
        // Uguale alla testa salvo il primo carattere: si dice quale campo cambia.
        const QString attesa = "9" + testa.mid(1);
        QList<Campo> parti = CampiTesta;
        for (const auto& [da, a] : Vuoti(CampiTesta))
            parti.append({da, a, "spazi"});
        std::sort(parti.begin(), parti.end(),
                  [](const Campo& x, const Campo& y) { return x.da < y.da; });
        for (const Campo& c : parti)
            if (Parte(r, c.da, c.a) != Parte(attesa, c.da, c.a))
                Errore(n, c.da, c.a, c.nome,
                       "diverso dalla testa («" + Parte(attesa, c.da, c.a).trimmed() + "»)",
                       Parte(r, c.da, c.a));
    }

    void Beneficiario(qint64 n, const QString& r) {
        const bool correzione = r.at(0) == '2';
        Stato(n, r, 2, "stato di residenza", true, true);
        const QString tin = Parte(r, 4, 23).trimmed();
        if (!tin.isEmpty() && ControllaCF(tin) == 0)
            Errore(n, 4, 23, "codice fiscale estero",
                   "è un codice fiscale italiano: va indicato quello estero", tin);
        Data(n, r, 48, "data di nascita", true, true);
        Costante(n, r, 56, 56, "campo fisso", "0");
        Stato(n, r, 338, "stato di nascita", false, false);
        UnoFra(n, r, 762, 762, "tipo del primo indirizzo", {"0", "1", "2"});
        Costante(n, r, 763, 763, "campo fisso", "0");
        Stato(n, r, 913, "stato del primo indirizzo", false, false);
        UnoFra(n, r, 915, 915, "tipo del secondo indirizzo", {" ", "0", "1", "2"});
        if (r.at(915 - 1) == ' ')
            Costante(n, r, 916, 916, "indirizzo libero", " ");
        else
            UnoFra(n, r, 916, 916, "indirizzo libero", {"0", "1"});
        Stato(n, r, 1066, "stato del secondo indirizzo", true, false);
        Costante(n, r, 1112, 1112, "campo fisso", "0");
        if (!testa.isEmpty())
            for (const Campo& c : CampiPagatore)
                if (Parte(r, c.da, c.a) != Parte(pagatore, c.da, c.a))
                    Errore(n, c.da, c.a, c.nome,
                           "diverso dalla testa («" + Parte(pagatore, c.da, c.a).trimmed() + "»)",
                           Parte(r, c.da, c.a));
        Pagamento(n, r);
        UnoFra(n, r, 2656, 2657, "cointestazione", {"2c", "1x"});
        UnoFra(n, r, 2761, 2761, "tipo di beneficiario", {"0", "1"});
        UnoFra(n, r, 2778, 2778, "contratto dal 2004", {"0", "1"});
        Costante(n, r, 2898, 2898, "fine del record", "A");
        Spazi(n, r, CampiBeneficiario);
        Identificativi(n, r, correzione);
    }

    void Pagamento(qint64 n, const QString& r) {
        const QString a = Parte(r, 2299, 2302), m = Parte(r, 2303, 2304).trimmed(),
                      g = Parte(r, 2305, 2306).trimmed();
        if (!Cifre(a) || a.toInt() < 1000)
            Errore(n, 2299, 2302, "anno del pagamento", "anno non valido", a);
        const bool meseBuono = m.isEmpty() || (Cifre(m) && m.toInt() >= 1 && m.toInt() <= 12);
        if (!meseBuono)
            Errore(n, 2303, 2304, "mese del pagamento", "mese non valido", Parte(r, 2303, 2304));
        if (!g.isEmpty()) {
            if (!Cifre(g) || g.toInt() < 1 || g.toInt() > 31)
                Errore(n, 2305, 2306, "giorno del pagamento", "giorno non valido",
                       Parte(r, 2305, 2306));
            else if (m.isEmpty())
                Errore(n, 2305, 2306, "giorno del pagamento", "giorno senza il mese", g);
            else if (meseBuono && Cifre(a) && !QDate(a.toInt(), m.toInt(), g.toInt()).isValid())
                Errore(n, 2299, 2306, "data del pagamento", "data inesistente",
                       Parte(r, 2299, 2306));
        }
        // Il tipo di interesse solo per il beneficiario effettivo, come TipoInteresse.
        const QString interesse = Parte(r, 2311, 2312);
        if (r.at(2761 - 1) == '0')
            UnoFra(n, r, 2311, 2312, "tipo di interesse", {"A1", "B2", "C1"});
        else if (r.at(2761 - 1) == '1' && !Vuoto(interesse))
            Errore(n, 2311, 2312, "tipo di interesse",
                   "va lasciato vuoto per chi non è beneficiario effettivo", interesse);

        const QString valuta = Parte(r, 2315, 2317);
        if (Vuoto(valuta))
            Errore(n, 2315, 2317, "valuta", "manca la valuta", valuta);
        else if (o.tabelle && !o.tabelle->valute.isEmpty() && !o.tabelle->valute.contains(valuta))
            Errore(n, 2315, 2317, "valuta", "valuta non nella tabella delle valute", valuta);

        // Come CampoImporto: cifre con la virgola decimale, allineate a destra con zeri.
        static const QRegularExpression forma(QStringLiteral("^\\d+(,\\d+)?$"));
        const QString importo = Parte(r, 2318, 2335);
        if (!forma.match(importo).hasMatch())
            Errore(n, 2318, 2335, "importo",
                   "solo cifre, con la virgola per i decimali, in 18 caratteri", importo);
        else if (!Vuoto(valuta))
            e.totali[valuta.trimmed()] += QString(importo).replace(',', '.').toDouble();
    }

    void Identificativi(qint64 n, const QString& r, bool correzione) {
        const QString id = Parte(r, 2411, 2442);
        const QString t = QString(id).remove(QRegularExpression(" +$"));
        const QRegularExpressionMatch m = FormaIdentificativo.match(t);
        if (!m.hasMatch()) {
            Errore(n, 2411, 2442, "identificativo", "non ha la forma CODICE-ANNO-NNNNN", id);
        } else if (!testa.isEmpty() && m.captured(1) != ocod) {
            Errore(n, 2411, 2442, "identificativo", "di un altro soggetto (atteso " + ocod + ")",
                   t);
        } else if (!anno.isEmpty() && m.captured(2) != anno) {
            Errore(n, 2411, 2442, "identificativo",
                   "anno diverso da quello di riferimento (" + anno + ")", t);
        } else if (const auto doppio = identificativi.constFind(t);
                   doppio != identificativi.constEnd()) {
            Errore(n, 2411, 2442, "identificativo",
                   QString("ripetuto: è già nel record %1").arg(*doppio), t);
        } else {
            identificativi.insert(t, n);
        }

        const QString vecchio = Parte(r, 2481, 2512);
        if (!correzione) {
            if (!Vuoto(vecchio))
                Errore(n, 2481, 2512, "identificativo corretto",
                       "va lasciato vuoto in una prima comunicazione", vecchio);
            return;
        }
        const QString v = QString(vecchio).remove(QRegularExpression(" +$"));
        const QRegularExpressionMatch mv = FormaIdentificativo.match(v);
        if (!mv.hasMatch())
            Errore(n, 2481, 2512, "identificativo corretto",
                   "una correzione porta l'identificativo CODICE-ANNO-NNNNN del record corretto",
                   vecchio);
        else if (!testa.isEmpty() && mv.captured(1) != ocod)
            Errore(n, 2481, 2512, "identificativo corretto",
                   "di un altro soggetto (atteso " + ocod + ")", v);
        else if (v == t)
            Errore(n, 2481, 2512, "identificativo corretto", "uguale all'identificativo del record",
                   v);
        else if (o.noti && o.noti->ocod == ocod && !o.noti->Contiene(v))
            Errore(n, 2481, 2512, "identificativo corretto",
                   "non si trova fra quelli già comunicati dal soggetto", v);
    }
};

} // namespace

bool IdentificativiNoti::Contiene(const QString& identificativo) const {
    if (storico.contains(identificativo))
        return true;
    const QRegularExpressionMatch m = FormaIdentificativo.match(identificativo);
    if (!m.hasMatch() || m.captured(1) != ocod)
        return false;
    const int numero = m.captured(3).toInt();
    for (auto it = intervalli.constFind(m.captured(2));
         it != intervalli.constEnd() && it.key() == m.captured(2); ++it)
        if (numero >= it->first && numero <= it->second)
            return true;
    return false;
}

TabelleCodici LeggiTabelleCodici(Connessione& c) {
    TabelleCodici t;
    RecordSet rs = c.Apri("SELECT TIPO, COD FROM DTAB WHERE TIPO IN ('STA', 'SEU', 'VAL')");
    for (; !rs.Fine(); rs.Successivo()) {
        const QString tipo = rs.Campo(0).toString().trimmed(), cod = rs.Campo(1).toString();
        (tipo == "STA" ? t.stati : tipo == "SEU" ? t.statiUe : t.valute).insert(cod);
    }
    return t;
}

IdentificativiNoti LeggiIdentificativiNoti(Connessione& c, const QString& ocod) {
    IdentificativiNoti noti;
    noti.ocod = ocod;
    RecordSet rs = c.Apri("SELECT IDREC FROM DSTO WHERE OCOD=?", {ocod});
    for (; !rs.Fine(); rs.Successivo())
        noti.storico.insert(rs.Campo(0).toString().remove(QRegularExpression(" +$")));
    // Lo storico porta l'ultimo identificativo di ogni riga: quelli di prima stanno negli
    // intervalli del registro.
    for (const VoceRegistro& v : RegistroComunicazioni::Leggi(c, ocod))
        if (v.stato != RegistroComunicazioni::InPreparazione &&
            v.stato != RegistroComunicazioni::Interrotta && v.primo > 0)
            noti.intervalli.insert(v.anno, {v.primo, v.ultimo});
    return noti;
}

EsitoVerifica VerificaComunicazione(QIODevice& file, const OpzioniVerifica& opzioni) {
    EsitoVerifica esito;
    Verifica verifica(opzioni, esito);
    // Un record alla volta: al più 2902 byte più uno per vedere se è troppo lungo.
    constexpr qint64 Massimo = LunghezzaRecord + 3;
    QByteArray buffer(Massimo + 1, '\0');
    for (qint64 n = 1;; ++n) {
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
        if (lf)
            riga.chop(1);
        verifica.Record(n, riga, lf);
    }
    verifica.Fine();
    return esito;
}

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

QStringList Riepilogo(const EsitoVerifica& esito) {
    static const QMap<QString, QString> nomi{
        {"0", "testa"}, {"1", "prima comunicazione"}, {"2", "correzione"}, {"9", "coda"}};
    QStringList tipi;
    for (auto it = esito.recordPerTipo.begin(); it != esito.recordPerTipo.end(); ++it)
        tipi << nomi.value(it.key(), "tipo «" + it.key() + "»") + " " + QString::number(*it);
    QStringList importi;
    const QLocale italiano(QLocale::Italian, QLocale::Italy);
    for (auto it = esito.totali.begin(); it != esito.totali.end(); ++it)
        importi << it.key() + " " + italiano.toString(double(*it), 'f', 2);
    return {QString("Record: %1 (%2)").arg(esito.record).arg(tipi.join(", ")),
            "Importi: " + (importi.isEmpty() ? QString("nessuno") : importi.join("; "))};
}

QString ControlloDelFileCreato(Connessione& c, const QString& percorso, bool* pulito) {
    QFile file(percorso);
    if (!file.open(QIODevice::ReadOnly)) {
        *pulito = false;
        return "ATTENZIONE: il file non si è potuto rileggere per il controllo: " +
               file.errorString();
    }
    OpzioniVerifica opzioni;
    opzioni.tabelle = LeggiTabelleCodici(c);
    const EsitoVerifica esito = VerificaComunicazione(file, opzioni);
    *pulito = esito.Pulito();
    if (*pulito)
        return "Controllo del file: nessun errore.";
    return QString("ATTENZIONE: il controllo del file ha trovato %1 errori. È un errore del "
                   "programma: conservare il file e segnalarlo. Il primo: ")
               .arg(esito.errori.size()) +
           TestoErrore(esito.errori.first());
}
