#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class ContestoFinestre;
class QWidget;

// Messaggi e domande all'utente: tutte le finestre passano di qui, le prove danno le risposte.
enum class Icona { Nessuna, Informazione, Avviso, Errore, Domanda };
enum class Risposta { Si, No, Annulla };

class ServizioMessaggi {
public:
    virtual ~ServizioMessaggi() = default;
    // Domanda con i pulsanti "Sì" e "No".
    virtual Risposta Chiedi(QWidget* padre, const QString& titolo, const QString& testo,
                            Icona icona, Risposta predefinita) = 0;
    // Domanda su modifiche non salvate: "Sì" (salva), "No" (lascia) e "Annulla" (resta).
    virtual Risposta ChiediSalvataggio(QWidget* padre, const QString& titolo,
                                       const QString& testo) = 0;
    // Messaggio con il solo pulsante "OK".
    virtual void Informa(QWidget* padre, const QString& titolo, const QString& testo,
                         Icona icona) = 0;
};

class ServizioFile {
public:
    virtual ~ServizioFile() = default;
    // Il percorso scelto, "" se l'utente annulla.
    virtual QString FileDaSalvare(QWidget* padre, const QString& titolo, const QString& proposto,
                                  const QString& filtro) = 0;
    virtual QString FileDaAprire(QWidget* padre, const QString& titolo, const QString& cartella,
                                 const QString& filtro) = 0;
    // Uno o più file; senza un dialogo proprio, uno per volta con FileDaAprire.
    virtual QStringList FileDaAprireMolti(QWidget* padre, const QString& titolo,
                                          const QString& cartella, const QString& filtro) {
        const QString scelto = FileDaAprire(padre, titolo, cartella, filtro);
        return scelto.isEmpty() ? QStringList() : QStringList{scelto};
    }
};

// I dialoghi di Qt.
std::unique_ptr<ServizioMessaggi> MessaggiDiQt();
std::unique_ptr<ServizioFile> FileDiQt();

// I servizi del contesto; senza servizi propri (le prove ne mettono) quelli di Qt.
ServizioMessaggi& Messaggi(const ContestoFinestre& contesto);
ServizioFile& File(const ContestoFinestre& contesto);
