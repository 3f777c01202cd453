/*
 * Implements the four backup commands: saving one subject, saving the whole single-user archive,
 * restoring that archive, and restoring one subject. Each one first parses its own options, so a
 * bad command line fails before anything else happens. Three of them then start a Contesto through
 * AvviaComando and work on its database. Archive restore never opens the database: it reads the
 * configuration and calls the SQLite restore directly. Failures are thrown as ErroreVelta and left
 * to the caller, which turns them into the message and the exit status.
 */
#include "cli/backupcomandi.h"

#include "avvio/cartellaprogramma.h"
#include "avvio/configurazione.h"
#include "backup/archivio.h"
#include "backup/formato.h"
#include "backup/ripristino.h"
#include "backup/scrittura.h"
#include "base/errore.h"
#include "cli/avviocomando.h"
#include "cli/opzioni.h"
#include "dati/connessione.h"
#include "dati/contesto.h"
#include "dati/recordset.h"

#include <QFileInfo>

namespace {

// Prints one row per table in the order of Backup::Tabelle(), with the count from before and after
// the restore. leftJustified(6) pads to at least six characters but never cuts, so a longer table
// name pushes its two numbers to the right.
void StampaRighe(QTextStream& uscita, const RighePerTabella& prima, const RighePerTabella& dopo) {
    uscita << "Tabella      prima     dopo\n";
    for (const QString& tabella : Backup::Tabelle())
        uscita << tabella.leftJustified(6)
               << QString::number(prima.value(tabella)).rightJustified(11)
               << QString::number(dopo.value(tabella)).rightJustified(9) << "\n";
}

} // namespace

void SalvaComando(const CartellaProgramma& cartella, const QStringList& argomenti,
                  QTextStream& uscita) {
    // --soggetto and --file take a value; --sovrascrivi is a switch without one, which
    // FileDaScrivere is given the chance to use.
    const Opzioni opzioni(argomenti, {"--soggetto", "--file"}, {"--sovrascrivi"});
    const QString ocod = opzioni.Obbligatoria("--soggetto");
    const QString percorso = opzioni.FileDaScrivere();
    Contesto contesto;
    // The start-up steps run before any query, and their warnings come before the outcome of the
    // backup.
    AvviaComando(contesto, cartella, uscita);
    Connessione& c = contesto.Db();
    // The subject code is passed as a bound parameter. A count of zero stops the command before
    // CreaBackup runs, so no backup file is written for an unknown subject.
    if (c.Apri("SELECT COUNT(*) FROM DOPE WHERE OCOD=?", {ocod}).Campo(0).toInt() == 0)
        throw ErroreVelta("Il soggetto obbligato " + ocod + " non esiste.");
    // CreaBackup returns the rows written per table; the loop below reads them back in the order
    // of Backup::Tabelle().
    const RighePerTabella righe = CreaBackup(c, ocod, percorso);
    uscita << "Backup creato: " << percorso << "\n";
    for (const QString& tabella : Backup::Tabelle())
        uscita << tabella << ": " << righe.value(tabella) << " righe\n";
}

// Tutto l'archivio del file SQLite; sul server l'archivio si salva con gli strumenti del
// server.
void SalvaArchivioComando(const CartellaProgramma& cartella, const QStringList& argomenti,
                          QTextStream& uscita) {
    const Opzioni opzioni(argomenti, {"--file"}, {"--sovrascrivi"});
    const QString percorso = opzioni.FileDaScrivere();
    Contesto contesto;
    AvviaComando(contesto, cartella, uscita);
    // The check comes after AvviaComando because clientServer is only known once the context has
    // been started; on a server nothing is saved.
    if (contesto.programma.clientServer)
        throw ErroreVelta("L'archivio è sul server: si salva con pg_dump (vedere il README, "
                          "\"Salvare l'archivio del server\").");
    // The archive saved is the SQLite file at cartella.Database(), the same path that
    // RipristinaArchivioComando later replaces.
    SalvaArchivioSqlite(cartella.Database(), percorso);
    uscita << "Archivio salvato e controllato: " << percorso << "\n";
}

// Tutto l'archivio monoutente da una copia di salva-archivio. Il database non si apre qui: il
// ripristino lo vuole libero da ogni processo, questo compreso.
void RipristinaArchivioComando(const CartellaProgramma& cartella, const QStringList& argomenti,
                               QTextStream& uscita) {
    const Opzioni opzioni(argomenti, {"--file"}, {"--sostituisci"});
    // absoluteFilePath resolves a relative --file against the current directory, so the path
    // printed and passed on is the full one.
    const QString copia = QFileInfo(opzioni.Obbligatoria("--file")).absoluteFilePath();
    // The configuration is read from the folder rather than through a Contesto, since starting a
    // context would connect to the database.
    if (Configurazione::Leggi(cartella).ClientServer())
        throw ErroreVelta("L'archivio è sul server: si ripristina con pg_restore (vedere il "
                          "README, \"Salvare l'archivio del server\").");
    // A missing database is refused rather than created: in that case the copy can simply be
    // placed at that path.
    if (!QFileInfo(cartella.Database()).isFile())
        throw ErroreVelta("Il database " + cartella.Database() +
                          " non esiste: per portare la copia al suo posto basta copiarla lì.");
    const bool sostituisci = opzioni.Presente("--sostituisci");
    // The copy is checked and its rows counted whether or not --sostituisci is given; the flag
    // goes into the request, and only with it is the archive replaced.
    const EsitoRipristinoArchivio esito =
        RipristinaArchivioSqlite({cartella.Database(), copia, cartella.Radice(), sostituisci});
    uscita << "Copia controllata: " << copia << "\n";
    uscita << "Tabella      righe\n";
    // esito.righe holds table and row count pairs, printed in the order the result keeps them.
    for (const auto& [tabella, righe] : esito.righe)
        uscita << tabella.leftJustified(10) << QString::number(righe).rightJustified(9) << "\n";
    // Without --sostituisci the command ends after the check, and nothing about a safety copy is
    // printed.
    if (!sostituisci) {
        uscita << "L'archivio non è stato cambiato: per sostituirlo con questa copia aggiungere "
                  "--sostituisci.\n";
        return;
    }
    // The path of the copy made of the replaced archive is printed, so the old data can be found
    // again.
    uscita << "Copia di sicurezza dell'archivio sostituito: " << esito.copiaDiSicurezza << "\n";
    uscita << "Archivio ripristinato: " << cartella.Database() << "\n";
}

void RipristinaComando(const CartellaProgramma& cartella, const QStringList& argomenti,
                       QTextStream& uscita) {
    // --file is the only option; this command takes no switches.
    const Opzioni opzioni(argomenti, {"--file"});
    const QString percorso = QFileInfo(opzioni.Obbligatoria("--file")).absoluteFilePath();
    Contesto contesto;
    AvviaComando(contesto, cartella, uscita);
    // The restore works inside the started context. Its result carries the restored content, the
    // path of the safety copy, the per-table counts before and after, and an optional warning
    // about the counter.
    const EsitoRipristino esito = RipristinaBackup(contesto.Db(), percorso, cartella);
    uscita << "Ripristinato: " << percorso << "\n";
    uscita << "Soggetto obbligato: " << esito.contenuto.ocod << " " << esito.contenuto.nome << "\n";
    uscita << "Copia di sicurezza dei dati sostituiti: " << esito.copia << "\n";
    StampaRighe(uscita, esito.prima, esito.dopo);
    // The counter warning is printed only when the restore produced one.
    if (!esito.avvisoContatore.isEmpty())
        uscita << esito.avvisoContatore << "\n";
    uscita << "Ripristino terminato\n";
}
