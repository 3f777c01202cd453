// I comandi su molte righe dei beneficiari, sui due motori: chi entra, chi esce, chi prende
// l'errore, e un errore a metà che lascia tutte le righe come erano.
#include "beneficiari/selezione.h"
#include "base/errore.h"
#include "dati/recordset.h"
#include "supporto/altrapostazione.h"
#include "supporto/bancadatiprova.h"
#include "supporto/righeprova.h"

#include <QTest>

namespace {

const OpzioniCreazione SenzaRiferimenti{false, false};
const QString Ocod = "A1";

// Una riga che passa il controllo silenzioso, con i valori cambiati.
void Riga(Connessione& c, int aprog, QMap<QString, QVariant> valori = {}) {
    for (const auto& [colonna, valore] :
         {std::pair<QString, QVariant>{"ANASSTA", "DE"}, {"IDCREDITO", "IBAN: X"}})
        if (!valori.contains(colonna))
            valori.insert(colonna, valore);
    InserisciBeneficiario(c, Ocod, aprog, valori);
}

QString Stato(Connessione& c, int aprog) {
    RecordSet r = c.Apri("SELECT ADACO, ADACOT, ADACOD, AERR FROM DANA WHERE OCOD=? AND APROG=?",
                         {Ocod, aprog});
    QStringList v;
    for (int i = 0; i < 4; ++i)
        v << r.Campo(i).toString();
    return v.join("|");
}

// Le righe di prova: 1 inclusa, 2 con errori, 3 completa fuori, 4 comunicata fuori,
// 5 incompleta fuori.
void Righe(Connessione& c) {
    Riga(c, 1);
    Riga(c, 2, {{"AERR", "1"}, {"ADACO", "0"}});
    Riga(c, 3, {{"ADACO", "0"}, {"ADACOD", ""}, {"ADACOT", ""}});
    Riga(c, 4, {{"ADACO", "0"}, {"IDREC", "A1-2007-00004"}});
    Riga(c, 5, {{"ADACO", "0"}, {"A1VIA", ""}});
}

} // namespace

