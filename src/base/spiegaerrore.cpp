/*
 * Turns a raw database or file error text into an Italian message for the user.
 * SpiegaErroreDatabase passes the text to Frase, which tries known causes in a fixed order and
 * returns the sentence of the first one that matches, then appends the database's own words as
 * cleaned by ParoleDelDatabase. Causes are recognised either by case-insensitive phrases
 * (Contiene) or by the SQLSTATE codes taken only from the trailing code list (Stati, HaStato).
 * CollegamentoPerso is exported as well, so callers can tell a lost connection from other
 * failures. SpiegaErroreFile works on its own and deduces the cause from the file system instead
 * of from a message.
 */
#include "base/spiegaerrore.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QStringList>

namespace {

// True when any phrase appears anywhere in the text, ignoring case; an empty phrase list gives
// false.
bool Contiene(const QString& testo, std::initializer_list<const char*> frasi) {
    for (const char* f : frasi)
        if (testo.contains(QLatin1String(f), Qt::CaseInsensitive))
            return true;
    return false;
}

// I codici SQLSTATE che la lettura diretta ODBC mette in fondo al testo (", 08S01;HY000").
// Solo lì: dentro il testo un numero di cinque cifre può essere un dato (una chiave doppia).
const QRegularExpression& CodaDegliStati() {
    // Matches a comma, then one or more five-character codes of digits or capital letters joined
    // by ";", only at the very end of the text: "..., 08S01;HY000" captures "08S01;HY000". Static,
    // so the pattern is compiled once.
    static const QRegularExpression coda(",\\s*([0-9A-Z]{5}(?:;[0-9A-Z]{5})*)\\s*$");
    return coda;
}

QStringList Stati(const QString& testo) {
    const QRegularExpressionMatch m = CodaDegliStati().match(testo);
    // Without a trailing code list the result is empty, and HaStato is then false for any prefix.
    return m.hasMatch() ? m.captured(1).split(';') : QStringList();
}

// Compares prefixes, so "08" matches any code of that class such as "08S01", while "28P01" matches
// only itself.
bool HaStato(const QString& testo, std::initializer_list<const char*> prefissi) {
    for (const QString& stato : Stati(testo))
        for (const char* p : prefissi)
            if (stato.startsWith(QLatin1String(p)))
                return true;
    return false;
}

// Il server ha rifiutato l'utente o la sua password (28P01, 28000).
bool AccessoRifiutato(const QString& testo) {
    static const QRegularExpression ruolo("role \"[^\"]*\" does not exist");
    // Code 28000 counts as a refused login only when "pg_hba.conf" is absent, because a host-rule
    // rejection carries the same code and gets its own sentence in Frase.
    return Contiene(testo, {"password authentication failed", "authentication failed for user",
                            "no password supplied"}) ||
           ruolo.match(testo).hasMatch() || HaStato(testo, {"28P01"}) ||
           (HaStato(testo, {"28000"}) && !testo.contains(QLatin1String("pg_hba.conf")));
}

// Returns the missing table's name uppercased, e.g. "no such table: dana" gives "DANA"; the SQLite
// form is tried before the server form, and no match gives an empty string.
QString TabellaMancante(const QString& testo) {
    static const QRegularExpression sqlite("no such table: ([A-Za-z_0-9]+)");
    static const QRegularExpression server("relation \"([A-Za-z_0-9]+)\" does not exist");
    for (const QRegularExpression* e : {&sqlite, &server})
        if (const auto m = e->match(testo); m.hasMatch())
            return m.captured(1).toUpper();
    return {};
}

// The sentence depends on when the link broke: at opening nothing was started, during the commit
// the outcome on the server is unknown, and during any other statement the work was not saved.
QString CollegamentoInterrotto(const QString& database, MomentoErrore momento) {
    const QString collegamento = "Il collegamento con il server dell'origine dati " + database;
    switch (momento) {
    case MomentoErrore::Apertura:
        return collegamento +
               " non si apre: il server è spento, non si raggiunge in rete o non accetta "
               "collegamenti. Controllare la rete, il server e l'indirizzo e la porta "
               "dell'origine dati " +
               database + " (odbc.ini), poi ripetere l'operazione.";
    case MomentoErrore::Conferma:
        return collegamento +
               " si è interrotto durante la conferma: non si sa se il server ha salvato il "
               "lavoro. Quando il server risponde di nuovo, guardare se il lavoro c'è prima di "
               "ripeterlo: VELTA si ricollega da solo.";
    // Lavoro falls through to the sentence after the switch, which also covers any value not
    // listed.
    case MomentoErrore::Lavoro:
        break;
    }
    return collegamento +
           " si è interrotto o il server non risponde: il lavoro in corso non è stato salvato. "
           "Controllare la rete e il server, poi ripetere l'operazione: VELTA si ricollega da "
           "solo.";
}

// Checks run top to bottom and the first match wins, so moving a check changes which sentence a
// message gets; an empty result means no known cause.
QString Frase(const QString& testo, const QString& database, bool server, MomentoErrore momento) {
    const QString dove =
        server ? "del server dell'origine dati " + database : "del database " + database;
    // Prima le cause che il server dice aprendo il collegamento: le sue parole cominciano
    // come quelle di un collegamento che non si apre.
    if (AccessoRifiutato(testo))
        return "Il server ha rifiutato utente o password della configurazione. Controllare "
               "Server_Utente e Server_Password in configurazione_VELTA.ini (al massimo 10 "
               "caratteri, maiuscole e minuscole contano): devono essere l'utente e la password "
               "creati sul server per VELTA.";
    if (Contiene(testo, {"pg_hba.conf"}))
        return "Il server dell'origine dati " + database +
               " non accetta collegamenti da questo computer per l'utente della configurazione: "
               "chi amministra il server deve permetterli (pg_hba.conf).";
    if (Contiene(testo, {"Data source name not found"}) || HaStato(testo, {"IM002"}))
        return "L'origine dati ODBC " + database +
               " non è configurata su questo computer (odbc.ini) o il suo driver non è "
               "installato.";
    if (Contiene(testo, {"Can't open lib"}) || HaStato(testo, {"IM003"}))
        return "Il driver ODBC dell'origine dati " + database +
               " non è installato su questo computer (odbcinst.ini).";
    if (static const QRegularExpression mancante("database \"[^\"]*\" does not exist");
        mancante.match(testo).hasMatch())
        return "Sul server non c'è il database indicato dall'origine dati " + database +
               " (Database in odbc.ini): controllare il nome.";
    // Placed after the login, host-rule, data source, driver and missing-database checks, whose
    // texts are produced while opening and can look like a connection that does not open.
    if (CollegamentoPerso(testo))
        return CollegamentoInterrotto(database, momento);
    if (Contiene(testo, {"database is locked", "database table is locked", "lock timeout",
                         "could not obtain lock", "deadlock detected"}))
        return "Il database " + database +
               " è bloccato da un'altra postazione o da un altro lavoro di VELTA in corso. "
               "Attendere che finisca e ripetere l'operazione.";
    // The server flag changes only this sentence, through dove.
    if (Contiene(testo, {"disk is full", "No space left on device", "could not extend file"}))
        return "Il disco " + dove + " è pieno: liberare spazio e ripetere l'operazione.";
    if (Contiene(testo, {"readonly database", "read-only", "read only"}))
        return "Il database " + database +
               " (o la sua cartella) è in sola lettura: VELTA non può scriverci. Controllare i "
               "permessi del file e della cartella.";
    if (Contiene(testo, {"file is not a database", "file is encrypted or is not a database"}))
        return "Il database " + database +
               " è danneggiato o non è un database di VELTA (è un file di altro tipo). "
               "Ripristinare il database da una copia o da un backup.";
    if (Contiene(testo, {"database disk image is malformed", "malformed database schema"}))
        return "Il database " + database +
               " è danneggiato: una parte del file non si legge più e il lavoro non è stato "
               "eseguito. Ripristinare il database da una copia o da un backup.";
    if (const QString tabella = TabellaMancante(testo); !tabella.isEmpty())
        return "Nel database " + database + " manca la tabella " + tabella +
               ": il database non è stato creato (velta-cli crea-database) o è di un altro "
               "programma.";
    if (Contiene(testo, {"unable to open database file"}))
        return "Impossibile aprire il database " + database +
               ": il file o la sua cartella non sono accessibili.";
    return {};
}

// Le parole del database senza quelle che vi aggiungono il gestore e il driver ODBC.
QString ParoleDelDatabase(const QString& testo) {
    // Steps in order: drop the trailing code list, then the leading bracketed names, then the
    // driver's own line; e.g. "[Gestore][Driver]ERROR: x;\nError while executing the query, 08S01"
    // becomes "ERROR: x".
    QString parole = testo;
    parole.remove(CodaDegliStati());
    // Il gestore ODBC premette il suo nome fra parentesi quadre.
    static const QRegularExpression nomi("^(\\s*\\[[^\\]\\n]*\\])+");
    parole.remove(nomi);
    // psqlODBC aggiunge alle parole del server le sue dopo ";" e un a capo ("Error while
    // executing the query"): restano solo se il server non ha detto nulla.
    static const QRegularExpression driver(";\\s*\\n[^\\n]*");
    // The driver's line is cut from a copy so that, when nothing is left (the server said nothing
    // before ";"), the driver's words in parole are returned instead of an empty message.
    const QString server = QString(parole).remove(driver).trimmed();
    return server.isEmpty() ? parole.trimmed() : server;
}

} // namespace

