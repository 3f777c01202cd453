#include "dati/contenuti.h"

#include "base/errore.h"
#include "base/impronta.h"
#include "dati/connessione.h"
#include "dati/recordset.h"

#include <QtEndian>
#include <zlib.h>

namespace {

constexpr qsizetype BytePerPezzo = 1024 * 1024;
// Una prova su un campione dice se comprimere vale la pena: un file già compresso (un PDF,
// un'immagine) non si riduce e costerebbe tempo per nulla.
constexpr qsizetype Campione = 64 * 1024;
constexpr double RiduzioneUtile = 0.9;
// Il livello più veloce di zlib: i record di una comunicazione, quasi tutti spazi, scendono
// comunque a qualche centesimo, e la creazione non rallenta.
constexpr int Livello = 1;
// Quanti pezzi si comprimono insieme, al più, prima che chi scrive aspetti il più vecchio.
constexpr size_t PezziInPreparazione = 4;

// Nella forma di qCompress (la lunghezza in quattro byte, poi il flusso zlib), che
// qUncompress rilegge, ma con la strategia scelta: qCompress non la lascia scegliere.
QByteArray Comprimi(QByteArrayView dati, int strategia) {
    const uLong massimo = compressBound(uLong(dati.size()));
    QByteArray uscita(qsizetype(4 + massimo), Qt::Uninitialized);
    qToBigEndian<quint32>(quint32(dati.size()), uscita.data());
    z_stream z{};
    if (deflateInit2(&z, Livello, Z_DEFLATED, MAX_WBITS, 8, strategia) != Z_OK)
        throw ErroreVelta("Impossibile comprimere il contenuto: memoria insufficiente.");
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(dati.data()));
    z.avail_in = uInt(dati.size());
    z.next_out = reinterpret_cast<Bytef*>(uscita.data() + 4);
    z.avail_out = uInt(massimo);
    const int esito = deflate(&z, Z_FINISH);
    uscita.resize(qsizetype(4 + z.total_out));
    deflateEnd(&z);
    if (esito != Z_STREAM_END)
        throw ErroreVelta("Impossibile comprimere il contenuto.");
    return uscita;
}

bool ConvieneComprimere(const QByteArray& pezzo, int strategia) {
    if (pezzo.size() <= Campione)
        return true;
    const QByteArray prova = Comprimi(QByteArrayView(pezzo).first(Campione), strategia);
    return prova.size() < RiduzioneUtile * Campione;
}

ScritturaContenuto::PezzoPronto Prepara(const QByteArray& pezzo, int strategia) {
    if (ConvieneComprimere(pezzo, strategia))
        if (QByteArray compresso = Comprimi(pezzo, strategia); compresso.size() < pezzo.size())
            return {compresso, 1};
    return {pezzo, 0};
}

QString Colonne(const DoveContenuti& dove) {
    return dove.chiave + ", PARTE, COMPRESSO, DATI";
}

} // namespace

namespace Contenuti {

const DoveContenuti& FileComunicazioni() {
    static const DoveContenuti dove{"DCOMB", "IDREG", Z_RLE};
    return dove;
}

const DoveContenuti& Documenti() {
    static const DoveContenuti dove{"DDOCB", "IDDOC", Z_DEFAULT_STRATEGY};
    return dove;
}

} // namespace Contenuti

ScritturaContenuto::ScritturaContenuto(Connessione& connessione, const DoveContenuti& d, int numero)
    : c(connessione), dove(d), id(numero) {
    pezzo.reserve(BytePerPezzo);
}

void ScritturaContenuto::Aggiungi(QByteArrayView nuovi) {
    byte += nuovi.size();
    while (!nuovi.isEmpty()) {
        const qsizetype quanti = qMin(nuovi.size(), BytePerPezzo - pezzo.size());
        pezzo.append(nuovi.first(quanti));
        nuovi = nuovi.sliced(quanti);
        if (pezzo.size() == BytePerPezzo)
            ScriviPezzo();
    }
}

void ScritturaContenuto::Completa() {
    if (!pezzo.isEmpty())
        ScriviPezzo();
    while (!inPreparazione.empty())
        ScriviIlPrimo();
}

// Scrive i pezzi già compressi; aspetta il più vecchio solo se ce ne sono troppi in corso.
void ScritturaContenuto::ScriviPezzo() {
    inPreparazione.push_back(std::async(std::launch::async, Prepara, pezzo, dove.strategia));
    pezzo = QByteArray();
    pezzo.reserve(BytePerPezzo);
    while (!inPreparazione.empty() &&
           (inPreparazione.size() > PezziInPreparazione ||
            inPreparazione.front().wait_for(std::chrono::seconds(0)) == std::future_status::ready))
        ScriviIlPrimo();
}

void ScritturaContenuto::ScriviIlPrimo() {
    const PezzoPronto pronto = inPreparazione.front().get();
    inPreparazione.pop_front();
    c.Esegui("INSERT INTO " + dove.tabella + " (" + Colonne(dove) + ") VALUES (?, ?, ?, ?)",
             {id, parte++, pronto.compresso, pronto.dati});
    conservati += pronto.dati.size();
}

LetturaContenuto LeggiContenuto(Connessione& c, const DoveContenuti& dove, int id,
                                const std::function<void(QByteArrayView)>& ricevi) {
    // Prima i numeri dei pezzi, poi un pezzo per volta: in memoria ce n'è sempre uno solo.
    QList<int> parti;
    for (RecordSet r = c.Apri("SELECT PARTE FROM " + dove.tabella + " WHERE " + dove.chiave +
                                  "=? ORDER BY PARTE",
                              {id});
         !r.Fine(); r.Successivo())
        parti << r.Campo(0).toInt();
    LetturaContenuto letto;
    ImprontaSha256 impronta;
    for (int i = 0; i < parti.size(); ++i) {
        if (parti.at(i) != i)
            throw ErroreVelta("Il contenuto " + QString::number(id) + " di " + dove.tabella +
                              " non è intero: manca il pezzo " + QString::number(i) + ".");
        RecordSet r = c.Apri("SELECT COMPRESSO, DATI FROM " + dove.tabella + " WHERE " +
                                 dove.chiave + "=? AND PARTE=?",
                             {id, i});
        const QByteArray dati = r.Campo(1).toByteArray();
        const QByteArray pezzo = r.Campo(0).toInt() == 1 ? qUncompress(dati) : dati;
        if (pezzo.isEmpty())
            throw ErroreVelta("Il contenuto " + QString::number(id) + " di " + dove.tabella +
                              " è danneggiato: il pezzo " + QString::number(i) + " non si legge.");
        impronta.Aggiungi(pezzo);
        letto.byte += pezzo.size();
        ricevi(pezzo);
    }
    letto.sha256 = impronta.Esadecimale();
    return letto;
}

bool HaContenuto(Connessione& c, const DoveContenuti& dove, int id) {
    return !c.Apri("SELECT PARTE FROM " + dove.tabella + " WHERE " + dove.chiave + "=? AND PARTE=0",
                   {id})
                .Fine();
}

qint64 ByteConservati(Connessione& c, const DoveContenuti& dove, int id) {
    return c
        .Apri("SELECT COALESCE(SUM(LENGTH(DATI)), 0) FROM " + dove.tabella + " WHERE " +
                  dove.chiave + "=?",
              {id})
        .Campo(0)
        .toLongLong();
}

void EliminaContenuto(Connessione& c, const DoveContenuti& dove, int id) {
    c.Esegui("DELETE FROM " + dove.tabella + " WHERE " + dove.chiave + "=?", {id});
}
