#include "common/soggetto.h"

#include "common/valori.h"
#include "data/recordset.h"

Soggetto Soggetto::DaRecordSet(const RecordSet& rs) {
    auto testo = [&](const char* nome) { return SenzaNull(rs.Campo(nome)).toString(); };
    Soggetto s;
    s.OCOD = testo("OCOD");
    s.OSTP = testo("OSTP");
    s.ORAG = testo("ORAG");
    s.ODES = testo("ODES");
    s.OCOG = testo("OCOG");
    s.ONOME = testo("ONOME");
    s.ONDT = rs.Campo("ONDT");
    s.ONCOM = testo("ONCOM");
    s.ONPRO = testo("ONPRO");
    s.ONSTA = testo("ONSTA");
    s.OSIND = testo("OSIND");
    s.OSCOM = testo("OSCOM");
    s.OSPRO = testo("OSPRO");
    s.OScap = testo("OScap");
    s.OSsta = testo("OSsta");
    s.OOPZ = rs.Campo("OOPZ").toInt();
    s.TCOG = testo("TCOG");
    s.Tnome = testo("Tnome");
    s.TEMAIL = testo("TEMAIL");
    return s;
}
