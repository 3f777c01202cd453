#pragma once

#include "regole/schedabeneficiario.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <optional>

class Connessione;
class RecordSet;

// Una riga letta: la scheda e i valori della riga com'erano, per accorgersi al salvataggio
// se un'altra postazione l'ha cambiata nel frattempo.
struct BeneficiarioLetto {
    SchedaBeneficiario scheda;
    QVariantList riga;
};

std::optional<BeneficiarioLetto> LeggiBeneficiario(Connessione& c, const QString& ocod, int aprog);
std::optional<BeneficiarioLetto> LeggiStorico(Connessione& c, const QString& ocod, int aprog,
                                              const QString& anno);

constexpr int ProgressivoMassimo = 32767;
// Il numero più alto del soggetto in DANA e nello storico, più 1: un beneficiario nuovo
// non prende il numero di uno che solo lo storico ricorda. Nessun valore quando il
// soggetto è arrivato al numero massimo.
std::optional<int> NuovoProgressivo(Connessione& c, const QString& ocod);
QString MessaggioProgressivoMassimo();

// Scrive la scheda in DANA, aggiungendo la riga se non c'è. letta: la riga com'era quando
// è stata caricata (vuota per un beneficiario nuovo). Se un'altra postazione l'ha cambiata,
// cancellata o (per uno nuovo) ha già usato quel numero, ErroreVelta e nulla è scritto.
// La scheda deve aver superato il controllo. Restituisce la riga scritta, da usare come
// "letta" per il salvataggio successivo.
QVariantList SalvaBeneficiario(Connessione& c, const QString& ocod,
                               const SchedaBeneficiario& scheda, const QVariantList& letta);

// Se DANA ha il beneficiario del soggetto con quel numero.
bool BeneficiarioPresente(Connessione& c, const QString& ocod, int aprog);

enum class EsitoRipristinoStorico {
    Ripristinato,
    GiaPresente,    // DANA ha già quel numero, anche se l'ha appena scritto un'altra postazione
    NonNelloStorico // la riga dello storico non c'è più
};
// Riporta in DANA la riga dello storico con quel numero e anno, colonna per colonna: tiene
// numero, dati, IDREC e UCANNO; il tipo della prossima comunicazione si svuota e la riga
// resta fuori dalla comunicazione finché non la si include. Lo storico resta com'è.
EsitoRipristinoStorico RipristinaBeneficiario(Connessione& c, const QString& ocod, int aprog,
                                              const QString& anno);

// Una riga dello storico: il numero e l'anno della comunicazione.
struct RigaStorico {
    int aprog = 0;
    QString anno;
};

// Eliminano le righe scelte, tutte in una transazione: dopo un errore non manca nulla.
// Un numero che non ha più la sua riga si salta. Restituiscono le righe eliminate.
// Da DANA: lo storico dei beneficiari resta e se ne possono ripristinare.
int EliminaBeneficiari(Connessione& c, const QString& ocod, const QList<int>& progressivi);
// Dallo storico: solo la riga di quel numero e di quell'anno.
int EliminaStorico(Connessione& c, const QString& ocod, const QList<RigaStorico>& righe);
