#include "data/spiegaerrore.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QStringList>

namespace {

bool Contiene(const QString& testo, std::initializer_list<const char*> frasi) {
    for (const char* f : frasi)
        if (testo.contains(QLatin1String(f), Qt::CaseInsensitive))
            return true;
    return false;
}

QString TabellaMancante(const QString& testo) {
    static const QRegularExpression sqlite("no such table: ([A-Za-z_0-9]+)");
    static const QRegularExpression server("relation \"([A-Za-z_0-9]+)\" does not exist");
    for (const QRegularExpression* e : {&sqlite, &server})
        if (const auto m = e->match(testo); m.hasMatch())
            return m.captured(1).toUpper();
    return {};
}

QString Frase(const QString& testo, const QString& database, bool server) {
    const QString dove = server ? "il server dell'origine dati " + database : database;
    if (CollegamentoPerso(testo))
        return "Il collegamento con il server dell'origine dati " + database +
               " si è interrotto o il server non risponde. Controllare la rete e il server, "
               "poi ripetere l'operazione: VELTA si ricollega da solo.";
    if (Contiene(testo, {"database is locked", "database table is locked", "lock timeout",
                         "could not obtain lock"}))
        return "Il database " + database +
               " è bloccato da un'altra postazione o da un altro lavoro di VELTA in corso. "
               "Attendere che finisca e ripetere l'operazione.";
    if (Contiene(testo, {"disk is full", "No space left on device", "could not extend file"}))
        return "Il disco di " + dove + " è pieno: liberare spazio e ripetere l'operazione.";
    if (Contiene(testo, {"readonly database", "read-only", "read only"}))
        return "Il database " + database +
               " (o la sua cartella) è in sola lettura: VELTA non può scriverci. Controllare i "
               "permessi del file e della cartella.";
    if (Contiene(testo, {"file is not a database", "file is encrypted or is not a database"}))
        return "Il file " + database +
               " non è un database di VELTA (è danneggiato o è un file di altro tipo).";
    if (const QString tabella = TabellaMancante(testo); !tabella.isEmpty())
        return "Nel database " + database + " manca la tabella " + tabella +
               ": il database non è stato creato (velta-cli crea-database) o è di un altro "
               "programma.";
    if (Contiene(testo, {"unable to open database file"}))
        return "Impossibile aprire il database " + database +
               ": il file o la sua cartella non sono accessibili.";
    return {};
}

} // namespace

bool CollegamentoPerso(const QString& testo) {
    return Contiene(testo, {"connection dead", "server closed the connection",
                            "connection to the server was lost", "no connection to the server",
                            "could not connect to server", "connection refused",
                            "terminating connection", "could not send data",
                            "could not receive data", "connection to server", "08S01"});
}

QString SpiegaErroreDatabase(const QString& testo, const QString& database, bool server) {
    const QString frase = Frase(testo, database, server);
    if (frase.isEmpty())
        return testo;
    return frase + "\n\nMessaggio del database: " + testo;
}

QString SpiegaErroreFile(const QString& azione, const QString& percorso,
                         const QString& testoSistema) {
    const QFileInfo file(percorso);
    const QFileInfo cartella(file.absolutePath());
    QString causa;
    if (file.exists() && !file.isWritable())
        causa = "il file è in sola lettura";
    else if (cartella.exists() && !cartella.isWritable())
        causa = "la cartella " + cartella.absoluteFilePath() + " è in sola lettura";
    else if (!cartella.exists())
        causa = "la cartella " + cartella.absoluteFilePath() + " non esiste";
    else if (QStorageInfo(cartella.absoluteFilePath()).bytesAvailable() == 0)
        causa = "il disco è pieno";
    QString sistema = testoSistema;
    if (sistema.isEmpty() || sistema.compare("Unknown error", Qt::CaseInsensitive) == 0)
        sistema.clear();
    QStringList parti{azione + " " + percorso};
    if (!causa.isEmpty())
        parti << causa;
    if (!sistema.isEmpty())
        parti << "(" + sistema + ")";
    return parti.join(": ").replace(": (", " (") + ".";
}
