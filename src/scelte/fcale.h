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

    QWidget* pctCAL;
    QToolButton* Command2; // mese precedente
    QLabel* lblMESE;
    QToolButton* cmdMESI;
    QLabel* lblANNO;
    QScrollBar* VScroll1;
    QToolButton* Command3; // mese successivo
    QListWidget* lstMESI;
    QList<QLabel*> GL;
    QList<QLabel*> G;
    QFrame* Shape1;
    QLabel* Label1;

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
