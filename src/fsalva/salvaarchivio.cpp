/*
 * Saves the whole single-user SQLite archive into a file the user picks. In client-server mode it
 * only explains how to back up the PostgreSQL server with that server's tools. The flow goes from
 * FileScelto (choice plus overwrite confirmation) to SalvaArchivioSqlite inside EseguiLavoro with
 * progress. On success it shows the saved path and the velta-cli command that puts the copy back.
 */
#include "fsalva/salvaarchivio.h"

#include "avvio/cartellaprogramma.h"
#include "backup/archivio.h"
#include "interfaccia/contestofinestre.h"
#include "interfaccia/dialoghi.h"
#include "interfaccia/dialogolavoro.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

namespace {

const QString Titolo = "Salva tutto l'archivio";

const QString SulServer =
    "L'archivio è sul server PostgreSQL: si salva sul server, con i suoi strumenti, da chi lo "
    "amministra. Per esempio:\n\n"
    "    pg_dump -Fc -h SERVER -U velta -f velta.dump velta\n\n"
    "e, per rimetterlo com'era:\n\n"
    "    pg_restore --clean -h SERVER -U velta -d velta velta.dump\n\n"
    "La guida è nel README, \"Salvare l'archivio del server\".";

// Proposes VELTA_archivio_ plus today's date as yyyyMMdd and .sqlite in the home directory.
// Returns an empty string when the user cancels or refuses to overwrite.
QString FileScelto(ContestoFinestre& ctx, QWidget* padre) {
    const QString proposto = QDir::home().filePath(
        "VELTA_archivio_" + QDate::currentDate().toString("yyyyMMdd") + ".sqlite");
    const QString percorso =
        File(ctx).FileDaSalvare(padre, Titolo, proposto, "Archivio di VELTA (*.sqlite)");
    // A cancelled choice, or a file that does not exist yet, is returned as is, with no question.
    if (percorso.isEmpty() || !QFileInfo::exists(percorso))
        return percorso;
    return Messaggi(ctx).Chiedi(padre, " File già esistente",
                                " Il file " + percorso + " esiste già. Vuoi sovrascriverlo?",
                                Icona::Nessuna, Risposta::No) == Risposta::Si
               ? percorso
               : QString();
}

} // namespace

void SalvaTuttoLArchivio(ContestoFinestre& ctx, QWidget* padre) {
    // On the server no file is chosen at all; the user gets only the explanation.
    if (ctx.programma.clientServer) {
        Messaggi(ctx).Informa(padre, Titolo, SulServer, Icona::Informazione);
        return;
    }
    const QString percorso = FileScelto(ctx, padre);
    if (percorso.isEmpty())
        return;
    RichiestaLavoro lavoro;
    lavoro.titolo = Titolo;
    lavoro.testo = "Copia di tutto l'archivio in corso…";
    lavoro.cosa = "L'archivio non è stato salvato.";
    lavoro.conConnessione = false; // la copia legge il file con SQLite stesso
    // The database path is computed before the job and captured by reference in its body.
    const QString database = CartellaProgramma(ctx.programma.cartella).Database();
    // If the job does not succeed, the function returns without the success message.
    if (!EseguiLavoro(ctx, padre, lavoro, [&](Lavoro& l, Connessione*) {
            SalvaArchivioSqlite(database, percorso,
                                [&l](qint64 fatte, qint64 totali) { l.Avanza(fatte, totali); });
        }))
        return;
    // The path is quoted inside the suggested command so that spaces in it survive.
    Messaggi(ctx).Informa(padre, Titolo,
                          "Archivio salvato e controllato:\n" + percorso +
                              "\n\nPer rimetterlo al posto dell'archivio, a programma chiuso:\n"
                              "velta-cli ripristina-archivio --file \"" +
                              percorso + "\" --sostituisci",
                          Icona::Informazione);
}
