#include "comunicazione/vocesicura.h"

#include "base/formati.h"
#include "comunicazione/filecomunicazione.h"
#include "comunicazione/tracciato.h"
#include "regole/regolefile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

bool HaCaratteriDiControllo(const QString& testo) {
    for (QChar c : testo)
        if (CarattereDiControllo(c))
            return true;
    return false;
}

QString ProblemaPercorso(const QString& file) {
    if (file.isEmpty() || HaCaratteriDiControllo(file))
        return "il nome del file è vuoto o ha caratteri di controllo";
    if (!QDir::isAbsolutePath(file) || QDir::cleanPath(file) != file ||
        QFileInfo(file).fileName().isEmpty())
        return "il file " + file + " non è un percorso assoluto e pulito";
    return {};
}

QString ProblemaTesta(const VoceRegistro& v) {
    if (v.testa.size() != LunghezzaRecord || !v.testa.startsWith('0'))
        return "la testa registrata non è un record di testa";
    if (Parte(v.testa, CampiTesta().at(CampoTesta::CodiceFiscale)).trimmed() != v.ocod ||
        Parte(v.testa, CampiTesta().at(CampoTesta::Anno)) != v.anno)
        return "la testa registrata è di un altro soggetto o di un altro anno";
    return {};
}

QString ProblemaNumeri(const VoceRegistro& v) {
    const qint64 record = qint64(v.record1) + v.record2;
    if (v.record1 < 0 || v.record2 < 0 || v.primo < 1 || v.ultimo > NumeroMassimo ||
        qint64(v.ultimo) - v.primo + 1 != record)
        return QString("identificativi da %1 a %2 per %3 record")
            .arg(v.primo)
            .arg(v.ultimo)
            .arg(record);
    static const QRegularExpression esadecimale(QStringLiteral("^[0-9a-f]{64}$"));
    if (!esadecimale.match(v.sha256).hasMatch())
        return "l'impronta registrata non è uno SHA-256";
    return {};
}

} // namespace

QString ProblemaVoce(const VoceRegistro& v) {
    if (v.ocod.isEmpty() || v.ocod.size() > 16 || HaCaratteriDiControllo(v.ocod))
        return "il codice del soggetto non è valido";
    if (!SoloCifre(v.anno, 4, 4))
        return "l'anno non è di quattro cifre";
    if (const QString p = ProblemaPercorso(v.file); !p.isEmpty())
        return p;
    if (v.stato == RegistroComunicazioni::InPreparazione)
        return {};
    if (const QString p = ProblemaTesta(v); !p.isEmpty())
        return p;
    return ProblemaNumeri(v);
}

bool ProvvisorioDellaVoce(const VoceRegistro& v) {
    const QRegularExpression forma("^" +
                                   QRegularExpression::escape(v.file + ".in-corso-" +
                                                              QuestaPostazione() + "-" +
                                                              QString::number(v.processo)) +
                                   "(-[0-9a-f]{16})?$");
    return ProblemaPercorso(v.file).isEmpty() && forma.match(v.provvisorio).hasMatch();
}

qint64 DimensioneDelFile(const VoceRegistro& v) {
    return (qint64(v.Record()) + 2) * (LunghezzaRecord + 2);
}
