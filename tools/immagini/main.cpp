// Scrive le immagini delle finestre del programma, disegnate fuori schermo, in una cartella.
// Uso: velta-immagini CARTELLA
#include "avvio/dichiarazioni.h"
#include "data/connessione.h"
#include "data/contesto.h"
#include "data/creadatabase.h"
#include "entities/fopc.h"
#include "entities/soggetti.h"
#include "interfaccia/lista.h"
#include "interfaccia/listavista.h"
#include "pickers/aperture.h"
#include "pickers/fcale.h"
#include "pickers/ftab.h"
#include "shell/fa.h"
#include "shell/finestre.h"
#include "shell/fver.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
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
    Contesto ctx;
    Avvia(ctx, CartellaProgramma(programma.path()));

    FA fa(ctx);
    fa.show();
    Salva(&fa, uscita, "finestra-principale");

    RegistraFinestre(ctx, fa);
    fa.Entra();
    auto* soggetti = qobject_cast<FOPC*>(fa.Figlio());
    Salva(&fa, uscita, "soggetti-pnf");
    SelezionaRiga(soggetti->LVOpe, "ZZZKKK75E41F205V", "Codice Fiscale");
    soggetti->Selezione();
    Salva(&fa, uscita, "soggetti-pf");

    FVer versione(ctx);
    versione.show();
    Salva(&versione, uscita, "versione");

    FTAB ricerca(ctx);
    ricerca.vtabella->setText(PreparaRicerca(ctx, "STA"));
    ricerca.show();
    ricerca.Lista();
    Salva(&ricerca, uscita, "ricerca-tabelle");

    FCale calendario;
    calendario.show();
    Salva(&calendario, uscita, "calendario");
    return 0;
}
