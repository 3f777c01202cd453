#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class Connessione;

// Quante righe ha toccato un comando su molte righe, e come.
struct EsitoSelezione {
    int incluse = 0;      // entrate nella prossima comunicazione
    int segnalate = 0;    // non passano il controllo silenzioso: AERR "1"
    int giaIncluse = 0;   // erano già incluse e restano come sono
    int giaSegnalate = 0; // avevano già errori e restano come sono
    int escluse = 0;      // tolte dalla prossima comunicazione
    int giaFuori = 0;     // non erano incluse e restano fuori (solo escludi)
    int nonTrovate = 0;   // numeri senza riga in DANA

    int Cambiate() const { return incluse + escluse + segnalate; }
    int Lasciate() const { return giaIncluse + giaSegnalate + giaFuori; }
};

// Come "Seleziona" tratta le righe scelte.
enum class ModoSelezione {
    Alterna,     // "Seleziona": le incluse escono, le altre entrano o prendono l'errore
    SoloIncludi, // "Includi" e velta-cli seleziona: incluse e segnalate restano come sono
    SoloEscludi, // "Escludi" e velta-cli deseleziona: le incluse escono, le altre restano
    Verifica,    // dallo storico: ogni riga passa dal controllo, entra o prende l'errore
};

// I numeri scelti; nessun valore: tutte le righe del soggetto.
using Progressivi = std::optional<QList<int>>;

// Chiamata dopo ogni riga letta: quante su quante scelte (0: tutte le righe del soggetto).
using AvanzamentoSelezione = std::function<void(qint64 fatti, qint64 totale)>;

// Come si decide chi passa il controllo silenzioso: in blocco, con le regole che SQL sa dire
// esattamente e riga per riga le sole righe che SQL non sa giudicare (il normale); oppure
// ogni riga con la regola riga per riga, che è quella di riferimento.
enum class Decisione { InBlocco, RigaPerRiga };

// "Seleziona", "Includi" o "Escludi" sulle righe scelte, secondo il modo; una riga che entra
// prende il tipo secondo IDREC (prima comunicazione se non è mai stata comunicata, correzione
// altrimenti). Poche istruzioni sulle righe insieme, in una transazione: dopo un errore o un
// annullamento dall'avanzamento nessuna riga è cambiata.
EsitoSelezione Seleziona(Connessione& c, const QString& ocod, const Progressivi& scelte,
                         ModoSelezione modo, const AvanzamentoSelezione& avanzamento = {},
                         Decisione decisione = Decisione::InBlocco);
// "Cambia tipo comunicazione": ogni riga scelta entra con il tipo della voce (1 prima
// comunicazione, 2 correzione) e AERR secondo il controllo silenzioso. In una transazione.
EsitoSelezione CambiaTipo(Connessione& c, const QString& ocod, const Progressivi& scelte, int voce,
                          Decisione decisione = Decisione::InBlocco);

// Le righe di un file scartato, da inviare di nuovo: per identificativo (senza spazi finali)
// quello che il record correggeva, vuoto per una prima comunicazione. Ogni riga di DANA con
// uno di quegli identificativi entra come prima comunicazione o, se il record era una
// correzione, di nuovo come correzione dell'identificativo di prima (IDREC torna a quello);
// le righe già segnalate restano come sono, quelle che non passano il controllo silenzioso
// si segnalano. nonTrovate: identificativi senza riga. In una transazione.
EsitoSelezione RiproponiIdentificativi(Connessione& c, const QString& ocod,
                                       const QHash<QString, QString>& identificativi);

// Il riepilogo della finestra: "Incluse N, tolte N, segnalate N, lasciate N".
QString RiepilogoSelezione(const EsitoSelezione& esito);

// I testi del tipo come li scrive "Cambia tipo comunicazione" (la prima con lo spazio finale).
QString TipoDellaVoce(int voce);
