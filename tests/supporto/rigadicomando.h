#pragma once

#include "avvio/riservatezza.h"
#include "cli/comandi.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

// velta-cli eseguito nel processo della prova: stato di uscita e testi stampati.
struct EsitoComando {
    int stato;
    QString uscita, errori;
};

inline EsitoComando EseguiComando(const QStringList& argomenti) {
    SoloPerLUtente(); // come il main di velta-cli
    QString uscita, errori;
    QTextStream u(&uscita), e(&errori);
    const int stato = EseguiRigaDiComando(argomenti, u, e);
    u.flush();
    e.flush();
    return {stato, uscita, errori};
}

// Lo stesso, sulla cartella del programma indicata.
inline EsitoComando EseguiComando(const QString& cartella, const QStringList& argomenti) {
    return EseguiComando(QStringList{"--cartella", cartella} + argomenti);
}
