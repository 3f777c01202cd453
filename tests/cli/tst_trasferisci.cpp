// velta-cli trasferisci: l'archivio monoutente portato sul server e di nuovo in un file nuovo,
// uguale tabella per tabella (valori e tipi); il programma che poi lavora sul server continua
// i contatori; i rifiuti e i guasti a metà lasciano la destinazione com'era.
#include "dati/lettore.h"
#include "dati/recordset.h"
#include "dati/schema.h"
#include "supporto/bancadatiprova.h"
#include "supporto/rigadicomando.h"
#include "supporto/righeprova.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QTest>

namespace {

const OpzioniCreazione SenzaRiferimenti{false, false};
const QString Ocod = "01234567890";
const QString Persona = "RSSMRA70C05H501Q";
const QString Configurazione = "; postazione dell'ufficio\r\n[opzioni]\r\nPC=A\r\nTipoDb = M\r\n"
                               "debug=0\r\nServer_Utente=%1\r\nServer_Password=%2\r\n\r\n"
                               "[altro]\r\nTipoDb=X\r\n";

std::unique_ptr<Connessione> Server() {
    return std::unique_ptr<Connessione>(
        Connessione::ApriOdbc(CartellaProgramma::Dsn(), Prova::UtentePg(), Prova::PasswordPg()));
}

QString Testo(const QVariant& v) {
    if (v.isNull())
        return "Null";
    if (v.typeId() == QMetaType::Double)
        return "double:" + QString::number(v.toDouble(), 'g', 17);
    return QString(v.typeName()) + ":" + v.toString();
}

// Ogni riga di ogni tabella del programma, ogni valore con il tipo in cui il motore lo tiene
// (su SQLite: testo, intero, reale o Null). Le tabelle che mancano si dicono assenti.
QStringList Contenuto(Connessione& c) {
    QStringList tutto;
    for (const Tabella& t : Schema::Tabelle()) {
        if (!c.EsisteTabella(t.nome)) {
            tutto << t.nome + " assente";
            continue;
        }
        QStringList righe;
        Lettore l(c, "SELECT * FROM " + t.nome);
        while (l.Avanti()) {
            QStringList valori{t.nome};
            for (int i = 0; i < l.record().count(); ++i)
                valori << Testo(l.Valore(i));
            righe << valori.join("|");
        }
        righe.sort();
        tutto << righe;
    }
    return tutto;
}

QStringList ContenutoDelDatabase(const QString& percorso) {
    std::unique_ptr<Connessione> c(Connessione::ApriSqlite(percorso));
    return Contenuto(*c);
}

QStringList ContenutoDelServer() {
    return Contenuto(*Server());
}

QString ConfigurazioneDiProva() {
    return Configurazione.arg(Prova::UtentePg(), Prova::PasswordPg());
}

// Due documenti del soggetto: uno di più pezzi, in parte comprimibile, e uno piccolo.
QByteArray Documento(int n) {
    if (n == 2)
        return "Ricevuta: protocollo 09043012345678-000001\n";
    QByteArray dati = "%PDF-1.7\n";
    for (int i = 0; dati.size() < 2500 * 1024; ++i)
        dati += i % 4 ? QByteArray("BT (riga ") + QByteArray::number(i) + ") Tj ET\n"
                      : QCryptographicHash::hash(QByteArray::number(i), QCryptographicHash::Sha512)
                            .repeated(3);
    return dati;
}

void AggiungiDocumenti(const BancaDatiProva& db) {
    for (int n : {1, 2}) {
        const QString percorso = db.cartella() + QString("/documento%1.pdf").arg(n);
        QFile f(percorso);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(Documento(n)) > 0);
        f.close();
        // Il primo è la ricevuta della comunicazione n. 1.
        QStringList argomenti{"documenti", "--soggetto", Ocod, "--aggiungi", percorso};
        if (n == 1)
            argomenti << "--registro"
                      << "1"
                      << "--nota"
                      << "ricevuta è firmata";
        const EsitoComando e = EseguiComando(db.cartella(), argomenti);
        QVERIFY2(e.stato == 0, qPrintable(e.errori));
        QVERIFY(QFile::remove(percorso));
    }
}

