/*
 * Finishes communications left "in corso" by a process that is no longer running. The registered
 * destination file is accepted if its size and hash match the register. Otherwise the registered
 * temporary file is moved into place after the same check, or the file is rewritten from the copy
 * kept in the database or rebuilt from the DSTO history. Every outcome updates the register entry:
 * "completata" on success, "interrotta" on any ErroreVelta, whose message is extended with the
 * recreate command. At startup, this workstation's abandoned "in preparazione" entries are cleared
 * first, then its "in corso" entries are completed, with one message per entry.
 */
#include "comunicazione/completamento.h"

#include "base/errore.h"
#include "base/provvisori.h"
#include "comunicazione/filecomunicazione.h"
#include "comunicazione/fileconservato.h"
#include "comunicazione/tracciato.h"
#include "comunicazione/vocesicura.h"
#include "dati/connessione.h"
#include "dati/lettore.h"
#include "dati/schema.h"
#include "regole/beneficiario.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

// DSTO column names in schema order; the SELECT, Beneficiario::Posizioni and the type list built
// below all rely on this same order, so value i always belongs to column i.
QStringList ColonneBeneficiari() {
    QStringList nomi;
    for (const Colonna& colonna : Schema::TrovaTabella("DSTO")->colonne)
        nomi << colonna.nome;
    return nomi;
}

void Segna(Connessione& c, const VoceRegistro& voce, const QString& stato) {
    RegistroComunicazioni::ImpostaStato(c, voce.id, stato);
}

// Il file ha la dimensione e l'impronta registrate: è quello che la creazione ha scritto.
bool FileRegistrato(const QString& percorso, const VoceRegistro& v) {
    // Because && short-circuits, the hash is computed only when the path is a file whose size
    // matches the register.
    const QFileInfo info(percorso);
    return info.isFile() && info.size() == DimensioneDelFile(v) &&
           ImprontaDelFile(percorso) == v.sha256;
}

} // namespace

// Rebuilds the file as header, one beneficiary record per identifier from v.primo to v.ultimo,
// then trailer; any identifier absent from DSTO makes the whole rebuild fail.
QByteArray RicostruisciComunicazione(Connessione& c, const VoceRegistro& v,
                                     const QDate& nuovaData) {
    RifiutaVoceImpossibile(v);
    QString testa = v.testa;
    if (nuovaData.isValid()) {
        const CampoRecord& data = CampiTesta().at(CampoTesta::DataCreazione);
        // The field's start is 1-based, hence da - 1: a start of 10 with width 8 replaces indexes
        // 9 through 16 of the registered header.
        testa.replace(data.da - 1, data.Larghezza(), DataGGMMAAAA(nuovaData));
    }
    // Corrected identifiers keyed by number; only rows whose ADACOT is "2" take their IDREC from
    // here.
    const QHash<int, QString> correzioni = RegistroComunicazioni::Correzioni(c, v.id);
    const QStringList nomi = ColonneBeneficiari();
    const QList<int> posizioni = Beneficiario::Posizioni(nomi);
    QList<TipoColonna> tipi;
    for (const Colonna& colonna : Schema::TrovaTabella("DSTO")->colonne)
        tipi << colonna.tipo;
    const int colonnaIdrec = int(nomi.indexOf("IDREC"));

    QByteArray file = RigaDelFile(testa);
    QStringList mancanti;
    // atteso is the next number still owed; manca records every number from atteso up to, but not
    // including, fino, and leaves atteso at fino.
    int atteso = v.primo;
    const auto manca = [&](int fino) {
        for (; atteso < fino; ++atteso)
            mancanti << Identificativo(v.ocod, v.anno, atteso).trimmed();
    };
    // Identificativi dello stesso soggetto e anno, di cinque cifre: l'ordine del testo è
    // quello dei numeri.
    Lettore righe(c,
                  "SELECT " + nomi.join(", ") +
                      " FROM DSTO WHERE OCOD=? AND IDREC BETWEEN ? AND ? ORDER BY IDREC",
                  {v.ocod, Identificativo(v.ocod, v.anno, v.primo),
                   Identificativo(v.ocod, v.anno, v.ultimo)});
    while (righe.Avanti()) {
        QVariantList valori(nomi.size());
        for (int i = 0; i < nomi.size(); ++i)
            valori[i] = c.dialetto().ValoreLetto(righe.Valore(i), tipi.at(i));
        const QString identificativo = valori.at(colonnaIdrec).toString();
        // The number is the text after the last '-': with atteso 40, a row numbered 42 records 40
        // and 41 as missing, writes the row, and leaves atteso at 43.
        const int numero = identificativo.trimmed().section('-', -1).toInt();
        if (numero < atteso)
            continue; // una seconda riga con lo stesso identificativo
        manca(numero);
        Beneficiario b = Beneficiario::DaValori(posizioni, valori);
        if (b.ADACOT == "2")
            b.IDREC = correzioni.value(numero);
        file += RigaDelFile(CreaRecordBeneficiario(b, testa, identificativo));
        ++atteso;
    }
    // Numbers after the last row read, up to v.ultimo, are missing too.
    manca(v.ultimo + 1);
    // At most 20 identifiers are listed: with 25 missing, 20 are named and " e altre 5" is
    // appended.
    if (!mancanti.isEmpty())
        throw ErroreVelta(
            "La comunicazione " + QString::number(v.id) +
            " non si può rifare: lo storico non ha più le righe " + mancanti.mid(0, 20).join(", ") +
            (mancanti.size() > 20 ? QString(" e altre %1").arg(mancanti.size() - 20) : QString()) +
            ".");
    return file + RigaDelFile(CreaRecordCoda(testa));
}

