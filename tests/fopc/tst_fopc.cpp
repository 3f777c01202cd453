#include "avvio/dichiarazioni.h"
#include "dati/recordset.h"
#include "fcrea/fcrea.h"
#include "fopc/fopc.h"
#include "interfaccia/contestofinestre.h"
#include "interfaccia/listavista.h"
#include "principale/fa.h"
#include "principale/finestre.h"
#include "supporto/bancadatiprova.h"
#include "supporto/dialoghiprova.h"
#include "supporto/righeprova.h"
#include "supporto/tastiera.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

const OpzioniCreazione SenzaRiferimenti{false, false};

} // namespace

class TestFOPC : public QObject {
    Q_OBJECT
    std::unique_ptr<BancaDatiProva> db;
    std::unique_ptr<ContestoFinestre> ctx;
    std::unique_ptr<FA> fa;
    std::unique_ptr<DialoghiProva> dialoghi;

    FOPC* Finestra() const { return qobject_cast<FOPC*>(fa->Figlio()); }
    void Apri() {
        fa = std::make_unique<FA>(*ctx);
        RegistraFinestre(*ctx, *fa);
        fa->show();
        QVERIFY(QTest::qWaitForWindowActive(fa.get()));
        fa->Entra();
        QVERIFY(Finestra());
    }
    void Inserisci(const QString& ocod, const QString& ostp, const QString& odes) {
        db->c().Esegui("INSERT INTO DOPE (OCOD, OSTP, ORAG, ODES, OCOG, ONOME, OSCOM, OSsta) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, 'IT')",
                       {ocod, ostp, ostp == "1" ? odes : "", odes, ostp == "0" ? odes : "",
                        ostp == "0" ? "N" : "", "COMUNE " + ocod});
    }
    // Quello che le regole chiedono a una non persona fisica, con il codice dato.
    static void CompilaBanca(FOPC* f, const QString& codice) {
        Scrivi(f->topiva, codice);
        Scrivi(f->torag, "banca nuova");
        Scrivi(f->vOSCOM, "X");
        Scrivi(f->vOSPRO, "XX");
        Scrivi(f->vOSSTA, "IT");
    }
    int Conta(const QString& tabella) {
        return db->c().Apri("SELECT COUNT(*) FROM " + tabella).Campo(0).toInt();
    }

private slots:
    void init() {
        db = std::make_unique<BancaDatiProva>("sqlite", &SenzaRiferimenti);
        ctx = db->NuovoContesto();
        db->c().Esegui("INSERT INTO DTAB (TIPO, COD, DES) VALUES ('STA', 'IT', 'ITALIA')");
        db->c().Esegui("INSERT INTO T_COMUNI (COMUNE, PRO, CAP) VALUES ('MILANO', 'MI', '20100'), "
                       "('ROMA', 'RM', '00100')");
        db->c().Esegui("INSERT INTO T_COMUNICF (key_tab, DESCRIZION, CD_PROV) VALUES "
                       "('F205', 'MILANO', 'MI')");
        dialoghi = std::make_unique<DialoghiProva>(*ctx);
    }
    void cleanup() {
        fa.reset();
        dialoghi.reset();
        ctx.reset();
        db.reset();
    }

    void archivioVuoto() {
        Apri();
        FOPC* f = Finestra();
        QCOMPARE(f->LVOpe->Righe(), 0);
        QCOMPARE(f->LVOpe->Titolo(1), QString("Codice Fiscale"));
        QCOMPARE(f->LVOpe->Titolo(2), QString("Ragione Sociale"));
        QVERIFY(f->topiva->isEnabled());
        QVERIFY(f->topiva->hasFocus());
        QVERIFY(f->o1->isChecked());
        QVERIFY(f->FPNF->isVisible() && !f->FPF->isVisible());
        QVERIFY(fa->Soggetto().codice.isEmpty());
        QCOMPARE(fa->Figlio()->Quale(), FinestraDiArchivio::Soggetti);
        QVERIFY(!fa->AzioneTB2(Tasto::Crea)->isEnabled());
    }

