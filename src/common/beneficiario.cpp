#include "common/beneficiario.h"

#include "common/valori.h"
#include "data/recordset.h"

namespace {

Beneficiario Leggi(const std::function<QVariant(const char*)>& campo) {
    auto testo = [&](const char* nome) { return SenzaNull(campo(nome)).toString(); };
    Beneficiario b;
    b.APROG = campo("APROG").toInt();
    b.ACF = testo("ACF");
    b.ASTATO = testo("ASTATO");
    b.ACOG = testo("ACOG");
    b.ANOME = testo("ANOME");
    b.CONOME = testo("CONOME");
    b.ANASD = campo("ANASD");
    b.ANASCOM = testo("ANASCOM");
    b.ANASSTA = testo("ANASSTA");
    b.TIPOSOG = testo("TIPOSOG");
    b.COI = campo("COI").toInt();
    b.TRC = campo("TRC").toInt();
    b.CFBEN = testo("CFBEN");
    b.ATP1 = testo("ATP1");
    b.A1VIA = testo("A1VIA");
    b.A1CITTA = testo("A1CITTA");
    b.A1CAP = testo("A1CAP");
    b.A1STATO = testo("A1STATO");
    b.ATP2 = testo("ATP2");
    b.A2VIA = testo("A2VIA");
    b.A2CITTA = testo("A2CITTA");
    b.A2CAP = testo("A2CAP");
    b.A2STATO = testo("A2STATO");
    b.A2PRO = testo("A2PRO");
    b.A2LIBERO = testo("A2LIBERO");
    b.DCTIPO = testo("DCTIPO");
    b.DCIMPO = campo("DCIMPO").toDouble();
    b.DCVAL = testo("DCVAL");
    b.DCANNO = testo("DCANNO");
    b.DCMESE = testo("DCMESE");
    b.DCGIO = testo("DCGIO");
    b.IDCREDITO = testo("IDCREDITO");
    b.ADACOT = testo("ADACOT");
    b.IDREC = testo("IDREC");
    return b;
}

} // namespace

Beneficiario Beneficiario::DaRecordSet(const RecordSet& rs) {
    return Leggi([&](const char* nome) { return rs.Campo(nome); });
}

Beneficiario Beneficiario::DaValori(const QHash<QString, int>& posizioni,
                                   const QVariantList& valori) {
    return Leggi([&](const char* nome) {
        const int i = posizioni.value(QLatin1String(nome), -1);
        return i < 0 ? QVariant() : valori.at(i);
    });
}

QHash<QString, int> Beneficiario::Posizioni(const QStringList& nomi) {
    QHash<QString, int> posizioni;
    for (int i = 0; i < nomi.size(); ++i)
        posizioni.insert(nomi.at(i).toUpper(), i);
    return posizioni;
}