// I documenti estratti dall'archivio in uso sono quelli aggiunti, byte per byte.
void ControllaDocumenti(const BancaDatiProva& db) {
    for (int n : {1, 2}) {
        const QString percorso = db.cartella() + QString("/estratto%1.pdf").arg(n);
        const EsitoComando e =
            EseguiComando(db.cartella(), {"documenti", "--soggetto", Ocod, "--estrai",
                                          QString::number(n), "--file", percorso, "--sovrascrivi"});
        QVERIFY2(e.stato == 0, qPrintable(e.errori));
        QCOMPARE(ContenutoDelFile(percorso), Documento(n));
    }
}

// L'archivio di una postazione: due soggetti, beneficiari con accenti, apostrofi, virgolette,
// testi vuoti e Null, date zero e Null, importi con i decimali; una comunicazione creata (storico,
// contatore, registro con una correzione); codici e comuni.
void PreparaArchivio(BancaDatiProva& db) {
    db.ScriviConfigurazione(ConfigurazioneDiProva());
    Connessione& c = db.c();
    c.Esegui("INSERT INTO DTAB (TIPO, COD, DES) VALUES ('STA', 'IT', 'ITALIA'), ('STA', 'DE', "
             "'GERMANIA'), "
             "('SEU', 'DE', 'GERMANIA'), ('VAL', 'EUR', 'EURO')");
    c.Esegui("INSERT INTO T_COMUNI (COMUNE, PRO, CAP) VALUES (?, 'LO', '26866'), ('ROMA', 'RM', "
             "'00100')",
             {"SANT'ANGELO LODIGIANO"});
    c.Esegui("INSERT INTO T_COMUNICF (key_tab, DESCRIZION, CD_PROV) VALUES ('H501', 'ROMA', 'RM')");
    InserisciSoggetto(c, Ocod);
    c.Esegui("INSERT INTO DOPE (OCOD, OSTP, ORAG, ODES, OCOG, ONOME, ONDT, ONCOM, ONPRO, ONSTA, "
             "OOPZ, TEMAIL) VALUES (?, '0', '', ?, ?, 'NICOLÒ', '1899-12-30', ?, 'LO', 'IT', 1, "
             "NULL)",
             {Persona, "D'ÀMICO NICOLÒ", "D'ÀMICO", "SANT'ANGELO LODIGIANO"});
    InserisciBeneficiario(c, Ocod, 1, {{"ACOG", "D'ÀNGELO"}, {"DCIMPO", 1234.56}});
    InserisciBeneficiario(c, Ocod, 2, {{"ADACOT", "2"}, {"IDREC", Ocod + "-2007-00001"}});
    db.Chiudi();
    const EsitoComando esito =
        EseguiComando(db.cartella(), {"comunicazione", "--soggetto", Ocod, "--anno", "2008",
                                      "--file", db.cartella() + "/CDR.TXT"});
    QVERIFY2(esito.stato == 0, qPrintable(esito.errori));
    InserisciBeneficiario(db.c(), Ocod, 3,
                          {{"ACOG", "O'BRIEN \"EL\" {A,B} \\ È€"},
                           {"ANOME", "NULL"},
                           {"A2VIA", ""},
                           {"A2CITTA", QVariant()},
                           {"A2LIBERO", QString(149, QChar(0xE0))},
                           {"DCIMPO", 0.1 + 0.2},
                           {"ANASD", "1899-12-30"},
                           {"ADACO", "0"}});
    InserisciBeneficiario(db.c(), Persona, 1,
                          {{"ACOG", "  SPAZI  "},
                           {"ANASD", QVariant()},
                           {"COI", QVariant()},
                           {"DCIMPO", 1e15 + 0.25},
                           {"ADACO", "0"}});
    db.Chiudi();
    AggiungiDocumenti(db);
}

QString Esegui(const BancaDatiProva& db, const QStringList& argomenti, int statoAtteso) {
    const EsitoComando esito = EseguiComando(db.cartella(), QStringList{"trasferisci"} + argomenti);
    if (esito.stato != statoAtteso)
        qWarning("stato %d: %s%s", esito.stato, qPrintable(esito.uscita), qPrintable(esito.errori));
    return esito.stato == statoAtteso ? esito.uscita + esito.errori : QString("stato sbagliato");
}

