#include "regole/controllosql.h"

#include "base/valori.h"
#include "dati/dialetto.h"
#include "regole/regolefile.h"
#include "regole/schedabeneficiario.h"

#include <QStringList>

namespace {

const QString Prima = "Prima Comunicazione";
const QString Correzione = "Correzione dati già inviati";

// Il testo vuoto come lo vede la scheda: Null o lunghezza zero (anche un valore binario).
QString Vuoto(const QString& colonna) {
    return "COALESCE(length(" + colonna + "), 0) = 0";
}

QString Pieno(const QString& colonna) {
    return "length(" + colonna + ") > 0";
}

QString Tutte(const QStringList& condizioni) {
    return "(" + condizioni.join(" AND ") + ")";
}

QString Una(const QStringList& condizioni) {
    return "(" + condizioni.join(" OR ") + ")";
}

QString UnoOZero(const QString& condizione) {
    return "CASE WHEN " + condizione + " THEN 1 ELSE 0 END";
}

// Il numero progressivo mancante, non intero o fuori dall'intervallo.
QString ProgressivoNonScrivibile() {
    return "(APROG IS NULL OR APROG <> CAST(APROG AS INTEGER) OR APROG < 1 OR APROG >= " +
           QString::number(NumeroMassimo) + ")";
}

// Le colonne che non possono essere vuote.
const QStringList Obbligatorie{"ASTATO", "ACOG",    "ANOME",   "ANASSTA", "ATP1",
                               "A1VIA",  "A1CITTA", "TIPOSOG", "DCANNO",  "DCVAL"};

// Le espressioni sulle colonne di DANA per un motore. Le conversioni a numero stanno dentro
// un CASE che prima controlla la forma: il server non le prova su un testo che non è un numero.
class Regole {
public:
    explicit Regole(const Dialetto& dialetto) : d(dialetto) {}

