#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

class Connessione;

// Righe di prova per DOPE e DANA, con valori verosimili che la prova può cambiare.
void InserisciSoggetto(Connessione& c, const QString& ocod);
void InserisciBeneficiario(Connessione& c, const QString& ocod, int aprog,
                           const QMap<QString, QVariant>& valori = {});
// Righe di DANA del soggetto uguali alla prima (APROG 1), con i progressivi da 2 a n.
void CopieDellaPrimaRiga(Connessione& c, const QString& ocod, int n);
// Una voce "completata" del registro delle comunicazioni, con quel numero e quel soggetto.
void InserisciVoceDelRegistro(Connessione& c, int id, const QString& ocod);
// Tutte le righe di DOPE, DANA, DSTO e DTAB (tranne una tabella, se data) come testo,
// per confrontare prima e dopo.
QStringList Fotografia(Connessione& c, const QString& tranne = QString());

// Il contenuto di un file; vuoto se non si legge.
QByteArray ContenutoDelFile(const QString& percorso);
// Il file nome nella cartella, con quei byte; il suo percorso.
QString FileDiProva(const QTemporaryDir& cartella, const QString& nome, const QByteArray& byte);