class TestSelezione : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data() { Prova::RighePerMotore(); }

    // Lo stato delle righe dopo il comando e il riepilogo che la finestra ne mostra.
    void seleziona_data() {
        QTest::addColumn<int>("modo");
        QTest::addColumn<QStringList>("dopo");
        QTest::addColumn<QString>("riepilogo");
        QTest::newRow("alterna (Seleziona)")
            << int(ModoSelezione::Alterna)
            << QStringList{"0|||0", "0|1|Prima Comunicazione|1", "1|1|Prima Comunicazione|0",
                           "1|2|Correzione dati già inviati|0", "0|1|Prima Comunicazione|1"}
            << "Incluse 2, tolte 1, segnalate 1, lasciate 1";
        QTest::newRow("solo includi (Includi, velta-cli seleziona)")
            << int(ModoSelezione::SoloIncludi)
            << QStringList{"1|1|Prima Comunicazione|0", "0|1|Prima Comunicazione|1",
                           "1|1|Prima Comunicazione|0", "1|2|Correzione dati già inviati|0",
                           "0|1|Prima Comunicazione|1"}
            << "Incluse 2, tolte 0, segnalate 1, lasciate 2";
        QTest::newRow("solo escludi (Escludi, velta-cli deseleziona)")
            << int(ModoSelezione::SoloEscludi)
            << QStringList{"0|||0", "0|1|Prima Comunicazione|1", "0|||0",
                           "0|1|Prima Comunicazione|0", "0|1|Prima Comunicazione|0"}
            << "Incluse 0, tolte 1, segnalate 0, lasciate 4";
        // Dallo storico ogni riga passa dal controllo; l'errore resta finché non si salva.
        QTest::newRow("verifica (dallo storico)")
            << int(ModoSelezione::Verifica)
            << QStringList{"1|1|Prima Comunicazione|0", "1|1|Prima Comunicazione|1",
                           "1|1|Prima Comunicazione|0", "1|2|Correzione dati già inviati|0",
                           "0|1|Prima Comunicazione|1"}
            << "Incluse 4, tolte 0, segnalate 1, lasciate 0";
    }
    void seleziona() {
        QFETCH_GLOBAL(QString, motore);
        QFETCH(int, modo);
        BancaDatiProva db(motore, &SenzaRiferimenti);
        Righe(db.c());
        const EsitoSelezione e =
            Seleziona(db.c(), Ocod, QList<int>{1, 2, 3, 4, 5, 9}, ModoSelezione(modo));
        QStringList dopo;
        for (int aprog = 1; aprog <= 5; ++aprog)
            dopo << Stato(db.c(), aprog);
        QTEST(dopo, "dopo");
        QTEST(RiepilogoSelezione(e), "riepilogo");
        QCOMPARE(e.nonTrovate, 1);
    }

    // "Cambia tipo": tutte entrano con il tipo scelto, l'errore secondo il controllo: una
    // correzione di una riga mai comunicata non ha l'identificativo da correggere.
    void cambiaTipo() {
        QFETCH_GLOBAL(QString, motore);
        BancaDatiProva db(motore, &SenzaRiferimenti);
        Righe(db.c());
        CambiaTipo(db.c(), Ocod, std::nullopt, 1);
        QCOMPARE(Stato(db.c(), 3), QString("1|1|Prima Comunicazione |0"));
        QCOMPARE(Stato(db.c(), 5), QString("1|1|Prima Comunicazione |1"));
        CambiaTipo(db.c(), Ocod, QList<int>{3}, 2);
        QCOMPARE(Stato(db.c(), 3), QString("1|2|Correzione dati già inviati|1"));
        const EsitoSelezione e =
            Seleziona(db.c(), Ocod, QList<int>{3, 4}, ModoSelezione::SoloEscludi);
        QCOMPARE(e.escluse, 2);
        QCOMPARE(Stato(db.c(), 3), QString("0|||1"));
    }

    // Mentre un'altra postazione lavora sul soggetto (la creazione, un'importazione: il
    // soggetto è bloccato) e ha appena incluso la riga 3, "Seleziona" sulla riga 3 aspetta che
    // finisca e decide sulla riga come l'ha lasciata: la esclude. Senza aspettare l'avrebbe
    // inclusa di nuovo, decidendo su quello che c'era prima.
    void aspettaChiLavoraSulSoggetto() {
        QFETCH_GLOBAL(QString, motore);
        BancaDatiProva db(motore, &SenzaRiferimenti);
        Connessione& altra = db.c();
        InserisciSoggetto(altra, Ocod);
        Righe(altra);
        Transazione lavoro(altra);
        altra.Apri("SELECT * FROM DOPE WHERE OCOD=?" + altra.dialetto().BloccoRighe(), {Ocod});
        altra.Esegui("UPDATE DANA SET ADACO='1', ADACOT='1', ADACOD='Prima Comunicazione' "
                     "WHERE OCOD=? AND APROG=3",
                     {Ocod});
        EsitoSelezione esito;
        AltraPostazione seleziona(db.programma(), [&](Connessione& c) {
            esito = Seleziona(c, Ocod, QList<int>{3}, ModoSelezione::Alterna);
        });
        QVERIFY(AltraPostazione::QualcunoAspetta(db.programma()));
        lavoro.Conferma();
        QCOMPARE(seleziona.Fine(), QString());
        QCOMPARE(esito.escluse, 1);
        QCOMPARE(esito.incluse, 0);
        QCOMPARE(Stato(altra, 3), QString("0|||0"));
    }

    // Un errore del database a metà del lavoro: nessuna riga cambia.
    void erroreAMetaLasciaTutto() {
        QFETCH_GLOBAL(QString, motore);
        BancaDatiProva db(motore, &SenzaRiferimenti);
        Connessione& c = db.c();
        Righe(c);
        c.Esegui("UPDATE DANA SET ADACO='1' WHERE APROG=4"); // ogni comando la tocca
        if (db.server()) {
            c.Esegui("CREATE FUNCTION guasto() RETURNS trigger AS $$ BEGIN IF NEW.APROG = 4 THEN "
                     "RAISE EXCEPTION 'guasto del disco'; END IF; RETURN NEW; END $$ LANGUAGE "
                     "plpgsql");
            c.Esegui("CREATE TRIGGER guasto BEFORE UPDATE ON DANA FOR EACH ROW EXECUTE "
                     "FUNCTION guasto()");
        } else {
            c.Esegui("CREATE TRIGGER guasto BEFORE UPDATE ON DANA WHEN NEW.APROG = 4 BEGIN "
                     "SELECT RAISE(ABORT, 'guasto del disco'); END");
        }
        const QStringList prima = Fotografia(c);
        for (const auto& comando : QList<std::function<void()>>{
                 [&] { Seleziona(c, Ocod, std::nullopt, ModoSelezione::Alterna); },
                 [&] { CambiaTipo(c, Ocod, std::nullopt, 2); },
                 [&] { Seleziona(c, Ocod, std::nullopt, ModoSelezione::SoloEscludi); }}) {
            QVERIFY_THROWS_EXCEPTION(ErroreVelta, comando());
            QCOMPARE(Fotografia(c), prima);
        }
        if (db.server())
            c.Esegui("DROP FUNCTION guasto() CASCADE");
    }
};

QTEST_GUILESS_MAIN(TestSelezione)
#include "tst_selezione.moc"
