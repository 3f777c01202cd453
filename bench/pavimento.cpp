#include "pavimento.h"

#include <QList>
#include <QStringList>

namespace {

struct Campo {
    int da, a;
    QString espressione;
};

// I campi del record di un beneficiario (le costanti del pagatore comprese), come li mette
// il programma; le espressioni valgono per i due motori.
QList<Campo> CampiBeneficiario(bool lite) {
    const QString data = lite ? "COALESCE(strftime('%Y%m%d', ANASD), '00000000')"
                              : "COALESCE(to_char(ANASD, 'YYYYMMDD'), '00000000')";
    const QString importo = lite ? "printf('%018d', CAST(DCIMPO AS INTEGER))"
                                 : "lpad(CAST(CAST(DCIMPO AS BIGINT) AS TEXT), 18, '0')";
    return {{1, 1, "ADACOT"},
            {2, 3, "ASTATO"},
            {4, 23, "ACF"},
            {48, 55, data},
            {56, 56, "'0'"},
            {57, 126, "ACOG"},
            {127, 196, "ANOME"},
            {268, 302, "ANASCOM"},
            {338, 339, "ANASSTA"},
            {762, 762, "ATP1"},
            {763, 763, "'0'"},
            {764, 833, "A1VIA"},
            {834, 868, "A1CITTA"},
            {904, 912, "A1CAP"},
            {913, 914, "A1STATO"},
            {915, 915, "ATP2"},
            {916, 916, "CASE WHEN COALESCE(A2LIBERO, '') = '' THEN '0' ELSE '1' END"},
            {917, 986, "A2VIA"},
            {987, 1021, "A2CITTA"},
            {1022, 1056, "A2PRO"},
            {1057, 1065, "A2CAP"},
            {1066, 1067, "A2STATO"},
            {1112, 1112, "'0'"},
            {1113, 1182, "'BANCA DI PROVA S.P.A.'"},
            {1323, 1323, "'0'"},
            {1324, 1393, "'PIAZZA DEGLI AFFARI 3'"},
            {1394, 1428, "'MILANO'"},
            {1464, 1472, "'20121'"},
            {1473, 1474, "'IT'"},
            {2299, 2302, "DCANNO"},
            {2303, 2304, "DCMESE"},
            {2305, 2306, "DCGIO"},
            {2311, 2312,
             "CASE WHEN TIPOSOG <> '1' THEN '' WHEN DCTIPO = '1' THEN 'A1' WHEN DCTIPO = '2' "
             "THEN 'B2' WHEN DCTIPO = '3' THEN 'C1' ELSE '' END"},
            {2315, 2317, "DCVAL"},
            {2318, 2335, importo},
            {2411, 2442, "IDREC"},
            {2481, 2512, "CASE WHEN ADACOT = '2' THEN IDREC ELSE '' END"},
            {2551, 2655, "IDCREDITO"},
            {2656, 2657, "CASE WHEN COI = 1 THEN '2c' ELSE '1x' END"},
            {2761, 2761, "CASE WHEN TIPOSOG = '1' THEN '0' ELSE '1' END"},
            {2762, 2777, "CFBEN"},
            {2778, 2778, "CAST(TRC AS TEXT)"},
            {2898, 2898, "'A'"}};
}

// Il record intero: ogni campo alla sua larghezza, spazi fra un campo e l'altro, CR finale.
QString Record(bool lite) {
    QStringList parti;
    int posizione = 1;
    const auto spazi = [&](int n) {
        return lite ? "printf('%!-" + QString::number(n) + "s', '')"
                    : QString("repeat(' ', %1)").arg(n);
    };
    for (const Campo& c : CampiBeneficiario(lite)) {
        if (c.da > posizione)
            parti << spazi(c.da - posizione);
        const int larghezza = c.a - c.da + 1;
        const QString valore = "COALESCE(" + c.espressione + ", '')";
        parti << (lite ? "substr(printf('%!-" + QString::number(larghezza) + "s', " + valore +
                             "), 1, " + QString::number(larghezza) + ")"
                       : QString("rpad(%2, %1)").arg(larghezza).arg(valore));
        posizione = c.a + 1;
    }
    parti << spazi(2900 - posizione + 1);
    return parti.join(" || ") + (lite ? " || char(13)" : " || chr(13)");
}

// Le colonne che possono essere Null e la creazione rende vuote.
QString NullSostituiti(bool lite) {
    QStringList testi{"ACF",   "ASTATO",  "ACOG",    "ANOME",    "CONOME",   "ANASCOM", "ANASSTA",
                      "CFBEN", "A1VIA",   "A1CITTA", "A1CAP",    "A1STATO",  "A2VIA",   "A2CITTA",
                      "A2CAP", "A2STATO", "A2PRO",   "A2LIBERO", "IDCREDITO"};
    QStringList assegnazioni;
    for (const QString& t : testi)
        assegnazioni << t + " = COALESCE(" + t + ", '')";
    assegnazioni
        << QString("ANASD = COALESCE(ANASD, %1)").arg(lite ? "'1899-12-30'" : "DATE '1899-12-30'");
    return assegnazioni.join(", ");
}

QString Identificativo(bool lite, const QString& ocod) {
    return lite ? QString("printf('%-32s', '%1-2008-' || printf('%05d', APROG))").arg(ocod)
                : QString("rpad('%1-2008-' || lpad(CAST(APROG AS TEXT), 5, '0'), 32)").arg(ocod);
}

} // namespace

