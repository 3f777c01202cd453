#pragma once

#include <QString>

// Il primo campo sbagliato (nome del campo della finestra, o vuoto per un messaggio senza
// campo) e il suo messaggio.
struct EsitoControllo {
    bool valido = true;
    QString campo;
    QString messaggio;
};
