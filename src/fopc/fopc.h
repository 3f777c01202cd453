#pragma once

#include "interfaccia/finestraarchivio.h"
#include "soggetti/soggetti.h"

#include <QStringList>
#include <functional>
#include <optional>

class ListaVista;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;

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
    // Con modifiche non salvate chiede se salvarle: "Sì" salva (resta se il salvataggio non
    // riesce), "No" le lascia andare, "Annulla" resta.
    bool PuoLasciare() override;
    bool HaModifiche() const override;
    // "Annulla" ed Esc: il dettaglio torna al soggetto evidenziato, passando dalla domanda.
    void AnnullaModifiche();
    bool DatiValidi = false;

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
    // Il codice della riga evidenziata nell'elenco, "" senza righe.
    QString CodiceEvidenziato() const;
    // Il dettaglio passa alla riga evidenziata; se l'utente resta, l'evidenza torna indietro.
    bool VaiAllEvidenziata();
    void SeguiEvidenza();
    void ApriBeneficiari();
    // Il dettaglio com'è sullo schermo: i testi, l'opzione e il tipo.
    QStringList Contenuto() const;
    void SegnaComeLetto();
    void MostraModifiche();
    QString NomeInDomanda() const;
    void Nuovo();
    void LeggiCodiceFiscale();
    SchedaSoggetto Scheda() const;
    bool Accettato(const EsitoControllo& esito);
    bool CodiceAccettato(const QString& codice);
    // Il soggetto corrente cambia: la finestra principale lo sa.
    void ImpostaCorrente(const SoggettoCorrente& soggetto);

    // Il codice del soggetto mostrato com'era letto; nessuno dopo "Aggiungi".
    std::optional<QString> codiceLetto;
    // La riga dell'elenco a cui appartiene il dettaglio (dopo "Aggiungi" quella di prima).
    QString rigaDelDettaglio;
    // Il contenuto del dettaglio quando è stato mostrato o salvato.
    QStringList contenutoLetto;
    bool domandaAperta = false;

    ListaVista* elencoSoggetti;
    QGroupBox* riquadroDettaglio;
    QLineEdit* casellaCodice;
    QPushButton* bottoneLeggiCodiceFiscale;
    QRadioButton *opzioneNonFisica, *opzioneFisica;
    // I due riquadri del tipo nello stesso spazio: i campi sotto non si spostano.
    QStackedWidget* riquadriTipo;
    // Persona non fisica: la ragione sociale.
    QGroupBox* riquadroNonFisica;
    QLineEdit* casellaRagioneSociale;
    // Persona fisica: nome, nascita.
    QGroupBox* riquadroFisica;
    QLineEdit *casellaCognome, *casellaNome, *casellaDataNascita, *casellaComuneNascita,
        *casellaProvinciaNascita, *casellaStatoNascita;
    QPushButton *bottoneCalendario, *ricercaStatoNascita;
    // La sede.
    QLineEdit *casellaIndirizzoSede, *casellaComuneSede, *casellaProvinciaSede, *casellaCapSede,
        *casellaStatoSede;
    QPushButton* ricercaStatoSede;
    QCheckBox* casellinaOpzione;
    // La persona da contattare.
    QLineEdit *casellaCognomeReferente, *casellaNomeReferente, *casellaEmailReferente;
    QPushButton *bottoneConferma, *bottoneAnnulla;

    SoggettoCorrente corrente;
    QString daRiselezionare;
};
