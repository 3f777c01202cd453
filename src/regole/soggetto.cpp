/*
 * Maps a DOPE row to Soggetto and back through one table of text columns and member pointers, so
 * reading and writing cover the same text columns; ONDT stays a QVariant and OOPZ an int.
 * BloccaSoggetto runs a select on the subject's row with the dialect's row-lock suffix and
 * discards the result, because the lock is what matters.
 */
#include "regole/soggetto.h"

#include "base/valori.h"
#include "dati/connessione.h"
#include "dati/recordset.h"

namespace {

// Le colonne di testo di DOPE e il membro che ciascuna riempie; ONDT e OOPZ a parte.
struct CampoTesto {
    const char* nome;
    QString Soggetto::*membro;
};

const CampoTesto Testi[] = {
    {"OCOD", &Soggetto::OCOD},   {"OSTP", &Soggetto::OSTP},     {"ORAG", &Soggetto::ORAG},
    {"ODES", &Soggetto::ODES},   {"OCOG", &Soggetto::OCOG},     {"ONOME", &Soggetto::ONOME},
    {"ONCOM", &Soggetto::ONCOM}, {"ONPRO", &Soggetto::ONPRO},   {"ONSTA", &Soggetto::ONSTA},
    {"OSIND", &Soggetto::OSIND}, {"OSCOM", &Soggetto::OSCOM},   {"OSPRO", &Soggetto::OSPRO},
    {"OScap", &Soggetto::OScap}, {"OSsta", &Soggetto::OSsta},   {"TCOG", &Soggetto::TCOG},
    {"Tnome", &Soggetto::Tnome}, {"TEMAIL", &Soggetto::TEMAIL},
};

} // namespace

Soggetto Soggetto::DaRecordSet(const RecordSet& rs) {
    Soggetto s;
    for (const CampoTesto& c : Testi)
        s.*c.membro = SenzaNull(rs.Campo(c.nome)).toString();
    s.ONDT = rs.Campo("ONDT");
    s.OOPZ = rs.Campo("OOPZ").toInt();
    return s;
}

void Soggetto::ScriviIn(RecordSet& rs) const {
    for (const CampoTesto& c : Testi)
        rs.Imposta(c.nome, this->*c.membro);
    rs.Imposta("ONDT", ONDT);
    rs.Imposta("OOPZ", OOPZ);
}

void BloccaSoggetto(Connessione& c, const QString& ocod) {
    c.Apri("SELECT OCOD FROM DOPE WHERE OCOD=?" + c.dialetto().BloccoRighe(), {ocod});
}
