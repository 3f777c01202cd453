#pragma once

#include "beneficiari/importazione.h"
#include "interfaccia/navigazione.h"

#include <QDialog>
#include <functional>

class ContestoFinestre;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;

// L'importazione dei beneficiari del soggetto corrente da un file CSV: si sceglie il file,
// la finestra lo esamina tutto e mostra le prime righe come saranno scritte, i problemi e
// le righe che l'archivio ha già; "Importa" le aggiunge e chiude la finestra accettata.
class FImporta : public QDialog {
    Q_OBJECT
    // I controlli, in ordine di costruzione.
    QLabel* etichettaSoggetto;
    QLineEdit* casellaNomeFile;
    QPushButton* bottoneScegli;
    QLabel* etichettaRiepilogo;
    QTableWidget* tabellaAnteprima;
    QPlainTextEdit* testoProblemi;
    QLabel* etichettaDoppie;
    QCheckBox* casellinaAncheDoppie;
    QCheckBox* casellinaIncludi;
    QProgressBar* barraAvanzamento;
    QPushButton* bottoneImporta;
    QPushButton* bottoneChiudi;

public:
    enum ColonnaAnteprima {
        Cognome,
        Nome,
        CodiceFiscale,
        Stato,
        Nascita,
        Anno,
        Mese,
        Giorno,
        Valuta,
        Importo
    };

    FImporta(ContestoFinestre& contesto, const SoggettoCorrente& soggetto,
             QWidget* padre = nullptr);

    // Chiede il file ed esamina quello scelto; annullata la scelta, resta com'era.
    void ScegliFile();
    // Legge e controlla il file e ne mostra l'esito; non scrive nulla.
    void Esamina(QString percorso);
    // Importa il file esaminato, dice quante righe e chiude; dopo un errore resta aperta
    // e mostra il file com'è ora.
    void Conferma();
    const EsameImportazione& Esame() const { return esame; }

protected:
    void showEvent(QShowEvent* evento) override;
    void reject() override;

private:
    void Mostra();
    QString TestoRiepilogo() const;
    void MostraAnteprima();
    void Abilita();
    void Lavoro(bool inizia);
    bool NelLavoro(const QString& testo, const QString& cosa,
                   const std::function<void(Connessione&, const AvanzamentoImportazione&)>& passo);
    void Avanza(qint64 fatti, qint64 totale);

    ContestoFinestre& ctx;
    QString ocod;
    QString cartella; // dove si è scelto l'ultimo file
    QString percorso; // il file esaminato; vuoto se non ce n'è uno
    EsameImportazione esame;
    bool inCorso = false;
};
