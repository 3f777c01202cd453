#include "avvio/dichiarazioni.h"

#include "avvio/aggiornastruttura.h"
#include "avvio/versione.h"
#include "base/provvisori.h"
#include "comunicazione/completamento.h"
#include "dati/connessione.h"
#include "dati/contesto.h"
#include "dati/creadatabase.h"
#include "base/errore.h"
#include "dati/schema.h"
#include "base/spiegaerrore.h"
#include "dati/traccia.h"

#include <QFile>
#include <QSaveFile>

namespace {

void ScriviFileControllo(const CartellaProgramma& cartella) {
    QSaveFile file(cartella.Controllo());
    if (!file.open(QIODevice::WriteOnly) || file.write("fatto\r\n") != 7 || !file.commit())
        throw ErroreVelta(
            SpiegaErroreFile("Impossibile scrivere", file.fileName(), file.errorString()));
}

// Ogni tabella del programma deve esserci: un file vuoto, di un altro programma o
// danneggiato si ferma qui, con il suo messaggio, prima di mostrare le finestre. Solo
// dopo, in un database di VELTA, si aggiungono le tabelle venute con le versioni nuove.
void ControllaTabelle(Connessione& c) {
    for (const Tabella& t : Schema::Tabelle())
        if (!TabelleNuove().contains(t.nome))
            c.Esegui("SELECT 1 FROM " + t.nome + " WHERE 1=0");
    AggiungiTabelleNuove(c);
}

} // namespace

std::unique_ptr<Connessione> ApriConnessione(const CartellaProgramma& cartella,
                                             const Configurazione& configurazione, bool crea) {
    const int attesa = configurazione.attesaBlocco * 1000;
    if (configurazione.ClientServer())
        return std::unique_ptr<Connessione>(Connessione::ApriOdbc(
            CartellaProgramma::Dsn(), configurazione.utente, configurazione.password, attesa));
    return std::unique_ptr<Connessione>(Connessione::ApriSqlite(cartella.Database(), crea, attesa));
}

QStringList Avvia(Contesto& contesto, const CartellaProgramma& cartella,
                  const AvanzamentoAggiornamento& avanzamento) {
    const Configurazione configurazione = Configurazione::Leggi(cartella);
    qCDebug(TracciaAvvio) << "cartella del programma" << cartella.Radice()
                          << (configurazione.ClientServer() ? "server" : "monoutente");
    ValoriProgramma& v = contesto.programma;
    v.cartella = cartella.Radice();
    v.clientServer = configurazione.ClientServer();
    v.mostraDistributore = configurazione.pc == "A";
    v.traccia = configurazione.debug == "1";
    // Un trasferimento o un ripristino fermato a metà lascia i suoi provvisori: via, prima
    // di aprire il database che un trasferimento stava scrivendo.
    QStringList provvisoriTolti;
    for (const QString& cartellaProvvisori : {cartella.Radice(), cartella.CartellaDatabase()})
        for (const QString& tolto : TogliProvvisoriAbbandonati(cartellaProvvisori))
            provvisoriTolti << "Tolto il file provvisorio " + tolto +
                                   ", lasciato da un lavoro interrotto.";
    std::unique_ptr<Connessione> c = ApriConnessione(cartella, configurazione);
    ControllaTabelle(*c);
    if (!QFile::exists(cartella.Controllo())) {
        qCDebug(TracciaAvvio) << "aggiornamento della struttura (manca" << cartella.Controllo()
                              << ")";
        AggiornaStruttura(*c, avanzamento);
        ScriviFileControllo(cartella);
    }
    const QStringList avvisi = CompletaComunicazioniInterrotte(*c) + provvisoriTolti;
    contesto.ImpostaConnessione(std::move(c));
    return avvisi;
}

QString TestoVersione(const ValoriProgramma& programma) {
    return programma.clientServer ? "Versione 1.0 - Client/Server" : "Versione 1.0 - Monoutente";
}

QString TestoRelease() {
    return QStringLiteral("Release " VELTA_VERSIONE " - " VELTA_DATA_RILASCIO);
}
