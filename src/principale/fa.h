#pragma once

#include "interfaccia/finestraarchivio.h"
#include "principale/fini.h"

#include <QList>
#include <QMainWindow>
#include <QMap>
#include <QPointer>
#include <functional>

class Contesto;
class FinestraGuida;
class QAction;
class QMdiArea;
class QMdiSubWindow;
class QToolBar;

// La finestra principale: cornice a documenti multipli con la barra degli archivi TB1,
// la barra delle azioni TB2 e i menu.
class FA : public QMainWindow {
    Q_OBJECT
public:
    // Le finestre d'archivio ("FOPC", "FANA") si creano di nuovo a ogni cambio d'archivio.
    using CreaFinestra = std::function<FinestraArchivio*()>;
    // I dialoghi modali ("FCrea", "FSalva", "FImporta", "FRegistro").
    using ApriDialogo = std::function<void(QWidget* padre)>;

    explicit FA(Contesto& contesto, QWidget* padre = nullptr);
    ~FA() override;

    void RegistraFinestra(const QString& nome, CreaFinestra crea);
    void RegistraDialogo(const QString& nome, ApriDialogo apri);

    QMdiArea* area() const { return mdi; }
    QToolBar* TB1;
    QToolBar* TB2;
    QList<QAction*> pulsantiTB1;
    QList<QAction*> pulsantiTB2; // undici posizioni, separatori compresi
    QAction* AzioneTB2(const QString& chiave) const;
    QAction* Menu(const QString& nome) const { return menu.value(nome); }
    FinestraArchivio* Figlio() const { return figlio; }
    FINI* Iniziale() const { return iniziale; }

    void ImpostaTB2(const QString& stato);
    void ClicTB1(int posizione);
    void ClicTB2(const QString& chiave);
    void Entra();
    void EsciConConferma();
    void SalvaORipristina(const QString& modo);
    void ApriImportazione();
    // L'elenco della finestra corrente: anteprima di stampa, PDF, CSV da reimportare.
    void StampaElenco();
    void EsportaElencoPdf();
    void EsportaElencoCsv();
    void ApriGuida();
    void MostraVersione();

protected:
    void showEvent(QShowEvent* evento) override;

private:
    void CreaBarre();
    void CreaMenu();
    // Abilita gli archivi e le voci dei menu le cui finestre sono registrate.
    void AbilitaRegistrate();
    // L'importazione chiede un soggetto corrente, e nessun inserimento a metà.
    bool ImportazionePossibile() const;
    void AbilitaImportazione();
    // Vero se la finestra si è aperta; un errore nel caricarla si mostra e non apre nulla.
    bool MostraFinestra(const QString& nome);
    void ChiudiFinestraCorrente();
    void ApriDialogoRegistrato(const QString& nome);
    QString NomeProposto(const QString& estensione) const;

    Contesto& ctx;
    QString statoTB2;
    QMdiArea* mdi;
    QPointer<FinestraGuida> guida;
    QPointer<FinestraArchivio> figlio;
    QPointer<QMdiSubWindow> sottofinestra;
    QPointer<FINI> iniziale;
    QMap<QString, CreaFinestra> finestre;
    QMap<QString, ApriDialogo> dialoghi;
    QMap<QString, QAction*> menu;
    QString cartellaElenchi; // dove si è salvato l'ultimo elenco
    bool centrata = false;
};