    void nuovoSoggettoNonPersonaFisica() {
        Inserisci("ZZZ", "1", "ZETA SPA");
        Apri();
        FOPC* f = Finestra();
        fa->AzioneTB2(Tasto::Aggiungi)->trigger();
        Scrivi(f->topiva, "01234567897");
        Scrivi(f->torag, "  banca di prova");
        Scrivi(f->vOSCOM, "roma");
        f->vOSIND->setFocus();
        QCOMPARE(f->vOSCAP->text(), QString("00100"));
        QTest::mouseClick(f->Cmd_Conferma, Qt::LeftButton);
        QVERIFY(dialoghi->mostrati.isEmpty());

        RecordSet r = db->c().Apri("SELECT * FROM DOPE WHERE OCOD = '01234567897'");
        QCOMPARE(r.Conteggio(), 1);
        QCOMPARE(r.Campo("OSTP").toString(), QString("1"));
        QCOMPARE(r.Campo("ORAG").toString(), QString("BANCA DI PROVA"));
        QCOMPARE(r.Campo("ODES").toString(), QString("BANCA DI PROVA"));
        QCOMPARE(r.Campo("OCOG").toString(), QString(""));
        QVERIFY(r.Campo("ONDT").isNull());
        QCOMPARE(r.Campo("OSsta").toString(), QString("IT"));
        QCOMPARE(f->LVOpe->Righe(), 2);
        const int riga = f->LVOpe->RigaSelezionata();
        QCOMPARE(f->LVOpe->Testo(riga, 1), QString("01234567897"));
        QCOMPARE(riga, 0); // in ordine di ODES
        QCOMPARE(fa->Soggetto().codice, QString("01234567897"));
        QCOMPARE(fa->Soggetto().nome, QString("BANCA DI PROVA"));
        QVERIFY(!f->topiva->isEnabled());
    }

    void nuovaPersonaFisicaConInvio() {
        Apri();
        FOPC* f = Finestra();
        QTest::mouseClick(f->o2, Qt::LeftButton);
        QVERIFY(f->FPF->isVisible() && !f->FPNF->isVisible());
        Scrivi(f->topiva, "drsmra65t71h501n");
        Scrivi(f->vOCOG, "  de rossi");
        Scrivi(f->vONOME, "maria");
        Scrivi(f->vONDT, "311265");
        Scrivi(f->vONCOM, "ROMA");
        QCOMPARE(f->vONDT->text(), QString("31/12/1965"));
        Scrivi(f->vONPRO, "rm");
        Scrivi(f->vONSTA, "it");
        Scrivi(f->vOSIND, "via roma 1  ");
        Scrivi(f->vTEMAIL, "maria@esempio.it");
        QTest::keyClick(f->vTEMAIL, Qt::Key_Return);
        QVERIFY2(dialoghi->mostrati.isEmpty(),
                 qPrintable(dialoghi->mostrati.value(0).testo.trimmed()));

        RecordSet r = db->c().Apri("SELECT * FROM DOPE");
        QCOMPARE(r.Conteggio(), 1);
        QCOMPARE(r.Campo("OCOD").toString(), QString("DRSMRA65T71H501N"));
        QCOMPARE(r.Campo("OSTP").toString(), QString("0"));
        QCOMPARE(r.Campo("ODES").toString(), QString("DE ROSSI MARIA"));
        QCOMPARE(r.Campo("OCOG").toString(), QString("DE ROSSI"));
        QCOMPARE(r.Campo("ONDT"), QVariant(QDate(1965, 12, 31)));
        QCOMPARE(r.Campo("ONSTA").toString(), QString("IT"));
        QCOMPARE(r.Campo("OSIND").toString(), QString("VIA ROMA 1  "));
        QCOMPARE(r.Campo("TEMAIL").toString(), QString("MARIA@ESEMPIO.IT"));
        QCOMPARE(r.Campo("ORAG").toString(), QString(""));
        QCOMPARE(fa->Soggetto().nome, QString("DE ROSSI MARIA"));
        QVERIFY(f->topiva->isEnabled());
    }

