#include "cli/opzioni.h"

#include <QFileInfo>
#include <QRegularExpression>

QString MotivoDellErrore(const QCommandLineParser& analisi) {
    const QStringList sconosciute = analisi.unknownOptionNames();
    if (!sconosciute.isEmpty())
        return "Opzione sconosciuta: " + QString(sconosciute.first().size() == 1 ? "-" : "--") +
               sconosciute.first();
    // Gli altri errori di QCommandLineParser nominano l'opzione fra apici.
    const QString testo = analisi.errorText();
    const QString opzione = QRegularExpression("'([^']*)'").match(testo).captured(1);
    if (testo.startsWith("Missing value"))
        return "Manca il valore di " + opzione;
    if (testo.startsWith("Unexpected value"))
        return "L'opzione " + opzione + " non vuole un valore";
    return testo;
}

QStringList OpzioniRipetute(const QCommandLineParser& analisi) {
    QStringList ripetute;
    const QStringList nomi = analisi.optionNames();
    for (const QString& nome : nomi)
        if (nomi.count(nome) > 1 && !ripetute.contains("--" + nome))
            ripetute << "--" + nome;
    return ripetute;
}

Opzioni::Opzioni(const QStringList& argomenti, const QStringList& conValore,
                 const QStringList& senzaValore) {
    QCommandLineParser analisi;
    for (const QString& nome : conValore)
        analisi.addOption(QCommandLineOption(nome.mid(2), QString(), "valore"));
    for (const QString& nome : senzaValore)
        analisi.addOption(QCommandLineOption(nome.mid(2)));
    if (!analisi.parse(QStringList{"velta-cli"} + argomenti))
        throw RigaDiComandoSbagliata(MotivoDellErrore(analisi));
    if (!analisi.positionalArguments().isEmpty())
        throw RigaDiComandoSbagliata("Argomento inatteso: " +
                                     analisi.positionalArguments().first());
    if (const QStringList ripetute = OpzioniRipetute(analisi); !ripetute.isEmpty())
        throw RigaDiComandoSbagliata("Opzione ripetuta: " + ripetute.first());
    for (const QString& nome : conValore)
        if (analisi.isSet(nome.mid(2)))
            valori.insert(nome, analisi.value(nome.mid(2)));
    for (const QString& nome : senzaValore)
        if (analisi.isSet(nome.mid(2)))
            valori.insert(nome, QString());
}

QString Opzioni::Obbligatoria(const QString& nome) const {
    if (!valori.contains(nome))
        throw RigaDiComandoSbagliata("Manca l'opzione " + nome);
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
