#include "common/cartellaprogramma.h"
#include "communication/fcrea.h"
#include "data/errore.h"
#include "entities/fopc.h"
#include "shell/dichiarazioni.h"
#include "shell/fa.h"
#include "shell/finestre.h"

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
    RegistraFinestre(finestra);
    finestra.show();
    const int esito = app.exec();
    Termina();
    return esito;
}