    void unMessaggioPerTentativo() {
        Apri();
        FOPC* f = Finestra();
        Scrivi(f->topiva, "01234567897");
        QTest::mouseClick(f->Cmd_Conferma, Qt::LeftButton);
        QCOMPARE(dialoghi->mostrati.size(), 1);
        QCOMPARE(dialoghi->mostrati[0].titolo, QString("Errore"));
        QCOMPARE(dialoghi->mostrati[0].testo.trimmed(),
                 QString("Ragione Sociale Intermediario - campo non valido."));
        QVERIFY(f->torag->hasFocus());
        Scrivi(f->torag, "BANCA");
        QTest::mouseClick(f->Cmd_Conferma, Qt::LeftButton);
        QCOMPARE(dialoghi->mostrati.size(), 2);
        QCOMPARE(dialoghi->mostrati[1].testo.trimmed(),
                 QString("Indicare il comune della sede legale"));
        QVERIFY(f->vOSCOM->hasFocus());
        QCOMPARE(Conta("DOPE"), 0);
        // Senza indirizzo né CAP il soggetto passa.
        Scrivi(f->vOSCOM, "X");
        Scrivi(f->vOSPRO, "XX");
        Scrivi(f->vOSSTA, "IT");
        QTest::mouseClick(f->Cmd_Conferma, Qt::LeftButton);
        QCOMPARE(dialoghi->mostrati.size(), 2);
        QCOMPARE(Conta("DOPE"), 1);
    }

    // "Aggiungi" non sovrascrive: con il codice di un soggetto che c'è già il messaggio va
    // sul codice e nulla è scritto. Un codice non valido non fa domande prima del rifiuto.
    void aggiungiConIlCodiceDiUnAltro_data() {
        QTest::addColumn<QString>("codice");
        QTest::newRow("partita IVA") << "01234567897";
        QTest::newRow("codice non valido") << "0123456789";
    }
    void aggiungiConIlCodiceDiUnAltro() {
        QFETCH(QString, codice);
        Inserisci(codice, "1", "ZETA SPA");
        Apri();
        FOPC* f = Finestra();
        fa->AzioneTB2(Tasto::Aggiungi)->trigger();
        CompilaBanca(f, codice);
        QTest::mouseClick(f->Cmd_Conferma, Qt::LeftButton);
        QCOMPARE(dialoghi->mostrati.size(), 1);
        QCOMPARE(dialoghi->mostrati[0].titolo, QString("Errore"));
        QCOMPARE(dialoghi->mostrati[0].testo.trimmed(),
                 "Esiste già un soggetto obbligato con codice fiscale " + codice +
                     " (ZETA SPA): sceglierlo nell'elenco per modificarlo");
        QVERIFY(f->topiva->hasFocus());
        QCOMPARE(Conta("DOPE"), 1);
        QCOMPARE(db->c().Apri("SELECT ODES FROM DOPE").Campo(0).toString(), QString("ZETA SPA"));
        QCOMPARE(f->torag->text(), QString("BANCA NUOVA"));
    }

