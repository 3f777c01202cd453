#include "backup/formato.h"

#include "base/errore.h"
#include "base/formati.h"
#include "base/valori.h"
#include "regole/colonnebeneficiario.h"

#include <cmath>

namespace {

// Il valore nel messaggio: un testo lungo (anche di un megabyte) solo nel suo inizio.
QString Virgolette(const QString& testo) {
    constexpr int Mostrati = 40;
    const QString mostrato =
        testo.size() > Mostrati ? testo.left(Mostrati) + QString::fromUtf8("…") : testo;
    return QString::fromUtf8("«") + mostrato + QString::fromUtf8("»");
}

// I caratteri di controllo e U+FFFD, il byte che Windows-1252 non definisce, non stanno in
// nessun valore del file: la regola dei testi di tutto il programma.
inline bool CaratteriAccettati(const QString& testo, QString* problema) {
    *problema = ProblemaCaratteri(testo);
    return problema->isEmpty();
}

// Un numero con la virgola decimale: -1234,5 · 1234, · ,25 · , (zero).
bool FormaNumero(QStringView t) {
    if (t.startsWith(u'-'))
        t = t.mid(1);
    bool cifre = false, virgola = false;
    for (QChar c : t) {
        if (c == u',' && !virgola)
            virgola = true;
        else if (c.isDigit() && c.unicode() < 128)
            cifre = true;
        else
            return false;
    }
    return cifre || virgola;
}

QVariant Numero(const QString& testo, QString* problema) {
    const QString t = testo.trimmed();
    if (!FormaNumero(t)) {
        *problema = Virgolette(testo) + " non è un numero";
        return {};
    }
    if (t == u"," || t == u"-,")
        return 0.0;
    // Arrotondato ai centesimi dal testo decimale, come ogni importo letto.
    const std::optional<Importo> importo = ImportoDaTesto(t);
    if (!importo) {
        *problema = Virgolette(testo) + " non è un numero";
        return {};
    }
    return importo->Doppio();
}

int Cifre(QStringView t) {
    int n = 0;
    for (QChar c : t) {
        if (c < u'0' || c > u'9')
            return -1;
        n = n * 10 + (c.unicode() - u'0');
    }
    return n;
}

QVariant Intero(const QString& testo, const Colonna& colonna, QString* problema) {
    // Le poche cifre che il programma scrive si leggono senza passare dal testo generale.
    int numero = testo.size() <= 9 ? Cifre(testo) : -1;
    bool ok = numero >= 0;
    if (!ok)
        numero = testo.trimmed().toInt(&ok);
    if (!ok) {
        *problema = Virgolette(testo) + " non è un numero intero";
        return {};
    }
    if (colonna.tipo == TipoColonna::Check && numero != 0 && numero != 1) {
        *problema = Virgolette(testo) + " non è 0 o 1";
        return {};
    }
    return numero;
}

QVariant Data(const QString& testo, QString* problema) {
    // La forma che il programma scrive, letta senza passare dal testo generale.
    if (testo.size() == 10 && testo.at(2) == u'/' && testo.at(5) == u'/') {
        const QDate data(Cifre(QStringView(testo).mid(6, 4)), Cifre(QStringView(testo).mid(3, 2)),
                         Cifre(QStringView(testo).mid(0, 2)));
        if (data.isValid())
            return data;
    }
    try {
        return DataDaTesto(testo.trimmed());
    } catch (const ErroreVelta&) {
        *problema = Virgolette(testo) + " non è una data gg/mm/aaaa";
        return {};
    }
}

bool Vuoto(const QString& testo) {
    for (QChar c : testo)
        if (!c.isSpace())
            return false;
    return true;
}

} // namespace

