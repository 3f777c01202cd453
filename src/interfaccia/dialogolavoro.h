#pragma once

#include "lavoro/lavoro.h"

#include <QDialog>
#include <QString>
#include <functional>

class ContestoFinestre;
class QLabel;
class QProgressBar;
class QPushButton;

// Che cosa dice la finestra dell'avanzamento e, dopo un errore, il messaggio.
struct RichiestaLavoro {
    QString titolo;                  // della finestra dell'avanzamento
    QString testo;                   // sopra la barra
    QString cosa;                    // che cosa non è riuscito, come in AzioneProtetta
    QString titoloErrore = "Errore"; // del messaggio d'errore
    bool conConnessione = true;      // il lavoro apre una connessione come quella del contesto
    // Anche la finestra che l'ha chiesto segue l'avanzamento (sul suo filo).
    std::function<void(qint64 fatti, qint64 totale, const QString& testo)> avanzamento = {};
};

// La finestra dell'avanzamento di un lavoro: una barra e "Annulla" (anche Esc e la chiusura
// della finestra), che sparisce quando la procedura passa la conferma. È modale: la finestra
// che l'ha aperta si ridisegna ma non accetta comandi finché il lavoro non è finito.
class DialogoLavoro : public QDialog {
    Q_OBJECT
public:
    DialogoLavoro(const RichiestaLavoro& richiesta, QWidget* padre);
    ~DialogoLavoro() override;
    // Avvia la procedura appena la finestra è aperta e aspetta la fine; il risultato è in
    // lavoro().
    void Esegui(Lavoro::Procedura procedura, const std::optional<ParametriConnessione>& modello);
    Lavoro& lavoro() { return *esecutore; }

    // Esc e la chiusura chiedono l'annullamento, non chiudono.
    void reject() override;

private:
    void Avanza(qint64 fatti, qint64 totale, const QString& testo);
    void Annulla();

    Lavoro* esecutore;
    QLabel* Testo;
    QLabel* Dettaglio;
    QProgressBar* Barra;
    QPushButton* Bannulla;
};

// Esegue la procedura nel lavoro con la finestra dell'avanzamento sopra finestra. Vero se è
// arrivata in fondo; un errore si mostra come in AzioneProtetta (stessi titolo e frase), un
// annullamento non dice nulla.
bool EseguiLavoro(ContestoFinestre& contesto, QWidget* finestra, const RichiestaLavoro& richiesta,
                  const Lavoro::Procedura& procedura);