    // La persona fisica mostrata si salva con il suo codice; con il codice di un altro
    // soggetto no.
    void personaFisicaConIlCodiceDiUnAltro() {
        Inserisci("01234567897", "1", "ZETA SPA");
        Inserisci("BNCLCU80A01F205T", "0", "BIANCHI");
        Apri();
        FOPC* f = Finestra();
        QCOMPARE(f->topiva->text(), QString("BNCLCU80A01F205T"));
        QVERIFY(f->topiva->isEnabled());
        Scrivi(f->vONDT, "01/01/1980");
        Scrivi(f->vONCOM, "MILANO");
        Scrivi(f->vONPRO, "MI");
        Scrivi(f->vONSTA, "IT");
        Scrivi(f->topiva, "01234567897");
        QTest::mouseClick(f->Cmd_Conferma, Qt::LeftButton);
        QCOMPARE(dialoghi->mostrati.size(), 1);
        QVERIFY(dialoghi->mostrati[0].testo.contains("01234567897 (ZETA SPA)"));
        QVERIFY(f->topiva->hasFocus());
        QCOMPARE(Conta("DOPE"), 2);
        QVERIFY(db->c().Apri("SELECT ONCOM FROM DOPE WHERE OSTP = '0'").Campo(0).isNull());

        Scrivi(f->topiva, "BNCLCU80A01F205T");
        QTest::mouseClick(f->Cmd_Conferma, Qt::LeftButton);
        QCOMPARE(dialoghi->mostrati.size(), 1);
        QCOMPARE(Conta("DOPE"), 2);
        QCOMPARE(db->c().Apri("SELECT ONCOM FROM DOPE WHERE OSTP = '0'").Campo(0).toString(),
                 QString("MILANO"));
    }

    // Un codice che non è un codice fiscale né una partita IVA: dopo le regole della
    // finestra, la domanda; "No" lascia tutto com'è, "Sì" salva.
    void codiceNonValido() {
        Apri();
        FOPC* f = Finestra();
        Scrivi(f->topiva, "0123456789");
        QTest::mouseClick(f->Cmd_Conferma, Qt::LeftButton);
        QCOMPARE(dialoghi->mostrati.size(), 1);
        QVERIFY(!dialoghi->mostrati[0].domanda);

        CompilaBanca(f, "0123456789");
        dialoghi->Rispondi(Risposta::No);
        QTest::mouseClick(f->Cmd_Conferma, Qt::LeftButton);
        QCOMPARE(dialoghi->mostrati.size(), 2);
        const DialoghiProva::Mostrato domanda = dialoghi->mostrati[1];
        QVERIFY(domanda.domanda);
        QCOMPARE(domanda.testo,
                 QString("Il codice fiscale 0123456789 non risulta valido. Salvare comunque?"));
        QCOMPARE(domanda.predefinita, Risposta::No);
        QCOMPARE(Conta("DOPE"), 0);
        QVERIFY(f->topiva->hasFocus());
        QCOMPARE(f->topiva->text(), QString("0123456789"));
        QCOMPARE(f->torag->text(), QString("BANCA NUOVA"));

        dialoghi->Rispondi(Risposta::Si);
        QTest::mouseClick(f->Cmd_Conferma, Qt::LeftButton);
        QCOMPARE(dialoghi->mostrati.size(), 3);
        QCOMPARE(Conta("DOPE"), 1);
        QCOMPARE(fa->Soggetto().codice, QString("0123456789"));
        // Il soggetto salvato con il suo codice: nessuna domanda.
        Scrivi(f->torag, "BANCA CAMBIATA");
        QTest::mouseClick(f->Cmd_Conferma, Qt::LeftButton);
        QCOMPARE(dialoghi->mostrati.size(), 3);
        QCOMPARE(db->c().Apri("SELECT ODES FROM DOPE").Campo(0).toString(),
                 QString("BANCA CAMBIATA"));
    }