QStringList FileNellaCartella(const BancaDatiProva& db) {
    return QDir(db.programma().CartellaDatabase()).entryList(QDir::Files);
}

} // namespace

class TestTrasferisci : public QObject {
    Q_OBJECT
    std::unique_ptr<BancaDatiProva> db;
    QStringList originale;

    QString Database() const { return db->programma().Database(); }

private slots:
    void init() {
        if (!Prova::Motori().contains("postgresql"))
            QSKIP("serve il server PostgreSQL di prova");
        Prova::SvuotaServer();
        db = std::make_unique<BancaDatiProva>("sqlite", &SenzaRiferimenti);
        PreparaArchivio(*db);
        originale = ContenutoDelDatabase(Database());
    }

    void cleanup() {
        if (!Prova::Motori().contains("postgresql"))
            return;
        // Quel che le prove dei guasti mettono sul server.
        std::unique_ptr<Connessione> s = Server();
        if (s->Apri("SELECT COUNT(*) FROM pg_views WHERE viewname='dsto'").Campo(0).toInt() > 0) {
            s->Esegui("DROP VIEW DSTO");
            s->Esegui("ALTER TABLE DSTO_VERA RENAME TO DSTO");
        }
        s->Esegui("DROP FUNCTION IF EXISTS guasto() CASCADE");
        db.reset();
    }

    // Al server con --attiva, poi dal server a un file nuovo: ogni tabella come l'originale.
    // Il programma avviato sul server continua il contatore e il registro della postazione.
    void andataSulServerERitornoInUnFile() {
        const QString uscita = Esegui(*db, {"--verso", "server", "--attiva"}, 0);
        QVERIFY2(uscita.contains("  DANA: 4 righe\n"), qPrintable(uscita));
        QVERIFY(uscita.contains("DOPE                  2             2  uguale\n"));
        QVERIFY(uscita.contains("Configurazione: TipoDb=S."));
        QCOMPARE(ContenutoDelDatabase(Database()), originale);
        ControllaDocumenti(*db); // dal server
        // Solo TipoDb è cambiato, il resto della configurazione è com'era, byte per byte.
        QCOMPARE(ContenutoDelFile(db->programma().Configurazione()),
                 ConfigurazioneDiProva().replace("TipoDb = M", "TipoDb = S").toLatin1());

        {
            std::unique_ptr<Connessione> s = Server();
            RecordSet p = s->Apri("SELECT ONDT, TEMAIL, ODES FROM DOPE WHERE OCOD=?", {Persona});
            QCOMPARE(p.Campo("ONDT"), QVariant(QDate(1899, 12, 30)));
            QVERIFY(p.Campo("TEMAIL").isNull());
            QCOMPARE(p.Campo("ODES").toString(), QString("D'ÀMICO NICOLÒ"));
            RecordSet b = s->Apri("SELECT DCIMPO, ANOME, A2VIA, A2CITTA FROM DANA WHERE APROG=3");
            QCOMPARE(b.Campo("DCIMPO").toDouble(), 0.1 + 0.2);
            QCOMPARE(b.Campo("ANOME"), QVariant("NULL"));
            QCOMPARE(b.Campo("A2VIA"), QVariant(""));
            QVERIFY(b.Campo("A2CITTA").isNull());
        }

        QVERIFY(QFile::rename(Database(), db->cartella() + "/originale.sqlite"));
        Esegui(*db, {"--verso", "file"}, 0);
        QCOMPARE(ContenutoDelDatabase(Database()), originale);
        {
            // Il file tornato dal server, in uso sulla postazione.
            BancaDatiProva sulFile("sqlite");
            QVERIFY(QFile::copy(Database(), sulFile.programma().Database()));
            ControllaDocumenti(sulFile);
        }
        QCOMPARE(FileNellaCartella(*db), QStringList{"VELTA.sqlite"});

        // Sul server la comunicazione dopo continua il contatore (00002) e il registro (n. 1).
        std::unique_ptr<Connessione> s = Server();
        s->Esegui("UPDATE DANA SET ADACO='1', ADACOT='2', AERR='0' WHERE OCOD=? AND APROG=1",
                  {Ocod});
        const EsitoComando e =
            EseguiComando(db->cartella(), {"comunicazione", "--soggetto", Ocod, "--anno", "2009",
                                           "--file", db->cartella() + "/CDR2009.TXT"});
        QVERIFY2(e.stato == 0, qPrintable(e.errori));
        QCOMPARE(s->Apri("SELECT DES FROM DTAB WHERE TIPO='IDFUNI' AND COD=?", {Ocod})
                     .Campo(0)
                     .toString(),
                 QString("00003"));
        QCOMPARE(s->Apri("SELECT IDREC FROM DANA WHERE OCOD=? AND APROG=1", {Ocod})
                     .Campo(0)
                     .toString()
                     .trimmed(),
                 Ocod + "-2009-00003");
        QCOMPARE(s->Apri("SELECT MAX(IDREG) FROM DCOM").Campo(0).toInt(), 2);
    }

