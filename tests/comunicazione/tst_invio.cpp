// L'invio e l'esito di una comunicazione del registro, sui due motori: i passaggi di stato
// permessi e quelli rifiutati, le righe di una comunicazione scartata di nuovo nella prossima,
// il promemoria delle comunicazioni mai segnate inviate.
#include "base/errore.h"
#include "comunicazione/creazione.h"
#include "comunicazione/invio.h"
#include "comunicazione/registrocom.h"
#include "comunicazione/riselezione.h"
#include "comunicazione/verifica.h"
#include "dati/recordset.h"
#include "supporto/bancadatiprova.h"
#include "supporto/righeprova.h"

#include <QDate>
#include <QTemporaryDir>
#include <QTest>

namespace {

const OpzioniCreazione SenzaRiferimenti{false, false};
const QString Ocod = "01234567890";
const QDate Creata(2015, 2, 1);
const QDate Oggi(2015, 3, 20);

// Una riga che passa il controllo silenzioso della selezione, con i valori cambiati.
void Riga(Connessione& c, int aprog, QMap<QString, QVariant> valori = {}) {
    for (const auto& [colonna, valore] :
         {std::pair<QString, QVariant>{"ANASSTA", "DE"}, {"IDCREDITO", "IBAN: X"}})
        if (!valori.contains(colonna))
            valori.insert(colonna, valore);
    InserisciBeneficiario(c, Ocod, aprog, valori);
}

// ADACO|ADACOT|ADACOD|AERR|IDREC
QString Stato(Connessione& c, int aprog) {
    RecordSet r =
        c.Apri("SELECT ADACO, ADACOT, ADACOD, AERR, IDREC FROM DANA WHERE OCOD=? AND APROG=?",
               {Ocod, aprog});
    QStringList v;
    for (int i = 0; i < 5; ++i)
        v << r.Campo(i).toString().trimmed();
    return v.join("|");
}

QString StatoVoce(Connessione& c, int id) {
    return RegistroComunicazioni::Voce(c, id)->stato;
}

DatiInvio Invio(const QDate& data = QDate(2015, 2, 10), const QString& protocollo = "15021012345") {
    return {data, protocollo, "ENTRATEL", "ricevuta nella cartella"};
}

} // namespace

class TestInvio : public QObject {
    Q_OBJECT
    std::unique_ptr<BancaDatiProva> db;
    std::unique_ptr<QTemporaryDir> uscita;
    int create = 0;

    // Una comunicazione vera, creata il 01/02/2015: riga 1 prima comunicazione, riga 2
    // correzione di un identificativo del 2007; la riga 3 resta fuori.
    int CreaComunicazioneDiProva(const QString& anno = "2014") {
        RichiestaComunicazione r;
        r.ocod = Ocod;
        r.anno = anno;
        r.percorso = uscita->filePath(QString("c%1.TXT").arg(++create));
        r.fileLog = db->programma().Log();
        const EsitoComunicazione esito = CreaComunicazione(db->c(), r);
        db->c().Esegui("UPDATE DCOM SET CREATA=? WHERE IDREG=?",
                       {Creata.toString(Qt::ISODate) + "T10:00:00", esito.voce.id});
        return esito.voce.id;
    }

    void Rifiutata(const std::function<void()>& azione, const QString& motivo) {
        try {
            azione();
        } catch (const ErroreVelta& e) {
            QVERIFY2(e.messaggio().contains(motivo), qPrintable(e.messaggio()));
            return;
        }
        QFAIL(qPrintable("accettata: " + motivo));
    }

private slots:
    void initTestCase_data() { Prova::RighePerMotore(); }
    void init() {
        QFETCH_GLOBAL(QString, motore);
        db = std::make_unique<BancaDatiProva>(motore, &SenzaRiferimenti);
        uscita = std::make_unique<QTemporaryDir>();
        InserisciSoggetto(db->c(), Ocod);
        Riga(db->c(), 1);
        Riga(db->c(), 2,
             {{"ADACOT", "2"},
              {"ADACOD", "Correzione dati già inviati"},
              {"IDREC", Ocod + "-2007-00001"}});
        Riga(db->c(), 3, {{"ADACO", "0"}});
    }
    void cleanup() {
        db.reset();
        uscita.reset();
    }