// A refused login is never a lost connection, even when its text contains phrases such as
// "connection to server" from the failed opening.
bool CollegamentoPerso(const QString& testo) {
    if (AccessoRifiutato(testo))
        return false;
    // Either a known phrase or a code of class 08, or one of 57P01, 57P02, 57P03, marks the
    // connection as lost.
    return Contiene(testo, {"connection dead", "connection lost", "connection has been lost",
                            "server closed the connection", "connection to the server was lost",
                            "no connection to the server", "could not connect to server",
                            "connection refused", "terminating connection", "could not send data",
                            "could not receive data", "connection to server",
                            "internal SAVEPOINT failed", "SSL SYSCALL error",
                            "SSL connection has been closed", "the database system is",
                            "could not translate host name", "timeout expired"}) ||
           HaStato(testo, {"08", "57P01", "57P02", "57P03"});
}

QString SpiegaErroreDatabase(const QString& testo, const QString& database, bool server,
                             MomentoErrore momento) {
    // With no known cause at opening the sentence stays empty and only the database's words are
    // returned; at any other moment a generic failure sentence is used.
    QString frase = Frase(testo, database, server, momento);
    // Un errore senza una causa nota: l'apertura lo dice già chi chiama.
    if (frase.isEmpty() && momento != MomentoErrore::Apertura)
        frase = server
                    ? "L'operazione sul server dell'origine dati " + database + " non è riuscita."
                    : "L'operazione sul database " + database + " non è riuscita.";
    const QString parole = "Messaggio del database: " + ParoleDelDatabase(testo);
    // Sentence and database words are separated by a blank line.
    return frase.isEmpty() ? parole : frase + "\n\n" + parole;
}

