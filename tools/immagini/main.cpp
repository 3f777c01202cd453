// Scrive le immagini delle finestre del programma, disegnate fuori schermo, in una cartella.
// Uso: velta-immagini CARTELLA
#include "avvio/dichiarazioni.h"
#include "base/formati.h"
#include "beneficiari/beneficiari.h"
#include "comunicazione/creazione.h"
#include "dati/connessione.h"
#include "dati/creadatabase.h"
#include "distinta/distinta.h"
#include "fanap/fanap.h"
#include "fanap/fimporta.h"
#include "fcrea/fregistro.h"
#include "fopc/fopc.h"
#include "interfaccia/contestofinestre.h"
#include "interfaccia/dialoghi.h"
#include "interfaccia/lista.h"
#include "interfaccia/listavista.h"
#include "interfaccia/stampa.h"
#include "principale/fa.h"
#include "principale/finestre.h"
#include "principale/fver.h"
#include "scelte/aperture.h"
#include "scelte/fcale.h"
#include "scelte/ftab.h"
#include "soggetti/soggetti.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTextStream>
#include <memory>

namespace {

void Salva(QWidget* finestra, const QString& cartella, const QString& nome) {
    QApplication::processEvents();
    const QString file = cartella + "/" + nome + ".png";
    if (!finestra->grab().save(file))
        qFatal("impossibile scrivere %s", qPrintable(file));
    QTextStream(stdout) << file << "\n";
}

// Messaggi e domande delle immagini: nessuna finestra, la prima risposta.
class MessaggiMuti : public ServizioMessaggi {
public:
    Risposta Chiedi(QWidget*, const QString&, const QString&, Icona, Risposta r) override {
        return r;
    }
    Risposta ChiediSalvataggio(QWidget*, const QString&, const QString&) override {
        return Risposta::Annulla;
    }
    void Informa(QWidget*, const QString&, const QString&, Icona) override {}
};

struct Esempio {
    const char *cf, *stato, *cognome, *nome, *citta, *valuta;
    double importo;
    const char* errore;
};

void AggiungiBeneficiari(Connessione& c) {
    const Esempio esempi[] = {
        {"DE123456789", "DE", "MÜLLER", "HANS", "BERLIN", "EUR", 1500, "0"},
        {"FR98765432101", "FR", "DUPONT", "MARIE", "LYON", "EUR", 2345.5, "0"},
        {"ES12345678Z", "ES", "GARCÍA LÓPEZ", "JUAN", "MADRID", "EUR", 820, "1"},
        {"AT1234567", "AT", "HUBER", "ANNA", "WIEN", "EUR", 12000, "0"},
        {"GB123456789", "GB", "SMITH", "JOHN", "LONDON", "GBP", 5300, "0"},
    };
    int aprog = 0;
    for (const Esempio& e : esempi) {
        SchedaBeneficiario s;
        s.APROG = ++aprog;
        s.ACF = e.cf;
        s.ASTATO = s.A1STATO = s.ANASSTA = e.stato;
        s.ACOG = e.cognome;
        s.ANOME = e.nome;
        s.TIPOSOG = "1";
        s.ATP1 = "0";
        s.A1VIA = "HAUPTSTRASSE 1";
        s.A1CITTA = e.citta;
        s.DCANNO = "2008";
        s.DCMESE = "06";
        s.DCGIO = "30";
        s.DCVAL = e.valuta;
        s.DCIMPO = TestoImporto(e.importo);
        s.DCTIPO = "1";
        s.IDCREDITO = "IBAN: DE89370400440532013000";
        s.ADACO = aprog % 2 == 1;
        s.ADACOD = "Prima Comunicazione";
        SalvaBeneficiario(c, "01234567890", s, {});
        c.Esegui("UPDATE DANA SET AERR=? WHERE APROG=?", {e.errore, aprog});
    }
    // Lo storico: quanto è già stato comunicato per il 2007.
    c.Esegui("INSERT INTO DSTO SELECT * FROM DANA WHERE APROG > 2");
    c.Esegui("UPDATE DSTO SET UCANNO='2007', ADACOD='Prima Comunicazione', "
             "IDREC='01234567890-2007-00001'");
}

void PreparaCartella(const QString& cartella) {
    QDir(cartella).mkpath("DataBase");
    QFile ini(cartella + "/configurazione_VELTA.ini");
    ini.open(QIODevice::WriteOnly);
    ini.write("[opzioni]\r\nTipoDb=M\r\nPC=A\r\n");
    ini.close();
    std::unique_ptr<Connessione> c(
        Connessione::ApriSqlite(cartella + "/DataBase/VELTA.sqlite", true));
    CreaDatabase(*c);
    SchedaSoggetto banca;
    banca.codice = "01234567890";
    banca.ragioneSociale = "BANCA DI ESEMPIO S.P.A.";
    banca.indirizzo = "PIAZZA DEGLI AFFARI 3";
    banca.comune = "MILANO";
    banca.provincia = "MI";
    banca.cap = "20123";
    banca.stato = "IT";
    banca.contattoCognome = "BIANCHI";
    banca.contattoNome = "LUCA";
    banca.email = "LUCA.BIANCHI@ESEMPIO.IT";
    SalvaSoggetto(*c, SoggettoDaScheda(banca));
    SchedaSoggetto persona;
    persona.codice = "ZZZKKK75E41F205V";
    persona.pnf = false;
    persona.cognome = "VERDI";
    persona.nome = "ANNA";
    persona.dataNascita = "01/05/1975";
    persona.comuneNascita = "MILANO";
    persona.provinciaNascita = "MI";
    persona.statoNascita = "IT";
    persona.indirizzo = "VIA DANTE 7";
    persona.comune = "ROMA";
    persona.provincia = "RM";
    persona.cap = "00100";
    persona.stato = "IT";
    SalvaSoggetto(*c, SoggettoDaScheda(persona));
    AggiungiBeneficiari(*c);
}

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    if (argc < 2) {
        QTextStream(stderr) << "Uso: velta-immagini CARTELLA\n";
        return 2;
    }
    const QString uscita = QDir(argv[1]).absolutePath();
    QDir().mkpath(uscita);
    QTemporaryDir programma;
    PreparaCartella(programma.path());
    ContestoFinestre ctx;
    Avvia(ctx, CartellaProgramma(programma.path()));

