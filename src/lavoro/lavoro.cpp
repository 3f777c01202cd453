/*
 * Runs a procedure on a worker QThread and collects how it ended. Esegui runs on that thread and
 * turns the procedure's exceptions into esitoFilo and erroreFilo. Fine copies them into esito and
 * errore once QThread::finished reaches the object's own thread. Avanza limits how often progress
 * is signalled, and it is where a requested cancellation surfaces as LavoroAnnullato. The mutex
 * guardia makes Annulla and PassaConferma decide one after the other, so once the confirmation
 * point is passed no cancellation is accepted.
 */
#include "lavoro/lavoro.h"

#include "base/errore.h"
#include "base/puntoconferma.h"

#include <QMutexLocker>
#include <QThread>
#include <memory>

namespace {

// Un avanzamento al più ogni tanto: il filo della finestra non si riempie di segnali.
constexpr qint64 IntervalloMs = 100;

} // namespace

Lavoro::Lavoro(QObject* padre) : QObject(padre) {}

// Annulla may refuse a job already past confirmation; wait() then blocks until the procedure
// finishes.
Lavoro::~Lavoro() {
    if (!filo)
        return;
    Annulla();
    filo->wait();
    delete filo;
}

bool Lavoro::Avvia(Procedura procedura, const std::optional<ParametriConnessione>& modello) {
    if (InCorso())
        return false;
    if (filo) {
        filo->wait(); // finished arriva appena prima che il filo esca davvero
        delete filo;
    }
    {
        const QMutexLocker blocco(&guardia);
        annullamento = oltreConferma = false;
    }
    esito = Esito::InCorso;
    errore.clear();
    // Below every possible millesimo (at least -1), so the first Avanza call always emits.
    ultimoMillesimo = -2;
    filo = QThread::create(
        [this, procedura = std::move(procedura), modello] { Esegui(procedura, modello); });
    // Il risultato si legge sul filo della finestra, dopo la fine del filo.
    connect(filo, &QThread::finished, this, &Lavoro::Fine);
    filo->start();
    return true;
}

void Lavoro::Esegui(const Procedura& procedura,
                    const std::optional<ParametriConnessione>& modello) {
    // PassaConferma stays handed to the observer for the whole of Esegui, on the worker thread.
    const OsservaPuntoDiConferma osserva([this] { PassaConferma(); });
    ultimo.start();
    try {
        std::unique_ptr<Connessione> connessione;
        // The unique_ptr deletes the worker's own connection when Esegui ends, whatever the
        // outcome.
        if (modello)
            connessione.reset(Connessione::ApriUguale(*modello));
        procedura(*this, connessione.get());
        esitoFilo = Esito::Riuscito;
    } catch (const LavoroAnnullato&) {
        esitoFilo = Esito::Annullato;
    } catch (const ErroreVelta& e) {
        esitoFilo = Esito::Errore;
        erroreFilo = e.messaggio();
    } catch (const std::exception& e) {
        esitoFilo = Esito::Errore;
        erroreFilo = QString::fromLocal8Bit(e.what());
    }
}

void Lavoro::Fine() {
    esito = esitoFilo;
    errore = erroreFilo;
    erroreFilo.clear();
    emit finito();
}

void Lavoro::Avanza(qint64 fatti, qint64 totale, const QString& testo) {
    {
        const QMutexLocker blocco(&guardia);
        if (annullamento && !oltreConferma)
            throw LavoroAnnullato();
    }
    // Senza un totale conta solo il tempo; il primo passo si dice sempre.
    const qint64 millesimo = totale > 0 ? 1000 * fatti / totale : -1;
    // Example: fatti 250 of 1000 gives 250. A different millesimo emits at once; the same one
    // emits again only after 100 ms.
    if (millesimo == ultimoMillesimo && ultimo.elapsed() < IntervalloMs)
        return;
    ultimoMillesimo = millesimo;
    ultimo.restart();
    emit avanzamento(fatti, totale, testo);
}

void Lavoro::PassaConferma() {
    {
        const QMutexLocker blocco(&guardia);
        if (annullamento)
            throw LavoroAnnullato();
        oltreConferma = true;
    }
    emit confermaPassata();
}

bool Lavoro::Annulla() {
    const QMutexLocker blocco(&guardia);
    if (oltreConferma)
        return false;
    annullamento = true;
    return true;
}