    // Nato all'estero: il comune di nascita scritto non si completa con un comune italiano
    // e all'uscita non cambia la provincia; lo stato resta quello del codice o dell'utente.
    void comuneDiNascitaAllEstero_data() {
        QTest::addColumn<bool>("dalCodice");
        QTest::addColumn<QString>("provincia");
        QTest::newRow("stato dal codice fiscale") << true << "";
        QTest::newRow("stato scritto") << false << "EE";
    }
    void comuneDiNascitaAllEstero() {
        QFETCH(bool, dalCodice);
        QFETCH(QString, provincia);
        db->c().Esegui("INSERT INTO T_COMUNI (COMUNE, PRO, CAP) VALUES ('PARABIAGO', 'MI', "
                       "'20015')");
        db->c().Esegui("INSERT INTO T_STATICF (key_tab, CD_STATO) VALUES ('Z110', 'FR')");
        Apri();
        FOPC* f = Finestra();
        QTest::mouseClick(f->o2, Qt::LeftButton);
        Scrivi(f->topiva, "DPNJNN70A01Z110Z");
        if (dalCodice) {
            QTest::mouseClick(f->Rs3, Qt::LeftButton);
        } else {
            Scrivi(f->vONPRO, provincia);
            Scrivi(f->vONSTA, "FR");
        }
        QCOMPARE(f->vONSTA->text(), QString("FR"));
        f->vONCOM->setFocus();
        QTest::keyClicks(f->vONCOM, "PARIGI");
        QCOMPARE(f->vONCOM->text(), QString("PARIGI"));
        QCOMPARE(f->vONPRO->text(), provincia);
        QCOMPARE(f->vONSTA->text(), QString("FR"));
        Scrivi(f->vONCOM, "milano");
        QTest::keyClick(f->vONCOM, Qt::Key_Tab);
        QCOMPARE(f->vONCOM->text(), QString("MILANO"));
        QCOMPARE(f->vONPRO->text(), provincia);
        QCOMPARE(f->vONSTA->text(), QString("FR"));
        QVERIFY(dialoghi->mostrati.isEmpty());
    }

    void dataCheNonEUnaData() {
        Apri();
        FOPC* f = Finestra();
        QTest::mouseClick(f->o2, Qt::LeftButton);
        f->topiva->setText("X");
        f->vOCOG->setText("A");
        f->vONOME->setText("B");
        f->vONCOM->setText("C");
        f->vONPRO->setText("D");
        f->vONSTA->setText("IT");
        f->vONDT->setText("31/02/1965");
        f->Aggiorna();
        QVERIFY(!f->DatiValidi);
        QCOMPARE(dialoghi->mostrati.last().testo.trimmed(), QString("Data non valida"));
        QCOMPARE(Conta("DOPE"), 0);
    }

    void codiceDisabilitatoDallaNonPersonaFisica() {
        Inserisci("PNF1", "1", "A BANCA");
        Inserisci("PF1", "0", "B PERSONA");
        Apri();
        FOPC* f = Finestra();
        QCOMPARE(f->topiva->text(), QString("PNF1"));
        QVERIFY(!f->topiva->isEnabled());
        QTest::keyClick(f->LVOpe, Qt::Key_Down);
        QCOMPARE(f->topiva->text(), QString("PF1"));
        QVERIFY(f->o2->isChecked());
        QVERIFY(!f->topiva->isEnabled());
        QCOMPARE(f->vOCOG->text(), QString("B PERSONA"));
        QVERIFY(f->vONDT->text().isEmpty());
    }

    void personaFisicaPrimaLasciaIlCodiceAbilitato() {
        Inserisci("PF1", "0", "A PERSONA");
        Apri();
        QVERIFY(Finestra()->topiva->isEnabled());
        QCOMPARE(fa->Soggetto().nome, QString("A PERSONA N"));
    }

    void frecceEPaginaGiu() {
        for (const QString& c : {QString("A1"), QString("B2"), QString("C3")})
            Inserisci(c, "1", c);
        Apri();
        FOPC* f = Finestra();
        QTest::keyClick(f->LVOpe, Qt::Key_Down);
        QCOMPARE(f->topiva->text(), QString("B2"));
        QCOMPARE(fa->Soggetto().codice, QString("B2"));
        QTest::keyClick(f->LVOpe, Qt::Key_PageDown);
        QCOMPARE(f->LVOpe->RigaSelezionata(), 2);
        QCOMPARE(f->topiva->text(), QString("B2"));
        QTest::keyClick(f->LVOpe, Qt::Key_Up);
        QCOMPARE(f->topiva->text(), QString("B2"));
    }

