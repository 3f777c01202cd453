#pragma once

#include "interfaccia/navigazione.h"

#include <QCloseEvent>
#include <QList>
#include <QString>
#include <QWidget>

class ContestoFinestre;
class ModelloLista;

// Una finestra d'archivio dentro la finestra principale: i soggetti obbligati ("FOPC")
// o i beneficiari ("FANA"). La barra delle azioni chiama le sue operazioni; la finestra
// dice alla principale che cosa le serve con i suoi segnali.
class FinestraArchivio : public QWidget {
    Q_OBJECT
public:
    FinestraArchivio(ContestoFinestre& contesto, QWidget* padre = nullptr)
        : QWidget(padre), ctx(contesto) {}
    virtual FinestraDiArchivio Quale() const = 0;
    // Legge i dati dal database; gli errori arrivano al chiamante, che non mostra la finestra.
    virtual void Carica() = 0;
    virtual void Aggiungi() {}
    virtual void Elimina() {}
    virtual void SetSelezione() {}
    // Le righe scelte entrano nella prossima comunicazione (o prendono l'errore) / ne escono.
    virtual void Includi() {}
    virtual void Escludi() {}
    // L'elenco mostrato (righe nell'ordine in cui si vedono), per stamparlo o esportarlo;
    // nullptr se la finestra non ne ha. Il titolo del prospetto è quello della finestra.
    virtual const ModelloLista* ElencoMostrato() const { return nullptr; }
    // Il nome proposto per il file dell'elenco, senza estensione.
    virtual QString NomeElenco() const { return "elenco"; }
    // Se l'elenco si esporta anche in CSV, e l'esportazione: le righe scritte.
    virtual bool EsportaInCsv() const { return false; }
    virtual int EsportaCsv(const QString& /*percorso*/) { return 0; }
    // Prima di lasciare la finestra (un'altra riga, un altro archivio, Annulla, la chiusura):
    // con modifiche non salvate chiede se salvarle; false se l'utente resta dov'è.
    virtual bool PuoLasciare() { return true; }
    virtual bool HaModifiche() const { return false; }
    // I pulsanti della barra delle azioni che questa finestra non sa ancora fare.
    virtual QList<Tasto> AzioniNonDisponibili() const { return {}; }

signals:
    // Abilita i pulsanti della barra delle azioni secondo lo stato.
    void ImpostaTB2(StatoBarra stato);
    // Come un clic sulla barra degli archivi (posizione da 1 a 4).
    void ClicTB1(int posizione);
    // Il soggetto corrente è cambiato: ora è questo (vuoto se nessuno).
    void SoggettoScelto(const SoggettoCorrente& soggetto);

protected:
    // La croce della finestra nell'area della principale passa dalla stessa domanda.
    void closeEvent(QCloseEvent* evento) override {
        if (PuoLasciare())
            evento->accept();
        else
            evento->ignore();
    }

    ContestoFinestre& ctx;
};