QString SpiegaErroreFile(const QString& azione, const QString& percorso,
                         const QString& testoSistema) {
    const QFileInfo file(percorso);
    // The parent folder of the path, made absolute.
    const QFileInfo cartella(file.absolutePath());
    QString causa;
    // Causes are tried in order and only the first that holds is reported; "cartella" in the
    // action marks a folder operation, where an existing plain file at the path is itself the
    // cause. Disk full is tried last, only for an existing writable folder with zero bytes
    // available.
    if (azione.contains("cartella") && file.exists() && !file.isDir())
        causa = file.fileName() + " è un file, non una cartella";
    else if (cartella.exists() && !cartella.isDir())
        causa = cartella.absoluteFilePath() + " è un file, non una cartella";
    else if (file.exists() && !file.isWritable())
        causa = "il file è in sola lettura";
    else if (cartella.exists() && !cartella.isWritable())
        causa = "la cartella " + cartella.absoluteFilePath() + " è in sola lettura";
    else if (!cartella.exists())
        causa = "la cartella " + cartella.absoluteFilePath() + " non esiste";
    else if (QStorageInfo(cartella.absoluteFilePath()).bytesAvailable() == 0)
        causa = "il disco è pieno";
    QString sistema = testoSistema;
    // "Unknown error" adds nothing and is dropped like an empty system text.
    if (sistema.isEmpty() || sistema.compare("Unknown error", Qt::CaseInsensitive) == 0)
        sistema.clear();
    QStringList parti{azione + " " + percorso};
    if (!causa.isEmpty())
        parti << causa;
    if (!sistema.isEmpty())
        parti << "(" + sistema + ")";
    // Parts are joined with ": " and the system text then loses its colon, e.g. "Scrivere
    // /a/b.txt: il file è in sola lettura (Permission denied)."
    return parti.join(": ").replace(": (", " (") + ".";
}
