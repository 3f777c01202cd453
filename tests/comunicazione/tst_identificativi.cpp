// Un identificativo inviato all'Agenzia non si dà mai di nuovo: né dopo il ripristino di un
// backup più vecchio, né con un contatore abbassato a mano; il controllo del file trova quelli
// che un'altra comunicazione registrata ha già dato.

#include "backup/ripristino.h"
#include "backup/scrittura.h"
#include "beneficiari/selezione.h"
#include "base/impronta.h"
#include "comunicazione/contatore.h"
#include "comunicazione/creazione.h"
#include "comunicazione/verifica.h"
#include "supporto/bancadatiprova.h"
#include "supporto/righeprova.h"

#include <QBuffer>
#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

const OpzioniCreazione ConRiferimenti{true, false};
const QString Ocod = "01234567890";
constexpr int Beneficiari = 10;
constexpr int Riga = 2902; // 2900 caratteri e CR LF
constexpr int PosizioneIdentificativo = 2411;

// I numeri degli identificativi dei record di beneficiario del file.
QList<int> NumeriNelFile(const QByteArray& file) {
    QList<int> numeri;
    for (qsizetype inizio = Riga; inizio + Riga < file.size(); inizio += Riga)
        numeri << file.mid(inizio + PosizioneIdentificativo - 1 + Ocod.size() + 6, 5).toInt();
    return numeri;
}

QList<int> DaA(int primo, int ultimo) {
    QList<int> numeri;
    for (int n = primo; n <= ultimo; ++n)
        numeri << n;
    return numeri;
}

} // namespace

class TestIdentificativi : public QObject {
    Q_OBJECT

    std::unique_ptr<BancaDatiProva> db;
    std::unique_ptr<QTemporaryDir> uscita;

    QString Percorso(const QString& nome) const { return uscita->path() + "/" + nome; }

    // Crea la comunicazione e restituisce i numeri degli identificativi del suo file.
    QList<int> Comunica(const QString& nome) {
        RichiestaComunicazione r;
        r.ocod = Ocod;
        r.anno = "2008";
        r.percorso = Percorso(nome);
        r.fileLog = db->programma().Log();
        r.oggi = QDate(2009, 4, 1);
        CreaComunicazione(db->c(), r);
        return NumeriNelFile(ContenutoDelFile(r.percorso));
    }
    void IncludiTutti() { Seleziona(db->c(), Ocod, std::nullopt, ModoSelezione::SoloIncludi); }

private slots:
    void initTestCase_data() { Prova::RighePerMotore(); }
    void init() {
        QFETCH_GLOBAL(QString, motore);
        db = std::make_unique<BancaDatiProva>(motore, &ConRiferimenti);
        uscita = std::make_unique<QTemporaryDir>();
        InserisciSoggetto(db->c(), Ocod);
        for (int aprog = 1; aprog <= Beneficiari; ++aprog)
            InserisciBeneficiario(db->c(), Ocod, aprog);
    }
    void cleanup() {
        db.reset();
        uscita.reset();
    }

    // Comunicazione, backup, seconda comunicazione, ripristino del backup: il contatore del
    // file (10) non riporta indietro quello del registro (20), e la terza comunicazione
    // prosegue da 21.
    void ripristinoDiUnBackupPiuVecchio() {
        QCOMPARE(Comunica("1.TXT"), DaA(1, 10));
        const QString vecchio = Percorso("vecchio.DRS");
        CreaBackup(db->c(), Ocod, vecchio);
        IncludiTutti();
        QCOMPARE(Comunica("2.TXT"), DaA(11, 20));

        const EsitoRipristino esito = RipristinaBackup(db->c(), vecchio, db->programma());
        QCOMPARE(esito.avvisoContatore,
                 "Il contatore degli identificativi resta a 20: identificativi fino a 20 sono "
                 "già stati inviati con la comunicazione n. 2.");
        QCOMPARE(ValoreContatore(db->c(), Ocod), 20);
        IncludiTutti();
        QCOMPARE(Comunica("3.TXT"), DaA(21, 30));
    }

