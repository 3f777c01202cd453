/*
 * Keeps a subject's identifier counter, stored in DTAB under TIPO 'IDFUNI' and COD equal to the
 * subject, from falling below numbers already issued. UltimoDelRegistro reads the highest ULTIMO
 * in the DCOM register, and ValoreContatore parses the counter. ContatoreMaiIndietro compares the
 * two with a caller's minimum and writes the counter back, zero-padded, only when it is behind.
 */
#include "comunicazione/contatore.h"

#include "comunicazione/registrocom.h"
#include "dati/connessione.h"
#include "dati/recordset.h"

UltimoRegistrato UltimoDelRegistro(Connessione& c, const QString& ocod) {
    // Una voce "in preparazione" non ha ancora dato identificativi; tutte le altre sì, anche
    // quelle interrotte: le righe comunicate li portano.
    RecordSet rs = c.Apri("SELECT ULTIMO, IDREG FROM DCOM WHERE OCOD=? AND STATO<>? "
                          "ORDER BY ULTIMO DESC, IDREG DESC LIMIT 1",
                          {ocod, RegistroComunicazioni::InPreparazione});
    if (rs.Fine())
        return {};
    return {rs.Campo(0).toInt(), rs.Campo(1).toInt()};
}

std::optional<int> ValoreContatore(Connessione& c, const QString& ocod) {
    RecordSet rs = c.Apri("SELECT DES FROM DTAB WHERE TIPO='IDFUNI' AND COD=?", {ocod});
    // A missing row counts as 0, unlike unparsable text, which gives no value.
    if (rs.Fine())
        return 0;
    bool numero = false;
    // Only the first five characters count: "00042" followed by anything gives 42.
    const int valore = rs.Campo(0).toString().left(5).trimmed().toInt(&numero);
    if (!numero)
        return std::nullopt;
    return valore;
}

namespace {

void ScriviContatore(Connessione& c, const QString& ocod, int valore) {
    // Zero-padded to five digits: 42 becomes "00042".
    const QString des = QString("%1").arg(valore, 5, 10, QChar('0'));
    // Updates the existing row; when the update reports zero rows, a new row is inserted.
    if (c.Esegui("UPDATE DTAB SET DES=? WHERE TIPO='IDFUNI' AND COD=?", {des, ocod}) == 0)
        c.Esegui("INSERT INTO DTAB (TIPO, COD, DES) VALUES ('IDFUNI', ?, ?)", {ocod, des});
}

} // namespace

QString ContatoreMaiIndietro(Connessione& c, const QString& ocod, int minimo) {
    const std::optional<int> valore = ValoreContatore(c, ocod);
    if (!valore)
        return {};
    const UltimoRegistrato registro = UltimoDelRegistro(c, ocod);
    // Counter 30, register 42 and minimum 50 give 50, explained by the history; with register 60,
    // the result is 60 and the message names the communication.
    const int dovuto = qMax(registro.numero, minimo);
    if (*valore >= dovuto)
        return {};
    ScriviContatore(c, ocod, dovuto);
    if (registro.numero >= minimo)
        return QString("Il contatore degli identificativi resta a %1: identificativi fino a %1 "
                       "sono già stati inviati con la comunicazione n. %2.")
            .arg(dovuto)
            .arg(registro.comunicazione);
    return QString("Il contatore degli identificativi è portato a %1: lo storico ha già "
                   "identificativi fino a %1.")
        .arg(dovuto);
}
