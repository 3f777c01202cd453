// Il controllo delle righe da comunicare, sui due motori: ogni valore che il file non
// porterebbe com'è viene segnalato con la riga e il campo; le righe pulite non danno nulla.
#include "comunicazione/controllorighe.h"
#include "supporto/bancadatiprova.h"
#include "supporto/righeprova.h"

#include <QDate>
#include <QTest>

namespace {

const OpzioniCreazione SenzaRiferimenti{false, false};
const QString Ocod = "01234567890";
const QVariant DataNulla = QVariant(QMetaType::fromType<QDate>());
const QString Riga7 = "Beneficiario 7 (COGNOME7 NOME), campo ";

void Contatore(Connessione& c, const QString& ocod, const QString& des) {
    c.Esegui("INSERT INTO DTAB (TIPO, COD, DES) VALUES ('IDFUNI', ?, ?)", {ocod, des});
}

// Un soggetto con due righe pulite, 1 e 2.
void Soggetto(Connessione& c, const QString& ocod) {
    InserisciSoggetto(c, ocod);
    InserisciBeneficiario(c, ocod, 1);
    InserisciBeneficiario(c, ocod, 2);
}

} // namespace

class TestControlloRighe : public QObject {
    Q_OBJECT
    std::unique_ptr<BancaDatiProva> db;

private slots:
    void initTestCase_data() { Prova::RighePerMotore(); }
    void init() {
        QFETCH_GLOBAL(QString, motore);
        db = std::make_unique<BancaDatiProva>(motore, &SenzaRiferimenti);
    }
    void cleanup() { db.reset(); }

    void rigaDiProvaPulita() {
        Soggetto(db->c(), Ocod);
        const EsitoControlloRighe e = ControllaRigheDaComunicare(db->c(), Ocod, "2008");
        QVERIFY2(e.Valido(), qPrintable(ElencoProblemi(e)));
        QCOMPARE(e.righe, 2);
        QCOMPARE(ElencoProblemi(e), QString());
    }

    // Tutto quello che il file porta com'è, ai limiti; le righe non segnate o con errori
    // restano fuori anche se sbagliate; AERR Null conta come "0".
    void righePulite() {
        Connessione& c = db->c();
        Soggetto(c, Ocod);
        c.Esegui("UPDATE DOPE SET ONDT=?, ORAG=? WHERE OCOD=?",
                 {c.dialetto().ValoreDaScrivere(QDate(1899, 12, 30), TipoColonna::Data),
                  "BANCA DELL'ÀNGELO € S.P.A.", Ocod});
        InserisciBeneficiario(c, Ocod, 3,
                              {{"AERR", QVariant()},
                               {"ACOG", "MÜLLER ŠŽœ"},
                               {"ANASD", DataNulla},
                               {"DCMESE", ""},
                               {"DCGIO", ""},
                               {"DCIMPO", 999999999999999872.0},
                               {"COI", 1},
                               {"TRC", QVariant(QMetaType::fromType<int>())},
                               {"ADACOT", "2"},
                               {"IDREC", "01234567890-2007-00001"}});
        InserisciBeneficiario(
            c, Ocod, 4,
            {{"ANASD", QDate(1899, 12, 30)}, {"DCMESE", "02"}, {"DCGIO", "29"}, {"DCIMPO", 0.25}});
        InserisciBeneficiario(c, Ocod, 32766, {{"DCANNO", "2012"}, {"DCMESE", "7"}});
        InserisciBeneficiario(c, Ocod, 8, {{"ADACO", "0"}, {"DCIMPO", -1.0}});
        InserisciBeneficiario(c, Ocod, 9, {{"AERR", "1"}, {"ACOG", "A\rB"}});
        Contatore(c, Ocod, "32762"); // 5 righe: l'ultimo identificativo sarà 32767
        const EsitoControlloRighe e = ControllaRigheDaComunicare(c, Ocod, "2008");
        QVERIFY2(e.Valido(), qPrintable(ElencoProblemi(e)));
        QCOMPARE(e.righe, 5);
    }