void RifiutaVoceImpossibile(const VoceRegistro& v) {
    if (const QString problema = ProblemaVoce(v); !problema.isEmpty())
        throw ErroreVelta("La comunicazione " + QString::number(v.id) +
                          " ha nel registro valori impossibili (" + problema +
                          "): non si usa, nessun file è stato toccato.");
}

namespace {

// Il file non c'è né al suo posto né come provvisorio: si riscrive da quello conservato nel
// database (o, per le comunicazioni di prima, si rifà dallo storico) sotto un nome provvisorio
// nuovo, e va al suo posto solo se ha l'impronta registrata.
void Riscrivi(const VoceRegistro& v, const QByteArray& rifatto) {
    // The new temporary name includes this workstation and the process id; the bytes are moved
    // into place only after their hash equals the registered one, and Tieni is reached only after
    // the move succeeds.
    FileInAttesa file(
        NomeProvvisorio(v.file, QuestaPostazione(), QCoreApplication::applicationPid()));
    file.Scrivi(rifatto);
    file.SulDisco();
    if (file.Impronta() != v.sha256)
        throw ErroreVelta("Il file rifatto non è uguale a quello registrato: lo "
                          "storico è cambiato.");
    SpostaAlSuoPosto(file.Nome(), v.file, v.sovrascrivi);
    file.Tieni();
}

// Il provvisorio registrato va al suo posto solo se è un file normale con la dimensione e
// l'impronta registrate; altrimenti non è stato scritto dalla creazione e resta dov'è.
void SpostaProvvisorio(const VoceRegistro& v) {
    // QFileInfo::isFile follows symbolic links, so a link to a matching file is refused explicitly
    // here.
    const QFileInfo provvisorio(v.provvisorio);
    if (provvisorio.isSymLink() || !FileRegistrato(v.provvisorio, v))
        throw ErroreVelta("Il file provvisorio " + v.provvisorio +
                          " non è quello registrato (non è un file normale, o dimensione e "
                          "impronta sono diverse): è stato lasciato dov'è.");
    SpostaAlSuoPosto(v.provvisorio, v.file, v.sovrascrivi);
}

} // namespace

