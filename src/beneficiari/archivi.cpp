/*
 * Builds the SQL text and parameters for the three lists of the beneficiary window. Colonne and
 * ColonneFiltro return a SELECT ending in "OCOD=", and QueryArchivio and QueryFiltro append the
 * "?" bound to the subject code, then any filter conditions, then the ordering, which must stay
 * last. Beneficiari and Prossima read DANA and Storico reads DSTO; Prossima keeps only included
 * rows without errors. The filtered form has a server variant and a single-user variant, chosen
 * from the dialect's engine.
 */
#include "beneficiari/archivi.h"

#include "dati/dialetto.h"

namespace {

// Il tipo della prossima comunicazione, solo per le righe incluse: ADACOD resta quello
// dell'ultima comunicazione anche quando la riga non è più inclusa.
const QString TipoSeIncluso = "CASE WHEN DANA.ADACO='1' THEN ADACOD END";

QString Colonne(Archivio a) {
    switch (a) {
    case Archivio::Beneficiari:
        // The next communication type is shown only for rows with ADACO '1', through
        // TipoSeIncluso.
        return "SELECT DANA.APROG as Prog, ASTATO AS Stato, DANA.CONOME as [Cognome Nome], "
               "DANA.ACF as [Codice Fiscale], DANA.DCANNO as [Anno Pagamento], DANA.DCVAL as "
               "Valuta, DANA.DCIMPO as [Importo], " +
               TipoSeIncluso +
               " as [Prossima Comunicazione], UCANNO as Anno, DANA.ADACO as DACO, AERR as ERR  "
               "FROM DANA WHERE DANA.OCOD=";
    // The WHERE already keeps only ADACO='1' and AERR='0', so ADACOD is shown directly.
    case Archivio::Prossima:
        return "SELECT DANA.APROG as Prog, ASTATO AS Stato, DANA.CONOME as [Cognome Nome], "
               "DANA.ACF as [Codice Fiscale], DANA.DCanno as [Anno Pagamento], DANA.DCVAL as "
               "Valuta, DANA.DCIMPO as [Importo], ADACOD as [Prossima Comunicazione], UCANNO as "
               "Anno, DANA.ADACO as DACO, AERR as ERR  FROM DANA WHERE  ADACO='1' AND AERR='0' "
               "and DANA.OCOD=";
    case Archivio::Storico:
        break;
    }
    // Storico, and any value not listed, reads DSTO with unprefixed columns and names the type
    // column "Tipo Comunicazione".
    return "SELECT APROG as Prog, UCANNO as Anno, ASTATO AS Stato, CONOME as [Cognome Nome], "
           "ACF as [Codice Fiscale], DCanno as [Anno Pagamento], DCVAL as Valuta, DCIMPO as "
           "[Importo], ADACOD as [Tipo Comunicazione]  FROM DSTO WHERE OCOD=";
}

// Le colonne del filtro nelle due forme, server e database monoutente.
QString ColonneFiltro(Archivio a, bool server) {
    switch (a) {
    case Archivio::Beneficiari:
        // The two variants differ in the substring function (SUBSTRING on the server, MID
        // otherwise) and in one alias; both take four characters of PRIMON from position 22 as
        // NRec.
        return server ? "SELECT DANA.APROG as Prog, DANA.ATP as Tipo,DANA.CONOME as Nome, "
                        "DANA.ACF as [Codice Fiscale], DANA.ARc AS Cr, DANA.ard as Beneficiario, "
                        "DANA.Ardi as [Data Inizio], DANA.Ardf as [Data Fine], " +
                            TipoSeIncluso +
                            " as [Prossima Com.], UCANNO as Anno, UCMESE as Mese, SUBSTRING "
                            "(PRIMON, 22,4) as NRec, DANA.ADACO as DACO, AERR as ERR  FROM DANA "
                            "WHERE DANA.OCOD="
                      : "SELECT DANA.APROG as Prog, DANA.ATP as Tipo,DANA.CONOME as Nome, "
                        "DANA.ACF as [Codice Fiscale], DANA.ARc AS Cr, DANA.ard as Beneficiario, "
                        "DANA.Ardi as [Data Inizio], DANA.Ardf as [Data Fine], " +
                            TipoSeIncluso +
                            " as [Prossima Com], UCANNO as Anno, UCMESE as Mese, MID(PRIMON, "
                            "22,4) as NRec, DANA.ADACO as DACO, AERR as ERR  FROM DANA WHERE "
                            "DANA.OCOD=";
    // One form for both engines, since it uses no substring function.
    case Archivio::Prossima:
        return "SELECT DANA.APROG as Prog, DANA.ATP as Tipo,DANA.CONOME as Nome, DANA.ACF as "
               "[Codice Fiscale], DANA.ARc AS Cr, DANA.ard as Beneficiario, DANA.Ardi as [Data "
               "Inizio], DANA.Ardf as [Data Fine], ADACOD as [Tipo Comunicazione], DANA.ADACO as "
               "DACO FROM DANA WHERE ADACO='1' AND AERR='0' AND DANA.OCOD=";
    case Archivio::Storico:
        break;
    }
    return server ? "SELECT APROG as Prog, UCANNO as Anno, UCMESE as Mese, SUBSTRING (PRIMON, "
                    "22,4) as NRec, SUBSTRING(ADACOD,1,10) as [Tp Comun.], ATP as Tipo, CONOME as "
                    "Nome, ACF as [Codice Fiscale], ARc AS Cr, ard as Beneficiario, Ardi as [Data "
                    "Inizio] FROM DSTO WHERE  OCOD="
                  : "SELECT APROG as Prog, UCANNO as Anno, UCMESE as Mese, MID(PRIMON, 22,4) as "
                    "NRec, MID(ADACOD,1,10) as [Tp Comun], ATP as Tipo, CONOME as Nome, ACF as "
                    "[Codice Fiscale], ARc AS Cr, ard as Beneficiario, Ardi as [Data Inizio] FROM "
                    "DSTO WHERE  OCOD=";
}

// La colonna contiene il testo, senza riguardo a maiuscole e accenti.
void Simile(QueryLista& q, const Dialetto& d, const QString& colonna, const QString& testo) {
    // Blank or whitespace-only text adds no condition.
    if (!testo.trimmed().isEmpty())
        d.AggiungiContiene(q, colonna, testo);
}

} // namespace

