// Dal dato conservato al file: righe generate con valori buoni, al limite e ostili passano
// dalla selezione, dalla creazione e dal controllo del file. Ogni riga o resta fuori
// segnalata, o va nel file con un record che il controllo trova corretto; la creazione non
// finisce mai con un file sbagliato registrato.

#include "backup/ripristino.h"
#include "backup/scrittura.h"
#include "beneficiari/importazione.h"
#include "beneficiari/selezione.h"
#include "regole/beneficiario.h"
#include "regole/controllo.h"
#include "base/formati.h"
#include "regole/regolefile.h"
#include "regole/schedabeneficiario.h"
#include "base/valori.h"
#include "comunicazione/controllorighe.h"
#include "comunicazione/creazione.h"
#include "comunicazione/tracciato.h"
#include "comunicazione/verifica.h"
#include "base/errore.h"
#include "dati/recordset.h"
#include "dati/schema.h"
#include "supporto/bancadatiprova.h"
#include "supporto/righeprova.h"

#include <QBuffer>
#include <QDate>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

namespace {

const OpzioniCreazione SenzaRiferimenti{false, false};
const QString Ocod = "01234567890";

// Le tabelle dei codici, poche voci bastano.
void Codici(Connessione& c) {
    const QList<std::pair<QString, QStringList>> codici{
        {"STA", {"DE", "FR", "IT", "GB", "US", "CH"}},
        {"SEU", {"DE", "FR", "IT", "GB"}},
        {"VAL", {"EUR", "USD", "GBP", "SIT"}}};
    for (const auto& [tipo, elenco] : codici)
        for (const QString& cod : elenco)
            c.Esegui("INSERT INTO DTAB (TIPO, COD, DES) VALUES (?, ?, ?)", {tipo, cod, cod});
}

// I valori fra cui il generatore sceglie, colonna per colonna. Quelli che solo SQLite
// conserva (testi troppo lunghi, testo in una colonna di date o di numeri) stanno a parte.
struct Valori {
    QList<QVariant> comuni, soloSqlite;
};

QString Lungo(int n) {
    return QString(n, 'K');
}

const QMap<QString, Valori>& Scelte() {
    static const QMap<QString, Valori> scelte{
        {"ACF",
         {{"", "DE12345", "01234567897", " 01234567897", "RSSMRA80A01H501U", "A\tB", "73658943011"},
          {}}},
        {"ASTATO", {{"DE", "FR", "IT", "de", "XX", "", "GB"}, {}}},
        {"ACOG", {{"MÜLLER", "", "ROSSI", "A\u0001B", "WAŁĘSA", Lungo(70)}, {Lungo(200)}}},
        {"ANOME", {{"ANDRÈ", "", "MARIO", QString("NO") + QChar(0) + "ME"}, {}}},
        {"ANASD", {{QVariant(), QDate(1970, 3, 5), QDate(1899, 12, 30)}, {"ieri", 12345}}},
        {"ANASCOM", {{"", "BERLINO"}, {}}},
        {"ANASSTA", {{"DE", "", "ZZ", "it", "US"}, {}}},
        {"TIPOSOG", {{"1", "0", "", "7"}, {}}},
        {"COI", {{0, 1, QVariant()}, {5}}},
        {"TRC", {{0, 1, 7}, {}}},
        {"CFBEN", {{"", "RSSMRA80A01H501U"}, {}}},
        {"ATP1", {{"0", "1", "2", "", "9"}, {}}},
        {"A1VIA", {{"HAUPTSTRASSE 1", ""}, {}}},
        {"A1CITTA", {{"BERLINO", "", "ZÜRICH\r"}, {}}},
        {"A1CAP", {{"10115", ""}, {}}},
        {"A1STATO", {{"", "DE", "FR", "XX"}, {}}},
        {"ATP2", {{"", "0", "3"}, {}}},
        {"A2VIA", {{"", "RUE 1"}, {}}},
        {"A2CITTA", {{"", "PARIGI"}, {}}},
        {"A2STATO", {{"", "DE", "FR"}, {}}},
        {"A2LIBERO", {{"", "LIBERO"}, {Lungo(100000)}}},
        {"DCTIPO", {{"1", "2", "3", "", "5"}, {}}},
        {"DCIMPO",
         {{1500.0, 0.0, 12345.675, 1.005, -1.0, 1e18, 1e20, QVariant(), 99999999999999.99,
           999999999999999872.0},
          {"abc"}}},
        {"DCVAL", {{"EUR", "USD", "ats", "ATS", "", "XXX", "EU", "SIT"}, {}}},
        {"DCANNO", {{"2008", "2024", "2025", "208", "", "2O08"}, {"20088"}}},
        {"DCMESE", {{"", "6", "06", "13", "0", " 6", "02", "09"}, {}}},
        {"DCGIO", {{"", "5", "31", "29", "30", "32", "1 "}, {}}},
        {"IDCREDITO", {{"IBAN: DE89", "", "A\nB"}, {}}},
        {"IDREC",
         {{"", Ocod + "-2007-00001", " " + Ocod + "-2007-00002", "X-2007-00001", "GARBAGE"}, {}}},
    };
    return scelte;
}

// Una riga: ogni colonna prende quasi sempre un valore buono (il primo della lista), a
// volte uno qualunque, così che molte righe passino e le altre abbiano pochi guasti.
// perBackup: senza i valori che nessuno dei due file porta (caratteri di controllo, caselle
// diverse da 0 e 1).
QMap<QString, QVariant> RigaGenerata(QRandomGenerator& g, bool server, bool perBackup = false) {
    QMap<QString, QVariant> riga{{"ADACO", "0"}, {"AERR", "0"}, {"ADACOT", ""}, {"ADACOD", ""}};
    for (auto it = Scelte().begin(); it != Scelte().end(); ++it) {
        QList<QVariant> possibili = it->comuni;
        if (!server)
            possibili << it->soloSqlite;
        if (perBackup && (it.key() == "TRC" || it.key() == "COI"))
            possibili = {0, 1}; // le caselle del backup valgono 0 o 1
        if (perBackup)
            possibili.removeIf([](const QVariant& v) {
                return v.typeId() == QMetaType::QString &&
                       !ProblemaCaratteri(v.toString()).isEmpty();
            });
        const bool buono = g.bounded(100) < 85;
        riga.insert(it.key(),
                    buono ? possibili.first() : possibili.at(g.bounded(int(possibili.size()))));
    }
    riga.insert("CONOME",
                (riga.value("ACOG").toString() + " " + riga.value("ANOME").toString()).left(70));
    return riga;
}

using Cambiati = QMap<QString, QString>;

// Una riga completa, come la scriverebbe la finestra, con i valori cambiati.
const QMap<QString, QString> RigaBuona{
    {"ACF", "DE12345"},     {"ASTATO", "DE"},  {"ACOG", "MÜLLER"},      {"ANOME", "HANS"},
    {"TRC", "1"},           {"TIPOSOG", "1"},  {"ANASD", "05/03/1970"}, {"ANASSTA", "DE"},
    {"DCANNO", "2008"},     {"DCMESE", "06"},  {"DCGIO", "30"},         {"DCVAL", "EUR"},
    {"DCIMPO", "1500"},     {"DCTIPO", "2"},   {"ATP1", "0"},           {"A1VIA", "HAUPTSTRASSE 1"},
    {"A1CITTA", "BERLINO"}, {"A1STATO", "DE"}, {"IDCREDITO", "IBAN: X"}};

QStringList RigheDiDana(Connessione& c) {
    QStringList righe;
    for (RecordSet rs =
             c.Apri("SELECT APROG, ADACO, AERR FROM DANA WHERE OCOD=? ORDER BY APROG", {Ocod});
         !rs.Fine(); rs.Successivo())
        righe << rs.Campo(0).toString() + "|" + rs.Campo(1).toString() + rs.Campo(2).toString();
    return righe;
}

} // namespace

