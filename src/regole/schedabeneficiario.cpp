#include "regole/schedabeneficiario.h"

#include "base/formati.h"
#include "base/valori.h"

namespace {

// Le colonne di testo che la scheda porta così come sono.
struct CampoTesto {
    const char* nome;
    QString SchedaBeneficiario::*membro;
};

const CampoTesto Testi[] = {
    {"ACF", &SchedaBeneficiario::ACF},           {"ASTATO", &SchedaBeneficiario::ASTATO},
    {"ACOG", &SchedaBeneficiario::ACOG},         {"ANOME", &SchedaBeneficiario::ANOME},
    {"ANASCOM", &SchedaBeneficiario::ANASCOM},   {"ANASSTA", &SchedaBeneficiario::ANASSTA},
    {"CFBEN", &SchedaBeneficiario::CFBEN},       {"DCANNO", &SchedaBeneficiario::DCANNO},
    {"DCMESE", &SchedaBeneficiario::DCMESE},     {"DCGIO", &SchedaBeneficiario::DCGIO},
    {"DCVAL", &SchedaBeneficiario::DCVAL},       {"A1VIA", &SchedaBeneficiario::A1VIA},
    {"A1CITTA", &SchedaBeneficiario::A1CITTA},   {"A1CAP", &SchedaBeneficiario::A1CAP},
    {"A1STATO", &SchedaBeneficiario::A1STATO},   {"A2VIA", &SchedaBeneficiario::A2VIA},
    {"A2CITTA", &SchedaBeneficiario::A2CITTA},   {"A2CAP", &SchedaBeneficiario::A2CAP},
    {"A2STATO", &SchedaBeneficiario::A2STATO},   {"A2PRO", &SchedaBeneficiario::A2PRO},
    {"A2LIBERO", &SchedaBeneficiario::A2LIBERO}, {"IDCREDITO", &SchedaBeneficiario::IDCREDITO},
    {"IDREC", &SchedaBeneficiario::IDREC},
};

} // namespace

SchedaBeneficiario SchedaDaColonne(const std::function<QVariant(const char*)>& colonna) {
    auto testo = [&](const char* nome) { return SenzaNull(colonna(nome)).toString(); };
    SchedaBeneficiario s;
    s.APROG = colonna("APROG").toInt();
    for (const CampoTesto& c : Testi)
        s.*c.membro = testo(c.nome);
    s.ANASD = TestoData(colonna("ANASD"));
    s.COI = colonna("COI").toInt() == 1;
    s.TRC = colonna("TRC").toInt() == 1;
    s.TIPOSOG = testo("TIPOSOG");
    // Un importo mancante resta vuoto: non è zero.
    const QVariant importo = colonna("DCIMPO");
    s.DCIMPO = importo.isNull() ? QString() : TestoImporto(importo.toDouble());
    s.DCTIPO = testo("DCTIPO");
    s.ATP1 = testo("ATP1");
    s.ATP2 = testo("ATP2");
    s.ADACO = testo("ADACO") == "1";
    s.ADACOD = testo("ADACOD");
    s.UCANNO = testo("UCANNO");
    return s;
}

void PerOgniTesto(SchedaBeneficiario& scheda, const std::function<void(QString&)>& azione) {
    for (const CampoTesto& c : Testi)
        if (c.membro != &SchedaBeneficiario::IDREC)
            azione(scheda.*c.membro);
    azione(scheda.ANASD);
    azione(scheda.DCIMPO);
}

const QList<TestoDellaScheda>& TestiDellaScheda() {
    static const QList<TestoDellaScheda> testi = [] {
        QList<TestoDellaScheda> t;
        for (const CampoTesto& c : Testi)
            t.append({c.nome, c.membro});
        return t;
    }();
    return testi;
}
