#pragma once

#include <QDate>
#include <QString>

// La cartella del programma e i file che vi stanno: configurazione, database, file di
// controllo, registro, guida e copie di sicurezza. Nessun altro costruisce questi percorsi.
class CartellaProgramma {
public:
    // Vale la cartella indicata, altrimenti la variabile VELTA_HOME, altrimenti la cartella
    // dell'eseguibile se contiene la configurazione, altrimenti la cartella dei dati
    // dell'utente (~/.local/share/VELTA), creata la prima volta con una configurazione
    // monoutente. ErroreVelta se non si può creare.
    static CartellaProgramma Trova(const QString& indicata = QString());
    // La cartella dei dati dell'utente, senza crearla.
    static QString CartellaUtente();
    explicit CartellaProgramma(const QString& radice);

    const QString& Radice() const { return radice; }
    QString Configurazione() const { return radice + "/configurazione_VELTA.ini"; }
    QString Database() const { return radice + "/DataBase/VELTA.sqlite"; }
    QString CartellaDatabase() const { return radice + "/DataBase"; }
    QString Controllo() const { return radice + "/ckd.txt"; }
    QString Log() const { return radice + "/VELTALOG.txt"; }
    // La guida della cartella del programma, altrimenti quella installata con il programma.
    QString Guida() const;
    // La copia fatta prima di un ripristino: BFRR_<codice>_<AAAAMMGG>.COR
    QString CopiaDiSicurezza(const QString& ocod, const QDate& giorno) const {
        return radice + "/BFRR_" + ocod + "_" + giorno.toString("yyyyMMdd") + ".COR";
    }

    // L'origine dati ODBC del server.
    static QString Dsn() { return QStringLiteral("VELTA"); }

private:
    QString radice;
};
