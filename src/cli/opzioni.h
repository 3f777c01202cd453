#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// Le opzioni di un comando: "--nome valore" oppure "--nome" da solo per quelle senza valore.
class Opzioni {
public:
    // ErroreVelta per un'opzione sconosciuta o senza il suo valore.
    Opzioni(const QStringList& argomenti, const QStringList& conValore,
            const QStringList& senzaValore = {});
    QString Valore(const QString& nome) const { return valori.value(nome); }
    // ErroreVelta se manca.
    QString Obbligatoria(const QString& nome) const;
    bool Presente(const QString& nome) const { return valori.contains(nome); }
    // Il percorso assoluto di --file; ErroreVelta se il file c'è già e manca --sovrascrivi.
    QString FileDaScrivere() const;

private:
    QMap<QString, QString> valori;
};