    // Un valore sbagliato per caso, in una riga (la 7) accanto alle due pulite, nel soggetto,
    // nel contatore o nella richiesta: un solo problema, con la riga e il campo.
    void valoriSbagliati_data() {
        QTest::addColumn<QString>("dove"); // DANA, DOPE, DTAB o anno
        QTest::addColumn<QVariantMap>("valori");
        QTest::addColumn<bool>("soloSqlite"); // il server non conserva quel valore
        QTest::addColumn<QString>("problema");
        const auto riga = [](const char* nome, const QVariantMap& valori, const QString& problema,
                             bool soloSqlite = false) {
            QTest::newRow(nome) << "DANA" << valori << soloSqlite << Riga7 + problema;
        };
        riga("CR", {{"A1VIA", "VIA ROMA\r1"}},
             "A1VIA: Contiene un ritorno a capo (CR) al carattere 9");
        riga("LF", {{"ANOME", "NO\nME"}}, "ANOME: Contiene un a capo (LF) al carattere 3");
        riga("TAB", {{"IDCREDITO", "IBAN\tX"}},
             "IDCREDITO: Contiene una tabulazione (TAB) al carattere 5");
        riga("NUL", {{"ACF", QString("TIN") + QChar(0) + "7"}},
             "ACF: Contiene un carattere nullo (NUL) al carattere 4", true);
        riga("controllo C1", {{"A1CITTA", QString("BERLINO") + QChar(0x85)}},
             "A1CITTA: Contiene il carattere di controllo U+0085 al carattere 8");
        riga("fuori da Windows-1252", {{"ACOG", "WAŁĘSA"}},
             "ACOG: Contiene il carattere \"Ł\" (U+0141) al carattere 3, che Windows-1252 non "
             "può scrivere");
        riga("fuori dal piano di base",
             {{"A2VIA", QString("VIA ") + QString::fromUcs4(U"😀")}, {"ATP2", "0"}},
             "A2VIA: Contiene il carattere \"😀\" (U+1F600) al carattere 5, che Windows-1252 non "
             "può scrivere");
        riga("nascita non data", {{"ANASD", "05/03/1970"}},
             "ANASD: data di nascita non valida (\"05/03/1970\")", true);
        riga("nascita numero", {{"ANASD", 25000}}, "ANASD: data di nascita non valida (25000)",
             true);
        riga("importo testo", {{"DCIMPO", "1.500,00"}},
             "DCIMPO: importo non numerico (testo \"1.500,00\")", true);
        riga("importo binario", {{"DCIMPO", QByteArray("1500")}},
             "DCIMPO: importo non numerico (dato binario)", true);
        riga("importo negativo", {{"DCIMPO", -1500.0}}, "DCIMPO: importo negativo (-1.500,00)");
        riga("importo lungo", {{"DCIMPO", 1e18}},
             "DCIMPO: importo 1000000000000000000 più lungo dei 18 caratteri del campo");
        riga("ADACOT 3", {{"ADACOT", "3"}},
             "ADACOT: tipo di comunicazione \"3\" non valido: 1 (prima comunicazione) o 2 "
             "(correzione)");
        riga("ADACOT Null", {{"ADACOT", QVariant()}},
             "ADACOT: tipo di comunicazione mancante: 1 (prima comunicazione) o 2 (correzione)");
        riga("correzione senza IDREC", {{"ADACOT", "2"}, {"IDREC", "   "}},
             "IDREC: correzione senza l'identificativo del record da correggere");
        riga("correzione di un altro soggetto", {{"ADACOT", "2"}, {"IDREC", "X-2007-00001"}},
             "IDREC: la correzione indica «X-2007-00001», che non è un identificativo di questo "
             "soggetto (codice-anno-numero)");
        riga("correzione con uno spazio davanti",
             {{"ADACOT", "2"}, {"IDREC", " " + Ocod + "-2007-00001"}},
             "IDREC: la correzione indica « " + Ocod +
                 "-2007-00001», che non è un identificativo di questo soggetto "
                 "(codice-anno-numero)");
        riga("TRC 5", {{"TRC", 5}}, "TRC: valore 5 non ammesso: la casella vale 0 o 1");
        riga("COI 2", {{"COI", 2}}, "COI: valore 2 non ammesso: la casella vale 0 o 1");
        riga("DCANNO 20088", {{"DCANNO", "20088"}}, "DCANNO: Anno del pagamento errato", true);
        riga("DCANNO 208", {{"DCANNO", "208"}}, "DCANNO: Anno del pagamento errato");
        riga("DCANNO vuoto", {{"DCANNO", ""}}, "DCANNO: Indicare almeno l'anno del pagamento");
        riga("DCMESE 13", {{"DCMESE", "13"}}, "DCMESE: Mese del pagamento errato");
        riga("DCGIO 32", {{"DCGIO", "32"}}, "DCGIO: Giorno del pagamento errato");
        riga("30 febbraio", {{"DCMESE", "02"}, {"DCGIO", "30"}},
             "DCGIO: Giorno del pagamento non valido: il 30/02/2008 non esiste");
        riga("giorno senza mese", {{"DCMESE", ""}},
             "DCGIO: Giorno del pagamento «30» senza il mese");
        riga("AERR Null", {{"AERR", QVariant()}, {"DCIMPO", -0.5}},
             "DCIMPO: importo negativo (-0,50)");
        QTest::newRow("APROG 32767")
            << "DANA" << QVariantMap{{"APROG", 32767}} << false
            << "Beneficiario 32767 (COGNOME32767 NOME), campo APROG: numero progressivo 32767 "
               "fuori dall'intervallo da 1 a 32766";
        QTest::newRow("APROG 0") << "DANA" << QVariantMap{{"APROG", 0}} << false
                                 << "Beneficiario 0 (COGNOME0 NOME), campo APROG: numero "
                                    "progressivo 0 fuori dall'intervallo da 1 a 32766";

        const QString soggetto = "Soggetto obbligato " + Ocod + ", campo ";
        QTest::newRow("codice di 40") << "DOPE" << QVariantMap{{"OCOD", QString(40, 'C')}} << true
                                      << "Soggetto obbligato " + QString(40, 'C') +
                                             ", campo OCOD: codice di 40 caratteri, al massimo 16";
        QTest::newRow("OOPZ 7") << "DOPE" << QVariantMap{{"OOPZ", 7}} << false
                                << soggetto + "OOPZ: valore 7 non ammesso: la casella vale 0 o 1";
        QTest::newRow("LF nel soggetto")
            << "DOPE" << QVariantMap{{"ORAG", "BANCA\nDI PROVA"}} << false
            << soggetto + "ORAG: contiene un a capo (LF) al carattere 6";
        QTest::newRow("nascita del soggetto")
            << "DOPE" << QVariantMap{{"ONDT", "1965-02-30"}} << true
            << soggetto + "ONDT: data di nascita non valida (\"1965-02-30\")";

        const QString contatore =
            "Contatore degli identificativi del soggetto " + Ocod + " (DTAB, IDFUNI): ";
        QTest::newRow("contatore -5")
            << "DTAB" << QVariantMap{{"DES", "-5"}} << false << contatore + "negativo (-5)";
        QTest::newRow("contatore abc") << "DTAB" << QVariantMap{{"DES", "abc"}} << false
                                       << contatore + "non numerico (\"abc\")";
        QTest::newRow("contatore vuoto")
            << "DTAB" << QVariantMap{{"DES", ""}} << false << contatore + "vuoto, non è un numero";
        QTest::newRow("contatore di sei cifre")
            << "DTAB" << QVariantMap{{"DES", "000012"}} << false
            << contatore + "\"000012\" più lungo di cinque cifre";
        QTest::newRow("contatore vicino a 32767")
            << "DTAB" << QVariantMap{{"DES", "32766"}} << false
            << contatore + "è a 32766: con 2 righe da comunicare supererebbe il massimo di 32767";

        QTest::newRow("anno di due cifre")
            << "anno" << QVariantMap{{"anno", "08"}} << false
            << "Anno di riferimento \"08\" non valido: indicare l'anno con quattro cifre";
    }
    void valoriSbagliati() {
        QFETCH_GLOBAL(QString, motore);
        QFETCH(QString, dove);
        QFETCH(QVariantMap, valori);
        QFETCH(bool, soloSqlite);
        QFETCH(QString, problema);
        if (soloSqlite && db->server())
            QSKIP("il server non conserva questo valore");
        Connessione& c = db->c();
        const QString ocod = valori.value("OCOD", Ocod).toString();
        Soggetto(c, ocod);
        QString anno = "2008";
        if (dove == "DANA") {
            const int aprog = valori.value("APROG", 7).toInt();
            QVariantMap inseriti, binari;
            for (auto it = valori.begin(); it != valori.end(); ++it)
                (it.value().typeId() == QMetaType::QByteArray ? binari : inseriti)
                    .insert(it.key(), it.value());
            InserisciBeneficiario(c, ocod, aprog, inseriti);
            for (auto it = binari.begin(); it != binari.end(); ++it)
                c.Esegui("UPDATE DANA SET " + it.key() + "=CAST(? AS BLOB) WHERE APROG=?",
                         {it.value(), aprog});
        } else if (dove == "DOPE") {
            for (auto it = valori.begin(); it != valori.end(); ++it)
                if (it.key() != "OCOD")
                    c.Esegui("UPDATE DOPE SET " + it.key() + "=? WHERE OCOD=?", {it.value(), ocod});
        } else if (dove == "DTAB") {
            Contatore(c, ocod, valori.value("DES").toString());
        } else {
            anno = valori.value("anno").toString();
        }
        const EsitoControlloRighe e = ControllaRigheDaComunicare(c, ocod, anno);
        QCOMPARE(e.problemi, QStringList{problema});
        QCOMPARE(e.problemiTotali, 1);
        QVERIFY(!e.Valido());
    }

