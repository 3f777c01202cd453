/*
 * Parses velta's arguments with QCommandLineParser and turns them into either an exit status or a
 * folder. Errors are checked before --help and --version, so a bad argument wins over both. When
 * nothing is printed, the caller gets nullopt and the folder from --cartella, which is empty if
 * the option is absent.
 */
#include "principale/rigadicomando.h"

#include "avvio/versione.h"

#include <QCommandLineParser>

namespace {

// Shared by the help text and by every error message.
const char* Uso = "Uso: velta [--cartella CARTELLA]\n";

void Aiuto(QTextStream& uscita) {
    uscita << Uso << "\nVELTA: archivio dei beneficiari e comunicazione degli interessi (D.Lgs. "
           << "84/2005).\n\nOpzioni:\n"
           << "  --cartella CARTELLA  la cartella del programma (anche --cartella=CARTELLA)\n"
           << "  --help, -h           questo aiuto\n"
           << "  --version            la versione\n\n"
           << "Senza --cartella vale la variabile d'ambiente VELTA_HOME, altrimenti la cartella\n"
           << "dell'eseguibile se contiene configurazione_VELTA.ini, altrimenti la cartella dei\n"
           << "dati dell'utente (~/.local/share/VELTA). Il lavoro senza finestre si fa con\n"
           << "velta-cli (velta-cli --help).\n";
}

// Prints the reason, then the usage and a hint to run --help, and returns status 2.
std::optional<int> Sbagliata(QTextStream& errori, const QString& motivo) {
    errori << "velta: " << motivo << "\n" << Uso << "(velta --help)\n";
    return 2;
}

} // namespace

std::optional<int> AnalizzaRigaDiComando(const QStringList& argomenti, QString& cartella,
                                         QTextStream& uscita, QTextStream& errori) {
    QCommandLineParser analisi;
    analisi.addOption(QCommandLineOption(QStringList{"h", "help"}));
    analisi.addOption(QCommandLineOption("version"));
    analisi.addOption(QCommandLineOption("cartella", QString(), "CARTELLA"));
    // parse() takes the first element as the program name, so one is put in front of the real
    // arguments.
    if (!analisi.parse(QStringList{"velta"} + argomenti)) {
        if (!analisi.unknownOptionNames().isEmpty())
            return Sbagliata(errori,
                             "opzione sconosciuta: " + analisi.unknownOptionNames().first());
        // A failure with no unknown option is read as --cartella lacking its value, since that is
        // the only option that takes one.
        return Sbagliata(errori, "manca la cartella dopo --cartella");
    }
    // optionNames() lists each occurrence, so "--cartella a --cartella b" counts 2 and is
    // rejected.
    if (analisi.optionNames().count("cartella") > 1)
        return Sbagliata(errori, "opzione ripetuta: --cartella");
    if (!analisi.positionalArguments().isEmpty())
        return Sbagliata(errori, "argomento inatteso: " + analisi.positionalArguments().first());
    // Help is checked before version, so with both options only the help is printed.
    if (analisi.isSet("help")) {
        Aiuto(uscita);
        return 0;
    }
    if (analisi.isSet("version")) {
        uscita << "velta " << VELTA_VERSIONE << "\n";
        return 0;
    }
    cartella = analisi.value("cartella");
    return std::nullopt;
}
