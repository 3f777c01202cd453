#include "backup/formato.h"

#include "common/valori.h"
#include "data/errore.h"

#include <QHash>
#include <QRegularExpression>
#include <cmath>

namespace {

QString Virgolette(const QString& testo) {
    return QString::fromUtf8("«") + testo + QString::fromUtf8("»");
}

QVariant Numero(const QString& testo, QString* problema) {
    static const QRegularExpression forma(R"(^-?(\d+,?\d*|,\d*)$)");
    const QString t = testo.trimmed();
    if (!forma.match(t).hasMatch()) {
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

QVariant Data(const QString& testo, QString* problema) {
    try {
        return DataDaTesto(testo.trimmed());
    } catch (const ErroreVelta&) {
        *problema = Virgolette(testo) + " non è una data gg/mm/aaaa";
        return {};
    }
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
    if (tipo == TipoColonna::Doppio)
        return TestoNumero(valore.toDouble());
    if (tipo == TipoColonna::Data && valore.typeId() != QMetaType::QDate)
        return valore.toString();
    return TestoDi(valore);
}

QVariant ValoreDaTesto(const QString& testo, const Colonna& colonna, QString* problema) {
    const bool vuoto = testo.trimmed().isEmpty();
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
        return vuoto ? QVariant(0.0) : Numero(testo, problema);
    case TipoColonna::Intero:
    case TipoColonna::Check:
        return vuoto ? QVariant(0) : Intero(testo, colonna, problema);
    case TipoColonna::Data:
        return vuoto ? QVariant(DataZero()) : Data(testo, problema);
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
