#pragma once

#include "interfaccia/navigazione.h"

#include <QDialog>

class ContestoFinestre;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QStandardItemModel;
class QTreeView;

// Il registro delle comunicazioni create: del soggetto corrente o di tutti, per anno e per
// stato; l'invio e l'esito di ogni comunicazione.
class FRegistro : public QDialog {
    Q_OBJECT
    // I controlli, in ordine di costruzione.
    QTreeView* elencoVoci;
    QCheckBox* casellinaTutti;
    QComboBox* sceltaAnno;
    QComboBox* sceltaStato;
    QLabel* etichettaRiepilogo;
    QLabel* etichettaAvviso;
    QPushButton* bottoneInviata;
    QPushButton* bottoneEsito;
    QPushButton* bottoneRiseleziona;
    QPushButton* bottoneDistinta;
    QPushButton* bottoneDistintaPdf;
    QPushButton* bottoneChiudi;

public:
    enum ColonnaRegistro {
        Numero,
        Data,
        Soggetto,
        Anno,
        Record,
        Prima,
        Correzione,
        Importi,
        File,
        Stato,
        Inviata,
        Protocollo
    };

    FRegistro(ContestoFinestre& contesto, const SoggettoCorrente& soggetto,
              QWidget* padre = nullptr);

    // Legge le voci del registro; gli errori arrivano al chiamante.
    void Carica();
    int Righe() const;
    // Il testo mostrato, nell'ordine dell'elenco.
    QString Testo(int riga, int colonna) const;

protected:
    void showEvent(QShowEvent* evento) override;

private:
    // Le colonne alla misura del testo; il percorso prende lo spazio che resta.
    void AdattaColonne();
    // Quanto serve per vedere tutto, entro lo schermo.
    QSize DimensioneIniziale() const;
    void CambiaFiltro(bool tutti);
    // Anno e stato: filtri sulle voci lette.
    void PreparaFiltri();
    void ScegliAnni(const QStringList& anni);
    bool Filtrata(const QString& anno, const QString& stato) const;
    void CambiaAnnoOStato();
    // L'invio e l'esito della voce corrente.
    void PreparaInvio();
    QString StatoCorrente() const;
    void AbilitaInvio();
    void SegnaInviata();
    void RegistraEsito();
    void ProponiRiselezione(int id);
    void Riseleziona(int id);
    // Il numero della voce corrente, 0 senza voce; i pulsanti della distinta secondo lo stato.
    int VoceCorrente() const;
    void AbilitaDistinta();
    void MostraDistinta();
    void DistintaInPdf();
    // I documenti della comunicazione corrente, nella finestra dei documenti.
    QPushButton* PulsanteDocumenti();
    void MostraDocumenti();

    ContestoFinestre& ctx;
    const SoggettoCorrente soggetto;
    QStandardItemModel* modello;
    // La larghezza dell'elenco con ogni colonna intera, percorso compreso.
    int larghezzaNaturale = 0;
    bool dimensionata = false;
    QPushButton* bottoneDocumenti = nullptr;
};
