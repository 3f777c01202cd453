#pragma once

#include "interfaccia/navigazione.h"

#include <QDate>
#include <QDialog>

class ContestoFinestre;
class QLabel;
class QProgressBar;
class QPushButton;

// Salvataggio dei dati del soggetto corrente in un file di backup, o ripristino di un file
// di backup, secondo il modo.
class FSalva : public QDialog {
    Q_OBJECT
    // I controlli, in ordine di costruzione.
    QLabel* etichettaTitolo;
    QLabel* etichettaSoggetto;
    QLabel* etichettaDomanda;
    QProgressBar* barraAvanzamento;
    QPushButton* bottoneConferma;
    QPushButton* bottoneChiudi;

public:
    FSalva(ContestoFinestre& contesto, ModoBackup modo, const SoggettoCorrente& soggetto,
           QWidget* padre = nullptr, const QDate& oggi = QDate::currentDate());

    // Chiede il file e, nel ripristino, lo controlla tutto. Falso quando la finestra non
    // deve aprirsi: il file non si può ripristinare e il messaggio è già stato mostrato.
    bool Prepara();
    const QString& FileScelto() const { return percorso; }
    // Esegue il lavoro, ne dice l'esito e chiude la finestra.
    void Conferma();

protected:
    void showEvent(QShowEvent* evento) override;

private:
    bool PreparaSalvataggio();
    bool PreparaRipristino();
    void Avanza(qint64 fatti, qint64 totale);
    void MostraConferma(bool mostra);
    QWidget* Padre();
    void Informa(const QString& testo);

    ContestoFinestre& ctx;
    const SoggettoCorrente soggetto;
    QDate oggi;
    bool salvataggio;
    QString percorso;
};
