#include "backup/formato.h"

#include "common/valori.h"
#include "data/errore.h"

#include <QHash>
#include <cmath>

namespace {

QString Virgolette(const QString& testo) {
    return QString::fromUtf8("«") + testo + QString::fromUtf8("»");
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
    QString conPunto = t;
    conPunto.replace(',', '.');
    if (conPunto == "." || conPunto == "-.")
        return 0.0;
    bool ok = false;
    const double numero = conPunto.toDouble(&ok);
    if (!ok || !std::isfinite(numero)) {
        *problema = Virgolette(testo) + " non è un numero";
        return {};
    }
    return numero;
}

QVariant Intero(const QString& testo, const Colonna& colonna, QString* problema) {
    bool ok = false;
    const int numero = testo.trimmed().toInt(&ok);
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

int Cifre(QStringView t) {
    int n = 0;
    for (QChar c : t) {
        if (c < u'0' || c > u'9')
            return -1;
        n = n * 10 + (c.unicode() - u'0');
    }
    return n;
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

const QStringList& Tabelle() {
    static const QStringList tabelle{"DOPE", "DANA", "DSTO", "DTAB"};
    return tabelle;
}

const QList<Colonna>& Colonne(const QString& tabella) {
    static const QHash<QString, QList<Colonna>> colonne = [] {
        QHash<QString, QList<Colonna>> h;
        for (const QString& t : Tabelle())
            h.insert(t, Schema::TrovaTabella(t)->colonne);
        return h;
    }();
    static const QList<Colonna> nessuna;
    const auto it = colonne.constFind(tabella);
    return it == colonne.constEnd() ? nessuna : *it;
}

QString TestoNumero(double numero) {
    // Due decimali arrotondati, poi via gli zeri in coda e lo zero della parte intera.
    const QString testo = QString::number(std::fabs(numero), 'f', 2);
    const qsizetype punto = testo.indexOf('.');
    QString intera = testo.left(punto);
    if (intera == "0")
        intera.clear();
    QString decimali = testo.mid(punto + 1);
    while (decimali.endsWith('0'))
        decimali.chop(1);
    const QString risultato = intera + ',' + decimali;
    return numero < 0 && risultato != "," ? '-' + risultato : risultato;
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
    }
    // Una data come la dà il motore (testo ISO o QDate); un testo che non è una data resta.
    const QVariant data =
        valore.typeId() == QMetaType::QDate
            ? valore
            : QVariant(QDate::fromString(valore.toString().left(10), Qt::ISODate));
    return data.toDate().isValid() ? TestoDi(data) : valore.toString();
}

QVariant ValoreDaTesto(const QString& testo, const Colonna& colonna, QString* problema) {
    switch (colonna.tipo) {
    case TipoColonna::Testo:
    case TipoColonna::Flag:
        if (testo.size() > colonna.larghezza) {
            *problema =
                QString("%1 caratteri, al massimo %2").arg(testo.size()).arg(colonna.larghezza);
            return {};
        }
        if (testo.contains(QChar::ReplacementCharacter)) {
            *problema = "un byte che Windows-1252 non definisce";
            return {};
        }
        return testo;
    case TipoColonna::Doppio:
        return Vuoto(testo) ? QVariant(0.0) : Numero(testo, problema);
    case TipoColonna::Intero:
    case TipoColonna::Check:
        return Vuoto(testo) ? QVariant(0) : Intero(testo, colonna, problema);
    case TipoColonna::Data:
        return Vuoto(testo) ? QVariant(DataZero()) : Data(testo, problema);
    }
    return testo;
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