namespace Backup {

namespace {

Q_DECL_COLD_FUNCTION Q_NEVER_INLINE bool TroppoLungo(const QString& testo, const Colonna& colonna,
                                                     QString* problema) {
    *problema = QString("%1 caratteri, al massimo %2").arg(testo.size()).arg(colonna.larghezza);
    return false;
}

// Il controllo di ValoreDaTesto senza il valore; i testi, che sono quasi tutti, senza altre
// chiamate.
Q_ALWAYS_INLINE bool Accettato(const QString& testo, const Colonna& colonna, QString* problema) {
    if (colonna.tipo != TipoColonna::Testo && colonna.tipo != TipoColonna::Flag)
        return ValoreDaTesto(testo, colonna, problema).isValid();
    if (testo.size() > colonna.larghezza)
        return TroppoLungo(testo, colonna, problema);
    return CaratteriAccettati(testo, problema);
}

// Beneficiari e storico hanno nel file il posto che hanno nella riga.
QList<Colonna> ColonneNelFile(const QString& tabella) {
    if (tabella != "DANA" && tabella != "DSTO")
        return Schema::TrovaTabella(tabella)->colonne;
    QList<Colonna> colonne;
    for (const ColonnaBeneficiario& c : ColonneBeneficiario::Tutte())
        colonne << c.colonna;
    return colonne;
}

} // namespace

const QStringList& Tabelle() {
    static const QStringList tabelle{"DOPE", "DANA", "DSTO", "DTAB"};
    return tabelle;
}

const QList<Colonna>& Colonne(const QString& tabella) {
    // Si cerca per ogni riga: fra quattro nomi un confronto costa meno di un hash.
    static const QList<QList<Colonna>> colonne = [] {
        QList<QList<Colonna>> c;
        for (const QString& t : Tabelle())
            c.append(ColonneNelFile(t));
        return c;
    }();
    static const QList<Colonna> nessuna;
    const qsizetype i = Tabelle().indexOf(tabella);
    return i < 0 ? nessuna : colonne.at(i);
}

QString TestoNumero(double numero) {
    // I centesimi dal testo decimale del numero (1,005 dà 1,01), poi via gli zeri in coda e
    // lo zero della parte intera. Un numero che non è un importo resta com'è, con due decimali.
    const std::optional<Importo> importo = ImportoDaDoppio(numero);
    if (importo) {
        // Scritto da destra senza testi di passaggio.
        char testo[32];
        char* punto = testo + sizeof testo;
        if (importo->centesimi % 10 != 0)
            *--punto = char('0' + importo->centesimi % 10);
        if (importo->centesimi != 0)
            *--punto = char('0' + importo->centesimi / 10);
        *--punto = ',';
        for (qint64 resto = importo->unita; resto > 0; resto /= 10)
            *--punto = char('0' + resto % 10);
        if (importo->negativo && testo + sizeof testo - punto > 1)
            *--punto = '-';
        return QString::fromLatin1(punto, testo + sizeof testo - punto);
    }
    const QString testo = QString::number(std::fabs(numero), 'f', 2);
    const bool negativo = numero < 0;
    const qsizetype punto = testo.indexOf('.');
    QString intera = testo.left(punto);
    if (intera == "0")
        intera.clear();
    QString decimali = testo.mid(punto + 1);
    while (decimali.endsWith('0'))
        decimali.chop(1);
    const QString risultato = intera + ',' + decimali;
    return negativo && risultato != "," ? '-' + risultato : risultato;
}

QString TestoValore(const QVariant& valore, TipoColonna tipo) {
    if (valore.isNull())
        return {};
    switch (tipo) {
    case TipoColonna::Testo:
    case TipoColonna::Flag:
        return valore.toString();
    case TipoColonna::Doppio:
        return TestoNumero(valore.toDouble());
    case TipoColonna::Intero:
    case TipoColonna::Check:
        return QString::number(valore.toLongLong());
    case TipoColonna::Data:
        break;
    case TipoColonna::Binario: // il salvataggio di un soggetto non ha contenuti binari
        return {};
    }
    // Una data come la dà il motore (testo ISO o QDate); un testo che non è una data resta.
    const QVariant data =
        valore.typeId() == QMetaType::QDate
            ? valore
            : QVariant(QDate::fromString(valore.toString().left(10), Qt::ISODate));
    return data.toDate().isValid() ? TestoDi(data) : valore.toString();
}

QVariant ValoreDaTesto(const QString& testo, const Colonna& colonna, QString* problema) {
    if (colonna.tipo == TipoColonna::Testo || colonna.tipo == TipoColonna::Flag)
        return TestoAccettato(testo, colonna, problema) ? QVariant(testo) : QVariant();
    if (!CaratteriAccettati(testo, problema))
        return {};
    switch (colonna.tipo) {
    case TipoColonna::Doppio:
        return Vuoto(testo) ? QVariant(0.0) : Numero(testo, problema);
    case TipoColonna::Intero:
    case TipoColonna::Check:
        return Vuoto(testo) ? QVariant(0) : Intero(testo, colonna, problema);
    case TipoColonna::Data:
        return Vuoto(testo) ? QVariant(DataZero()) : Data(testo, problema);
    case TipoColonna::Testo:
    case TipoColonna::Flag:
    case TipoColonna::Binario:
        break;
    }
    return testo;
}

bool TestoAccettato(const QString& testo, const Colonna& colonna, QString* problema) {
    return Accettato(testo, colonna, problema);
}

qsizetype ValoreRifiutato(const QStringList& valori, const QList<Colonna>& colonne, qsizetype da,
                          QString* problema) {
    for (qsizetype i = da; i < valori.size() && i < colonne.size(); ++i)
        if (!Accettato(valori.at(i), colonne.at(i), problema))
            return i;
    return -1;
}

QString NomeProposto(const QString& ocod, const QDate& oggi) {
    return "SAVE_" + ocod + "_" + oggi.toString("yyyyMMdd") + ".DRS";
}

bool CodiceUsabileNelNome(const QString& ocod) {
    if (ocod.isEmpty() || ocod.contains('/') || ocod.contains('\\'))
        return false;
    for (QChar c : ocod)
        if (c.category() == QChar::Other_Control)
            return false;
    return true;
}

} // namespace Backup
