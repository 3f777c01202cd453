#include "avvio/cartellaprogramma.h"
#include "avvio/dichiarazioni.h"
#include "avvio/primoavvio.h"
#include "avvio/riservatezza.h"
#include "base/errore.h"
#include "interfaccia/contestofinestre.h"
#include "interfaccia/dialoghi.h"
#include "interfaccia/immagini.h"
#include "principale/fa.h"
#include "principale/faggiornamento.h"
#include "principale/finestre.h"
#include "principale/rigadicomando.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTextStream>
#include <QTranslator>

namespace {

// Un avvio non riuscito: il messaggio sullo standard error e in una finestra.
int AvvioFallito(const ContestoFinestre& contesto, const QString& messaggio) {
    QTextStream(stderr) << "VELTA: " << messaggio << "\n";
    Messaggi(contesto).Informa(nullptr, "VELTA", messaggio, Icona::Errore);
    return 1;
}

// Una cartella senza archivio (la prima volta): l'archivio si crea se l'utente vuole.
// Falso se non lo vuole.
bool ArchivioPronto(const ContestoFinestre& contesto, const CartellaProgramma& cartella) {
    if (!ArchivioMancante(cartella))
        return true;
    if (Messaggi(contesto).Chiedi(nullptr, "VELTA",
                                  "Nella cartella " + cartella.Radice() +
                                      " non c'è ancora un archivio.\n\nCreare un nuovo archivio?",
                                  Icona::Domanda, Risposta::Si) != Risposta::Si)
        return false;
    CreaArchivioMonoutente(cartella);
    return true;
}

// Il database che altri utenti possono leggere: sullo standard error e sopra la finestra
// principale, una volta per avvio.
void AvvisaDatabaseLeggibile(const ContestoFinestre& contesto, QWidget* finestra,
                             const QString& avviso) {
    if (avviso.isEmpty())
        return;
    QTextStream(stderr) << "VELTA: " << avviso << Qt::endl;
    Messaggi(contesto).Informa(finestra, "VELTA", avviso, Icona::Avviso);
}

} // namespace

int main(int argc, char* argv[]) {
    SoloPerLUtente();
    // --help e --version non aprono finestre: si rispondono prima di preparare la grafica.
    QString indicata;
    {
        QStringList argomenti;
        for (int i = 1; i < argc; ++i)
            argomenti << QString::fromLocal8Bit(argv[i]);
        QTextStream uscita(stdout), errori(stderr);
        if (const std::optional<int> stato =
                AnalizzaRigaDiComando(argomenti, indicata, uscita, errori))
            return *stato;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName("VELTA"); // il titolo dei messaggi senza titolo proprio
    QApplication::setWindowIcon(IconaProgramma());
    // La voce del menu delle applicazioni installata con il programma (e la sua icona).
    QGuiApplication::setDesktopFileName("it.velta.Velta");
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    QTranslator traduzioni;
    if (traduzioni.load(QLocale(QLocale::Italian), "qtbase", "_",
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&traduzioni);

    // Il contesto vive dentro main: la connessione si chiude prima che Qt smonti i driver.
    ContestoFinestre contesto;
    QString databaseLeggibile;
    QStringList avvisiAvvio;
    try {
        const CartellaProgramma cartella = CartellaProgramma::Trova(indicata);
        if (!ArchivioPronto(contesto, cartella))
            return 0;
        FAggiornamento aggiornamento;
        avvisiAvvio =
            Avvia(contesto, cartella, [&](int fatti, int totale, const QString& archivio) {
                aggiornamento.Avanza(fatti, totale, archivio);
            });
        databaseLeggibile = AvvisoDatabaseLeggibile(cartella);
    } catch (const ErroreVelta& e) {
        return AvvioFallito(contesto, e.messaggio());
    }
    FA finestra(contesto);
    RegistraFinestre(contesto, finestra);
    finestra.show();
    AvvisaDatabaseLeggibile(contesto, &finestra, databaseLeggibile);
    for (const QString& avviso : avvisiAvvio)
        Messaggi(contesto).Informa(&finestra, "VELTA", avviso, Icona::Avviso);
    return app.exec();
}
