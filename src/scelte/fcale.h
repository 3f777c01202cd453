#pragma once

#include <QDate>
#include <QDialog>
#include <QList>

class QLabel;
class QListWidget;
class QScrollBar;
class QToolButton;
class QFrame;

// Calendario: la data scelta con un doppio clic (o Invio dopo un clic) torna in
// DataScelta come gg/mm/aaaa; vuota se l'utente chiude senza scegliere.
class FCale : public QDialog {
    Q_OBJECT
public:
    explicit FCale(QWidget* padre = nullptr, const QDate& oggi = QDate::currentDate());

    QString DataScelta;
    QString MyDate;
    int Giorno = 0;

    int Mese() const;
    int Anno() const;
    void ImpostaAnno(int anno);
    int CellaCornice() const { return cellaCornice; }

    void VaiAOggi();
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

    QDate oggi;
    bool NoPass = false;
    int cellaCornice = -1;
    int scostamento = 0;
};