    // Un server che ha già un archivio non si tocca senza --sostituisci; con --sostituisci
    // un guasto a metà (un trigger) lo lascia com'era; poi la sostituzione riesce.
    void serverConUnArchivio() {
        Esegui(*db, {"--verso", "server"}, 0);
        Server()->Esegui("UPDATE DOPE SET ODES='CAMBIATO' WHERE OCOD=?", {Ocod});
        const QStringList prima = ContenutoDelServer();

        QVERIFY(Esegui(*db, {"--verso", "server"}, 1)
                    .contains("contiene già un archivio (2 soggetti obbligati, 4 beneficiari, 2 "
                              "righe di storico, 1 comunicazione registrata, 1 contatore degli "
                              "identificativi) e non è stato cambiato"));
        QCOMPARE(ContenutoDelServer(), prima);

        Server()->Esegui("CREATE FUNCTION guasto() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION "
                         "'guasto di prova'; END $$ LANGUAGE plpgsql");
        Server()->Esegui("CREATE TRIGGER guasto BEFORE INSERT ON DSTO FOR EACH STATEMENT EXECUTE "
                         "FUNCTION guasto()");
        QVERIFY(Esegui(*db, {"--verso", "server", "--sostituisci", "--attiva"}, 1)
                    .contains("guasto di prova"));
        QCOMPARE(ContenutoDelServer(), prima);
        QVERIFY(ContenutoDelFile(db->programma().Configurazione()).contains("TipoDb = M"));

        Server()->Esegui("DROP FUNCTION guasto() CASCADE");
        QVERIFY(Esegui(*db, {"--verso", "server", "--sostituisci"}, 0)
                    .contains("Sostituito l'archivio che c'era: 2 soggetti obbligati"));
        QVERIFY(Server()->Apri("SELECT ODES FROM DOPE WHERE OCOD=?", {Ocod}).Campo(0) !=
                QVariant("CAMBIATO"));
    }

    // Un valore che il server non può portare così com'è ferma tutto: il server resta senza
    // tabelle, come prima, e il messaggio dice tabella, riga e colonna.
    void valoriCheNonPassano_data() {
        QTest::addColumn<QString>("modifica");
        QTest::addColumn<QString>("messaggio");
        QTest::newRow("testo lungo") << "UPDATE DANA SET ACOG=printf('%.71c', 'A') WHERE APROG=2"
                                     << "Tabella DANA, OCOD 01234567890, APROG 2: la colonna ACOG "
                                        "ha 71 caratteri e ne può tenere 70.";
        QTest::newRow("data") << "UPDATE DSTO SET ANASD='05/03/1970'"
                              << "il valore «05/03/1970» della colonna ANASD non è una data.";
        QTest::newRow("intero") << "UPDATE DANA SET COI='SI' WHERE APROG=1"
                                << "il valore «SI» della colonna COI non è un numero intero.";
        QTest::newRow("importo") << "UPDATE DANA SET DCIMPO='1.500,00' WHERE APROG=1"
                                 << "il valore «1.500,00» della colonna DCIMPO non è un numero.";
    }
    void valoriCheNonPassano() {
        QFETCH(QString, modifica);
        QFETCH(QString, messaggio);
        db->c().Esegui(modifica);
        db->Chiudi();
        const QString uscita = Esegui(*db, {"--verso", "server"}, 1);
        QVERIFY2(uscita.contains(messaggio), qPrintable(uscita));
        for (const QString& tabella : ContenutoDelServer())
            QVERIFY2(tabella.endsWith(" assente"), qPrintable(tabella));
    }

