#include "avvio/trasferimento.h"

#include "avvio/cartellaprogramma.h"
#include "avvio/configurazione.h"
#include "avvio/dichiarazioni.h"
#include "avvio/scriviini.h"
#include "base/errore.h"
#include "base/filecompleto.h"
#include "base/provvisori.h"
#include "base/puntoconferma.h"
#include "base/spiegaerrore.h"
#include "dati/connessione.h"
#include "dati/copiatabella.h"
#include "dati/creadatabase.h"
#include "dati/inserimento.h"
#include "dati/recordset.h"
#include "dati/schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

using RigheTabelle = QList<QPair<QString, qint64>>;

int AttesaMs(const Configurazione& configurazione) {
    return configurazione.attesaBlocco * 1000;
}

// Il server dell'origine dati, qualunque sia il TipoDb della configurazione.
std::unique_ptr<Connessione> ApriServer(const CartellaProgramma& cartella,
                                        Configurazione configurazione) {
    configurazione.tipoDb = "S";
    std::unique_ptr<Connessione> server = ApriConnessione(cartella, configurazione);
    // L'impronta conta i byte UTF-8 dei testi, e solo UTF-8 porta ogni carattere di VELTA.
    const QString codifica = server->Apri("SHOW server_encoding").Campo(0).toString();
    if (codifica != "UTF8")
        throw ErroreVelta("Il database del server dell'origine dati " + CartellaProgramma::Dsn() +
                          " usa la codifica " + codifica +
                          ": VELTA vuole un database UTF8 (CREATE DATABASE ... ENCODING 'UTF8').");
    return server;
}

std::unique_ptr<Connessione> ApriFile(const CartellaProgramma& cartella,
                                      const Configurazione& configurazione) {
    return std::unique_ptr<Connessione>(
        Connessione::ApriSqlite(cartella.Database(), false, AttesaMs(configurazione)));
}

QString DescriviServer(Connessione& server) {
    RecordSet r = server.Apri("SELECT current_database(), current_user, "
                              "host(inet_server_addr()), inet_server_port()");
    const QString host = r.Campo(2).isNull() ? QString("questo computer") : r.Campo(2).toString();
    QString porta;
    if (!r.Campo(3).isNull())
        porta = ", porta " + r.Campo(3).toString();
    return "server dell'origine dati " + CartellaProgramma::Dsn() + " (database " +
           r.Campo(0).toString() + " su " + host + porta + ", utente " + r.Campo(1).toString() +
           ")";
}

QString DescriviFile(const CartellaProgramma& cartella) {
    return "file " + cartella.Database();
}

// Una tabella venuta con una versione recente può mancare in un archivio di prima: vale vuota.
bool DaCopiare(Connessione& origine, const Tabella& t) {
    return !TabelleNuove().contains(t.nome) || origine.EsisteTabella(t.nome);
}

RigheTabelle ContaRighe(Connessione& c) {
    RigheTabelle righe;
    for (const Tabella& t : Schema::Tabelle())
        righe << qMakePair(
            t.nome, DaCopiare(c, t) ? c.Apri("SELECT COUNT(*) FROM " + t.nome).Campo(0).toLongLong()
                                    : qint64(0));
    return righe;
}

// Le righe d'archivio che un database ha già (non quelle di riferimento, che vengono con il
// database): soggetti, beneficiari, storico, comunicazioni registrate, contatori.
QString ArchivioPresente(Connessione& c) {
    struct Voce {
        const char* tabella;
        const char* condizione;
        const char* una;
        const char* molte;
    };
    const Voce voci[] = {{"DOPE", "", "soggetto obbligato", "soggetti obbligati"},
                         {"DANA", "", "beneficiario", "beneficiari"},
                         {"DSTO", "", "riga di storico", "righe di storico"},
                         {"DCOM", "", "comunicazione registrata", "comunicazioni registrate"},
                         {"DTAB", " WHERE TIPO='IDFUNI'", "contatore degli identificativi",
                          "contatori degli identificativi"}};
    QStringList parti;
    for (const Voce& v : voci) {
        if (!c.EsisteTabella(v.tabella))
            continue;
        const qint64 righe = c.Apri(QString("SELECT COUNT(*) FROM ") + v.tabella + v.condizione)
                                 .Campo(0)
                                 .toLongLong();
        if (righe > 0)
            parti << QString::number(righe) + " " + (righe == 1 ? v.una : v.molte);
    }
    return parti.join(", ");
}

// Quel che ha il file che il trasferimento sostituirebbe.
QString ArchivioNelFile(const QString& percorso, const Configurazione& configurazione) {
    try {
        std::unique_ptr<Connessione> file(
            Connessione::ApriSqlite(percorso, false, AttesaMs(configurazione)));
        const QString presente = ArchivioPresente(*file);
        return presente.isEmpty() ? QString("un database senza soggetti né beneficiari") : presente;
    } catch (const ErroreVelta&) {
        return "un file che non si legge come database di VELTA";
    }
}

