#pragma once

#include <QDate>
#include <QDialog>
#include <QList>

class QLabel;
class QListWidget;
class QScrollBar;
class QToolButton;
class QFrame;
class QKeyEvent;

// Calendario: la data scelta con un doppio clic o con Invio torna in DataScelta come
// gg/mm/aaaa; vuota se l'utente chiude senza scegliere. Si apre sul giorno iniziale, se è
// valido, altrimenti su oggi; le frecce, Pag su/giù (con Ctrl l'anno), Inizio e Fine
// spostano la cornice.
class FCale : public QDialog {
    Q_OBJECT
public:
    explicit FCale(QWidget* padre = nullptr, const QDate& oggi = QDate::currentDate(),
                   const QDate& iniziale = QDate());

    QString DataScelta;
    QString MyDate;
    int Giorno = 0;

    int Mese() const;
    int Anno() const;
    void ImpostaAnno(int anno);
    int CellaCornice() const { return cellaCornice; }

    void VaiAOggi();
    void VaiA(const QDate& data);
    // Il giorno nella cornice (con la cornice su una cella vuota, l'ultimo del mese).
    QDate DataCornice() const;
    void DisegnaMese();
    void MesePrecedente();
    void MeseSuccessivo();
    void ClicGiorno(int cella);
    void DoppioClicGiorno(int cella);

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override;
    void showEvent(QShowEvent* evento) override;

private:
    // I controlli; il nome dell'oggetto è quello della finestra di prima ("lblMESE", le celle
    // dei giorni "G0"…"G36").
    QWidget* areaCalendario;
    QToolButton* bottoneMesePrecedente;
    QLabel* etichettaMese;
    QToolButton* bottoneListaMesi;
    QLabel* etichettaAnno;
    QScrollBar* scorrimentoAnno;
    QToolButton* bottoneMeseSuccessivo;
    QListWidget* listaMesi;
    QList<QLabel*> inizialiGiorni;
    QList<QLabel*> celleGiorni;
    QFrame* corniceGiorno;
    QLabel* etichettaIstruzioni;

    void CostruisciGriglia();
    int LarghezzaColonna() const;
    void AdattaMisure();
    void AlternaMesi();
    void ScegliMese(int mese);
    void CambioAnno(int anno);
    void MettiCornice(int cella);
    QString DataDellaCella(int cella) const;
    bool SpostaConTasto(const QKeyEvent* tasto);

    QDate oggi;
    bool NoPass = false;
    int cellaCornice = -1;
    int scostamento = 0;
};
