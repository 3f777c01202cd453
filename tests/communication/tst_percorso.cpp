// Dal dato conservato al file: righe generate con valori buoni, al limite e ostili passano
// dalla selezione, dalla creazione e dal controllo del file. Ogni riga o resta fuori
// segnalata, o va nel file con un record che il controllo trova corretto; la creazione non
// finisce mai con un file sbagliato registrato.

#include "beneficiaries/selezione.h"
#include "common/regolefile.h"
#include "communication/creazione.h"
#include "communication/verifica.h"
#include "data/errore.h"
#include "data/recordset.h"
#include "supporto/bancadatiprova.h"
#include "supporto/righeprova.h"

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
        {"ACF", {{"", "DE12345", "01234567897", "RSSMRA80A01H501U", "A\tB", "73658943011"}, {}}},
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
        {"IDREC", {{"", Ocod + "-2007-00001", "X-2007-00001", "GARBAGE"}, {}}},
    };
    return scelte;
}

// Una riga: ogni colonna prende quasi sempre un valore buono (il primo della lista), a
// volte uno qualunque, così che molte righe passino e le altre abbiano pochi guasti.
QMap<QString, QVariant> RigaGenerata(QRandomGenerator& g, bool server) {
    QMap<QString, QVariant> riga{{"ADACO", "0"}, {"AERR", "0"}, {"ADACOT", ""}, {"ADACOD", ""}};
    for (auto it = Scelte().begin(); it != Scelte().end(); ++it) {
        QList<QVariant> possibili = it->comuni;
        if (!server)
            possibili << it->soloSqlite;
        const bool buono = g.bounded(100) < 85;
        riga.insert(it.key(),
                    buono ? possibili.first() : possibili.at(g.bounded(int(possibili.size()))));
    }
    riga.insert("CONOME",
                (riga.value("ACOG").toString() + " " + riga.value("ANOME").toString()).left(70));
    return riga;
}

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

private slots:
    void initTestCase_data() { Prova::RighePerMotore(); }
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
};

QTEST_GUILESS_MAIN(TestPercorso)
#include "tst_percorso.moc"
