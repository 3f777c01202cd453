#pragma once

#include "interfaccia/navigazione.h"

#include <QDialog>
#include <optional>

class ContestoFinestre;
class QComboBox;
class QLabel;
class QPushButton;
class QStandardItem;
class QStandardItemModel;
class QTreeView;

// I documenti del soggetto corrente (o di una sua comunicazione del registro): aggiunti dai
// file, anche trascinati sulla finestra, aperti con il programma del desktop, salvati,
// eliminati; la nota si scrive nell'elenco e la comunicazione si sceglie sotto.
class FDocumenti : public QDialog {
    Q_OBJECT
    // I controlli, in ordine di costruzione.
    QLabel* etichettaLimite;
    QTreeView* elencoDocumenti;
    QComboBox* sceltaComunicazione;
    QPushButton* bottoneAggiungi;
    QPushButton* bottoneApri;
    QPushButton* bottoneSalva;
    QPushButton* bottoneElimina;
    QPushButton* bottoneChiudi;

public:
    enum ColonnaDocumenti { Nome, Tipo, Dimensione, Aggiunto, Postazione, Nota, Comunicazione };

    // Con idreg, solo i documenti di quella comunicazione; quelli aggiunti vi sono legati.
    FDocumenti(ContestoFinestre& contesto, const SoggettoCorrente& soggetto,
               std::optional<int> idreg = std::nullopt, QWidget* padre = nullptr);

    // Legge le comunicazioni e i documenti; gli errori arrivano al chiamante.
    void Carica();
    int Righe() const;
    QString Testo(int riga, int colonna) const;
    // Aggiunge i file in un lavoro, tutti o nessuno; vero se sono stati aggiunti.
    bool AggiungiFile(const QStringList& percorsi);

protected:
    void dragEnterEvent(QDragEnterEvent* evento) override;
    void dropEvent(QDropEvent* evento) override;
    void showEvent(QShowEvent* evento) override;

private:
    void CaricaComunicazioni();
    // Il corrente resta, o diventa il primo dei nuovi.
    void CaricaDocumenti(const QList<int>& nuovi = {});
    void Allarga();
    int DocumentoCorrente() const;
    QString NomeCorrente() const;
    void AggiornaScelte();
    void Aggiungi();
    void Apri();
    void SalvaConNome();
    void Elimina();
    void CambiaNota(QStandardItem* cella);
    void CambiaComunicazione(int indice);

    ContestoFinestre& ctx;
    const SoggettoCorrente soggetto;
    const std::optional<int> comunicazione;
    QStandardItemModel* modello;
    bool caricamento = false;
    bool dimensionata = false;
};
