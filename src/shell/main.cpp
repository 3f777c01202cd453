#include "common/cartellaprogramma.h"
#include "communication/fcrea.h"
#include "data/errore.h"
#include "entities/fopc.h"
#include "shell/dichiarazioni.h"
#include "shell/fa.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTextStream>
#include <QTranslator>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    QTranslator traduzioni;
    if (traduzioni.load(QLocale(QLocale::Italian), "qtbase", "_",
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&traduzioni);

    try {
        Avvia(CartellaProgramma());
    } catch (const ErroreVelta& e) {
        QTextStream(stderr) << "VELTA: " << e.messaggio() << "\n";
        QMessageBox::critical(nullptr, "VELTA", e.messaggio());
        return 1;
    }
    FA finestra;
    finestra.RegistraFinestra("FOPC", [] { return new FOPC; });
    finestra.RegistraDialogo("FCrea", [&finestra](QWidget* padre) {
        FCrea crea(Globali().cartella, Globali().configurazione.debug == "1", padre);
        // Dopo la creazione si torna all'elenco dei soggetti, riletto dal database.
        if (crea.exec() == QDialog::Accepted)
            finestra.ClicTB1(1);
    });
    finestra.show();
    const int esito = app.exec();
    Termina();
    return esito;
}