QString CompletaComunicazione(Connessione& c, const VoceRegistro& v) {
    try {
        RifiutaVoceImpossibile(v);
        // Checked before any file operation, so a rejected entry leaves the disk untouched.
        if (!ProvvisorioDellaVoce(v))
            throw ErroreVelta("Il nome provvisorio registrato non è uno di quelli che la "
                              "creazione di questa postazione dà accanto al file: nessun file è "
                              "stato toccato.");
        QString fatto;
        // The destination already matches, so only the leftover temporary file is removed.
        if (FileRegistrato(v.file, v)) {
            TogliFileNormale(v.provvisorio);
            fatto = "Il file " + v.file + " era già al suo posto.";
        } else if (const QFileInfo p(v.provvisorio); p.exists() || p.isSymLink()) {
            SpostaProvvisorio(v);
            fatto = "Il file " + v.file + " è stato portato al suo posto.";
        } else {
            const bool conservato = HaFileConservato(c, v);
            Riscrivi(v, conservato ? LeggiFileConservato(c, v) : RicostruisciComunicazione(c, v));
            fatto = "Il file " + v.file + " è stato " +
                    (conservato ? "riscritto da quello conservato nel database"
                                : "rifatto dallo storico") +
                    " e portato al suo posto.";
        }
        Segna(c, v, RegistroComunicazioni::Completata);
        return fatto;
    } catch (const ErroreVelta& e) {
        Segna(c, v, RegistroComunicazioni::Interrotta);
        throw ErroreVelta(e.messaggio() + " La comunicazione resta registrata come \"" +
                          RegistroComunicazioni::Interrotta +
                          "\": il suo file si rifà con velta-cli ricrea --registro " +
                          QString::number(v.id) + ".");
    }
}

namespace {

// Una creazione fermata prima della conferma: il database non ha nulla, il provvisorio via.
// Il provvisorio si toglie solo se il suo nome è uno di quelli della creazione ed è un file
// normale; una voce con valori impossibili non si usa: diventa "interrotta" e si dice.
void TogliPreparazioni(Connessione& c, const QString& postazione, QStringList& esiti) {
    // Only this workstation's entries whose recorded process is no longer alive are handled; all
    // others are left as they are.
    for (const VoceRegistro& v :
         RegistroComunicazioni::Leggi(c, QString(), RegistroComunicazioni::InPreparazione)) {
        if (v.postazione != postazione || ProcessoVivo(v.processo))
            continue;
        // An entry with impossible values, or with a temporary name that creation would not
        // produce, is kept and marked "interrotta" rather than deleted, and its file is not
        // touched.
        if (const QString problema = ProblemaVoce(v);
            !problema.isEmpty() || !ProvvisorioDellaVoce(v)) {
            Segna(c, v, RegistroComunicazioni::Interrotta);
            esiti << QString("Comunicazione %1 in preparazione: il registro ha valori impossibili "
                             "(%2); nessun file è stato toccato e la voce diventa \"%3\".")
                         .arg(v.id)
                         .arg(problema.isEmpty()
                                  ? QString("il nome provvisorio non è uno di quelli della "
                                            "creazione")
                                  : problema,
                              RegistroComunicazioni::Interrotta);
            continue;
        }
        // The temporary file goes first, then the register row.
        TogliFileNormale(v.provvisorio);
        RegistroComunicazioni::Elimina(c, v.id);
    }
}

} // namespace

QStringList CompletaComunicazioniInterrotte(Connessione& c) {
    QStringList esiti;
    const QString postazione = QuestaPostazione();
    // Preparations are cleared before the "in corso" entries are completed.
    TogliPreparazioni(c, postazione, esiti);
    for (const VoceRegistro& v :
         RegistroComunicazioni::Leggi(c, QString(), RegistroComunicazioni::InCorso)) {
        if (v.postazione != postazione || ProcessoVivo(v.processo))
            continue;
        const QString quale = QString("Comunicazione %1 del soggetto %2 per l'anno %3, "
                                      "interrotta prima della fine: ")
                                  .arg(v.id)
                                  .arg(v.ocod, v.anno);
        // Each failure is caught so the remaining entries are still processed;
        // CompletaComunicazione has already marked the failed one "interrotta".
        try {
            esiti << quale + "completata. " + CompletaComunicazione(c, v);
        } catch (const ErroreVelta& e) {
            esiti << quale + "non completata. " + e.messaggio();
        }
    }
    return esiti;
}
