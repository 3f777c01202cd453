#pragma once

#include <QDate>
#include <QString>

// La cartella del programma e i file che vi stanno: configurazione, database, file di
// controllo, registro, guida e copie di sicurezza. Nessun altro costruisce questi percorsi.
class CartellaProgramma {
public:
    // Vale la cartella indicata, altrimenti la variabile VELTA_HOME, altrimenti la
    // cartella dell'eseguibile.
    static CartellaProgramma Trova(const QString& indicata = QString());
    explicit CartellaProgramma(const QString& radice);

    const QString& Radice() const { return radice; }
    QString Configurazione() const { return radice + "/configurazione_VELTA.ini"; }
    QString Database() const { return radice + "/DataBase/VELTA.sqlite"; }
    QString CartellaDatabase() const { return radice + "/DataBase"; }
    QString Controllo() const { return radice + "/ckd.txt"; }
    QString Log() const { return radice + "/VELTALOG.txt"; }
    QString Guida() const { return radice + "/help/VELTA - Guida In Linea.html"; }
    // La copia fatta prima di un ripristino: BFRR_<codice>_<AAAAMMGG>.COR
    QString CopiaDiSicurezza(const QString& ocod, const QDate& giorno) const {
        return radice + "/BFRR_" + ocod + "_" + giorno.toString("yyyyMMdd") + ".COR";
    }

    // L'origine dati ODBC del server.
    static QString Dsn() { return QStringLiteral("VELTA"); }

private:
    QString radice;
};
