#include "dati/schema.h"

#include <QHash>

namespace {

Colonna T(const char* nome, int larghezza) {
    return {nome, TipoColonna::Testo, larghezza};
}
Colonna F(const char* nome) {
    return {nome, TipoColonna::Flag, 1};
}
Colonna D(const char* nome) {
    return {nome, TipoColonna::Data};
}
Colonna N(const char* nome) {
    return {nome, TipoColonna::Doppio};
}
Colonna I(const char* nome) {
    return {nome, TipoColonna::Intero};
}
Colonna C(const char* nome) {
    return {nome, TipoColonna::Check};
}
Colonna B(const char* nome) {
    return {nome, TipoColonna::Binario};
}
Colonna Aggiunta(const char* nome, int larghezza) {
    return {nome, TipoColonna::Testo, larghezza, true};
}

// DANA e DSTO hanno le stesse colonne nello stesso ordine: le righe passano
// dall'una all'altra per posizione.
QList<Colonna> ColonneBeneficiari() {
    return {T("OCOD", 16),
            I("APROG"),
            T("ACF", 20),
            T("ASTATO", 2),
            T("ACOG", 70),
            T("ANOME", 70),
            T("CONOME", 70),
            D("ANASD"),
            T("ANASCOM", 35),
            T("ANASSTA", 2),
            F("TIPOSOG"),
            C("COI"),
            C("TRC"),
            T("CFBEN", 16),
            T("ATP1", 1),
            T("A1VIA", 70),
            T("A1CITTA", 35),
            T("A1CAP", 9),
            T("A1STATO", 2),
            T("ATP2", 1),
            T("A2VIA", 70),
            T("A2CITTA", 35),
            T("A2CAP", 9),
            T("A2STATO", 2),
            T("A2PRO", 35),
            T("A2LIBERO", 149),
            T("DCTIPO", 1),
            N("DCIMPO"),
            T("DCVAL", 20),
            Aggiunta("DCANNO", 4),
            Aggiunta("DCMESE", 2),
            Aggiunta("DCGIO", 2),
            D("DCDATA"),
            T("IDCREDITO", 105),
            F("ADACO"),
            T("ADACOT", 1),
            T("ADACOD", 27),
            F("AERR"),
            T("IDREC", 32),
            T("UCANNO", 4),
            T("ATP", 50),
            T("ARc", 50),
            T("ard", 50),
            T("Ardi", 50),
            T("Ardf", 50),
            T("UCMESE", 50),
            T("PRIMON", 50)};
}

QList<Tabella> CreaTabelle() {
    Tabella dope{"DOPE",
                 {T("OCOD", 16), F("OSTP"), T("ORAG", 70), T("ODES", 70), T("OCOG", 35),
                  T("ONOME", 35), D("ONDT"), T("ONCOM", 35), T("ONPRO", 2), T("ONSTA", 2),
                  T("OSIND", 70), T("OSCOM", 35), T("OSPRO", 2), T("OScap", 9), T("OSsta", 2),
                  C("OOPZ"), T("TCOG", 35), T("Tnome", 35), T("TEMAIL", 100)},
                 {"OCOD"},
                 true,
                 {}};
    Tabella dana{"DANA", ColonneBeneficiari(), {"OCOD", "APROG"}, true, {}};
    // Lo storico tiene una riga per beneficiario, ma le righe si indirizzano anche per anno.
    Tabella dsto{
        "DSTO", ColonneBeneficiari(), {"OCOD", "APROG", "UCANNO"}, false, {"OCOD", "APROG"}};
    Tabella dtab{"DTAB", {T("TIPO", 6), T("COD", 16), T("DES", 100)}, {"TIPO", "COD"}, true, {}};
    Tabella comuni{"T_COMUNI", {T("COMUNE", 35), T("PRO", 2), T("CAP", 9)}, {}, false, {"COMUNE"}};
    Tabella comuniCf{"T_COMUNICF",
                     {T("key_tab", 4), T("DESCRIZION", 35), T("CD_PROV", 2)},
                     {"key_tab"},
                     true,
                     {}};
    // Gli stati esteri per codice catastale (Z e tre cifre), con il codice ISO dello stato.
    Tabella statiCf{"T_STATICF", {T("key_tab", 4), T("CD_STATO", 2)}, {"key_tab"}, true, {}};
    // Il registro delle comunicazioni create: una riga per file, scritta con le righe
    // comunicate. "in corso" finché il file non è al suo posto.
    Tabella dcom{"DCOM",
                 {I("IDREG"), T("OCOD", 16), T("ANNO", 4), T("CREATA", 19), T("FILE", 4096),
                  T("PROVVISORIO", 4096), I("PRIMO"), I("ULTIMO"), I("RECORD1"), I("RECORD2"),
                  T("TOTALI", 2000), T("SHA256", 64), T("STATO", 20), T("POSTAZIONE", 255),
                  I("PROCESSO"), C("SOVRASCRIVI"), T("TESTA", 2900)},
                 {"IDREG"},
                 true,
                 {}};
    // Per ogni record di correzione di una comunicazione, l'identificativo che corregge:
    // lo storico tiene solo quello nuovo, e senza questo il file non si potrebbe rifare.
    Tabella dcomc{
        "DCOMC", {I("IDREG"), I("NUMERO"), T("CORRETTO", 32)}, {"IDREG", "NUMERO"}, true, {}};
    // L'invio di una comunicazione e il suo esito, come l'utente li registra.
    Tabella dcomi{"DCOMI",
                  {I("IDREG"), D("INVIATA"), T("PROTOCOLLO", 64), T("CANALE", 12),
                   T("NOTAINVIO", 1000), T("ESITO", 10), D("DATAESITO"), T("NOTAESITO", 1000)},
                  {"IDREG"},
                  true,
                  {}};
    // I byte del file di ogni comunicazione, a pezzi, compressi quando serve.
    Tabella dcomb{
        "DCOMB", {I("IDREG"), I("PARTE"), C("COMPRESSO"), B("DATI")}, {"IDREG", "PARTE"}, true, {}};
    // I documenti di un soggetto (la ricevuta di un invio, la distinta firmata...), con la
    // comunicazione del registro a cui appartengono (IDREG 0: nessuna).
    Tabella ddoc{"DDOC",
                 {I("IDDOC"), T("OCOD", 16), T("NOME", 255), T("TIPO", 100), I("DIMENSIONE"),
                  T("AGGIUNTO", 19), T("POSTAZIONE", 255), T("NOTA", 1000), I("IDREG"),
                  T("SHA256", 64)},
                 {"IDDOC"},
                 true,
                 {}};
    Tabella ddocb{
        "DDOCB", {I("IDDOC"), I("PARTE"), C("COMPRESSO"), B("DATI")}, {"IDDOC", "PARTE"}, true, {}};
    return {dope, dana,  dsto,  dtab,  comuni, comuniCf, statiCf,
            dcom, dcomc, dcomi, dcomb, ddoc,   ddocb};
}

struct TipoNoto {
    TipoColonna tipo;
    QString nome;
};

const QHash<QString, TipoNoto>& TipiPerNome() {
    static const QHash<QString, TipoNoto> tipi = [] {
        QHash<QString, TipoNoto> h;
        for (const Tabella& t : Schema::Tabelle())
            for (const Colonna& c : t.colonne)
                h.insert(c.nome.toUpper(), {c.tipo, c.nome});
        return h;
    }();
    return tipi;
}

} // namespace

namespace Schema {

const QList<Tabella>& Tabelle() {
    static const QList<Tabella> tabelle = CreaTabelle();
    return tabelle;
}

const Tabella* TrovaTabella(const QString& nome) {
    for (const Tabella& t : Tabelle())
        if (t.nome.compare(nome, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

const Colonna* TrovaColonna(const QString& tabella, const QString& colonna) {
    const Tabella* t = TrovaTabella(tabella);
    if (!t)
        return nullptr;
    for (const Colonna& c : t->colonne)
        if (c.nome.compare(colonna, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

bool TipoDi(const QString& colonna, TipoColonna* tipo, QString* nomeScritto) {
    const auto it = TipiPerNome().constFind(colonna.toUpper());
    if (it == TipiPerNome().constEnd())
        return false;
    if (tipo)
        *tipo = it->tipo;
    if (nomeScritto)
        *nomeScritto = it->nome;
    return true;
}

} // namespace Schema
