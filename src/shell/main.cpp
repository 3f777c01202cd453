#include "avvio/cartellaprogramma.h"
#include "avvio/dichiarazioni.h"
#include "data/contesto.h"
#include "data/errore.h"
#include "interfaccia/dialoghi.h"
#include "interfaccia/immagini.h"
#include "shell/fa.h"
#include "shell/finestre.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTextStream>
#include <QTranslator>

namespace {

// Un avvio non riuscito: il messaggio sullo standard error e in una finestra.
int AvvioFallito(const Contesto& contesto, const QString& messaggio) {
    QTextStream(stderr) << "VELTA: " << messaggio << "\n";
    Messaggi(contesto).Informa(nullptr, "VELTA", messaggio, Icona::Errore);
    return 1;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("VELTA"); // il titolo dei messaggi senza titolo proprio
    QApplication::setWindowIcon(IconaProgramma());
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    QTranslator traduzioni;
    if (traduzioni.load(QLocale(QLocale::Italian), "qtbase", "_",
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&traduzioni);

    // Il contesto vive dentro main: la connessione si chiude prima che Qt smonti i driver.
    Contesto contesto;
    try {
        Avvia(contesto, CartellaProgramma::Trova());
    } catch (const ErroreVelta& e) {
        return AvvioFallito(contesto, e.messaggio());
    }
    FA finestra(contesto);
    RegistraFinestre(contesto, finestra);
    finestra.show();
    for (const QString& avviso : contesto.programma.AvvisiAvvio)
        Messaggi(contesto).Informa(&finestra, "VELTA", avviso, Icona::Avviso);
    return app.exec();
}
