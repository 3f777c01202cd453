#include "dati/campiquery.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlField>
#include <QSqlRecord>

namespace {

QString TabellaDelFrom(const QString& sql) {
    static const QRegularExpression from(R"(\bFROM\s+([A-Za-z_][A-Za-z0-9_]*))",
                                         QRegularExpression::CaseInsensitiveOption);
    const auto m = from.match(sql);
    return m.hasMatch() ? m.captured(1) : QString();
}

struct Alias {
    QString colonna; // la colonna da cui viene
    QString scritto; // l'alias come è scritto nella query
};

QHash<QString, Alias> AliasDiColonne(const QString& sql) {
    static const QRegularExpression voce(
        R"((?:^|,)\s*(?:SELECT\s+(?:DISTINCT\s+)?)?(?:\w+\.)?(\w+)\s+AS\s+(\[[^\]]+\]|"[^"]+"|\w+))",
        QRegularExpression::CaseInsensitiveOption);
    QHash<QString, Alias> alias;
    auto it = voce.globalMatch(sql);
    while (it.hasNext()) {
        const auto m = it.next();
        QString nome = m.captured(2);
        if (nome.startsWith('[') || nome.startsWith('"'))
            nome = nome.mid(1, nome.size() - 2);
        alias.insert(nome.toUpper(), {m.captured(1), nome});
    }
    return alias;
}

TipoColonna TipoDalDriver(const QMetaType& tipo) {
    switch (tipo.id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return TipoColonna::Doppio;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return TipoColonna::Intero;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return TipoColonna::Data;
    default:
        return TipoColonna::Testo;
    }
}

} // namespace

CampiQuery DescriviCampi(const QString& sql, const QSqlRecord& record) {
    CampiQuery campi;
    campi.tabella = TabellaDelFrom(sql);
    const QHash<QString, Alias> alias = AliasDiColonne(sql);
    for (int i = 0; i < record.count(); ++i) {
        // Il nome come lo scrive lo schema (PostgreSQL restituisce i nomi in minuscolo).
        QString nome = record.fieldName(i);
        TipoColonna tipo = TipoDalDriver(record.field(i).metaType());
        QString scritto;
        if (const Colonna* colonna = Schema::TrovaColonna(campi.tabella, nome)) {
            nome = colonna->nome;
            tipo = colonna->tipo;
        } else if (alias.contains(nome.toUpper())) {
            // Il server porta in minuscolo gli alias senza virgolette ("as Prog" → "prog"):
            // le liste li cercano come sono scritti.
            const Alias& a = alias[nome.toUpper()];
            Schema::TipoDi(a.colonna, &tipo);
            nome = a.scritto;
        } else if (Schema::TipoDi(nome, &tipo, &scritto)) {
            nome = scritto;
        }
        campi.nomi << nome;
        campi.tipi << tipo;
    }
    return campi;
}
