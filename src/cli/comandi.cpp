/*
 * Holds the table of velta-cli commands and runs a command line against it. EseguiRigaDiComando
 * uses QCommandLineParser only for the general options: parsing stops at the command name, and
 * everything after it is handed to that command. Esegui then finds the program folder and calls
 * the command's function. It turns the three kinds of error into exit statuses: 2 for a bad
 * command line or an unreadable file, 1 for other ErroreVelta errors. Each entry's description is
 * also its help: the first line gives the option syntax and the lines after it explain the
 * command. ComandoCheDisegna repeats the same parse only to learn whether the chosen command
 * writes a PDF.
 */
#include "cli/comandi.h"

#include "avvio/cartellaprogramma.h"
#include "avvio/riservatezza.h"
#include "avvio/versione.h"
#include "base/errore.h"
#include "cli/backupcomandi.h"
#include "cli/comunicazionecomando.h"
#include "cli/creadatabasecomando.h"
#include "cli/documenticomando.h"
#include "cli/importacomando.h"
#include "cli/opzioni.h"
#include "cli/registrocomandi.h"
#include "cli/selezionecomando.h"
#include "cli/stampacomandi.h"
#include "cli/trasferiscicomando.h"
#include "cli/verificacomando.h"

#include <QCommandLineParser>
#include <functional>
#include <map>

