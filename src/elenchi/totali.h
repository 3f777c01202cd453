#pragma once

#include <QMap>
#include <QString>

class Connessione;
class ModelloLista;

// "1 riga", "1.234 righe": quante righe mostra una lista.
QString TestoRighe(int righe);

// Gli importi per valuta delle righe della prossima comunicazione del soggetto che l'elenco
// mostra (con un filtro, solo quelle), sommati in centesimi come li porta il file. Le righe
// che nel frattempo sono uscite dalla prossima comunicazione non contano.
QMap<QString, long double> ImportiProssima(Connessione& c, const QString& ocod,
                                           const ModelloLista& modello);
