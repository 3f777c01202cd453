#include "cli/opzioni.h"

#include "data/errore.h"

#include <QFileInfo>

Opzioni::Opzioni(const QStringList& argomenti, const QStringList& conValore,
                 const QStringList& senzaValore) {
    for (qsizetype i = 0; i < argomenti.size(); ++i) {
        const QString nome = argomenti.at(i);
        if (senzaValore.contains(nome)) {
            valori.insert(nome, QString());
        } else if (conValore.contains(nome)) {
            if (i + 1 >= argomenti.size())
                throw ErroreVelta("Manca il valore di " + nome);
            valori.insert(nome, argomenti.at(++i));
        } else {
            throw ErroreVelta("Opzione sconosciuta: " + nome);
        }
    }
}

QString Opzioni::Obbligatoria(const QString& nome) const {
    if (!valori.contains(nome))
        throw ErroreVelta("Manca l'opzione " + nome);
    return valori.value(nome);
}

QString Opzioni::FileDaScrivere() const {
    const QString indicato = Obbligatoria("--file");
    const QString percorso = indicato.isEmpty() ? indicato : QFileInfo(indicato).absoluteFilePath();
    if (!percorso.isEmpty() && QFileInfo::exists(percorso) && !Presente("--sovrascrivi"))
        throw ErroreVelta("Il file " + percorso +
                          " esiste già: per sovrascriverlo aggiungere --sovrascrivi");
    return percorso;
}