    FA fa(ctx);
    fa.show();
    // Lo schermo di un portatile, tolta la barra del titolo.
    fa.setWindowState(Qt::WindowNoState);
    fa.resize(1366, 744);
    Salva(&fa, uscita, "finestra-principale");

    RegistraFinestre(ctx, fa);
    fa.Entra();
    auto* soggetti = qobject_cast<FOPC*>(fa.Figlio());
    Salva(&fa, uscita, "soggetti-pnf");
    SelezionaRiga(soggetti->findChild<ListaVista*>("LVOpe"), "ZZZKKK75E41F205V", "Codice Fiscale");
    soggetti->Selezione();
    Salva(&fa, uscita, "soggetti-pf");

    MessaggiMuti muti;
    ctx.ImpostaDialoghi(&muti, nullptr);
    SelezionaRiga(soggetti->findChild<ListaVista*>("LVOpe"), "01234567890", "Codice Fiscale");
    soggetti->Selezione();
    fa.ClicTB1(2);
    Salva(&fa, uscita, "beneficiari");
    auto* beneficiari = qobject_cast<FANAP*>(fa.Figlio());
    beneficiari->findChild<QLineEdit*>("RICNOME")->setText("mü");
    beneficiari->ApplicaFiltro();
    Salva(&fa, uscita, "beneficiari-filtro");
    fa.ClicTB1(3);
    Salva(&fa, uscita, "prossima-comunicazione");
    fa.ClicTB1(4);
    Salva(&fa, uscita, "storico");
    ctx.ImpostaDialoghi(nullptr, nullptr);

    // L'importazione con il file d'esempio della documentazione appena esaminato, indicato
    // dalla cartella del progetto perché l'immagine non dipenda da dove sta.
    QDir::setCurrent(VELTA_SORGENTI);
    FImporta importa(ctx, fa.Soggetto(), &fa);
    importa.show();
    importa.Esamina("docs/esempio-beneficiari.csv");
    importa.findChild<QCheckBox*>("Includi")->setChecked(true);
    Salva(&importa, uscita, "importa");
    importa.hide();

    FVer versione(ctx);
    versione.show();
    Salva(&versione, uscita, "versione");

    FTAB ricerca(ctx);
    const RicercaInTabella stati = PreparaRicerca("STA");
    ricerca.MostraTabella(stati.titolo);
    ricerca.ImpostaQuery(stati.query);
    ricerca.show();
    ricerca.Lista();
    Salva(&ricerca, uscita, "ricerca-tabelle");

    FCale calendario;
    calendario.show();
    Salva(&calendario, uscita, "calendario");

    // Per ultima la comunicazione, che cambia gli archivi delle immagini di prima: il
    // registro e l'anteprima di stampa della sua distinta.
    RichiestaComunicazione richiesta;
    richiesta.ocod = "01234567890";
    richiesta.anno = "2008";
    richiesta.percorso = programma.path() + "/CDR01234567890_2008.TXT";
    richiesta.fileLog = CartellaProgramma(programma.path()).Log();
    CreaComunicazione(ctx.Db(), richiesta);
    FRegistro registro(ctx, {richiesta.ocod, "BANCA DI ESEMPIO S.P.A."}, &fa);
    registro.Carica();
    registro.show();
    Salva(&registro, uscita, "registro");
    const Distinta distinta = LeggiDistinta(ctx.Db(), 1);
    const Prospetto prospetto = ProspettoDistinta(distinta);
    QPrinter stampante(QPrinter::HighResolution);
    PreparaStampante(stampante, prospetto.titolo);
    QPrintPreviewDialog anteprima(&stampante);
    QObject::connect(&anteprima, &QPrintPreviewDialog::paintRequested,
                     [&](QPrinter* p) { DisegnaProspetto(prospetto, *p); });
    anteprima.setWindowTitle("Anteprima di stampa - " + prospetto.titolo);
    anteprima.resize(1100, 800);
    anteprima.show();
    QApplication::processEvents();
    Salva(&anteprima, uscita, "distinta-anteprima");
    return 0;
}