class TestPercorso : public QObject {
    Q_OBJECT

    std::unique_ptr<BancaDatiProva> db;
    std::unique_ptr<QTemporaryDir> uscita;

    RichiestaComunicazione Richiesta(const QString& nome) {
        RichiestaComunicazione r;
        r.ocod = Ocod;
        r.anno = "2008";
        r.percorso = uscita->path() + "/" + nome;
        r.fileLog = db->programma().Log();
        r.oggi = QDate(2009, 4, 1);
        return r;
    }

    // La creazione riesce e il suo file, con le tabelle dei codici, è pulito; i record di
    // beneficiario sono le righe che la selezione ha lasciato entrare.
    void CreaEControlla(const QString& nome, int attese) {
        EsitoComunicazione esito;
        try {
            esito = CreaComunicazione(db->c(), Richiesta(nome));
        } catch (const ErroreVelta& e) {
            QFAIL(qPrintable("la creazione rifiuta righe che la selezione ha incluso:\n" +
                             e.messaggio().left(3000)));
        }
        QCOMPARE(esito.beneficiari, attese);
        QFile file(Richiesta(nome).percorso);
        QVERIFY(file.open(QIODevice::ReadOnly));
        OpzioniVerifica opzioni;
        opzioni.tabelle = LeggiTabelleCodici(db->c());
        const EsitoVerifica verifica = VerificaComunicazione(file, opzioni);
        QVERIFY2(verifica.Pulito(),
                 qPrintable(verifica.errori.isEmpty() ? QString()
                                                      : TestoErrore(verifica.errori.first())));
        QCOMPARE(verifica.recordPerTipo.value("1") + verifica.recordPerTipo.value("2"),
                 qint64(attese));
    }

