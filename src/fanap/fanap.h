#pragma once

#include "beneficiari/archivi.h"
#include "beneficiari/beneficiari.h"
#include "interfaccia/finestraarchivio.h"

#include <QVariantList>
#include <functional>

class ListaVista;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSplitter;

// I beneficiari del soggetto corrente in uno dei tre archivi: la barra del filtro, la lista
// e il dettaglio. Lo storico si legge soltanto.
class FANAP : public FinestraArchivio {
    Q_OBJECT
public:
    FANAP(ContestoFinestre& contesto, Archivio archivio, const SoggettoCorrente& soggetto,
          QWidget* padre = nullptr);
    FinestraDiArchivio Quale() const override { return FinestraDiArchivio::Beneficiari; }
    void Carica() override;
    // Nello storico non si aggiunge.
    QList<Tasto> AzioniNonDisponibili() const override;
    void SetSelezione() override;
    const ModelloLista* ElencoMostrato() const override;
    QString NomeElenco() const override;
    bool EsportaInCsv() const override { return true; }
    int EsportaCsv(const QString& percorso) override;
    void ScegliTipoPerTutte(int voce);
    void RegolaTCD(int voce);
    void TipoScelto(int voce);
    void RegolaADACO(bool inclusa);
    bool ControllaDettaglio();
    QList<int> RigheScelte() const;
    QList<RigaStorico> RigheStoricoScelte() const;

    Archivio archivio() const { return arch; }
    // Il numero del beneficiario mostrato nel dettaglio.
    const QString& ProgCorrente() const { return progCorrente; }
    void Lista();
    void ApplicaFiltro();
    void ClicLista();
    void Dettaglio();
    void Aggiungi() override;
    void Elimina() override;
    void Ripristina();
    void Conferma();
    bool Aggiorna();

    QString FiltroLista; // vuoto: nessun filtro
    QString AnnoCorrente;
    bool controlloOK = false;

    // La barra del filtro.
    QLineEdit* RICNOME;
    QLineEdit* RICCF;
    QCheckBox* RICERR;
    QComboBox* CTC;
    QLineEdit* RIC_UCA;
    QPushButton* RIC_Esegui;
    ListaVista* LVAna;
    // Il dettaglio.
    QGroupBox* Frame1;
    QLineEdit *vACF, *vASTATO, *vACOG, *vANOME, *vANASD, *vANASCOM, *vANASSTA, *vCFBEN;
    QCheckBox *vTRC, *vCOI, *vADACO;
    QRadioButton *TPSO1, *TPSO2;
    QRadioButton *I11, *I12, *I13, *I21, *I22, *I23, *TP1, *TP2, *TP3;
    QLineEdit *vA1VIA, *vA1CITTA, *vA1CAP, *vA1STATO;
    QLineEdit *vA2VIA, *vA2CITTA, *vA2PRO, *vA2CAP, *vA2STATO, *vA2LIBERO;
    QLineEdit *vDCANNO, *vDCMESE, *vDCGIO, *vDCVAL, *vDCIMPO, *vIDCREDITO, *vAPROG;
    QComboBox *ICR, *TCD;
    QLabel* vIDREC;
    QPushButton *Rs1, *Rs2, *Rs3, *Rs4, *rDCVAL, *Command3, *Cmd_Conferma, *Cmd_Ripristina;

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;

private:
    void CreaBarra();
    QWidget* CreaDettaglio();
    QWidget* CreaAnagrafica();
    QWidget* CreaIndirizzi();
    QWidget* CreaPagamento();
    QWidget* CreaComunicazione();
    void Collega();
    bool Protetta(const QString& cosa, const std::function<void()>& azione);
    void MostraScheda(const SchedaBeneficiario& s);
    SchedaBeneficiario Scheda() const;
    QList<std::pair<QLineEdit*, QString SchedaBeneficiario::*>> Caselle() const;
    void ScegliDaCodice(QButtonGroup* gruppo, const QString& codice);
    QString CodiceScelto(const QButtonGroup* gruppo) const;
    void EsciDaStato(QLineEdit* campo);
    void SolaLettura(bool storico);
    bool SceltaProtetta();
    void ApriRicerca(QLineEdit* campo);
    void Evidenzia();

    Archivio arch;
    const SoggettoCorrente soggetto;
    QString progCorrente;
    QString progDaRiselezionare; // la riga da scegliere dopo aver riletto la lista
    QSplitter* divisore;
    QVariantList parametriFiltro;
    QVariantList rigaLetta; // la riga come è stata caricata, per il salvataggio
    bool DaDettaglio = false;
    // La voce del tipo mostrata con la riga letta, finché l'utente non ne sceglie una: è il
    // tipo dell'ultima comunicazione, non una scelta per la prossima.
    int tipoLetto = -1;
    // Mentre la conferma controlla e salva, le regole d'uscita dai campi tacciono: il
    // controllo sposta il fuoco e dice già lui che cosa non va.
    bool confermaInCorso = false;
    QButtonGroup *tipoSoggetto, *primoIndirizzo, *secondoIndirizzo, *tipoPagamento;
};