// Sul server le tabelle che mancano si creano come fa crea-database; poi nessun altro le
// tocca fino alla fine della transazione.
void PreparaServer(Connessione& server) {
    QStringList nomi;
    for (const Tabella& t : Schema::Tabelle()) {
        nomi << t.nome;
        if (!server.EsisteTabella(t.nome))
            CreaTabella(server, t);
    }
    server.Esegui("LOCK TABLE " + nomi.join(", ") + " IN ACCESS EXCLUSIVE MODE");
}

void SvuotaServer(Connessione& server) {
    QStringList nomi;
    for (const Tabella& t : Schema::Tabelle())
        nomi << t.nome;
    server.Esegui("TRUNCATE " + nomi.join(", "));
}

// Copia ogni tabella e ne calcola l'impronta nella destinazione. Dell'origine vale l'impronta
// delle righe lette; sul server la calcola il server stesso, nella stessa fotografia
// (CopiaTabella).
void CopiaArchivio(Connessione& origine, Connessione& destinazione, EsitoTrasferimento& esito,
                   const Avanzamento& avanzamento) {
    const RigheTabelle righe = ContaRighe(origine);
    qint64 totale = 0, fatte = 0;
    for (const auto& [nome, quante] : righe)
        totale += quante;
    for (const Tabella& t : Schema::Tabelle()) {
        TabellaTrasferita tabella{t.nome, {}, {}};
        const qint64 righeTabella = righe.at(esito.tabelle.size()).second;
        const auto passo = [&](qint64 copiate) {
            if (avanzamento)
                avanzamento({t.nome, copiate, righeTabella, fatte + copiate, totale});
        };
        if (DaCopiare(origine, t)) {
            const ImpronteCopia impronte = CopiaTabella(origine, destinazione, t, passo);
            tabella.origine = impronte.origine;
            tabella.destinazione = impronte.destinazione;
        } else {
            passo(0);
            tabella.destinazione = ImprontaDi(destinazione, t);
        }
        fatte += tabella.origine.righe;
        esito.tabelle << tabella;
    }
}

void ControllaCopia(const EsitoTrasferimento& esito) {
    QStringList diverse;
    for (const TabellaTrasferita& t : esito.tabelle)
        if (t.origine != t.destinazione)
            diverse << t.nome;
    if (!diverse.isEmpty())
        throw ErroreVelta("Dopo la copia le tabelle " + diverse.join(", ") +
                          " non hanno le stesse righe dell'originale: il trasferimento è stato "
                          "annullato e la destinazione (" +
                          esito.destinazione + ") è rimasta com'era.");
}

EsitoTrasferimento AlServer(const CartellaProgramma& cartella, bool sostituisci,
                            const Avanzamento& avanzamento) {
    const Configurazione configurazione = Configurazione::Leggi(cartella);
    std::unique_ptr<Connessione> file = ApriFile(cartella, configurazione);
    ControllaIntegrita(*file);
    std::unique_ptr<Connessione> server = ApriServer(cartella, configurazione);
    EsitoTrasferimento esito{DescriviFile(cartella), DescriviServer(*server), {}, {}};
    // Nessuno scrive nel file mentre lo si copia.
    Transazione lettura(*file);
    Transazione scrittura(*server);
    PreparaServer(*server);
    esito.sostituito = ArchivioPresente(*server);
    if (!esito.sostituito.isEmpty() && !sostituisci)
        throw ErroreVelta("Il server dell'origine dati " + CartellaProgramma::Dsn() +
                          " contiene già un archivio (" + esito.sostituito +
                          ") e non è stato cambiato. Per sostituirlo con l'archivio di questa "
                          "postazione aggiungere --sostituisci.");
    SvuotaServer(*server);
    CopiaArchivio(*file, *server, esito, avanzamento);
    ControllaCopia(esito);
    PuntoDiConferma();
    scrittura.Conferma();
    return esito;
}

// Il database nuovo si scrive accanto al suo posto con un nome provvisorio creato qui, vuoto
// (SQLite vi scrive il database nuovo), che sparisce se il lavoro non arriva in fondo; se il
// processo si ferma, lo toglie il prossimo avvio.
class FileProvvisorio {
public:
    explicit FileProvvisorio(const CartellaProgramma& cartella)
        : nome(
              NuovoProvvisorio(cartella.Database(), "Impossibile creare il database")->fileName()) {
    }
    ~FileProvvisorio() {
        if (!alPosto)
            Rimuovi();
    }
    const QString& Nome() const { return nome; }
    void AlPosto() { alPosto = true; }

private:
    void Rimuovi() {
        QFile::remove(nome);
        QFile::remove(nome + "-journal");
    }
    QString nome;
    bool alPosto = false;
};

// Un database che si sostituisce non deve essere in uso: lo si blocca tutto finché il file
// nuovo non ha preso il suo posto.
std::unique_ptr<Connessione> BloccaDaSostituire(const QString& percorso,
                                                const Configurazione& configurazione) {
    try {
        std::unique_ptr<Connessione> vecchio(
            Connessione::ApriSqlite(percorso, false, AttesaMs(configurazione)));
        vecchio->Esegui("BEGIN EXCLUSIVE");
        return vecchio;
    } catch (const ErroreVelta& e) {
        throw ErroreVelta("Il file " + percorso + " non si può sostituire: " + e.messaggio());
    }
}

