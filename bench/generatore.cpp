#include "generatore.h"

#include "dati/connessione.h"
#include "dati/schema.h"

#include <QDate>
#include <QRandomGenerator>
#include <QStringList>

namespace {

const QStringList Cognomi{"MÜLLER",    "SCHMIDT",  "DUPONT",       "MARTIN", "GARCÍA",  "FERNÁNDEZ",
                          "JANSSEN",   "DE VRIES", "KOWALSKI",     "NOVÁK",  "O'BRIEN", "SMITH",
                          "ANDERSSON", "NIELSEN",  "PAPADOPOULOS", "HORVÁTH"};
const QStringList Nomi{"ANNA",  "PETER", "MARIE", "JEAN", "JOSÉ", "LUCÍA", "JAN",   "EVA",
                       "PIOTR", "TOMÁŠ", "SEÁN",  "JOHN", "LARS", "SØREN", "NIKOS", "ÉVA"};
const QStringList Stati{"DE", "DE", "FR", "FR", "ES", "ES", "NL", "NL",
                        "PL", "CZ", "IE", "GB", "SE", "DK", "GR", "HU"};
const QStringList Citta{"BERLINO",   "AMBURGO",    "PARIGI",   "LIONE",   "MADRID",  "SIVIGLIA",
                        "AMSTERDAM", "UTRECHT",    "VARSAVIA", "PRAGA",   "DUBLINO", "LONDRA",
                        "STOCCOLMA", "COPENAGHEN", "ATENE",    "BUDAPEST"};

QVariantList Riga(const QString& ocod, int aprog, QRandomGenerator& caso, bool marcati) {
    const int i = int(caso.bounded(Cognomi.size()));
    const int j = int(caso.bounded(Nomi.size()));
    const QString cognome = Cognomi.at(i) + QString(" %1").arg(caso.bounded(1000));
    const QString nome = Nomi.at(j);
    QVariantList v;
    v << ocod << aprog << QString("TIN%1").arg(caso.bounded(100000000), 9, 10, QChar('0'))
      << Stati.at(i) << cognome << nome << (cognome + " " + nome).left(70)
      << QDate(1940, 1, 1).addDays(caso.bounded(20000)) << Citta.at(i) << Stati.at(i)
      << QString("1") << int(caso.bounded(2)) << 1 << QString() << QString("0")
      << QString("HAUPTSTRASSE %1").arg(caso.bounded(200)) << Citta.at(i)
      << QString::number(10000 + caso.bounded(89999)) << Stati.at(i) << QString() << QString()
      << QString() << QString() << QString() << QString() << QString()
      << QString::number(1 + caso.bounded(3)) << double(100 + caso.bounded(99900)) << QString("EUR")
      << QString("2008") << QString("%1").arg(1 + caso.bounded(12), 2, 10, QChar('0'))
      << QString("%1").arg(1 + caso.bounded(28), 2, 10, QChar('0'))
      << QVariant(QMetaType::fromType<QDate>())
      << QString("IBAN: DE%1").arg(caso.bounded(1000000000), 20, 10, QChar('0'))
      << QString(marcati ? "1" : "0") << QString(marcati ? "1" : "")
      << QString(marcati ? "Prima Comunicazione" : "") << QString("0") << QString() << QString();
    for (int k = 0; k < 7; ++k)
        v << QString();
    return v;
}

} // namespace

void GeneraBeneficiari(Connessione& c, const QString& ocod, int n, bool marcati) {
    QStringList colonne;
    for (const Colonna& col : Schema::TrovaTabella("DANA")->colonne)
        colonne << col.nome;
    const QString segnaposto = "(" + QStringList(colonne.size(), "?").join(",") + ")";
    constexpr int PerIstruzione = 20;
    QRandomGenerator caso(20090401);
    Transazione t(c);
    c.Esegui("INSERT INTO DOPE (OCOD, OSTP, ORAG, ODES, OSIND, OSCOM, OSPRO, OScap, OSsta, OOPZ) "
             "VALUES (?, '1', ?, ?, 'PIAZZA DEGLI AFFARI 3', 'MILANO', 'MI', '20121', 'IT', 0)",
             {ocod, "BANCA DI PROVA S.P.A.", "BANCA DI PROVA S.P.A."});
    // Su SQLite un'istruzione preparata una volta per tutte le righe; sul server più righe
    // per istruzione, per risparmiare andate e ritorni.
    const bool lite = c.dialetto().motore() == Motore::SQLite;
    const int perIstruzione = lite ? 1 : PerIstruzione;
    const QString inserimento = "INSERT INTO DANA (" + colonne.join(",") + ") VALUES ";
    QList<QVariantList> righe;
    for (int r = 1; r <= n; ++r) {
        righe << Riga(ocod, r, caso, marcati);
        if (righe.size() < 1000 && r < n)
            continue;
        if (lite) {
            c.EseguiPerOgniRiga(inserimento + segnaposto, righe);
        } else {
            for (qsizetype i = 0; i < righe.size(); i += perIstruzione) {
                QVariantList parametri;
                const auto blocco = righe.mid(i, perIstruzione);
                for (const QVariantList& riga : blocco)
                    parametri << riga;
                c.Esegui(inserimento + QStringList(blocco.size(), segnaposto).join(","), parametri);
            }
        }
        righe.clear();
    }
    t.Conferma();
}
