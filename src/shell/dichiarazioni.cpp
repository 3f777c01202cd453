#include "shell/dichiarazioni.h"

#include "common/colori.h"
#include "common/elencocomuni.h"
#include "data/errore.h"
#include "shell/aggiornastruttura.h"

#include <QFile>
#include <QSaveFile>

namespace {

QString StringaConnessioneDi(const QString& cartella, const Configurazione& c) {
    if (c.ClientServer())
        return "dsn=VELTA; UID=" + c.utente + "; PWD=" + c.password;
    return FileDatabase(cartella);
}

void ScriviFileControllo(const QString& cartella) {
    QSaveFile file(FileControllo(cartella));
    if (!file.open(QIODevice::WriteOnly) || file.write("fatto\r\n") != 7 || !file.commit())
        throw ErroreVelta("Impossibile scrivere " + file.fileName() + ": " + file.errorString());
}

} // namespace

Dichiarazioni& Globali() {
    static Dichiarazioni globali;
    return globali;
}

QString FileDatabase(const QString& cartella) {
    return cartella + "/DataBase/VELTA.sqlite";
}

QString FileControllo(const QString& cartella) {
    return cartella + "/ckd.txt";
}

Connessione* ApriConnessione(const QString& cartella, const Configurazione& configurazione) {
    if (configurazione.ClientServer())
        return Connessione::ApriOdbc("VELTA", configurazione.utente, configurazione.password);
    return Connessione::ApriSqlite(FileDatabase(cartella));
}

void Avvia(const QString& cartella) {
    Dichiarazioni& g = Globali();
    g.cartella = cartella;
    g.FileGuida = cartella + "/help/VELTA - Guida In Linea.html";
    g.configurazione = Configurazione::Leggi(cartella);
    g.StringaConnessione = StringaConnessioneDi(cartella, g.configurazione);
    g.VersionePgm = g.configurazione.ClientServer() ? "Versione 1.0 - Client/Server"
                                                    : "Versione 1.0 - Monoutente";
    g.connessione.reset(ApriConnessione(cartella, g.configurazione));
    ImpostaDb(g.connessione.get());
    g.ColoreFuoco = ColoreFuoco();
    g.ColoreNormale = ColoreNormale();
    if (!QFile::exists(FileControllo(cartella))) {
        AggiornaStruttura(*g.connessione);
        ScriviFileControllo(cartella);
    }
    g.TestoRelease = "Release 1.2.1 - 1 Aprile 2009";
}

void Termina() {
    Dichiarazioni& g = Globali();
    ChiudiComuni();
    ImpostaDb(nullptr);
    g.connessione.reset();
    g = Dichiarazioni();
}