    QString AnnoBuono() const { return d.Forma("DCANNO", "[1-9][0-9][0-9][0-9]"); }
    QString MeseBuono() const {
        return Una(
            {d.Forma("DCMESE", "[1-9]"), d.Forma("DCMESE", "0[1-9]"), d.Forma("DCMESE", "1[0-2]")});
    }
    QString GiornoInForma() const {
        return Una(
            {d.Forma("DCGIO", "[1-9]"), d.Forma("DCGIO", "[0-2][0-9]"), d.Forma("DCGIO", "3[01]")});
    }
    // Il giorno esiste nel mese e nell'anno, che hanno già la loro forma.
    QString GiornoEsiste() const {
        const QString anno = "CASE WHEN " + AnnoBuono() + " THEN CAST(DCANNO AS INTEGER) END";
        const QString mese = "CASE WHEN " + MeseBuono() + " THEN CAST(DCMESE AS INTEGER) END";
        const QString giorno = "CASE WHEN " + GiornoInForma() + " THEN CAST(DCGIO AS INTEGER) END";
        const QString bisestile =
            "(" + anno + ") % 4 = 0 AND ((" + anno + ") % 100 <> 0 OR (" + anno + ") % 400 = 0)";
        const QString giorni = "CASE " + mese + " WHEN 2 THEN CASE WHEN " + bisestile +
                               " THEN 29 ELSE 28 END WHEN 4 THEN 30 WHEN 6 THEN 30 WHEN 9 THEN 30 "
                               "WHEN 11 THEN 30 ELSE 31 END";
        return "(" + giorno + ") BETWEEN 1 AND " + giorni;
    }
    // La data di nascita c'è: né Null né la data zero.
    QString DataPresente() const {
        return Tutte({d.DataLeggibile("ANASD"), "ANASD <> " + d.DataSql(DataZero())});
    }
    // L'identificativo di un record di questo soggetto, con gli spazi finali del campo.
    QString IdentificativoBuono() const {
        const QString id = "rtrim(IDREC)";
        return Tutte({"length(" + id + ") = length(OCOD) + 11",
                      "substr(" + id + ", 1, length(OCOD)) = OCOD",
                      d.Forma("substr(" + id + ", length(OCOD) + 1)",
                              "-[0-9][0-9][0-9][0-9]-[0-9][0-9][0-9][0-9][0-9]")});
    }

private:
    const Dialetto& d;
};

// Un codice vuoto, oppure nella forma e, se la tabella c'è, fra i suoi.
QString CodiceBuono(const Dialetto& d, const QString& colonna, int lettere,
                    const QSet<QString>& tabella, QVariantList& parametri) {
    const QString forma = d.Forma(colonna, QStringList(lettere, "[A-Z]").join(""));
    if (tabella.isEmpty())
        return Una({Vuoto(colonna), forma});
    QStringList codici(tabella.begin(), tabella.end());
    codici.sort();
    parametri << d.ParametroElenco(codici);
    return Una({Vuoto(colonna), Tutte({forma, colonna + " IN " + d.ElencoTesti()})});
}

PezzoSql SicuraBuona(const Dialetto& d, const TabelleCodici& tabelle, TipoEntrata tipo) {
    const Regole r(d);
    PezzoSql pezzo;
    QStringList c;
    c << "APROG BETWEEN 1 AND " + QString::number(NumeroMassimo - 1) +
             " AND APROG = CAST(APROG AS INTEGER)";
    c << Una({"ANASD IS NULL", d.DataLeggibile("ANASD")});
    c << "DCIMPO >= 0 AND DCIMPO < 1e10";
    c << "(COI IS NULL OR COI IN (0, 1)) AND (TRC IS NULL OR TRC IN (0, 1))";
    // Un codice fiscale italiano ha 16 caratteri (o più: contano i primi 16) o è una partita
    // IVA di 11 cifre; gli spazi intorno non contano.
    c << Una(
        {"COALESCE(length(ACF), 0) < 11",
         Tutte({"length(ACF) <= 15", d.Forma("ACF", QString("*[^0-9 ") + QChar(0xA0) + "]*")})});
    c << Una({"TRC IS NULL", "TRC = 0", Pieno("ACF"), Tutte({r.DataPresente(), Pieno("ANASCOM")})});
    for (const QString& colonna : Obbligatorie)
        c << Pieno(colonna);
    c << Una({Vuoto("A2STATO"), "A2STATO = ASTATO"});
    c << Una({Pieno("A2STATO"), Vuoto("A1STATO"), "A1STATO = ASTATO"});
    c << Una({Tutte({Vuoto("A2CITTA"), Vuoto("A2VIA")}), Pieno("ATP2")});
    c << r.AnnoBuono();
    c << Una({Vuoto("DCMESE"), r.MeseBuono()});
    c << Una({Vuoto("DCGIO"), Tutte({Pieno("DCMESE"), r.GiornoInForma(), r.GiornoEsiste()})});
    c << CodiceBuono(d, "ASTATO", 2, tabelle.statiUe, pezzo.parametri);
    c << CodiceBuono(d, "ANASSTA", 2, tabelle.stati, pezzo.parametri);
    c << CodiceBuono(d, "A1STATO", 2, tabelle.stati, pezzo.parametri);
    c << CodiceBuono(d, "A2STATO", 2, tabelle.statiUe, pezzo.parametri);
    c << CodiceBuono(d, "DCVAL", 3, tabelle.valute, pezzo.parametri);
    c << "COALESCE(DCTIPO, '') IN ('', '1', '2', '3')";
    c << "COALESCE(ATP1, '') IN ('', '0', '1', '2')";
    c << "COALESCE(ATP2, '') IN ('', '0', '1', '2')";
    // Chi non è proprio "0" vuole tipo di pagamento e credito, come il beneficiario effettivo.
    c << Una({"TIPOSOG = '0'", Tutte({Pieno("DCTIPO"), Pieno("IDCREDITO")})});
    QStringList testi;
    for (const TestoDellaScheda& t : TestiDellaScheda())
        testi << t.colonna;
    c << d.TestiScrivibili(testi);
    if (tipo == TipoEntrata::SecondoIdentificativo)
        c << Una({Vuoto("IDREC"), r.IdentificativoBuono()});
    else if (tipo == TipoEntrata::Correzione)
        c << r.IdentificativoBuono();
    pezzo.sql = UnoOZero(Tutte(c));
    return pezzo;
}

PezzoSql SicuraSbagliata(const Dialetto& d, TipoEntrata tipo) {
    const Regole r(d);
    QStringList c;
    c << ProgressivoNonScrivibile();
    for (const QString& colonna : Obbligatorie)
        c << Vuoto(colonna);
    c << "DCIMPO IS NULL";
    c << Tutte({"TRC = 1", Vuoto("ACF"), Una({"ANASD IS NULL", Vuoto("ANASCOM")})});
    c << Tutte({"TIPOSOG = '1'", Una({Vuoto("DCTIPO"), Vuoto("IDCREDITO")})});
    c << Tutte({Una({Pieno("A2CITTA"), Pieno("A2VIA")}), Vuoto("ATP2")});
    c << Tutte({Pieno("DCANNO"), "NOT " + r.AnnoBuono()});
    c << Tutte({Pieno("DCMESE"), "NOT " + r.MeseBuono()});
    if (tipo == TipoEntrata::SecondoIdentificativo)
        c << Tutte({Pieno("IDREC"), "NOT " + r.IdentificativoBuono()});
    else if (tipo == TipoEntrata::Correzione)
        c << Una({Vuoto("IDREC"), "NOT " + r.IdentificativoBuono()});
    return {UnoOZero(Una(c)), {}};
}

} // namespace

ControlloInSql ControlloSilenziosoSql(const Dialetto& d, const TabelleCodici& tabelle,
                                      TipoEntrata tipo) {
    return {SicuraBuona(d, tabelle, tipo), SicuraSbagliata(d, tipo)};
}

QString ProgressivoNonScrivibileSql() {
    return UnoOZero(ProgressivoNonScrivibile());
}

PezzoSql TipoSecondoIdentificativoSql() {
    return {"CASE WHEN " + Pieno("IDREC") + " THEN '2' ELSE '1' END", {}};
}

PezzoSql TestoSecondoIdentificativoSql() {
    return {"CASE WHEN " + Pieno("IDREC") + " THEN ? ELSE ? END", {Correzione, Prima}};
}
