#pragma once

#include "interfaccia/finestraarchivio.h"
#include "soggetti/soggetti.h"

#include <functional>
#include <optional>

class ListaVista;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// L'archivio dei soggetti obbligati: la lista in alto, il dettaglio in basso.
// Il soggetto scelto diventa il soggetto corrente di tutto il programma.
class FOPC : public FinestraArchivio {
    Q_OBJECT
public:
    // daRiselezionare: il codice del soggetto da scegliere nell'elenco, se c'è.
    FOPC(ContestoFinestre& contesto, const QString& daRiselezionare, QWidget* padre = nullptr);
    FinestraDiArchivio Quale() const override { return FinestraDiArchivio::Soggetti; }
    const SoggettoCorrente& Corrente() const { return corrente; }
    void Carica() override;
    const ModelloLista* ElencoMostrato() const override;
    QString NomeElenco() const override { return "soggetti-obbligati"; }

    void Lista();
    void Selezione();
    void Dettaglio(const QString& codice);
    void Aggiungi() override;
    void Conferma();
    void Aggiorna();
    void Elimina() override;
    bool DatiValidi = false;

    ListaVista* LVOpe;
    QGroupBox* dettaglio;
    QLineEdit* topiva;
    QPushButton* Rs3;
    QRadioButton* o1;
    QRadioButton* o2;
    QGroupBox* FPNF;
    QLineEdit* torag;
    QGroupBox* FPF;
    QLineEdit* vOCOG;
    QLineEdit* vONOME;
    QLineEdit* vONDT;
    QPushButton* rdata;
    QLineEdit* vONCOM;
    QLineEdit* vONPRO;
    QLineEdit* vONSTA;
    QPushButton* rStato2;
    QLineEdit* vOSIND;
    QLineEdit* vOSCOM;
    QLineEdit* vOSPRO;
    QLineEdit* vOSCAP;
    QLineEdit* vOSSTA;
    QPushButton* rSTATO;
    QCheckBox* vOOPZ;
    QLineEdit* vTCOG;
    QLineEdit* vTNOME;
    QLineEdit* vTEMAIL;
    QPushButton* Cmd_Conferma;

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override;

private:
    void CreaCampi();
    QWidget* CreaDettaglio();
    void Collega();
    void MostraTipo();
    void MostraSoggetto(const Soggetto& soggetto);
    bool Protetta(const QString& cosa, const std::function<void()>& azione);
    bool SelezioneProtetta();
    void LeggiCodiceFiscale();
    SchedaSoggetto Scheda() const;
    bool Accettato(const EsitoControllo& esito);
    bool CodiceAccettato(const QString& codice);
    // Il soggetto corrente cambia: la finestra principale lo sa.
    void ImpostaCorrente(const SoggettoCorrente& soggetto);

    // Il codice del soggetto mostrato com'era letto; nessuno dopo "Aggiungi".
    std::optional<QString> codiceLetto;
    SoggettoCorrente corrente;
    QString daRiselezionare;
};
