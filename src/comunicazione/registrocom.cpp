/*
 * Reads and writes the registry table DCOM and its corrections in DCOMC. Prenota inserts the row
 * as "in preparazione" in its own transaction and assigns its number. Registra then completes it
 * as "in corso" inside the caller's creation transaction, and ImpostaStato moves the state later
 * on. Colonne and DaRiga keep one column set for the insert and for every read.
 */
#include "comunicazione/registrocom.h"

#include "dati/connessione.h"
#include "dati/inserimento.h"
#include "dati/recordset.h"
#include "dati/schema.h"

namespace {

// The insert in Prenota relies on this order matching its 17 placeholders and its value list;
// DaRiga reads by name, so the order does not matter there.
const QString Colonne = "IDREG, OCOD, ANNO, CREATA, FILE, PROVVISORIO, PRIMO, ULTIMO, RECORD1, "
                        "RECORD2, TOTALI, SHA256, STATO, POSTAZIONE, PROCESSO, SOVRASCRIVI, TESTA";

VoceRegistro DaRiga(const RecordSet& r) {
    VoceRegistro v;
    v.id = r.Campo("IDREG").toInt();
    v.ocod = r.Campo("OCOD").toString();
    v.anno = r.Campo("ANNO").toString();
    v.creata = r.Campo("CREATA").toString();
    v.file = r.Campo("FILE").toString();
    v.provvisorio = r.Campo("PROVVISORIO").toString();
    v.primo = r.Campo("PRIMO").toInt();
    v.ultimo = r.Campo("ULTIMO").toInt();
    v.record1 = r.Campo("RECORD1").toInt();
    v.record2 = r.Campo("RECORD2").toInt();
    v.totali = r.Campo("TOTALI").toString();
    v.sha256 = r.Campo("SHA256").toString();
    v.stato = r.Campo("STATO").toString();
    v.postazione = r.Campo("POSTAZIONE").toString();
    v.processo = r.Campo("PROCESSO").toLongLong();
    // SOVRASCRIVI is stored as the integer 1 or 0, and any other stored value reads as false.
    v.sovrascrivi = r.Campo("SOVRASCRIVI").toInt() == 1;
    v.testa = r.Campo("TESTA").toString();
    return v;
}

} // namespace

namespace RegistroComunicazioni {

void Prenota(Connessione& c, VoceRegistro& v) {
    Transazione transazione(c);
    // Sul server il numero si prende con la tabella bloccata: due postazioni che prenotano
    // insieme si mettono in fila invece di prendere lo stesso numero.
    if (c.dialetto().motore() == Motore::PostgreSQL)
        c.Esegui("LOCK TABLE DCOM IN SHARE ROW EXCLUSIVE MODE");
    // The next number is the highest plus one, so 1 on an empty table. On engines other than
    // PostgreSQL no explicit lock is taken here.
    v.id = c.Apri("SELECT COALESCE(MAX(IDREG), 0) + 1 FROM DCOM").Campo(0).toInt();
    // The state is also written into the caller's struct, so the caller sees what was stored.
    v.stato = InPreparazione;
    c.Esegui("INSERT INTO DCOM (" + Colonne +
                 ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
             {v.id, v.ocod, v.anno, v.creata, v.file, v.provvisorio, v.primo, v.ultimo, v.record1,
              v.record2, v.totali, v.sha256, v.stato, v.postazione, v.processo,
              v.sovrascrivi ? 1 : 0, v.testa});
    transazione.Conferma();
}

// No transaction of its own: it must run inside the creation's transaction, so the row and its
// corrections are confirmed or dropped together. The state is always written as InCorso, whatever
// v.stato holds. Each correction becomes a DCOMC row of IDREG, identifier number and corrected
// text, in QHash order.
void Registra(Connessione& c, const VoceRegistro& v, const QHash<int, QString>& correzioni) {
    c.Esegui("UPDATE DCOM SET PRIMO=?, ULTIMO=?, RECORD1=?, RECORD2=?, TOTALI=?, SHA256=?, "
             "STATO=?, TESTA=? WHERE IDREG=?",
             {v.primo, v.ultimo, v.record1, v.record2, v.totali, v.sha256, InCorso, v.testa, v.id});
    InserimentoRighe righe(c, "DCOMC", Schema::TrovaTabella("DCOMC")->colonne);
    for (auto it = correzioni.cbegin(); it != correzioni.cend(); ++it)
        righe.Aggiungi({v.id, it.key(), it.value()});
    righe.Completa();
}

// DCOMC and DCOMB rows go before their DCOM row, all in one transaction.
void Elimina(Connessione& c, int id) {
    Transazione transazione(c);
    for (const char* tabella : {"DCOMC", "DCOMB", "DCOM"})
        c.Esegui(QString("DELETE FROM ") + tabella + " WHERE IDREG=?", {id});
    transazione.Conferma();
}

void ImpostaStato(Connessione& c, int id, const QString& stato) {
    c.Esegui("UPDATE DCOM SET STATO=? WHERE IDREG=?", {stato, id});
}

// "1=1" lets each optional filter be added with AND; an empty ocod or stato adds no filter.
QList<VoceRegistro> Leggi(Connessione& c, const QString& ocod, const QString& stato) {
    QString sql = "SELECT " + Colonne + " FROM DCOM WHERE 1=1";
    QVariantList parametri;
    if (!ocod.isEmpty()) {
        sql += " AND OCOD=?";
        parametri << ocod;
    }
    if (!stato.isEmpty()) {
        sql += " AND STATO=?";
        parametri << stato;
    }
    QList<VoceRegistro> voci;
    for (RecordSet r = c.Apri(sql + " ORDER BY IDREG DESC", parametri); !r.Fine(); r.Successivo())
        voci << DaRiga(r);
    return voci;
}

std::optional<VoceRegistro> Voce(Connessione& c, int id) {
    RecordSet r = c.Apri("SELECT " + Colonne + " FROM DCOM WHERE IDREG=?", {id});
    if (r.Fine())
        return std::nullopt;
    return DaRiga(r);
}

// Keyed by NUMERO, the identifier number within the voce; an empty hash when the voce has no
// corrections.
QHash<int, QString> Correzioni(Connessione& c, int id) {
    QHash<int, QString> correzioni;
    for (RecordSet r = c.Apri("SELECT NUMERO, CORRETTO FROM DCOMC WHERE IDREG=?", {id}); !r.Fine();
         r.Successivo())
        correzioni.insert(r.Campo(0).toInt(), r.Campo(1).toString());
    return correzioni;
}

} // namespace RegistroComunicazioni