    void datiDalCodiceFiscale() {
        Apri();
        FOPC* f = Finestra();
        f->topiva->setText("zzzkkk75e41f205v");
        QTest::mouseClick(f->Rs3, Qt::LeftButton);
        QVERIFY(f->vONDT->text().isEmpty());
        QTest::mouseClick(f->o2, Qt::LeftButton);
        QTest::mouseClick(f->Rs3, Qt::LeftButton);
        QCOMPARE(f->topiva->text(), QString("ZZZKKK75E41F205V"));
        QCOMPARE(f->vONDT->text(), QString("01/05/1975"));
        QCOMPARE(f->vONCOM->text(), QString("MILANO"));
        QCOMPARE(f->vONPRO->text(), QString("MI"));
        QCOMPARE(f->vONSTA->text(), QString("IT"));

        // Nato all'estero: lo stato dal codice catastale, nessun comune italiano.
        db->c().Esegui("INSERT INTO T_STATICF (key_tab, CD_STATO) VALUES ('Z114', 'GB')");
        db->c().Esegui("INSERT INTO DTAB (TIPO, COD, DES) VALUES ('STA', 'GB', 'REGNO UNITO')");
        f->topiva->setText("prtlcu33e10z114w");
        QTest::mouseClick(f->Rs3, Qt::LeftButton);
        QCOMPARE(f->vONDT->text(), QString("10/05/1933"));
        QCOMPARE(f->vONCOM->text(), QString());
        QCOMPARE(f->vONPRO->text(), QString());
        QCOMPARE(f->vONSTA->text(), QString("GB"));
        QCOMPARE(f->vONSTA->toolTip(), QString("REGNO UNITO"));
        // Uno stato estero che la tabella non conosce: lo stato resta da indicare.
        f->topiva->setText("XXXYYY80A31Z999D");
        QTest::mouseClick(f->Rs3, Qt::LeftButton);
        QCOMPARE(f->vONSTA->text(), QString());
        QVERIFY(dialoghi->mostrati.isEmpty());
    }

    void eliminazione() {
        Inserisci("A1", "1", "A1");
        Inserisci("B2", "1", "B2");
        db->c().Esegui("INSERT INTO DANA (OCOD, APROG) VALUES ('A1', 1)");
        db->c().Esegui("INSERT INTO DSTO (OCOD, APROG) VALUES ('A1', 1)");
        Apri();
        FOPC* f = Finestra();
        dialoghi->Rispondi(Risposta::No);
        fa->AzioneTB2(Tasto::Elimina)->trigger();
        dialoghi->Rispondi(Risposta::Si);
        dialoghi->Rispondi(Risposta::No);
        fa->AzioneTB2(Tasto::Elimina)->trigger();
        QCOMPARE(Conta("DOPE") + Conta("DANA") + Conta("DSTO"), 4);
        QCOMPARE(dialoghi->mostrati.size(), 3);
        QCOMPARE(dialoghi->mostrati[0].titolo, QString("Richiesta conferma"));
        QCOMPARE(dialoghi->mostrati[0].icona, Icona::Informazione);
        QCOMPARE(dialoghi->mostrati[0].predefinita, Risposta::No);
        QVERIFY(dialoghi->mostrati[2].testo.startsWith("Con questa Eliminazione"));

        dialoghi->Rispondi(Risposta::Si);
        dialoghi->Rispondi(Risposta::Si);
        fa->AzioneTB2(Tasto::Elimina)->trigger();
        QCOMPARE(Conta("DOPE"), 1);
        QCOMPARE(Conta("DANA") + Conta("DSTO"), 0);
        QCOMPARE(fa->Soggetto().codice, QString("B2"));
        QCOMPARE(f->LVOpe->Righe(), 1);

        dialoghi->Rispondi(Risposta::Si);
        dialoghi->Rispondi(Risposta::Si);
        fa->AzioneTB2(Tasto::Elimina)->trigger();
        QCOMPARE(f->LVOpe->Righe(), 0);
        QVERIFY(fa->Soggetto().codice.isEmpty());
        QVERIFY(f->topiva->isEnabled() && f->topiva->text().isEmpty());
    }

