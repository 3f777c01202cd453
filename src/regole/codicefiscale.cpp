#include "regole/codicefiscale.h"

#include "dati/connessione.h"
#include "dati/recordset.h"

#include <QRegularExpression>

namespace {

const QString CifrePari = QStringLiteral("0123456789");
const QString LetterePari = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
const QString CifreDispari = QStringLiteral("10   2 3 4   5 6 7 8 9    ");
const QString LettereDispari = QStringLiteral("BAKPLCQDREVOSFTGUHMINJWZYX");
const QString LettereMese = QStringLiteral("ABCDEHLMPRST");
// Lettere che sostituiscono le cifre 0-9 nei codici di omocodia.
const QString LettereOmocodia = QStringLiteral("LMNPQRSTUV");
constexpr int PosizioniNumeriche[] = {6, 7, 9, 10, 12, 13, 14}; // da 0
constexpr int MaggioreEta = 18;

int ValoreCarattere(QChar c, bool dispari) {
    if (c >= '0' && c <= '9')
        return dispari ? int(CifreDispari.indexOf(c)) + 1 : int(CifrePari.indexOf(c)) + 1;
    if (c >= 'A' && c <= 'Z')
        return dispari ? int(LettereDispari.indexOf(c)) + 1 : int(LetterePari.indexOf(c)) + 1;
    return 0;
}

QString SenzaOmocodia(QString codice) {
    for (int i : PosizioniNumeriche) {
        const qsizetype cifra = LettereOmocodia.indexOf(codice.at(i));
        if (cifra >= 0)
            codice[i] = QChar('0' + int(cifra));
    }
    return codice;
}

bool SoloCifre(const QString& testo) {
    for (QChar c : testo)
        if (c < '0' || c > '9')
            return false;
    return !testo.isEmpty();
}

// Una partita IVA italiana ha l'ultima cifra di controllo: 0 se è giusta, altrimenti il
// codice della cifra attesa; 2 se non sono tutte cifre. Così i numeri esteri di 11 cifre
// (il codice fiscale tedesco, per esempio) non passano per partite IVA italiane.
qint16 ControllaPartitaIva(const QString& codice) {
    if (!SoloCifre(codice))
        return 2;
    int somma = 0;
    for (int i = 0; i < 10; ++i) {
        int cifra = codice.at(i).digitValue();
        if (i % 2 == 1) {
            cifra *= 2;
            if (cifra > 9)
                cifra -= 9;
        }
        somma += cifra;
    }
    const int attesa = (10 - somma % 10) % 10;
    return codice.at(10).digitValue() == attesa ? 0 : qint16('0' + attesa);
}

// Il codice porta solo le ultime due cifre dell'anno: chi ha un codice fiscale qui è un
// adulto di oggi, quindi il 2000 vale se a questa data ha almeno 18 anni.
int AnnoDiNascita(int anno, int mese, int giorno, const QDate& oggi) {
    QDate nascita(2000 + anno, mese, giorno);
    if (!nascita.isValid())
        nascita = QDate(2000 + anno, 1, 1);
    return nascita.addYears(MaggioreEta) <= oggi ? 2000 + anno : 1900 + anno;
}

// Il comune dal codice catastale; per un codice Z lo stato estero, se è noto.
void LuogoDiNascita(const QString& catastale, Connessione& db, DatiNascita& dati) {
    if (catastale.startsWith('Z')) {
        dati.estero = true;
        RecordSet stato = db.Apri("SELECT CD_STATO From T_STATICF WHERE key_tab=?", {catastale});
        dati.stato = stato.Fine() ? QString() : stato.Campo("CD_STATO").toString();
        return;
    }
    RecordSet comune = db.Apri("SELECT * From T_COMUNICF WHERE key_tab=?", {catastale});
    if (!comune.Fine()) {
        dati.comuneTrovato = true;
        dati.comune = comune.Campo("DESCRIZION").toString();
        dati.provincia = comune.Campo("CD_PROV").toString();
    }
}

} // namespace

bool PartitaIvaConCifraGiusta(const QString& codice) {
    return codice.size() == 11 && ControllaPartitaIva(codice) == 0;
}

bool PartitaIvaItaliana(const QString& codice) {
    if (!PartitaIvaConCifraGiusta(codice))
        return false;
    const int ufficio = codice.mid(7, 3).toInt();
    return (ufficio >= 1 && ufficio <= 100) || ufficio == 120 || ufficio == 121 || ufficio == 888 ||
           ufficio == 999;
}

bool CodiceFiscaleValido(const QString& codice) {
    static const QRegularExpression forma(
        QStringLiteral("^[A-Z]{6}[0-9LMNPQRSTUV]{2}[ABCDEHLMPRST][0-9LMNPQRSTUV]{2}[A-Z][0-"
                       "9LMNPQRSTUV]{3}[A-Z]$"));
    if (codice.size() == 11)
        return PartitaIvaConCifraGiusta(codice);
    return forma.match(codice).hasMatch() && ControllaCF(codice) == 0;
}

qint16 ControllaCF(const QString& codice) {
    if (codice.size() == 11) {
        for (QChar c : codice.toUpper())
            if (c >= 'A' && c <= 'Z')
                return 1;
        return ControllaPartitaIva(codice);
    }
    const QString testo = (codice.toUpper() + QString(16, ' ')).left(16);
    int somma = 0;
    for (int posizione = 1; posizione <= 15; ++posizione)
        somma += ValoreCarattere(testo.at(posizione - 1), posizione % 2 == 1);
    // Il resto conserva il segno, come nell'originale.
    const int atteso = (somma - 15) % 26 + 65;
    return testo.at(15).unicode() == atteso ? 0 : qint16(atteso);
}

std::optional<DatiNascita> DatiDaCodiceFiscale(const QString& codiceFiscale, Connessione& db,
                                               const QDate& oggi) {
    const QString maiuscolo = codiceFiscale.toUpper();
    if (maiuscolo.size() != 16)
        return std::nullopt;
    const QString codice = SenzaOmocodia(maiuscolo);
    const QString anno = codice.mid(6, 2);
    QString giorno = codice.mid(9, 2);
    if (!SoloCifre(anno) || !SoloCifre(giorno))
        return std::nullopt;
    const int mese = int(LettereMese.indexOf(codice.at(8))) + 1;
    if (giorno.toInt() > 40)
        giorno = QString("%1").arg(giorno.toInt() - 40, 2, 10, QChar('0'));

    DatiNascita dati;
    dati.data = giorno + "/" + QString("%1").arg(mese, 2, 10, QChar('0')) + "/" +
                QString::number(AnnoDiNascita(anno.toInt(), mese, giorno.toInt(), oggi));
    LuogoDiNascita(codice.mid(11, 4), db, dati);
    return dati;
}
