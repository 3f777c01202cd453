/*
 * Runs window actions behind one error boundary. AzioneProtetta keeps a nesting count in the
 * context's azioniInCorso through a guard object. Inner calls run bare, so their exceptions rise
 * to the outermost call. Only the outermost call reopens the database link, catches ErroreVelta or
 * std::exception and shows the error through Mostra. MostraErrore uses the same Mostra, so errors
 * from elsewhere also clear leftover wait cursors and get the same text layout.
 */
#include "interfaccia/confine.h"

#include "dati/connessione.h"
#include "interfaccia/contestofinestre.h"
#include "base/errore.h"
#include "interfaccia/dialoghi.h"

#include <QApplication>
#include <QCursor>

namespace {

// Conta le azioni annidate anche quando l'errore esce.
class Annidamento {
public:
    // The decrement in the destructor also runs while an exception unwinds the stack, so the count
    // is right again after an inner action fails.
    explicit Annidamento(int& contatore) : n(contatore) { ++n; }
    ~Annidamento() { --n; }
    bool Esterna() const { return n == 1; }

private:
    int& n;
};

void Mostra(ContestoFinestre& contesto, QWidget* finestra, const QString& titolo, const QString& cosa,
            const QString& causa) {
    // Un cursore d'attesa lasciato da un lavoro interrotto non deve restare.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    // For example, cosa "Salvataggio non riuscito" and causa "disco pieno" give the two joined by
    // a blank line; an empty cosa leaves only the cause.
    const QString testo = cosa.isEmpty() ? causa : cosa + "\n\n" + causa;
    Messaggi(contesto).Informa(finestra, titolo, testo, Icona::Errore);
}

} // namespace

bool AzioneProtetta(ContestoFinestre& contesto, QWidget* finestra, const QString& cosa,
                    const std::function<void()>& azione, const QString& titolo) {
    Annidamento annidamento(contesto.azioniInCorso);
    // No try here: an inner error rises to the outer call, which shows it once.
    if (!annidamento.Esterna()) {
        azione();
        return true;
    }
    try {
        // The reconnection sits inside the try, so a failed reconnection is reported like an
        // action error and the action does not run.
        if (contesto.HaDb())
            contesto.Db().AssicuraCollegamento();
        azione();
        return true;
    } catch (const ErroreVelta& e) {
        Mostra(contesto, finestra, titolo, cosa, e.messaggio());
    } catch (const std::exception& e) {
        Mostra(contesto, finestra, titolo, cosa, QString::fromLocal8Bit(e.what()));
    }
    return false;
}

void MostraErrore(ContestoFinestre& contesto, QWidget* finestra, const QString& cosa, const QString& causa,
                  const QString& titolo) {
    Mostra(contesto, finestra, titolo, cosa, causa);
}
