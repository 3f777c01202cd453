#pragma once

#include "avvio/cartellaprogramma.h"
#include "avvio/configurazione.h"
#include "avvio/dichiarazioni.h"
#include "dati/connessione.h"
#include "base/errore.h"
#include "dati/recordset.h"

#include <QString>
#include <QThread>
#include <functional>
#include <memory>
#include <thread>

// Un lavoro di un'altra postazione nello stesso momento: una connessione sua, aperta come la
// apre il programma con la configurazione della cartella, in un filo suo.
class AltraPostazione {
public:
    AltraPostazione(const CartellaProgramma& cartella, std::function<void(Connessione&)> lavoro)
        : filo([this, cartella, lavoro] {
              try {
                  std::unique_ptr<Connessione> c =
                      ApriConnessione(cartella, Configurazione::Leggi(cartella));
                  lavoro(*c);
              } catch (const ErroreVelta& e) {
                  errore = e.messaggio();
              }
          }) {}
    ~AltraPostazione() { Fine(); }
    AltraPostazione(const AltraPostazione&) = delete;
    AltraPostazione& operator=(const AltraPostazione&) = delete;

    // Aspetta che il lavoro finisca; il messaggio dell'errore, vuoto se è riuscito.
    QString Fine() {
        if (filo.joinable())
            filo.join();
        return errore;
    }

    // Vero quando un'altra connessione aspetta un blocco: sul server lo dice pg_stat_activity,
    // guardato da una connessione che non è in una transazione (dentro una transazione il
    // server mostra sempre la stessa fotografia). SQLite non lo dice: si lascia solo il
    // tempo di arrivare al blocco.
    static bool QualcunoAspetta(const CartellaProgramma& cartella) {
        const Configurazione configurazione = Configurazione::Leggi(cartella);
        if (!configurazione.ClientServer()) {
            QThread::msleep(500);
            return true;
        }
        std::unique_ptr<Connessione> c = ApriConnessione(cartella, configurazione);
        for (int volta = 0; volta < 200; ++volta) {
            if (c->Apri("SELECT COUNT(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock' "
                        "AND datname = current_database()")
                    .Campo(0)
                    .toInt() > 0)
                return true;
            QThread::msleep(50);
        }
        return false;
    }

private:
    QString errore;
    std::thread filo; // per ultimo: parte quando il resto è pronto
};
