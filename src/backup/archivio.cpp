#include "backup/archivio.h"

#include "base/errore.h"
#include "base/filecompleto.h"
#include "dati/connessione.h"
#include "dati/copiasqlite.h"
#include "dati/creadatabase.h"
#include "dati/recordset.h"
#include "dati/schema.h"
#include "dati/usodelfile.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace {

// Il percorso raggiunge il file dell'archivio (anche per un altro nome o un collegamento).
bool ArchivioStesso(const QString& percorso, const QString& database) {
    const QString stesso = QFileInfo(database).canonicalFilePath();
    return !stesso.isEmpty() && QFileInfo(percorso).canonicalFilePath() == stesso;
}

} // namespace

void SalvaArchivioSqlite(const QString& database, const QString& percorso,
                         const AvanzamentoArchivio& avanzamento) {
    // Sostituito, lascerebbe chi lavora su un file tolto: le sue modifiche andrebbero perse.
    if (ArchivioStesso(percorso, database))
        throw ErroreVelta("Il file " + percorso +
                          " è l'archivio stesso: la copia va in un altro file. Nulla è stato "
                          "cambiato.");
    FileCompleto copia(percorso, "Impossibile salvare l'archivio");
    CopiaDatabaseSqlite(database, copia.PercorsoProvvisorio(), avanzamento);
    copia.Completa();
}

namespace {

// La copia è un archivio di VELTA: ogni tabella del programma c'è (quelle venute dopo si
// aggiungono, come all'avvio). Le righe per tabella, da mostrare.
QList<QPair<QString, qint64>> ControllaArchivio(const QString& percorso, const QString& copia) {
    std::unique_ptr<Connessione> c(Connessione::ApriSqlite(percorso));
    QList<QPair<QString, qint64>> righe;
    try {
        for (const Tabella& t : Schema::Tabelle())
            if (!TabelleNuove().contains(t.nome))
                c->Esegui("SELECT 1 FROM " + t.nome + " WHERE 1=0");
    } catch (const ErroreVelta& e) {
        throw ErroreVelta("Il file " + copia +
                          " non è un archivio di VELTA (o è di un altro programma): " +
                          e.messaggio() + "\nNulla è stato cambiato.");
    }
    AggiungiTabelleNuove(*c);
    for (const Tabella& t : Schema::Tabelle())
        righe.append({t.nome, c->Apri("SELECT COUNT(*) FROM " + t.nome).Campo(0).toLongLong()});
    return righe;
}

// Nella cartella indicata, con la data e l'ora: le copie di sicurezza non si sovrascrivono.
QString NomeCopiaDiSicurezza(const QString& cartella) {
    const QString base = QDir(cartella).filePath(
        "VELTA_prima_del_ripristino_" + QDateTime::currentDateTime().toString("yyyyMMdd_hhmmss"));
    QString nome = base + ".sqlite";
    for (int n = 2; QFileInfo::exists(nome); ++n)
        nome = base + "_" + QString::number(n) + ".sqlite";
    return nome;
}

} // namespace

EsitoRipristinoArchivio RipristinaArchivioSqlite(const RipristinoArchivio& r,
                                                 const AvanzamentoArchivio& avanzamento) {
    const QString copia = QFileInfo(r.copia).absoluteFilePath();
    if (!QFileInfo(copia).isFile())
        throw ErroreVelta("Il file " + copia + " non esiste: nulla è stato cambiato.");
    if (ArchivioStesso(copia, r.database))
        throw ErroreVelta("Il file da ripristinare è l'archivio stesso: nulla è stato cambiato.");
    FileCompleto nuovo(r.database, "Impossibile ripristinare l'archivio");
    try {
        CopiaDatabaseSqlite(copia, nuovo.PercorsoProvvisorio(), avanzamento);
    } catch (const ErroreVelta& e) {
        throw ErroreVelta("Il file " + copia + " non si può ripristinare: " + e.messaggio() +
                          "\nNulla è stato cambiato.");
    }
    EsitoRipristinoArchivio esito;
    esito.righe = ControllaArchivio(nuovo.PercorsoProvvisorio(), copia);
    if (!r.sostituisci)
        return esito;
    const std::unique_ptr<UsoDelFile> esclusivo = UsoDelFile::Esclusivo(r.database);
    ChiudiGiornaleSqlite(r.database);
    esito.copiaDiSicurezza = NomeCopiaDiSicurezza(r.cartellaSicurezza);
    SalvaArchivioSqlite(r.database, esito.copiaDiSicurezza);
    nuovo.Completa();
    return esito;
}