QString TitoloArchivio(Archivio a) {
    switch (a) {
    case Archivio::Beneficiari:
        return "BENEFICIARI  - ";
    case Archivio::Prossima:
        return "PROSSIMA COMUNICAZIONE  - ";
    case Archivio::Storico:
        break;
    }
    return "STORICO COMUNICAZIONI  - ";
}

QueryLista QueryArchivio(Archivio a, const QString& ocod) {
    // The Storico SELECT reads only DSTO, so its ordering column carries no DANA prefix.
    const char* ordine = a == Archivio::Storico ? " ORDER BY CONOME " : " ORDER BY DANA.CONOME ";
    // The subject code is bound as the parameter of the trailing "?", never spliced into the SQL.
    return {Colonne(a) + "?" + ordine, {ocod}};
}

QueryLista QueryFiltro(Archivio a, const Dialetto& d, const QString& ocod, const Filtro& f) {
    // PostgreSQL takes the server column forms; every other engine gets the single-user forms.
    QueryLista q{ColonneFiltro(a, d.motore() == Motore::PostgreSQL) + "?", {ocod}};
    // Every added condition joins the OCOD condition with AND, before any ORDER BY.
    if (f.errore)
        q.sql += " AND AERR='1'";
    Simile(q, d, "CONOME", f.nome);
    Simile(q, d, "ACF", f.cf);
    // Only Storico goes past this point, so the year filter applies to it alone.
    if (a != Archivio::Storico) {
        q.sql += " ORDER BY CONOME";
        return q;
    }
    if (!f.anno.trimmed().isEmpty()) {
        // The year is bound as a parameter and appended before ORDER BY.
        q.sql += " AND UCanno=?";
        q.parametri << f.anno;
    }
    // Storico orders by year first, then by name.
    q.sql += " ORDER BY ucanno, CONOME ";
    return q;
}
