/*
 * Builds a SchedaBeneficiario from a row read by column name and exposes the columns that go into
 * the file unchanged. The unchanged-text list is taken from ColonneBeneficiario::DellaScheda,
 * filtered by TestoComE, and built once in a static. SchedaDaColonne copies those columns through
 * member pointers and then converts the remaining columns one by one. PerOgniTesto walks the same
 * column list but selects the columns marked as written by the user.
 */
#include "regole/schedabeneficiario.h"

#include "base/formati.h"
#include "base/valori.h"
#include "regole/colonnebeneficiario.h"

namespace {

// Le colonne di testo che la scheda porta così come sono.
const QList<TestoDellaScheda>& Testi() {
    static const QList<TestoDellaScheda> testi = [] {
        QList<TestoDellaScheda> t;
        for (const ColonnaBeneficiario* c : ColonneBeneficiario::DellaScheda())
            if (c->TestoComE())
                t.append({c->chiave, c->testo});
        return t;
    }();
    return testi;
}

} // namespace

SchedaBeneficiario SchedaDaColonne(const std::function<QVariant(const char*)>& colonna) {
    auto testo = [&](const char* nome) { return SenzaNull(colonna(nome)).toString(); };
    SchedaBeneficiario s;
    s.APROG = colonna("APROG").toInt();
    for (const TestoDellaScheda& c : Testi())
        s.*c.membro = testo(c.colonna);
    s.ANASD = TestoData(colonna("ANASD"));
    // Only exactly 1 sets COI and TRC; Null or any other number gives false, just as ADACO is true
    // only for the text "1".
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
    for (const ColonnaBeneficiario* c : ColonneBeneficiario::DellaScheda())
        if (c->scrittaDallUtente)
            azione(scheda.*c->testo);
}

const QList<TestoDellaScheda>& TestiDellaScheda() {
    return Testi();
}
