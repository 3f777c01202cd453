/*
 * Builds, once, the description of every DANA column by joining the table schema with a fixed list
 * of what the schema does not say. That list gives each column's window field, its scheda text,
 * whether the user writes it, and its place in the CSV. Tutte holds the joined list in table
 * order. Every other lookup is built lazily on top of Tutte and keeps pointers into it; those
 * pointers stay valid because the list is a function-local static that is never changed.
 */
#include "regole/colonnebeneficiario.h"

#include <QHash>

namespace {

using S = SchedaBeneficiario;

// Quello che lo schema non dice di ogni colonna, nell'ordine della scheda (quello in cui le
// regole guardano i testi); le colonne non nominate non hanno né casella né testo e non si
// importano.
struct Descrizione {
    const char* nome;
    const char* casella;
    QString SchedaBeneficiario::*testo;
    bool scritta;     // la scrive l'utente
    // Each value from 0 to 29 appears once, because Importabili stores each column at exactly that
    // index.
    int importazione; // posto fra le colonne del CSV, -1 se non si importa
};

// clang-format off
const Descrizione Descrizioni[] = {
    {"APROG",     "vAPROG",     nullptr,       false, -1},
    {"ACF",       "vACF",       &S::ACF,       true,   0},
    {"ASTATO",    "vASTATO",    &S::ASTATO,    true,   1},
    {"ACOG",      "vACOG",      &S::ACOG,      true,   2},
    {"ANOME",     "vANOME",     &S::ANOME,     true,   3},
    {"ANASD",     "vANASD",     &S::ANASD,     true,   6},
    {"ANASCOM",   "vANASCOM",   &S::ANASCOM,   true,   7},
    {"ANASSTA",   "vANASSTA",   &S::ANASSTA,   true,   8},
    {"COI",       "vCOI",       nullptr,       false,  9},
    {"TRC",       "vTRC",       nullptr,       false,  4},
    {"TIPOSOG",   "",           nullptr,       false,  5},
    {"CFBEN",     "vCFBEN",     &S::CFBEN,     true,  10},
    {"DCANNO",    "vDCANNO",    &S::DCANNO,    true,  11},
    {"DCMESE",    "vDCMESE",    &S::DCMESE,    true,  12},
    {"DCGIO",     "vDCGIO",     &S::DCGIO,     true,  13},
    {"DCIMPO",    "vDCIMPO",    &S::DCIMPO,    true,  15},
    {"DCVAL",     "vDCVAL",     &S::DCVAL,     true,  14},
    {"DCTIPO",    "",           nullptr,       false, 16},
    {"ATP1",      "",           nullptr,       false, 17},
    {"A1VIA",     "vA1VIA",     &S::A1VIA,     true,  18},
    {"A1CITTA",   "vA1CITTA",   &S::A1CITTA,   true,  19},
    {"A1CAP",     "vA1CAP",     &S::A1CAP,     true,  20},
    {"A1STATO",   "vA1STATO",   &S::A1STATO,   true,  21},
    {"ATP2",      "",           nullptr,       false, 22},
    {"A2VIA",     "vA2VIA",     &S::A2VIA,     true,  23},
    {"A2CITTA",   "vA2CITTA",   &S::A2CITTA,   true,  24},
    {"A2CAP",     "vA2CAP",     &S::A2CAP,     true,  26},
    {"A2STATO",   "vA2STATO",   &S::A2STATO,   true,  27},
    {"A2PRO",     "vA2PRO",     &S::A2PRO,     true,  25},
    {"A2LIBERO",  "vA2LIBERO",  &S::A2LIBERO,  true,  28},
    {"IDCREDITO", "vIDCREDITO", &S::IDCREDITO, true,  29},
    {"ADACO",     "vADACO",     nullptr,       false, -1},
    {"ADACOD",    "TCD",        nullptr,       false, -1},
    {"IDREC",     "vIDREC",     &S::IDREC,     false, -1},
};
// clang-format on

QList<ColonnaBeneficiario> Crea() {
    // The join uses the exact schema name. Columns without a description keep the defaults: no
    // key, no field, no text, and not imported.
    QHash<QString, const Descrizione*> perNome;
    for (const Descrizione& d : Descrizioni)
        perNome.insert(d.nome, &d);
    QList<ColonnaBeneficiario> colonne;
    for (const Colonna& c : Schema::TrovaTabella("DANA")->colonne) {
        ColonnaBeneficiario b;
        b.colonna = c;
        // The position is the index in table order, the same one used for SELECT * rows and for
        // the backup.
        b.posizione = int(colonne.size());
        if (const Descrizione* d = perNome.value(c.nome)) {
            b.chiave = d->nome;
            b.casella = d->casella;
            b.testo = d->testo;
            b.scrittaDallUtente = d->scritta;
            b.importazione = d->importazione;
        }
        colonne << b;
    }
    return colonne;
}

} // namespace

namespace ColonneBeneficiario {

const QList<ColonnaBeneficiario>& Tutte() {
    static const QList<ColonnaBeneficiario> colonne = Crea();
    return colonne;
}

const ColonnaBeneficiario* Trova(const QString& nome) {
    // Keys are upper-cased both on insert and on lookup, which makes Trova case-insensitive: "acf"
    // and "ACF" find the same column.
    static const QHash<QString, const ColonnaBeneficiario*> perNome = [] {
        QHash<QString, const ColonnaBeneficiario*> h;
        for (const ColonnaBeneficiario& c : Tutte())
            h.insert(c.nome().toUpper(), &c);
        return h;
    }();
    return perNome.value(nome.toUpper());
}

int Posizione(const QString& nome) {
    const ColonnaBeneficiario* c = Trova(nome);
    return c ? c->posizione : -1;
}

const QList<const ColonnaBeneficiario*>& DellaScheda() {
    static const QList<const ColonnaBeneficiario*> scheda = [] {
        QList<const ColonnaBeneficiario*> l;
        // Follows the order of Descrizioni rather than the table order, so the scheda order is the
        // one written above.
        for (const Descrizione& d : Descrizioni)
            l << Trova(d.nome);
        return l;
    }();
    return scheda;
}

const QList<const ColonnaBeneficiario*>& Importabili() {
    static const QList<const ColonnaBeneficiario*> importabili = [] {
        QList<const ColonnaBeneficiario*> l;
        for (const ColonnaBeneficiario& c : Tutte())
            if (c.importazione >= 0) {
                // The list grows to the largest index seen, so each column lands at its CSV place
                // whatever the table order. For example, DCIMPO (15) is stored at index 15 even
                // though DCVAL (14) is listed after it.
                if (l.size() <= c.importazione)
                    l.resize(c.importazione + 1);
                l[c.importazione] = &c;
            }
        return l;
    }();
    return importabili;
}

const QStringList& NomiImportabili() {
    static const QStringList nomi = [] {
        QStringList n;
        // Reads every slot of Importabili, so it relies on each index up to the largest having a
        // column.
        for (const ColonnaBeneficiario* c : Importabili())
            n << c->nome();
        return n;
    }();
    return nomi;
}

QString ColonnaDellaCasella(const QString& casella) {
    for (const ColonnaBeneficiario& c : Tutte())
        if (!c.casella.isEmpty() && c.casella == casella)
            return c.nome();
    return casella;
}

} // namespace ColonneBeneficiario