    // Un contatore abbassato a mano: la creazione parte dal più alto del registro.
    void contatoreAbbassatoAMano() {
        QCOMPARE(Comunica("1.TXT"), DaA(1, 10));
        db->c().Esegui("UPDATE DTAB SET DES='00003' WHERE TIPO='IDFUNI'");
        IncludiTutti();
        QCOMPARE(Comunica("2.TXT"), DaA(11, 20));
    }

    // Un backup il cui contatore è sotto il suo stesso storico, ripristinato dove il
    // registro non c'è: il contatore sale all'identificativo più alto dello storico.
    void backupConContatoreSottoLoStorico() {
        Comunica("1.TXT");
        const QString percorso = Percorso("basso.DRS");
        CreaBackup(db->c(), Ocod, percorso);
        QByteArray file = ContenutoDelFile(percorso);
        const QByteArray contatore = "IDFUNI" + file.mid(file.indexOf("IDFUNI") + 6, 1) +
                                     Ocod.toLatin1() + file.mid(file.indexOf("IDFUNI") + 6, 1);
        QVERIFY(file.contains(contatore + "00010"));
        file.replace(contatore + "00010", contatore + "00004");
        QFile f(percorso);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(file) == file.size());
        f.close();
        db->c().Esegui("DELETE FROM DCOMC");
        db->c().Esegui("DELETE FROM DCOM");

        const EsitoRipristino esito = RipristinaBackup(db->c(), percorso, db->programma());
        QCOMPARE(esito.avvisoContatore, "Il contatore degli identificativi è portato a 10: lo "
                                        "storico ha già identificativi fino a 10.");
        QCOMPARE(ValoreContatore(db->c(), Ocod), 10);
        // Un backup con il contatore giusto non dice nulla.
        CreaBackup(db->c(), Ocod, Percorso("giusto.DRS"));
        QVERIFY(RipristinaBackup(db->c(), Percorso("giusto.DRS"), db->programma())
                    .avvisoContatore.isEmpty());
    }

    // Il controllo con il soggetto: il file della comunicazione registrata è pulito; un file
    // fatto a mano con i numeri da 8 a 17 ripete gli identificativi 8, 9 e 10 della
    // comunicazione n. 1, e il controllo la nomina.
    void ilControlloTrovaGliIdentificativiGiaDati() {
        Comunica("1.TXT");
        const QByteArray registrato = ContenutoDelFile(Percorso("1.TXT"));
        OpzioniVerifica opzioni;
        opzioni.noti = LeggiIdentificativiNoti(db->c(), Ocod);
        opzioni.impronta = ImprontaDelFile(Percorso("1.TXT"));
        QBuffer buffer;
        buffer.setData(registrato);
        buffer.open(QIODevice::ReadOnly);
        QVERIFY(VerificaComunicazione(buffer, opzioni).Pulito());

        QByteArray aMano = registrato;
        for (int record = 2; record <= Beneficiari + 1; ++record)
            aMano.replace(qsizetype(record - 1) * Riga + PosizioneIdentificativo - 1 + Ocod.size() +
                              6,
                          5, QByteArray::number(record + 6).rightJustified(5, '0'));
        QCOMPARE(NumeriNelFile(aMano), DaA(8, 17));
        opzioni.impronta = "fatto a mano";
        QBuffer altro;
        altro.setData(aMano);
        altro.open(QIODevice::ReadOnly);
        const EsitoVerifica esito = VerificaComunicazione(altro, opzioni);
        QStringList testi;
        for (const ErroreVerifica& e : esito.errori)
            testi << TestoErrore(e);
        QCOMPARE(testi,
                 QStringList({"record 2, posizioni 2411-2442, identificativo: già dato dalla "
                              "comunicazione n. 1 del registro («01234567890-2008-00008»)",
                              "record 3, posizioni 2411-2442, identificativo: già dato dalla "
                              "comunicazione n. 1 del registro («01234567890-2008-00009»)",
                              "record 4, posizioni 2411-2442, identificativo: già dato dalla "
                              "comunicazione n. 1 del registro («01234567890-2008-00010»)"}));
    }
};

QTEST_GUILESS_MAIN(TestIdentificativi)
#include "tst_identificativi.moc"