namespace {

using Comando = std::function<void(const CartellaProgramma& cartella, const QStringList& opzioni,
                                   QTextStream& uscita)>;

// One command: the function that runs it, its help text and whether it draws.
struct VoceComando {
    Comando esegui;
    // The continuation lines of a description start with 19 spaces so they line up under the first
    // line in Aiuto: two spaces of indent plus a name column of 17.
    QString descrizione;
    // Only distinta and esporta set this to true; every other entry keeps the default false.
    bool disegna = false; // scrive un PDF: vuole i caratteri e il disegno di Qt
};

// Built once, on the first call, and shared by Aiuto, ComandoCheDisegna and EseguiRigaDiComando.
// std::map orders its keys, so the help lists the commands alphabetically rather than in the order
// written here, for example comunicazione, comunicazioni, crea-database.
const std::map<QString, VoceComando>& Comandi() {
    static const std::map<QString, VoceComando> comandi{
        {"crea-database",
         {[](const CartellaProgramma& cartella, const QStringList& opzioni, QTextStream& uscita) {
              // The Opzioni temporary is built only so that the arguments go through the same
              // option parsing as the other commands, with no option allowed; it is thrown away at
              // once.
              Opzioni(opzioni, {}); // nessuna opzione
              CreaDatabaseComando(cartella, uscita);
          },
          "crea le tabelle e carica stati, valute e comuni nel database indicato dalla\n"
          "                   configurazione (file DataBase/VELTA.sqlite, oppure l'origine\n"
          "                   dati ODBC VELTA se TipoDb=S); un database esistente non viene\n"
          "                   modificato"}},
        {"comunicazione",
         {[](const CartellaProgramma& cartella, const QStringList& opzioni, QTextStream& uscita) {
              ComunicazioneComando(cartella, opzioni, uscita);
          },
          "--soggetto OCOD --anno AAAA --file PERCORSO [--sovrascrivi]\n"
          "                   crea il file della comunicazione del soggetto per l'anno e\n"
          "                   registra le righe comunicate; senza --sovrascrivi un file\n"
          "                   esistente non viene toccato"}},
        {"comunicazioni",
         {[](const CartellaProgramma& cartella, const QStringList& opzioni, QTextStream& uscita) {
              ComunicazioniComando(cartella, opzioni, uscita);
          },
          "[--soggetto OCOD] [--stato STATO]\n"
          "                   il registro delle comunicazioni create: numero, data, soggetto,\n"
          "                   anno, record, importi per valuta, file e stato, poi l'invio e\n"
          "                   l'esito; con --stato solo quelle in quello stato"}},
        {"distinta",
         {[](const CartellaProgramma& cartella, const QStringList& opzioni, QTextStream& uscita) {
              DistintaComando(cartella, opzioni, uscita);
          },
          "--registro N --file PERCORSO.pdf [--sovrascrivi]\n"
          "                   scrive in PDF la distinta della comunicazione N del registro:\n"
          "                   soggetto, anno, data di creazione, file, impronta SHA-256,\n"
          "                   record per tipo, importi per valuta, un rigo per record e lo\n"
          "                   spazio per la firma",
          true}},
        {"documenti",
         {[](const CartellaProgramma& cartella, const QStringList& opzioni, QTextStream& uscita) {
              DocumentiComando(cartella, opzioni, uscita);
          },
          "--soggetto OCOD [--aggiungi FILE [--registro N] [--nota TESTO] |\n"
          "                   --estrai ID --file PERCORSO [--sovrascrivi] | --elimina ID]\n"
          "                   i documenti del soggetto conservati nell'archivio: l'elenco;\n"
          "                   --aggiungi ne aggiunge uno (al massimo 50 MB), legato alla\n"
          "                   comunicazione N del registro se indicata; --estrai lo scrive\n"
          "                   nel file; --elimina lo toglie"}},
        {"esporta",
         {[](const CartellaProgramma& cartella, const QStringList& opzioni, QTextStream& uscita) {
              EsportaComando(cartella, opzioni, uscita);
          },
          "--soggetto OCOD --archivio beneficiari|prossima|storico\n"
          "                   --file PERCORSO.csv|PERCORSO.pdf [--sovrascrivi]\n"
          "                   scrive l'archivio del soggetto come lo mostra la finestra dei\n"
          "                   beneficiari: in CSV con le colonne che \"importa\" rilegge, o\n"
          "                   in PDF con le colonne della lista",
          true}},
        {"importa",
         {[](const CartellaProgramma& cartella, const QStringList& opzioni, QTextStream& uscita) {
              ImportaComando(cartella, opzioni, uscita);
          },
          "--soggetto OCOD --file PERCORSO.csv [--includi] [--anche-doppi]\n"
          "                   aggiunge ai beneficiari del soggetto le righe del file CSV, dopo\n"
          "                   averlo controllato tutto; con --includi ogni riga entra nella\n"
          "                   prossima comunicazione se è completa, altrimenti è segnalata;\n"
          "                   senza --anche-doppi un file con righe già presenti è rifiutato"}},
        {"registro",
         {[](const CartellaProgramma& cartella, const QStringList& opzioni, QTextStream& uscita) {
              RegistroComando(cartella, opzioni, uscita);
          },
          "--registro N [--inviata DATA --protocollo P [--canale ENTRATEL|FILEINTERNET]\n"
          "                   [--nota T] | --esito accolta|scartata [--data DATA] [--nota T] |\n"
          "                   --riseleziona]\n"
          "                   mostra la comunicazione N del registro con il suo invio e il\n"
          "                   suo esito; con --inviata la segna inviata (data gg/mm/aaaa e\n"
          "                   protocollo della ricevuta), con --esito ne registra l'esito\n"
          "                   (data di oggi senza --data), con --riseleziona include di\n"
          "                   nuovo nella prossima comunicazione le righe di una\n"
          "                   comunicazione scartata"}},
        {"ricrea",
         {[](const CartellaProgramma& cartella, const QStringList& opzioni, QTextStream& uscita) {
              RicreaComando(cartella, opzioni, uscita);
          },
          "--registro N --file PERCORSO [--sovrascrivi]\n"
          "                   riscrive byte per byte il file della comunicazione N dalla\n"
          "                   copia conservata nel registro; per le comunicazioni di una\n"
          "                   versione precedente lo rifà dallo storico, uguale salvo la\n"
          "                   data di creazione, se lo storico ha ancora tutte le sue righe"}},
        {"seleziona",
         {[](const CartellaProgramma& cartella, const QStringList& opzioni, QTextStream& uscita) {
              SelezionaComando(cartella, opzioni, uscita);
          },
          "--soggetto OCOD (--tutti | --prog LISTA)\n"
          "                   [--alterna | --tipo prima|correzione]\n"
          "                   come \"Includi\": include le righe nella prossima comunicazione\n"
          "                   (prima comunicazione, o correzione se già comunicate), segnala\n"
          "                   quelle con errori formali e lascia come sono le già incluse e\n"
          "                   le già segnalate; non toglie nessuna riga. Con --alterna come\n"
          "                   \"Seleziona\": in più toglie le righe già incluse. Con --tipo,\n"
          "                   come \"Cambia tipo comunicazione\", include tutte le righe\n"
          "                   scelte con quel tipo. LISTA: numeri e intervalli da 1 a 32767,\n"
          "                   per esempio 1,5,7-9"}},
        {"salva",
         {[](const CartellaProgramma& cartella, const QStringList& opzioni, QTextStream& uscita) {
              SalvaComando(cartella, opzioni, uscita);
          },
          "--soggetto OCOD --file PERCORSO.DRS [--sovrascrivi]\n"
          "                   salva nel file di backup i dati del soggetto (la sua\n"
          "                   anagrafica, i beneficiari, lo storico e il contatore degli\n"
          "                   identificativi); senza --sovrascrivi un file esistente non\n"
          "                   viene toccato"}},
        {"salva-archivio",
         {[](const CartellaProgramma& cartella, const QStringList& opzioni, QTextStream& uscita) {
              SalvaArchivioComando(cartella, opzioni, uscita);
          },
          "--file PERCORSO [--sovrascrivi]\n"
          "                   salva tutto l'archivio monoutente (tutti i soggetti, il\n"
          "                   registro delle comunicazioni, i contatori) in una copia\n"
          "                   controllata del database, anche mentre altri lo leggono;\n"
          "                   senza --sovrascrivi un file esistente non viene toccato"}},
        {"ripristina-archivio",
         {[](const CartellaProgramma& cartella, const QStringList& opzioni, QTextStream& uscita) {
              RipristinaArchivioComando(cartella, opzioni, uscita);
          },
          "--file PERCORSO [--sostituisci]\n"
          "                   controlla una copia di salva-archivio e, con --sostituisci,\n"
          "                   la mette al posto dell'archivio monoutente, dopo una copia\n"
          "                   di sicurezza di quello di adesso; solo se nessun altro\n"
          "                   programma VELTA ha l'archivio aperto"}},
        {"ripristina",
         {[](const CartellaProgramma& cartella, const QStringList& opzioni, QTextStream& uscita) {
              RipristinaComando(cartella, opzioni, uscita);
          },
          "--file PERCORSO.DRS\n"
          "                   rimette nel database i dati del file di backup al posto di\n"
          "                   quelli del suo soggetto, dopo averne controllato ogni riga;\n"
          "                   prima scrive la copia di sicurezza BFRR_<codice>_<data>.COR\n"
          "                   nella cartella del programma"}},
        {"deseleziona",
         {[](const CartellaProgramma& cartella, const QStringList& opzioni, QTextStream& uscita) {
              DeselezionaComando(cartella, opzioni, uscita);
          },
          "--soggetto OCOD (--tutti | --prog LISTA)\n"
          "                   come \"Escludi\": toglie le righe scelte dalla prossima\n"
          "                   comunicazione e lascia come sono le altre"}},
        {"verifica",
         {[](const CartellaProgramma& cartella, const QStringList& opzioni, QTextStream& uscita) {
              VerificaComando(cartella, opzioni, uscita);
          },
          "--file PERCORSO [--soggetto OCOD]\n"
          "                   controlla il file di una comunicazione e stampa ogni errore\n"
          "                   (record, posizioni, campo, motivo) e il riepilogo; stato 1 se\n"
          "                   trova errori, 2 se il file non si legge"}},
        {"trasferisci",
         {[](const CartellaProgramma& cartella, const QStringList& opzioni, QTextStream& uscita) {
              TrasferisciComando(cartella, opzioni, uscita);
          },
          "--verso server|file [--sostituisci] [--attiva]\n"
          "                   copia tutto l'archivio dal file DataBase/VELTA.sqlite al server\n"
          "                   dell'origine dati VELTA, o dal server a un file nuovo, e\n"
          "                   controlla che ogni tabella sia uguale all'originale; senza\n"
          "                   --sostituisci un archivio già presente non viene toccato;\n"
          "                   --attiva imposta poi TipoDb=S nella configurazione"}},
    };
    // A reference to the static map, so the iterators that find() returns remain valid for the
    // callers.
    return comandi;
}

// Writes the general help to whichever stream it is given: to uscita for --help, and to errori
// when no command was given.
void Aiuto(QTextStream& uscita) {
    uscita << "Uso: velta-cli [--cartella CARTELLA] COMANDO [opzioni]\n\n"
           << "Lavori di VELTA senza finestre.\n\n"
           << "La cartella del programma (configurazione_VELTA.ini, DataBase) è CARTELLA,\n"
           << "altrimenti la variabile d'ambiente VELTA_HOME, altrimenti la cartella\n"
           << "dell'eseguibile se contiene configurazione_VELTA.ini, altrimenti la cartella\n"
           << "dei dati dell'utente (~/.local/share/VELTA).\n\n"
           << "Opzioni generali:\n"
           << "  --cartella CARTELLA  la cartella del programma (anche --cartella=CARTELLA)\n"
           << "  --help, -h           questo aiuto; COMANDO --help: l'uso del comando\n"
           << "  --version            la versione\n\n"
           << "Comandi (le opzioni anche nella forma --opzione=valore):\n";
    // Each name plus a space is padded to 17 characters and never cut. "ripristina-archivio " has
    // 20 characters, so the first line of its description starts three columns further right than
    // the others.
    for (const auto& [nome, voce] : Comandi())
        uscita << "  " << (nome + QLatin1Char(' ')).leftJustified(17) << voce.descrizione << "\n";
    // These statuses match the return values of Esegui and Sbagliata.
    uscita
        << "\nStato di uscita: 0 se il comando riesce, altrimenti 1 con un messaggio; 2 per una\n"
        << "riga di comando sbagliata e, per verifica, per un file che non si legge.\n";
}

// Prints the usage of a single command: section('\n', 0, 0) takes the first line of the
// description, and section('\n', 1) takes everything after it, with its indentation kept.
void UsoDelComando(QTextStream& uscita, const QString& nome, const VoceComando& voce) {
    uscita << "Uso: velta-cli [--cartella CARTELLA] " << nome << " "
           << voce.descrizione.section('\n', 0, 0) << "\n";
    const QString resto = voce.descrizione.section('\n', 1);
    // A description with no second line prints only the usage line.
    if (!resto.isEmpty())
        uscita << resto << "\n";
}

// Le opzioni generali; quello che segue il comando è del comando.
void PreparaAnalisi(QCommandLineParser& analisi) {
    // Once the first positional argument, the command name, is seen, everything after it is
    // positional, including --help, -h and --cartella. So "velta-cli salva --help" reaches Esegui
    // instead of printing the general help.
    analisi.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    // -h and --help are one option, so isSet("help") is true for either form.
    analisi.addOption(QCommandLineOption(QStringList{"h", "help"}));
    analisi.addOption(QCommandLineOption("version"));
    // A value-taking option; QCommandLineParser also accepts the --cartella=CARTELLA form.
    analisi.addOption(QCommandLineOption("cartella", QString(), "CARTELLA"));
}

// Reports a command line that is wrong before any command is chosen, always with exit status 2 and
// a pointer to the general help.
int Sbagliata(QTextStream& errori, const QString& motivo) {
    errori << "velta-cli: " << motivo << "\n"
           << "Uso: velta-cli [--cartella CARTELLA] COMANDO [opzioni] (velta-cli --help)\n";
    return 2;
}

int Esegui(const QString& cartella, const QString& nome, const VoceComando& voce,
           const QStringList& opzioni, QTextStream& uscita, QTextStream& errori) {
    // A command's own --help is checked in its raw arguments before the program folder is looked
    // up, so the usage can be printed even where no folder would be found.
    if (opzioni.contains("--help") || opzioni.contains("-h")) {
        UsoDelComando(uscita, nome, voce);
        return 0;
    }
    try {
        // Without --cartella, analisi.value gives an empty string, which Trova receives as it is.
        // The lookup sits inside the try, so its errors get the same exit statuses as the
        // command's own.
        const CartellaProgramma programma = CartellaProgramma::Trova(cartella);
        // The warning goes to errori and is flushed there and then, so it is written before
        // anything the command prints.
        if (const QString avviso = AvvisoDatabaseLeggibile(programma); !avviso.isEmpty())
            errori << "velta-cli: " << avviso << "\n" << Qt::flush;
        voce.esegui(programma, opzioni, uscita);
    } catch (const RigaDiComandoSbagliata& e) {
        errori << "velta-cli: " << e.messaggio() << "\n";
        // After a wrong option, the usage of that command follows the message, on the error
        // stream.
        UsoDelComando(errori, nome, voce);
        return 2;
    } catch (const FileIlleggibile& e) {
        // Status 2 for a file that cannot be read, as the help of verifica states.
        errori << "velta-cli: " << e.messaggio() << "\n";
        return 2;
    } catch (const ErroreVelta& e) {
        // Exceptions that are not ErroreVelta are not caught here and leave the function.
        errori << "velta-cli: " << e.messaggio() << "\n";
        return 1;
    }
    return 0;
}

} // namespace