    // Il backup si ripristina: quello scritto dopo il ripristino è uguale a quello di prima,
    // e così le tabelle. Prima i Null diventano quello che il ripristino ne fa (testo vuoto,
    // zero, data zero), perché il file non li distingue.
    void CopiaERipristino() {
        Connessione& c = db->c();
        for (const char* tabella : {"DOPE", "DANA", "DSTO"})
            for (const Colonna& colonna : Schema::TrovaTabella(tabella)->colonne) {
                const QVariant vuoto =
                    colonna.tipo == TipoColonna::Data ? QVariant(DataZero())
                    : colonna.tipo == TipoColonna::Testo || colonna.tipo == TipoColonna::Flag
                        ? QVariant(QString(""))
                        : QVariant(0);
                c.Esegui(QString("UPDATE ") + tabella + " SET " + colonna.nome + "=? WHERE " +
                             colonna.nome + " IS NULL",
                         {vuoto});
            }
        // Il file porta gli importi ai centesimi.
        for (const char* tabella : {"DANA", "DSTO"}) {
            QList<QVariantList> importi;
            for (RecordSet rs = c.Apri(QString("SELECT DCIMPO, APROG FROM ") + tabella); !rs.Fine();
                 rs.Successivo())
                importi << QVariantList{ImportoDaDoppio(rs.Campo(0).toDouble())->Doppio(),
                                        rs.Campo(1)};
            c.EseguiPerOgniRiga(QString("UPDATE ") + tabella + " SET DCIMPO=? WHERE APROG=?",
                                importi);
        }
        const QStringList tabelle = Fotografia(c);
        const QString prima = uscita->path() + "/prima.DRS", dopo = uscita->path() + "/dopo.DRS";
        CreaBackup(c, Ocod, prima);
        RipristinaBackup(c, prima, db->programma());
        CreaBackup(c, Ocod, dopo);
        QCOMPARE(ContenutoDelFile(dopo), ContenutoDelFile(prima));
        QCOMPARE(Fotografia(c), tabelle);
    }

private slots:
    void initTestCase_data() { Prova::RighePerMotore(); }