    // completata → inviata → accolta/scartata; ogni passo impossibile è rifiutato con il
    // motivo e lascia la voce com'era; invio ed esito si correggono scrivendoli di nuovo.
    void passaggiDiStato() {
        Connessione& c = db->c();
        const int id = CreaComunicazioneDiProva();
        QCOMPARE(StatoVoce(c, id), RegistroComunicazioni::Completata);
        QVERIFY(!LeggiInvio(c, id));

        Rifiutata(
            [&] {
                SegnaEsito(c, id, {"accolta", Oggi, ""}, Oggi);
            },
            "non è stata segnata inviata: l'esito viene dopo l'invio");
        Rifiutata([&] { SegnaInviata(c, id, Invio(QDate(2015, 1, 31)), Oggi); },
                  "La data dell'invio (31/01/2015) viene prima della creazione (01/02/2015)");
        Rifiutata([&] { SegnaInviata(c, id, Invio(Oggi.addDays(1)), Oggi); }, "è nel futuro");
        Rifiutata([&] { SegnaInviata(c, id, Invio({}), Oggi); }, "Indicare la data dell'invio");
        Rifiutata([&] { SegnaInviata(c, id, Invio(Oggi, "  "), Oggi); },
                  "Indicare il protocollo della ricevuta");
        // I dati nell'ordine dei campi: la data prima del protocollo.
        Rifiutata([&] { SegnaInviata(c, id, Invio(Oggi.addDays(1), ""), Oggi); }, "è nel futuro");
        Rifiutata([&] { SegnaInviata(c, id, Invio(QDate(2015, 1, 31), ""), Oggi); },
                  "viene prima della creazione");
        Rifiutata(
            [&] {
                DatiInvio i = Invio();
                i.canale = "POSTA";
                SegnaInviata(c, id, i, Oggi);
            },
            "ENTRATEL o FILEINTERNET");
        Rifiutata([&] { SegnaInviata(c, id, Invio(Oggi, "A\nB"), Oggi); }, "Protocollo:");
        Rifiutata([&] { SegnaInviata(c, 99, Invio(), Oggi); }, "non ha la comunicazione 99");
        QCOMPARE(StatoVoce(c, id), RegistroComunicazioni::Completata);
        QVERIFY(!LeggiInvio(c, id));

        // Inviata il giorno della creazione; poi corretta (protocollo sbagliato).
        SegnaInviata(c, id, Invio(Creata, "SBAGLIATO"), Oggi);
        SegnaInviata(c, id, {QDate(2015, 2, 10), " 15021012345 ", "FILEINTERNET", "nota"}, Oggi);
        QCOMPARE(StatoVoce(c, id), RegistroComunicazioni::Inviata);
        std::optional<InvioRegistrato> letto = LeggiInvio(c, id);
        QVERIFY(letto && letto->Inviata() && !letto->ConEsito());
        QCOMPARE(letto->invio.data, QDate(2015, 2, 10));
        QCOMPARE(letto->invio.protocollo, QString("15021012345"));
        QCOMPARE(letto->invio.canale, QString("FILEINTERNET"));
        QCOMPARE(letto->invio.nota, QString("nota"));

        Rifiutata(
            [&] {
                SegnaEsito(c, id, {"respinta", Oggi, ""}, Oggi);
            },
            "\"accolta\" o \"scartata\"");
        Rifiutata(
            [&] {
                SegnaEsito(c, id, {"accolta", QDate(2015, 2, 9), ""}, Oggi);
            },
            "viene prima dell'invio (10/02/2015)");
        SegnaEsito(c, id, {"accolta", QDate(2015, 2, 12), "ok"}, Oggi);
        QCOMPARE(StatoVoce(c, id), RegistroComunicazioni::Accolta);
        // Un esito sbagliato si corregge; l'invio no, dopo l'esito.
        SegnaEsito(c, id, {"scartata", QDate(2015, 2, 13), "errore di forma"}, Oggi);
        QCOMPARE(StatoVoce(c, id), RegistroComunicazioni::Scartata);
        Rifiutata([&] { SegnaInviata(c, id, Invio(), Oggi); },
                  "è già \"scartata\": l'invio non si cambia dopo l'esito");
        letto = LeggiInvio(c, id);
        QCOMPARE(letto->esito.esito, QString("scartata"));
        QCOMPARE(letto->esito.data, QDate(2015, 2, 13));
        QCOMPARE(letto->esito.nota, QString("errore di forma"));
        QCOMPARE(DescriviInvio(*letto),
                 QString("inviata il 10/02/2015, protocollo 15021012345 (FILEINTERNET); "
                         "scartata il 13/02/2015"));
        QCOMPARE(LeggiInvii(c).keys(), QList<int>{id});

        // Voci che non sono completate non si segnano inviate.
        for (const QString& stato :
             {RegistroComunicazioni::InCorso, RegistroComunicazioni::Interrotta,
              RegistroComunicazioni::InPreparazione}) {
            c.Esegui("UPDATE DCOM SET STATO=? WHERE IDREG=?", {stato, id});
            Rifiutata([&] { SegnaInviata(c, id, Invio(), Oggi); },
                      "è \"" + stato + "\": si segna inviata solo una comunicazione completata");
            Rifiutata(
                [&] {
                    SegnaEsito(c, id, {"accolta", Oggi, ""}, Oggi);
                },
                "l'esito si registra solo per una comunicazione inviata");
        }
    }

