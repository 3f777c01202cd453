#include "avvio/riservatezza.h"
#include "cli/comandi.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <memory>

int main(int argc, char* argv[]) {
    SoloPerLUtente();
    const QStringList argomenti = [&] {
        QStringList a;
        for (int i = 1; i < argc; ++i)
            a << QString::fromLocal8Bit(argv[i]);
        return a;
    }();
    // I comandi che scrivono un PDF disegnano con Qt: senza schermo, sulla piattaforma
    // fuori schermo.
    std::unique_ptr<QCoreApplication> app;
    if (ComandoCheDisegna(argomenti)) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QTextStream uscita(stdout);
    QTextStream errori(stderr);
    return EseguiRigaDiComando(app->arguments().mid(1), uscita, errori);
}