    // Un valore che non può andare nel file è rifiutato allo stesso modo dal controllo
    // completo, dall'importazione con inclusione, dal controllo silenzioso, da quello prima
    // di scrivere e dal controllo del file.
    void unValoreRifiutatoDaOgniControllo_data() {
        QTest::addColumn<Cambiati>("cambiati");
        QTest::addColumn<QString>("campo"); // la colonna nominata prima di scrivere
        QTest::newRow("valuta ats") << QMap<QString, QString>{{"DCVAL", "ats"}} << "DCVAL";
        QTest::newRow("valuta fuori tabella")
            << QMap<QString, QString>{{"DCVAL", "XYZ"}} << "DCVAL";
        QTest::newRow("stato XX") << QMap<QString, QString>{{"ASTATO", "XX"}, {"A1STATO", "XX"}}
                                  << "ASTATO";
        QTest::newRow("stato di nascita ZZ")
            << QMap<QString, QString>{{"ANASSTA", "ZZ"}} << "ANASSTA";
        QTest::newRow("31/09") << QMap<QString, QString>{{"DCMESE", "09"}, {"DCGIO", "31"}}
                               << "DCGIO";
        QTest::newRow("29/02 non bisestile")
            << QMap<QString, QString>{{"DCANNO", "2007"}, {"DCMESE", "02"}, {"DCGIO", "29"}}
            << "DCGIO";
        QTest::newRow("mese 13") << QMap<QString, QString>{{"DCMESE", "13"}} << "DCMESE";
    }
    void unValoreRifiutatoDaOgniControllo() {
        QFETCH(Cambiati, cambiati);
        QFETCH(QString, campo);
        Connessione& c = db->c();
        QMap<QString, QString> valori = RigaBuona;
        for (auto it = cambiati.begin(); it != cambiati.end(); ++it)
            valori.insert(it.key(), it.value());
        const TabelleCodici tabelle = LeggiTabelleCodici(c);
        const ContestoRegole contesto{&tabelle, Ocod};

        // La finestra: il testo in maiuscolo, come al salvataggio.
        SchedaBeneficiario scheda = SchedaDaColonne([&](const char* nome) -> QVariant {
            if (QByteArray(nome) == "DCIMPO")
                return valori.value(nome).toDouble();
            return valori.value(nome).toUpper();
        });
        scheda.TIPOSOG = "1", scheda.ATP1 = "0", scheda.TRC = true, scheda.ADACO = true;
        scheda.ADACOD = "Prima Comunicazione";
        QVERIFY(!Controlla(scheda, contesto).valido);

        // L'importazione con inclusione: la riga entra segnalata, o il file è rifiutato.
        const QString csv = uscita->path() + "/righe.csv";
        {
            QFile file(csv);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write((QStringList(valori.keys()).join(';') + "\r\n" +
                        QStringList(valori.values()).join(';') + "\r\n")
                           .toUtf8());
        }
        try {
            const EsitoImportazione importate =
                ImportaBeneficiari(c, Ocod, csv, OpzioniImportazione{true, false});
            QCOMPARE(importate.segnalate, 1);
        } catch (const ErroreVelta& e) {
            QVERIFY2(e.messaggio().contains("colonna DC") || e.messaggio().contains("colonna A"),
                     qPrintable(e.messaggio()));
        }

        // Nel database il valore come è (anche minuscolo, da un altro programma).
        QMap<QString, QVariant> riga;
        for (auto it = valori.begin(); it != valori.end(); ++it)
            if (it.key() != "ANASD" && it.key() != "DCIMPO" && it.key() != "TRC")
                riga.insert(it.key(), it.value());
        c.Esegui("DELETE FROM DANA");
        InserisciBeneficiario(c, Ocod, 1, riga);
        const EsitoSelezione scelta = Seleziona(c, Ocod, std::nullopt, ModoSelezione::Verifica);
        QCOMPARE(scelta.segnalate, 1);

        // Segnata a forza: il controllo prima di scrivere la rifiuta e nomina la colonna.
        c.Esegui("UPDATE DANA SET ADACO='1', ADACOT='1', AERR='0'");
        const EsitoControlloRighe prima = ControllaRigheDaComunicare(c, Ocod, "2008");
        QVERIFY(!prima.Valido());
        QVERIFY2(prima.problemi.value(0).contains("campo " + campo),
                 qPrintable(prima.problemi.value(0)));

        // Il record che ne verrebbe: il controllo del file lo rifiuta.
        Beneficiario b;
        b.APROG = 1, b.ADACOT = "1", b.TIPOSOG = "1", b.DCTIPO = "2", b.ATP1 = "0", b.TRC = 1;
        b.ASTATO = valori.value("ASTATO"), b.ACF = valori.value("ACF");
        b.ACOG = valori.value("ACOG"), b.ANOME = valori.value("ANOME");
        b.ANASSTA = valori.value("ANASSTA"), b.A1VIA = valori.value("A1VIA");
        b.A1CITTA = valori.value("A1CITTA"), b.A1STATO = valori.value("A1STATO");
        b.DCANNO = valori.value("DCANNO"), b.DCMESE = valori.value("DCMESE");
        b.DCGIO = valori.value("DCGIO"), b.DCVAL = valori.value("DCVAL"), b.DCIMPO = 1500;
        b.IDCREDITO = valori.value("IDCREDITO");
        Soggetto soggetto;
        soggetto.OCOD = Ocod, soggetto.ORAG = "BANCA DI PROVA", soggetto.OSsta = "IT";
        const QString testa = CreaRecordTesta(soggetto, "2008", QDate(2009, 4, 1));
        QByteArray contenuto =
            RigaDelFile(testa) +
            RigaDelFile(CreaRecordBeneficiario(b, testa, Identificativo(Ocod, "2008", 1))) +
            RigaDelFile(CreaRecordCoda(testa));
        QBuffer buffer(&contenuto);
        buffer.open(QIODevice::ReadOnly);
        OpzioniVerifica opzioni;
        opzioni.tabelle = tabelle;
        const EsitoVerifica verifica = VerificaComunicazione(buffer, opzioni);
        QVERIFY(!verifica.Pulito());
        QCOMPARE(verifica.errori.first().record, 2);
    }