void MettiAlPosto(FileProvvisorio& provvisorio, const QString& percorso, bool sostituisci,
                  const Configurazione& configurazione) {
    if (sostituisci && QFileInfo::exists(percorso)) {
        std::unique_ptr<Connessione> vecchio = BloccaDaSostituire(percorso, configurazione);
        QFile::setPermissions(provvisorio.Nome(), QFile::permissions(percorso));
        if (std::rename(QFile::encodeName(provvisorio.Nome()).constData(),
                        QFile::encodeName(percorso).constData()) != 0)
            throw ErroreVelta(SpiegaErroreFile("Impossibile sostituire", percorso,
                                               QString::fromLocal8Bit(strerror(errno))));
    } else if (!QFile::rename(provvisorio.Nome(), percorso)) {
        // Anche un file comparso nel frattempo resta com'è.
        throw ErroreVelta(QFileInfo::exists(percorso)
                              ? "Il file " + percorso + " esiste già e non è stato cambiato."
                              : SpiegaErroreFile("Impossibile creare", percorso, QString()));
    }
    provvisorio.AlPosto();
    SincronizzaCartella(percorso);
}

EsitoTrasferimento InFile(const CartellaProgramma& cartella, bool sostituisci,
                          const Avanzamento& avanzamento) {
    const QString percorso = cartella.Database();
    const bool esisteva = QFileInfo::exists(percorso);
    if (esisteva && !sostituisci)
        throw ErroreVelta("Il file " + percorso +
                          " esiste già e non è stato cambiato. Per sostituirlo con l'archivio "
                          "del server aggiungere --sostituisci.");
    const Configurazione configurazione = Configurazione::Leggi(cartella);
    const QString sostituito = esisteva ? ArchivioNelFile(percorso, configurazione) : QString();
    std::unique_ptr<Connessione> server = ApriServer(cartella, configurazione);
    EsitoTrasferimento esito{DescriviServer(*server), DescriviFile(cartella), {}, {}};
    // Una fotografia sola del server per tutte le tabelle, anche se altri vi scrivono. (Il
    // driver apre un punto di ripristino a ogni istruzione: SET TRANSACTION non si può più.)
    server->Esegui("SET SESSION CHARACTERISTICS AS TRANSACTION ISOLATION LEVEL REPEATABLE "
                   "READ, READ ONLY");
    Transazione lettura(*server);
    if (!QDir().mkpath(cartella.CartellaDatabase()))
        throw ErroreVelta(SpiegaErroreFile("Impossibile creare la cartella",
                                           cartella.CartellaDatabase(), QString()));
    FileProvvisorio provvisorio(cartella);
    {
        std::unique_ptr<Connessione> file(
            Connessione::ApriSqlite(provvisorio.Nome(), true, AttesaMs(configurazione)));
        CreaDatabase(*file, {false, false});
        Transazione scrittura(*file);
        CopiaArchivio(*server, *file, esito, avanzamento);
        ControllaCopia(esito);
        scrittura.Conferma();
    }
    PuntoDiConferma();
    MettiAlPosto(provvisorio, percorso, sostituisci, configurazione);
    esito.sostituito = sostituito;
    return esito;
}

} // namespace

qint64 EsitoTrasferimento::Righe() const {
    qint64 righe = 0;
    for (const TabellaTrasferita& t : tabelle)
        righe += t.destinazione.righe;
    return righe;
}

EsameTrasferimento EsaminaTrasferimento(const CartellaProgramma& cartella, Verso verso) {
    const Configurazione configurazione = Configurazione::Leggi(cartella);
    EsameTrasferimento esame;
    if (verso == Verso::Server) {
        std::unique_ptr<Connessione> file = ApriFile(cartella, configurazione);
        std::unique_ptr<Connessione> server = ApriServer(cartella, configurazione);
        esame.origine = DescriviFile(cartella);
        esame.destinazione = DescriviServer(*server);
        esame.righe = ContaRighe(*file);
        esame.presente = ArchivioPresente(*server);
        return esame;
    }
    std::unique_ptr<Connessione> server = ApriServer(cartella, configurazione);
    esame.origine = DescriviServer(*server);
    esame.destinazione = DescriviFile(cartella);
    esame.righe = ContaRighe(*server);
    if (QFileInfo::exists(cartella.Database()))
        esame.presente = ArchivioNelFile(cartella.Database(), configurazione);
    return esame;
}

EsitoTrasferimento Trasferisci(const CartellaProgramma& cartella, Verso verso, bool sostituisci,
                               const Avanzamento& avanzamento) {
    return verso == Verso::Server ? AlServer(cartella, sostituisci, avanzamento)
                                  : InFile(cartella, sostituisci, avanzamento);
}

void AttivaServer(const CartellaProgramma& cartella) {
    ScriviIni(cartella.Configurazione(), "opzioni", "TipoDb", "S");
}
