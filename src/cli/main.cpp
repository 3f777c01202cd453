#include "cli/comandi.h"

#include <QCoreApplication>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTextStream uscita(stdout);
    QTextStream errori(stderr);
    return EseguiRigaDiComando(app.arguments().mid(1), uscita, errori);
}
