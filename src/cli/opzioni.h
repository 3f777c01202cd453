#pragma once

#include "base/errore.h"

#include <QCommandLineParser>
#include <QMap>
#include <QString>
#include <QStringList>

// Una riga di comando sbagliata (opzione sconosciuta, ripetuta o senza valore, opzione
// obbligatoria mancante, argomento in più): stato di uscita 2 con l'uso del comando.
class RigaDiComandoSbagliata : public ErroreVelta {
public:
    using ErroreVelta::ErroreVelta;
};

// Il motivo di un'analisi non riuscita di QCommandLineParser, in italiano.
QString MotivoDellErrore(const QCommandLineParser& analisi);
// Le opzioni analizzate che compaiono più di una volta.
QStringList OpzioniRipetute(const QCommandLineParser& analisi);

// Le opzioni di un comando: "--nome valore" o "--nome=valore", oppure "--nome" da solo per
// quelle senza valore; ognuna al più una volta.
class Opzioni {
public:
    // RigaDiComandoSbagliata per un'opzione sconosciuta, ripetuta o senza il suo valore, o per
    // un argomento che non è un'opzione.
    Opzioni(const QStringList& argomenti, const QStringList& conValore,
            const QStringList& senzaValore = {});
    QString Valore(const QString& nome) const { return valori.value(nome); }
    // RigaDiComandoSbagliata se manca.
    QString Obbligatoria(const QString& nome) const;
    bool Presente(const QString& nome) const { return valori.contains(nome); }
    // Il percorso assoluto di --file; ErroreVelta se il file c'è già e manca --sovrascrivi.
    QString FileDaScrivere() const;

private:
    QMap<QString, QString> valori;
};