    // Dopo "Aggiungi" e un salvataggio rifiutato il dettaglio non mostra il soggetto di
    // prima: "Elimina" non deve cancellarlo.
    void eliminaNonCancellaIlSoggettoNonMostrato() {
        Inserisci("A1", "1", "A1");
        db->c().Esegui("INSERT INTO DANA (OCOD, APROG) VALUES ('A1', 1)");
        Apri();
        FOPC* f = Finestra();
        QCOMPARE(fa->Soggetto().codice, QString("A1"));
        fa->AzioneTB2(Tasto::Aggiungi)->trigger();
        QTest::mouseClick(f->Cmd_Conferma, Qt::LeftButton);
        QCOMPARE(dialoghi->mostrati.size(), 1);
        QVERIFY(fa->AzioneTB2(Tasto::Elimina)->isEnabled());
        dialoghi->Rispondi(Risposta::Si);
        dialoghi->Rispondi(Risposta::Si);
        fa->AzioneTB2(Tasto::Elimina)->trigger();
        QCOMPARE(Conta("DOPE"), 1);
        QCOMPARE(Conta("DANA"), 1);
        QCOMPARE(dialoghi->mostrati.size(), 2);
        QVERIFY2(dialoghi->mostrati.last().testo.contains("Nessun soggetto obbligato"),
                 qPrintable(dialoghi->mostrati.last().testo));
    }

    void comunicazioneDalSoggettoCorrente() {
        Inserisci("A1", "1", "A1");
        InserisciBeneficiario(db->c(), "A1", 1);
        // Lo stato di nascita del beneficiario di prova deve essere nella tabella.
        db->c().Esegui("INSERT INTO DTAB (TIPO, COD, DES) VALUES ('STA', 'DE', 'GERMANIA')");
        Apri();
        QTemporaryDir uscita;
        dialoghi->DaiFile(uscita.path() + "/c.TXT");
        QuandoSiApre([](QWidget* finestra) {
            auto* crea = qobject_cast<FCrea*>(finestra);
            QVERIFY(crea);
            QCOMPARE(crea->vPIVA->text(), QString("A1"));
            QTest::mouseClick(crea->Cmd_Crea, Qt::LeftButton);
        });
        fa->ImpostaTB2(StatoBarra::Libera);
        fa->AzioneTB2(Tasto::Crea)->trigger();
        QVERIFY(QFile::exists(uscita.path() + "/c.TXT"));
        // Dopo la creazione si torna all'elenco dei soggetti, aperto di nuovo.
        QTRY_VERIFY(Finestra());
        QCOMPARE(fa->Soggetto().codice, QString("A1"));
        QCOMPARE(db->c().Apri("SELECT ADACO FROM DANA").Campo(0).toString(), QString("0"));
    }

    void doppioClicApreIBeneficiari() {
        Inserisci("A1", "1", "A1");
        Apri();
        FOPC* f = Finestra();
        const QRect primo = f->LVOpe->visualRect(f->LVOpe->model()->index(0, 1));
        // Finché la finestra dei beneficiari non c'è, il doppio clic lascia i soggetti.
        QTest::mouseDClick(f->LVOpe->viewport(), Qt::LeftButton, {}, primo.center());
        QCOMPARE(fa->Figlio(), f);
        struct Beneficiari : FinestraArchivio {
            using FinestraArchivio::FinestraArchivio;
            FinestraDiArchivio Quale() const override { return FinestraDiArchivio::Beneficiari; }
            void Carica() override {}
        };
        fa->RegistraFinestra(FinestraDiArchivio::Beneficiari,
                             [this] { return new Beneficiari(*ctx); });
        const QRect riga = f->LVOpe->visualRect(f->LVOpe->model()->index(0, 1));
        QTest::mouseClick(f->LVOpe->viewport(), Qt::LeftButton, {}, riga.center());
        QTest::mouseDClick(f->LVOpe->viewport(), Qt::LeftButton, {}, riga.center());
        QCOMPARE(fa->ArchivioCorrente(), Archivio::Beneficiari);
        QCOMPARE(fa->Soggetto().codice, QString("A1"));
        QCOMPARE(fa->Figlio()->Quale(), FinestraDiArchivio::Beneficiari);
        QTRY_COMPARE(fa->area()->subWindowList().size(), 1);
    }