namespace Pavimento {

QString ScriptSqlite(const QString& ocod, int n, const QString& uscita) {
    return QString(R"(BEGIN IMMEDIATE;
UPDATE DANA SET IDREC = {ID}, UCANNO = '2008', ADACO = '0', {NULL}
  WHERE OCOD = '{OCOD}' AND ADACO = '1' AND AERR = '0';
DELETE FROM DSTO WHERE OCOD = '{OCOD}' AND APROG IN (SELECT APROG FROM DANA WHERE OCOD = '{OCOD}');
INSERT INTO DSTO SELECT * FROM DANA WHERE OCOD = '{OCOD}';
INSERT INTO DTAB (TIPO, COD, DES) VALUES ('IDFUNI', '{OCOD}', printf('%05d', {N}));
COMMIT;
.output '|iconv -f UTF-8 -t WINDOWS-1252 > {USCITA}'
SELECT printf('%!-2900s', '0EUSDI28' || OCOD) || char(13) FROM DOPE WHERE OCOD = '{OCOD}';
SELECT {RECORD} FROM DANA WHERE OCOD = '{OCOD}' ORDER BY APROG;
SELECT printf('%!-2900s', '9EUSDI28' || OCOD) || char(13) FROM DOPE WHERE OCOD = '{OCOD}';
.output stdout
.system sync {USCITA}
.system sha256sum {USCITA} > /dev/null
)")
        .replace("{OCOD}", ocod)
        .replace("{N}", QString::number(n))
        .replace("{USCITA}", uscita)
        .replace("{ID}", Identificativo(true, ocod))
        .replace("{NULL}", NullSostituiti(true))
        .replace("{RECORD}", Record(true));
}

QString ScriptPsql(const QString& ocod, int n, const QString& uscita) {
    return QString(R"(\set ON_ERROR_STOP on
BEGIN;
UPDATE DANA SET IDREC = {ID}, UCANNO = '2008', ADACO = '0', {NULL}
  WHERE OCOD = '{OCOD}' AND ADACO = '1' AND AERR = '0';
DELETE FROM DSTO WHERE OCOD = '{OCOD}' AND APROG IN (SELECT APROG FROM DANA WHERE OCOD = '{OCOD}');
INSERT INTO DSTO SELECT * FROM DANA WHERE OCOD = '{OCOD}';
INSERT INTO DTAB (TIPO, COD, DES) VALUES ('IDFUNI', '{OCOD}', lpad('{N}', 5, '0'));
\pset format unaligned
\pset tuples_only on
\o |iconv -f UTF-8 -t WINDOWS-1252 > {USCITA}
SELECT rpad('0EUSDI28' || OCOD, 2900) || chr(13) FROM DOPE WHERE OCOD = '{OCOD}';
SELECT {RECORD} FROM DANA WHERE OCOD = '{OCOD}' ORDER BY APROG;
SELECT rpad('9EUSDI28' || OCOD, 2900) || chr(13) FROM DOPE WHERE OCOD = '{OCOD}';
\o
\! sync {USCITA}; sha256sum {USCITA} > /dev/null
ROLLBACK;
)")
        .replace("{OCOD}", ocod)
        .replace("{N}", QString::number(n))
        .replace("{USCITA}", uscita)
        .replace("{ID}", Identificativo(false, ocod))
        .replace("{NULL}", NullSostituiti(false))
        .replace("{RECORD}", Record(false));
}

} // namespace Pavimento