    // Più righe di un blocco di lettura, una su cento sbagliata: tutte lette una volta, i
    // primi 50 problemi mostrati e gli altri contati.
    void primiCinquantaProblemi() {
        Connessione& c = db->c();
        InserisciSoggetto(c, Ocod);
        InserisciBeneficiario(c, Ocod, 1);
        CopieDellaPrimaRiga(c, Ocod, 6000);
        c.Esegui("UPDATE DANA SET DCIMPO=-1, AERR=NULL WHERE APROG % 100 = 0");
        const EsitoControlloRighe e = ControllaRigheDaComunicare(c, Ocod, "2008");
        QCOMPARE(e.righe, 6000);
        QCOMPARE(e.problemiTotali, 60);
        const QStringList righe = ElencoProblemi(e).split('\n');
        QCOMPARE(righe.size(), 51);
        QCOMPARE(
            righe.first(),
            QString("Beneficiario 100 (COGNOME1 NOME), campo DCIMPO: importo negativo (-1,00)"));
        QVERIFY(righe.at(49).startsWith("Beneficiario 5000 "));
        QCOMPARE(righe.last(), QString("... e altri 10 problemi"));
    }

    // Un soggetto che non c'è: lo dice, senza problemi da mostrare.
    void soggettoMancante() {
        const EsitoControlloRighe e = ControllaRigheDaComunicare(db->c(), Ocod, "2008");
        QVERIFY(!e.soggettoTrovato);
        QVERIFY(!e.Valido());
        QCOMPARE(e.problemiTotali, 0);
    }
};

QTEST_GUILESS_MAIN(TestControlloRighe)
#include "tst_controllorighe.moc"