// Parses the arguments exactly as EseguiRigaDiComando does. A parse failure gives false and leaves
// the error to be reported when the command line is run.
bool ComandoCheDisegna(const QStringList& argomenti) {
    QCommandLineParser analisi;
    PreparaAnalisi(analisi);
    // QCommandLineParser::parse treats the first element as the program name, so a name is put in
    // front of the real arguments.
    if (!analisi.parse(QStringList{"velta-cli"} + argomenti))
        return false;
    // With no command, value(0) gives an empty string, which is not a key, so the result is false.
    const auto voce = Comandi().find(analisi.positionalArguments().value(0));
    return voce != Comandi().end() && voce->second.disegna;
}

int EseguiRigaDiComando(const QStringList& argomenti, QTextStream& uscita, QTextStream& errori) {
    QCommandLineParser analisi;
    PreparaAnalisi(analisi);
    if (!analisi.parse(QStringList{"velta-cli"} + argomenti))
        return Sbagliata(errori, MotivoDellErrore(analisi));
    // A general option given twice is refused with status 2, naming the first repeated one.
    if (const QStringList ripetute = OpzioniRipetute(analisi); !ripetute.isEmpty())
        return Sbagliata(errori, "Opzione ripetuta: " + ripetute.first());
    // Help is checked before version, so when both are given only the help is printed.
    if (analisi.isSet("help")) {
        Aiuto(uscita);
        return 0;
    }
    if (analisi.isSet("version")) {
        uscita << "velta-cli " << VELTA_VERSIONE << "\n";
        return 0;
    }
    const QStringList resto = analisi.positionalArguments();
    // With no command the general help goes to the error stream, with status 2 instead of 0.
    if (resto.isEmpty()) {
        Aiuto(errori);
        return 2;
    }
    const auto voce = Comandi().find(resto.first());
    if (voce == Comandi().end())
        return Sbagliata(errori, "comando sconosciuto: " + resto.first());
    // mid(1) drops the command name, so the command's function receives only its own options.
    return Esegui(analisi.value("cartella"), voce->first, voce->second, resto.mid(1), uscita,
                  errori);
}
