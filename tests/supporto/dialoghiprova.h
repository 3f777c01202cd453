#pragma once

#include "interfaccia/dialoghi.h"

#include <QApplication>
#include <QDialog>
#include <QList>
#include <QString>
#include <QTest>
#include <functional>

class ContestoFinestre;

// I servizi dei dialoghi nelle prove: risposte e nomi di file dati in anticipo,
// messaggi registrati. Finché esiste sostituisce i servizi del contesto. Ogni prova che lo
// crea parte senza disposizione ricordata (misure, colonne, ultime cartelle).
class DialoghiProva : public ServizioMessaggi, public ServizioFile {
public:
    struct Mostrato {
        QString titolo, testo;
        Icona icona;
        bool domanda;
        Risposta predefinita;
    };

    explicit DialoghiProva(ContestoFinestre& contesto);
    ~DialoghiProva() override;

    void Rispondi(Risposta risposta) { risposte << risposta; }
    void DaiFile(const QString& percorso) { file << percorso; }
    // Eseguita mentre il messaggio è mostrato, per guardare le finestre in quel momento.
    std::function<void(const Mostrato&)> durante;

    QList<Mostrato> mostrati;
    QStringList titoliFile;
    QStringList filtriFile;
    QStringList propostiFile; // il percorso proposto da ogni FileDaSalvare
    QStringList cartelleFile; // la cartella proposta da ogni FileDaAprire

    Risposta Chiedi(QWidget* padre, const QString& titolo, const QString& testo, Icona icona,
                    Risposta predefinita) override;
    // Senza risposta preparata resta ("Annulla"), che non perde nulla.
    Risposta ChiediSalvataggio(QWidget* padre, const QString& titolo,
                               const QString& testo) override;
    void Informa(QWidget* padre, const QString& titolo, const QString& testo, Icona icona) override;
    QString FileDaSalvare(QWidget* padre, const QString& titolo, const QString& proposto,
                          const QString& filtro) override;
    QString FileDaAprire(QWidget* padre, const QString& titolo, const QString& cartella,
                         const QString& filtro) override;

private:
    ContestoFinestre& ctx;
    QList<Risposta> risposte;
    QStringList file;
};

// Esegue azione appena si apre una finestra modale (la finestra è il suo argomento); dentro
// una finestra modale, appena se ne apre un'altra sopra.
// Se nessuna finestra modale si apre entro pochi secondi la prova fallisce.
void QuandoSiApre(std::function<void(QWidget*)> azione);

// Apre con apri una finestra modale di tipo T e, mentre è aperta, le fa fare azione; se poi
// è ancora aperta la chiude come "Chiudi". La prova fallisce se la finestra non si apre, se
// non è di quel tipo o se dopo resta aperta una finestra modale.
template <class T>
void ApriEUsa(const std::function<void()>& apri, const std::function<void(T*)>& azione) {
    bool aperta = false;
    QuandoSiApre([&](QWidget* finestra) {
        aperta = true;
        auto* f = qobject_cast<T*>(finestra);
        if (!f)
            finestra->close();
        QVERIFY(f);
        azione(f);
        if (f->isVisible())
            static_cast<QDialog*>(f)->reject();
    });
    QWidget* sotto = QApplication::activeModalWidget();
    apri();
    QVERIFY(aperta);
    QCOMPARE(QApplication::activeModalWidget(), sotto);
}
