#pragma once

#include "beneficiari/archivi.h"
#include "interfaccia/finestraarchivio.h"
#include "interfaccia/navigazione.h"
#include "principale/fini.h"

#include <QList>
#include <QMainWindow>
#include <QMap>
#include <QPointer>
#include <functional>

class ContestoFinestre;
class FinestraGuida;
class QAction;
class QMdiArea;
class QMdiSubWindow;
class QToolBar;

// La finestra principale: cornice a documenti multipli con la barra degli archivi TB1,
// la barra delle azioni TB2 e i menu. Tiene i valori della navigazione (soggetto corrente,
// archivio, stato della barra) e li dà alle finestre che apre.
class FA : public QMainWindow {
    Q_OBJECT
public:
    // Le finestre d'archivio si creano di nuovo a ogni cambio d'archivio.
    using CreaFinestra = std::function<FinestraArchivio*()>;
    // I dialoghi modali ("FCrea", "FSalva", "FImporta", "FRegistro").
    using ApriDialogo = std::function<void(QWidget* padre)>;

    explicit FA(ContestoFinestre& contesto, QWidget* padre = nullptr);
    ~FA() override;

    void RegistraFinestra(FinestraDiArchivio quale, CreaFinestra crea);
    void RegistraDialogo(const QString& nome, ApriDialogo apri);

    QMdiArea* area() const { return mdi; }
    // Gli archivi della barra TB1, da 0: soggetti, beneficiari, prossima, storico.
    QAction* AzioneTB1(int posizione) const { return pulsantiTB1.value(posizione); }
    QAction* AzioneTB2(Tasto tasto) const { return azioniTB2.value(tasto); }
    QAction* Menu(const QString& nome) const { return menu.value(nome); }
    FinestraArchivio* Figlio() const { return figlio; }
    FINI* Iniziale() const { return iniziale; }

    // Quello che le finestre e i dialoghi ricevono all'apertura.
    const SoggettoCorrente& Soggetto() const { return soggetto; }
    Archivio ArchivioCorrente() const { return archivio; }
    const QString& SoggettoDaRiselezionare() const { return daRiselezionare; }
    ModoBackup Modo() const { return modoBackup; }

    void ImpostaTB2(StatoBarra stato);
    void ImpostaSoggetto(const SoggettoCorrente& scelto);
    void ClicTB1(int posizione);
    void ClicTB2(Tasto tasto);
    void Entra();
    void EsciConConferma();
    void SalvaORipristina(ModoBackup modo);
    void ApriImportazione();
    // L'elenco della finestra corrente: anteprima di stampa, PDF, CSV da reimportare.
    void StampaElenco();
    void EsportaElencoPdf();
    void EsportaElencoCsv();
    void ApriGuida();
    void MostraVersione();

protected:
    void closeEvent(QCloseEvent* evento) override;

private:
    bool UscitaConfermata();

    QToolBar* TB1;
    QToolBar* TB2;
    QList<QAction*> pulsantiTB1;

    void CreaBarre();
    void CreaMenu();
    // Abilita gli archivi e le voci dei menu le cui finestre sono registrate.
    void AbilitaRegistrate();
    // L'importazione chiede un soggetto corrente, e nessun inserimento a metà.
    bool ImportazionePossibile() const;
    void AbilitaImportazione();
    // Vero se la finestra si è aperta; un errore nel caricarla si mostra e non apre nulla.
    bool MostraFinestra(FinestraDiArchivio quale);
    // L'elenco dei soggetti, con la riga di quel soggetto scelta (se c'è).
    bool MostraSoggetti(const QString& daScegliere);
    void ChiudiFinestraCorrente();
    void ApriDialogoRegistrato(const QString& nome);
    // All'apertura, nella barra di stato: le comunicazioni mai segnate inviate.
    void RicordaInvii();
    QString NomeProposto(const QString& estensione) const;

    ContestoFinestre& ctx;
    SoggettoCorrente soggetto;
    Archivio archivio = Archivio::Beneficiari;
    QString daRiselezionare;
    ModoBackup modoBackup = ModoBackup::Salva;
    StatoBarra statoTB2 = StatoBarra::Libera;
    QMap<Tasto, QAction*> azioniTB2;
    QMdiArea* mdi;
    QPointer<FinestraGuida> guida;
    QPointer<FinestraArchivio> figlio;
    QPointer<QMdiSubWindow> sottofinestra;
    QPointer<FINI> iniziale;
    QMap<FinestraDiArchivio, CreaFinestra> finestre;
    QMap<QString, ApriDialogo> dialoghi;
    QMap<QString, QAction*> menu;
    QString cartellaElenchi;       // dove si è salvato l'ultimo elenco
    bool uscitaConfermata = false; // detto di sì a "Esci": la chiusura non chiede di nuovo
};