    // Invio sul soggetto scelto apre i suoi beneficiari, come il doppio clic.
    void invioSulSoggettoApreIBeneficiari() {
        Inserisci("A1", "1", "A1");
        Apri();
        FOPC* f = Finestra();
        f->LVOpe->setFocus();
        QTest::keyClick(f->LVOpe, Qt::Key_Return);
        QCOMPARE(fa->ArchivioCorrente(), Archivio::Beneficiari);
        QCOMPARE(fa->Figlio()->Quale(), FinestraDiArchivio::Beneficiari);
    }

    // Una data sbagliata dà un solo messaggio: il messaggio che prende il fuoco non è
    // un'uscita dal campo.
    void unSoloMessaggioPerUnaDataSbagliata() {
        Apri();
        FOPC* f = Finestra();
        QTest::mouseClick(f->o2, Qt::LeftButton);
        // Il messaggio vero prende il fuoco: il campo lo perde per l'attivazione di
        // un'altra finestra, come fa il sistema a finestre.
        dialoghi->durante = [this, f](const DialoghiProva::Mostrato&) {
            if (dialoghi->mostrati.size() > 1)
                return;
            QFocusEvent uscita(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
            QApplication::sendEvent(f->vONDT, &uscita);
        };
        Scrivi(f->vONDT, "31/02/1965");
        QTest::keyClick(f->vONDT, Qt::Key_Tab);
        QCOMPARE(dialoghi->mostrati.size(), 1);
        QCOMPARE(dialoghi->mostrati[0].testo.trimmed(), QString("Data non valida"));
        QVERIFY(f->vONDT->hasFocus());
    }

    // Invio su un pulsante del dettaglio lo preme, e non salva il soggetto.
    void invioSuUnPulsante_data() {
        QTest::addColumn<QString>("pulsante");
        QTest::addColumn<QString>("dialogo");
        QTest::newRow("Calendario") << "rdata"
                                    << "FCale";
        QTest::newRow("Ricerca dello stato") << "rSTATO"
                                             << "FTAB";
        QTest::newRow("Ricerca del codice fiscale") << "Rs3"
                                                    << "";
    }
    void invioSuUnPulsante() {
        QFETCH(QString, pulsante);
        QFETCH(QString, dialogo);
        Apri();
        FOPC* f = Finestra();
        QTest::mouseClick(f->o2, Qt::LeftButton);
        f->topiva->setText("ZZZKKK75E41F205V");
        f->torag->setText("BANCA");
        QString aperto;
        if (!dialogo.isEmpty())
            QuandoSiApre([&aperto](QWidget* finestra) {
                aperto = finestra->objectName();
                QTest::keyClick(finestra, Qt::Key_Escape);
            });
        auto* bersaglio = f->findChild<QPushButton*>(pulsante);
        bersaglio->setFocus();
        QTest::keyClick(bersaglio, Qt::Key_Return);
        QCOMPARE(aperto, dialogo);
        if (dialogo.isEmpty())
            QCOMPARE(f->vONDT->text(), QString("01/05/1975"));
        QCOMPARE(Conta("DOPE"), 0);
        QVERIFY(dialoghi->mostrati.isEmpty());
    }
};

QTEST_MAIN(TestFOPC)
#include "tst_fopc.moc"
