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
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QModelIndex;
class QPushButton;
class QRadioButton;
class QSplitter;
class QTabWidget;
enum class ModoSelezione;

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
    void Includi() override;
    void Escludi() override;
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
    void TogliFiltro();
    void ClicLista(int riga = -1);
    void Dettaglio();
    void Aggiungi() override;
    void Elimina() override;
    void Ripristina();
    void Conferma();
    bool Aggiorna();
    // Le modifiche non salvate del dettaglio: prima di lasciarlo si chiede se salvarle.
    bool HaModifiche() const override;
    bool PuoLasciare() override;

    QString FiltroLista; // vuoto: nessun filtro
    QString AnnoCorrente;
    bool controlloOK = false;

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override;
    void showEvent(QShowEvent* evento) override;
    void AdattaDivisore();
    void resizeEvent(QResizeEvent* evento) override;

private:
    // Che cosa ha deciso l'utente davanti alle modifiche non salvate.
    enum class Uscita { Resta, Lascia, Salvato };
    Uscita ChiediSeLasciare();
    bool SalvaPrimaDiLasciare();
    bool SalvaDettaglio();
    void RileggiSullaRiga(const QString& prog);
    QStringList ValoriDelDettaglio() const;
    void RicordaDettaglio();
    void SegnaModifiche();
    void RigaCorrenteCambiata(const QModelIndex& attuale, const QModelIndex& prima);
    void AnnullaModifiche();
    void TornaARigaMostrata();
    void CreaScorciatoie();
    void ImpostaFiltro(const QueryLista& filtro, const QString& cosa);
    // Un gruppo dell'indirizzo: il tipo e i campi; provincia e formato libero solo nel secondo.
    struct GruppoIndirizzo {
        QButtonGroup* tipo = nullptr;
        QLineEdit *via = nullptr, *citta = nullptr, *provincia = nullptr, *cap = nullptr,
                  *stato = nullptr, *libero = nullptr;
        QPushButton* ricercaStato = nullptr;
    };

    void CreaBarra();
    QLabel* CreaRigaStato();
    void MostraImporti();
    QWidget* CreaIndirizzo(GruppoIndirizzo& indirizzo, int numero, QWidget* padre);
    QWidget* CreaDettaglio();
    QWidget* CreaAnagrafica();
    QWidget* CreaIndirizzi();
    QWidget* CreaPagamento();
    QWidget* CreaBarraDettaglio();
    void Collega();
    bool Protetta(const QString& cosa, const std::function<void()>& azione);
    void MostraScheda(const SchedaBeneficiario& s);
    SchedaBeneficiario Scheda() const;
    QList<std::pair<QLineEdit*, QString SchedaBeneficiario::*>> Caselle() const;
    void ScegliDaCodice(QButtonGroup* gruppo, const QString& codice);
    QString CodiceScelto(const QButtonGroup* gruppo) const;
    void EsciDaStato(QLineEdit* campo);
    void SolaLettura(bool storico);
    bool SceltaProtetta(int riga = -1);
    void ApriRicerca(QLineEdit* campo);
    void Evidenzia();
    void SelezionaScelte(ModoSelezione modo, const QString& nome);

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
    // Il dettaglio come è stato mostrato o salvato: ciò che ne differisce è da salvare.
    QStringList dettaglioMostrato;
    // Mentre il programma stesso sceglie la riga della lista (riempimento, riselezione),
    // il cambio di riga non è dell'utente.
    bool rigaDalProgramma = false;
    // L'altezza del dettaglio scelta con il divisore; finché l'utente non lo muove, quella che
    // serve al dettaglio.
    int altezzaScelta = -1;
    bool divisoreRipreso = false;
    QButtonGroup *tipoSoggetto, *tipoPagamento;
    GruppoIndirizzo primoIndirizzo, secondoIndirizzo;

    // La barra del filtro.
    QLineEdit *filtroCognome, *filtroCodiceFiscale, *filtroAnno;
    QCheckBox* filtroErrore;
    QComboBox* tipoPerTutte;
    QPushButton* bottoneFiltro;
    QPushButton* bottoneTogliFiltro;
    bool filtroSpiegato = false; // il messaggio del filtro è già stato detto
    ListaVista* elencoBeneficiari;
    QLabel* rigaStato = nullptr; // sotto la lista: righe e importi
    // Il dettaglio.
    QGroupBox* riquadroDettaglio;
    QTabWidget* schedeIndirizzi;
    QFrame* barraDettaglio; // la comunicazione della riga e i pulsanti
    QLineEdit *casellaCodiceFiscaleEstero, *casellaStatoResidenza, *casellaCognome, *casellaNome,
        *casellaDataNascita, *casellaCittaNascita, *casellaStatoNascita,
        *casellaCodiceFiscaleItaliano, *casellaProgressivo;
    QCheckBox *casellinaTransazioniDal2004, *casellinaContoCointestato, *casellinaInclusione;
    QRadioButton *opzioneBeneficiarioEffettivo, *opzioneEntitaResiduale;
    QLineEdit *casellaAnnoPagamento, *casellaMesePagamento, *casellaGiornoPagamento, *casellaValuta,
        *casellaImporto, *casellaIdentificativoCredito;
    QComboBox *elencoPrefissiCredito, *elencoTipoComunicazione;
    QLabel* etichettaIdentificativo;
    QPushButton *ricercaStatoResidenza, *ricercaStatoNascita, *ricercaValuta, *bottoneCalendario,
        *bottoneConferma, *bottoneRipristina;
};