    void init() {
        QFETCH_GLOBAL(QString, motore);
        db = std::make_unique<BancaDatiProva>(motore, &SenzaRiferimenti);
        uscita = std::make_unique<QTemporaryDir>();
        Codici(db->c());
        InserisciSoggetto(db->c(), Ocod);
    }
    void cleanup() {
        db.reset();
        uscita.reset();
    }

    void righeGenerate() {
        Connessione& c = db->c();
        const int quante = db->server() ? 1000 : 3000;
        QRandomGenerator g(20261213);
        {
            Transazione t(c);
            for (int aprog = 1; aprog <= quante; ++aprog)
                InserisciBeneficiario(c, Ocod, aprog, RigaGenerata(g, db->server()));
            t.Conferma();
        }
        // Ogni riga passa dal controllo: entra o prende l'errore.
        EsitoSelezione scelta = Seleziona(c, Ocod, std::nullopt, ModoSelezione::Verifica);
        QVERIFY(scelta.incluse > quante / 10);
        QVERIFY(scelta.segnalate > quante / 10);
        CreaEControlla("prima.TXT", scelta.incluse);

        // Di nuovo tutte, come correzioni: le righe comunicate hanno ora il loro
        // identificativo, le altre no.
        const EsitoSelezione correzioni = CambiaTipo(c, Ocod, std::nullopt, 2);
        QVERIFY(correzioni.incluse >= scelta.incluse / 2);
        CreaEControlla("correzioni.TXT", correzioni.incluse);
        QVERIFY(RigheDiDana(c).size() == quante);
    }

    // Un archivio generato (senza testi che nessun file porta) dopo selezione e creazione:
    // il suo backup si ripristina e ridà lo stesso backup. Un valore che il backup non può
    // portare lo ferma prima di scrivere.
    void copiaDiUnArchivioGenerato() {
        Connessione& c = db->c();
        QRandomGenerator g(20261214);
        {
            Transazione t(c);
            for (int aprog = 1; aprog <= 500; ++aprog)
                InserisciBeneficiario(c, Ocod, aprog, RigaGenerata(g, true, true));
            t.Conferma();
        }
        const EsitoSelezione scelta = Seleziona(c, Ocod, std::nullopt, ModoSelezione::Verifica);
        CreaEControlla("prima.TXT", scelta.incluse);
        CopiaERipristino();

        c.Esegui("UPDATE DANA SET ACOG=? WHERE OCOD=? AND APROG=7",
                 {QString("A\tB"), Ocod}); // il server non conserva NUL: una tabulazione
        const QString rifiutato = uscita->path() + "/rifiutato.DRS";
        try {
            CreaBackup(c, Ocod, rifiutato);
            QFAIL("il backup ha scritto un valore che il ripristino rifiuterebbe");
        } catch (const ErroreVelta& e) {
            QVERIFY2(e.messaggio().contains("ACOG") && e.messaggio().contains("7"),
                     qPrintable(e.messaggio()));
        }
        QVERIFY(!QFile::exists(rifiutato));
    }
};

QTEST_GUILESS_MAIN(TestPercorso)
#include "tst_percorso.moc"