    // Le righe di una comunicazione scartata tornano nella prossima: la prima comunicazione
    // come prima, la correzione come correzione dell'identificativo di prima; una riga con
    // errori è segnalata; la riga fuori dalla comunicazione non cambia. La creazione non le
    // conta fra i reinvii sospetti, e la nuova comunicazione le porta.
    void righeDellaScartata() {
        Connessione& c = db->c();
        const int id = CreaComunicazioneDiProva();
        Rifiutata([&] { RiselezionaScartata(c, id); }, "è \"completata\"");
        SegnaInviata(c, id, Invio(), Oggi);
        const QString primo = Ocod + "-2014-00001", secondo = Ocod + "-2014-00002";
        QVERIFY(LeggiIdentificativiNoti(c, Ocod).Contiene(primo));
        SegnaEsito(c, id, {"scartata", Oggi, ""}, Oggi);
        QCOMPARE(Stato(c, 1), "0|1|Prima Comunicazione|0|" + primo);
        QCOMPARE(Stato(c, 2), "0|2|Correzione dati già inviati|0|" + secondo);
        const QString fuori = Stato(c, 3);

        // Lo storico porta gli identificativi scartati, ma una correzione non li può citare.
        QVERIFY(!LeggiIdentificativiNoti(c, Ocod).Contiene(primo));
        EsitoSelezione esito = RiselezionaScartata(c, id);
        QCOMPARE(esito.incluse, 2);
        QCOMPARE(esito.nonTrovate, 0);
        QCOMPARE(RiepilogoRiselezione(esito), QString("2 righe incluse di nuovo."));
        QCOMPARE(Stato(c, 1), "1|1|Prima Comunicazione|0|" + primo);
        QCOMPARE(Stato(c, 2), "1|2|Correzione dati già inviati|0|" + Ocod + "-2007-00001");
        QCOMPARE(Stato(c, 3), fuori);
        QCOMPARE(ContaPrimeGiaComunicate(c, Ocod), 0);

        // Di nuovo, con la riga 1 ora incompleta e la riga 2 tolta dall'archivio.
        c.Esegui("UPDATE DANA SET ADACO='0', A1VIA='' WHERE OCOD=? AND APROG=1", {Ocod});
        c.Esegui("DELETE FROM DANA WHERE OCOD=? AND APROG=2", {Ocod});
        esito = RiselezionaScartata(c, id);
        QCOMPARE(esito.incluse, 0);
        QCOMPARE(esito.segnalate, 1);
        QCOMPARE(esito.nonTrovate, 1);
        QCOMPARE(Stato(c, 1), "0|1|Prima Comunicazione|1|" + primo);
        QCOMPARE(RiepilogoRiselezione(esito),
                 QString("nessuna riga inclusa di nuovo; 1 segnalata per errori (da correggere e "
                         "includere); 1 identificativo senza riga (riga tolta o già comunicata "
                         "di nuovo)."));

        // La riga corretta entra nella nuova comunicazione, con un identificativo nuovo.
        c.Esegui("UPDATE DANA SET A1VIA='VIA ROMA 1', AERR='0' WHERE OCOD=? AND APROG=1", {Ocod});
        RiselezionaScartata(c, id);
        QCOMPARE(ContaPrimeGiaComunicate(c, Ocod), 0);
        const int nuova = CreaComunicazioneDiProva();
        QCOMPARE(RegistroComunicazioni::Voce(c, nuova)->record1, 1);
        QCOMPARE(Stato(c, 1), "0|1|Prima Comunicazione|0|" + Ocod + "-2014-00003");
        // Una riga già comunicata che va come prima senza una comunicazione scartata si conta.
        c.Esegui("UPDATE DANA SET ADACO='1' WHERE OCOD=? AND APROG=1", {Ocod});
        QCOMPARE(ContaPrimeGiaComunicate(c, Ocod), 1);
    }

    // Il promemoria: dopo più di 30 giorni una comunicazione completata mai inviata.
    void promemoria() {
        Connessione& c = db->c();
        QCOMPARE(PromemoriaInvio(c, Oggi), QString());
        const int id = CreaComunicazioneDiProva();
        auto creataIl = [&](int giorni) {
            c.Esegui("UPDATE DCOM SET CREATA=? WHERE IDREG=?",
                     {Oggi.addDays(-giorni).toString(Qt::ISODate) + "T23:59:00", id});
        };
        creataIl(29);
        QCOMPARE(PromemoriaInvio(c, Oggi), QString());
        creataIl(30);
        QCOMPARE(PromemoriaInvio(c, Oggi), QString());
        creataIl(31);
        QCOMPARE(PromemoriaInvio(c, Oggi),
                 QString("La comunicazione %1 (soggetto %2, anno 2014) è stata creata il "
                         "17/02/2015 e non risulta inviata: segnarla come inviata nel Registro "
                         "comunicazioni.")
                     .arg(id)
                     .arg(Ocod));
        c.Esegui("UPDATE DANA SET ADACO='1' WHERE OCOD=?", {Ocod});
        const int altra = CreaComunicazioneDiProva("2013");
        c.Esegui("UPDATE DCOM SET CREATA='2014-01-01T10:00:00' WHERE IDREG=?", {altra});
        QVERIFY(PromemoriaInvio(c, Oggi).endsWith(
            "(e un'altra come lei): segnarla come inviata nel Registro comunicazioni."));
        SegnaInviata(c, id, Invio(Oggi.addDays(-31)), Oggi);
        SegnaInviata(c, altra, Invio(QDate(2014, 1, 2)), Oggi);
        QCOMPARE(PromemoriaInvio(c, Oggi), QString());
    }
};

QTEST_GUILESS_MAIN(TestInvio)
#include "tst_invio.moc"
