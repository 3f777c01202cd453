#pragma once

#include "dati/connessione.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QThread;

// Una procedura lunga eseguita su un filo suo, con una connessione sua aperta come quella
// della finestra. Riferisce l'avanzamento per segnale (che arriva sul filo della finestra) e
// si può annullare finché la procedura non passa il suo punto di conferma (PuntoDiConferma):
// l'annullamento esce dalla richiamata di avanzamento come un errore, e la procedura annulla
// la transazione e toglie i provvisori. Da lì in poi il lavoro arriva in fondo.
class Lavoro : public QObject {
    Q_OBJECT
public:
    enum class Esito { InCorso, Riuscito, Annullato, Errore };
    // Riceve il lavoro (per Avanza) e la sua connessione (nulla se non l'ha chiesta).
    using Procedura = std::function<void(Lavoro& lavoro, Connessione* connessione)>;

    explicit Lavoro(QObject* padre = nullptr);
    // Un lavoro ancora in corso si annulla e si aspetta.
    ~Lavoro() override;

    // Avvia la procedura; con modello il filo apre una connessione uguale e la chiude alla
    // fine. Un lavoro per volta: falso se ce n'è già uno in corso.
    bool Avvia(Procedura procedura,
               const std::optional<ParametriConnessione>& modello = std::nullopt);

    // Dalle richiamate di avanzamento della procedura, sul filo del lavoro: riferisce quanto
    // è fatto e, se l'annullamento è stato chiesto, esce con LavoroAnnullato.
    void Avanza(qint64 fatti, qint64 totale, const QString& testo = QString());

    // Da qualunque filo. Falso se il lavoro ha già passato la conferma.
    bool Annulla();

    bool InCorso() const { return esito == Esito::InCorso && filo != nullptr; }
    Esito Risultato() const { return esito; }
    // Il messaggio dell'errore, già in italiano, come l'ha dato la procedura.
    const QString& Errore() const { return errore; }

signals:
    // Al più una volta per millesimo fatto o per decimo di secondo.
    void avanzamento(qint64 fatti, qint64 totale, const QString& testo);
    // La procedura ha passato il punto di conferma: non si annulla più.
    void confermaPassata();
    // Il filo è finito; Risultato ed Errore dicono come.
    void finito();

private:
    void Esegui(const Procedura& procedura, const std::optional<ParametriConnessione>& modello);
    void PassaConferma();
    void Fine();

    QThread* filo = nullptr;
    QMutex guardia; // annullamento e conferma, decisi uno per volta
    bool annullamento = false;
    bool oltreConferma = false;
    Esito esito = Esito::Riuscito;
    Esito esitoFilo = Esito::Riuscito;
    QString errore;
    QString erroreFilo;
    QElapsedTimer ultimo;
    qint64 ultimoMillesimo = -2; // nessun passo detto
};
