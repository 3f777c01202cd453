#include "cli/creadatabasecomando.h"

#include "data/connessione.h"
#include "data/creadatabase.h"
#include "data/errore.h"
#include "shell/dichiarazioni.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>

namespace {

void CreaSuServer(const Configurazione& configurazione, QTextStream& uscita) {
    std::unique_ptr<Connessione> c(
        Connessione::ApriOdbc("VELTA", configurazione.utente, configurazione.password));
    CreaDatabase(*c);
    uscita << "Database creato sull'origine dati VELTA.\n";
}

void CreaFile(const QString& cartella, QTextStream& uscita) {
    const QString percorso = FileDatabase(cartella);
    const bool esisteva = QFileInfo::exists(percorso);
    if (!QDir().mkpath(QFileInfo(percorso).path()))
        throw ErroreVelta("Impossibile creare la cartella " + QFileInfo(percorso).path());
    try {
        std::unique_ptr<Connessione> c(Connessione::ApriSqlite(percorso, true));
        CreaDatabase(*c);
    } catch (const ErroreVelta&) {
        // Un file nuovo rimasto a metà non deve sembrare un database.
        if (!esisteva)
            QFile::remove(percorso);
        throw;
    }
    uscita << "Database creato: " << percorso << "\n";
}

} // namespace

void CreaDatabaseComando(const QString& cartella, QTextStream& uscita) {
    const Configurazione configurazione = Configurazione::Leggi(cartella);
    if (configurazione.ClientServer())
        CreaSuServer(configurazione, uscita);
    else
        CreaFile(cartella, uscita);
}