    // Verso il file: un file che c'è non si tocca senza --sostituisci; con --sostituisci un
    // guasto durante la copia o un valore che il file non porterebbe uguale lo lasciano
    // com'era, e il file provvisorio sparisce.
    void fileCheCeGia() {
        Esegui(*db, {"--verso", "server"}, 0);
        const QByteArray byte = ContenutoDelFile(Database());
        QVERIFY(Esegui(*db, {"--verso", "file"}, 1).contains("esiste già e non è stato cambiato"));

        // Un guasto alla lettura dello storico, dopo soggetti e beneficiari già scritti.
        std::unique_ptr<Connessione> s = Server();
        // Le due righe passano nel conteggio, la terza lettura si ferma.
        s->Esegui("CREATE FUNCTION guasto() RETURNS boolean AS $$ DECLARE n integer := "
                  "COALESCE(NULLIF(current_setting('velta.passi', true), ''), '0')::integer + 1; "
                  "BEGIN PERFORM set_config('velta.passi', n::text, false); IF n > 2 THEN RAISE "
                  "EXCEPTION 'guasto di prova'; END IF; RETURN true; END $$ LANGUAGE plpgsql");
        s->Esegui("ALTER TABLE DSTO RENAME TO DSTO_VERA");
        s->Esegui("CREATE VIEW DSTO AS SELECT * FROM DSTO_VERA WHERE guasto()");
        QVERIFY(Esegui(*db, {"--verso", "file", "--sostituisci"}, 1).contains("guasto di prova"));
        QCOMPARE(ContenutoDelFile(Database()), byte);
        QCOMPARE(FileNellaCartella(*db), QStringList{"VELTA.sqlite"});
        s->Esegui("DROP FUNCTION guasto() CASCADE");
        s->Esegui("ALTER TABLE DSTO_VERA RENAME TO DSTO");

        // Un importo che SQLite non terrebbe (NaN diventerebbe Null): il controllo lo trova.
        s->Esegui("UPDATE DANA SET DCIMPO='NaN' WHERE APROG=2");
        QVERIFY(Esegui(*db, {"--verso", "file", "--sostituisci"}, 1)
                    .contains("le tabelle DANA non hanno le stesse righe dell'originale"));
        QCOMPARE(ContenutoDelFile(Database()), byte);
        QCOMPARE(FileNellaCartella(*db), QStringList{"VELTA.sqlite"});

        s->Esegui("UPDATE DANA SET DCIMPO=-1 WHERE APROG=2");
        Esegui(*db, {"--verso", "file", "--sostituisci"}, 0);
        QCOMPARE(FileNellaCartella(*db), QStringList{"VELTA.sqlite"});
        std::unique_ptr<Connessione> nuovo(Connessione::ApriSqlite(Database()));
        QCOMPARE(nuovo->Apri("SELECT DCIMPO FROM DANA WHERE APROG=2").Campo(0).toDouble(), -1.0);
    }

    void opzioniSbagliate_data() {
        QTest::addColumn<QStringList>("argomenti");
        QTest::addColumn<QString>("messaggio");
        QTest::newRow("senza verso") << QStringList{} << "Manca l'opzione --verso";
        QTest::newRow("verso sconosciuto")
            << QStringList{"--verso", "nuvola"} << "--verso vuole server oppure file, non nuvola";
        QTest::newRow("attiva verso il file") << QStringList{"--verso", "file", "--attiva"}
                                              << "--attiva vale solo con --verso server";
    }
    void opzioniSbagliate() {
        QFETCH(QStringList, argomenti);
        QFETCH(QString, messaggio);
        QVERIFY(Esegui(*db, argomenti, 2).contains(messaggio));
        QVERIFY(ContenutoDelServer().first().endsWith(" assente"));
    }
};

QTEST_GUILESS_MAIN(TestTrasferisci)
#include "tst_trasferisci.moc"
