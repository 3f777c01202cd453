#include "soggetti/documenti.h"

#include "base/errore.h"
#include "base/filecompleto.h"
#include "base/impronta.h"
#include "base/puntoconferma.h"
#include "base/spiegaerrore.h"
#include "comunicazione/filecomunicazione.h"
#include "dati/connessione.h"
#include "dati/contenuti.h"
#include "dati/recordset.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QRegularExpression>

namespace {

constexpr qint64 BytePerLettura = 1024 * 1024;
constexpr int NotaMassima = 1000;
constexpr int NomeMassimo = 255;
constexpr int TipoMassimo = 100;

const QString Colonne = QStringLiteral(
    "IDDOC, OCOD, NOME, TIPO, DIMENSIONE, AGGIUNTO, POSTAZIONE, NOTA, IDREG, SHA256");

Documento DaRiga(const RecordSet& r) {
    Documento d;
    d.id = r.Campo(0).toInt();
    d.ocod = r.Campo(1).toString().trimmed();
    d.nome = r.Campo(2).toString();
    d.tipo = r.Campo(3).toString();
    d.dimensione = r.Campo(4).toLongLong();
    d.aggiunto = r.Campo(5).toString();
    d.postazione = r.Campo(6).toString();
    d.nota = r.Campo(7).toString();
    d.idreg = r.Campo(8).toInt();
    d.sha256 = r.Campo(9).toString().trimmed();
    return d;
}

QString Mega(qint64 byte) {
    return QString::number(byte / (1024 * 1024));
}

void ControllaNota(const QString& nota) {
    if (nota.size() > NotaMassima)
        throw ErroreVelta(
            QString("La nota è troppo lunga: al massimo %1 caratteri.").arg(NotaMassima));
}

// La comunicazione deve esserci nel registro ed essere dello stesso soggetto.
void ControllaComunicazione(Connessione& c, const QString& ocod, int idreg) {
    if (idreg == 0)
        return;
    RecordSet r = c.Apri("SELECT OCOD FROM DCOM WHERE IDREG=?", {idreg});
    if (r.Fine())
        throw ErroreVelta(QString("La comunicazione n. %1 non è nel registro.").arg(idreg));
    if (r.Campo(0).toString().trimmed() != ocod)
        throw ErroreVelta(
            QString("La comunicazione n. %1 è di un altro soggetto obbligato.").arg(idreg));
}

int NumeroNuovo(Connessione& c) {
    // Sul server il numero si prende con la tabella bloccata, come quello del registro; su
    // SQLite la transazione ha già il blocco in scrittura.
    if (c.dialetto().motore() == Motore::PostgreSQL)
        c.Esegui("LOCK TABLE DDOC IN SHARE ROW EXCLUSIVE MODE");
    return c.Apri("SELECT COALESCE(MAX(IDDOC), 0) + 1 FROM DDOC").Campo(0).toInt();
}

// Legge il file a pezzi nel contenuto del documento; restituisce byte e impronta letti.
LetturaContenuto ConservaFile(Connessione& c, int id, const QString& percorso,
                              const std::function<void(qint64)>& letti) {
    QFile file(percorso);
    if (!file.open(QIODevice::ReadOnly))
        throw ErroreVelta(
            SpiegaErroreFile("Impossibile leggere il file", percorso, file.errorString()));
    ScritturaContenuto scrittura(c, Contenuti::Documenti(), id);
    ImprontaSha256 impronta;
    QByteArray pezzo(BytePerLettura, Qt::Uninitialized);
    LetturaContenuto letto;
    for (;;) {
        const qint64 n = file.read(pezzo.data(), pezzo.size());
        if (n < 0)
            throw ErroreVelta(
                SpiegaErroreFile("Impossibile leggere il file", percorso, file.errorString()));
        if (n == 0)
            break;
        letto.byte += n;
        // Un file che cresce mentre si legge non passa il limite.
        if (letto.byte > DimensioneMassimaDocumento)
            throw ErroreVelta("Il file " + percorso + " supera i " +
                              Mega(DimensioneMassimaDocumento) + " MB: non è stato aggiunto.");
        const QByteArrayView vista(pezzo.constData(), n);
        scrittura.Aggiungi(vista);
        impronta.Aggiungi(vista);
        letti(n);
    }
    scrittura.Completa();
    letto.sha256 = impronta.Esadecimale();
    return letto;
}

int Aggiungi(Connessione& c, const QString& ocod, const FileDaAggiungere& f,
             const std::function<void(qint64)>& letti) {
    const int id = NumeroNuovo(c);
    const QString nome = QFileInfo(f.percorso).fileName().left(NomeMassimo);
    const QString tipo = QMimeDatabase().mimeTypeForFile(f.percorso).name().left(TipoMassimo);
    const LetturaContenuto letto = ConservaFile(c, id, f.percorso, letti);
    c.Esegui("INSERT INTO DDOC (" + Colonne + ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
             {id, ocod, nome, tipo, letto.byte,
              QDateTime::currentDateTime().toString("yyyy-MM-ddThh:mm:ss"), QuestaPostazione(),
              f.nota, f.idreg, letto.sha256});
    return id;
}

// Quello che DDOC dice del documento è letto come ogni dato venuto da fuori.
void ControllaRiga(const Documento& d) {
    static const QRegularExpression esadecimale("^[0-9a-f]{64}$");
    if (d.dimensione < 0 || d.dimensione > DimensioneMassimaDocumento ||
        !esadecimale.match(d.sha256).hasMatch())
        throw ErroreVelta(
            QString("Il documento n. %1 è danneggiato: dimensione o impronta non valide.")
                .arg(d.id));
}

Documento DocumentoEsistente(Connessione& c, int id) {
    const std::optional<Documento> d = LeggiDocumento(c, id);
    if (!d)
        throw ErroreVelta(QString("Il documento n. %1 non c'è.").arg(id));
    return *d;
}

} // namespace

void ControllaFileDocumento(const QString& percorso) {
    const QFileInfo info(percorso);
    if (!info.exists())
        throw ErroreVelta("Il file " + percorso + " non esiste.");
    if (info.isDir())
        throw ErroreVelta(percorso + " è una cartella, non un file.");
    if (!info.isFile())
        throw ErroreVelta(percorso + " non è un file normale.");
    if (info.size() > DimensioneMassimaDocumento)
        throw ErroreVelta(QString("Il file %1 è di %2 MB: si possono aggiungere documenti di al "
                                  "massimo %3 MB.")
                              .arg(percorso, Mega(info.size() + 1024 * 1024 - 1),
                                   Mega(DimensioneMassimaDocumento)));
    QFile file(percorso);
    if (!file.open(QIODevice::ReadOnly))
        throw ErroreVelta(
            SpiegaErroreFile("Impossibile leggere il file", percorso, file.errorString()));
}

QList<int> AggiungiDocumenti(Connessione& c, const QString& ocod,
                             const QList<FileDaAggiungere>& file,
                             const AvanzamentoDocumenti& avanzamento) {
    qint64 totale = 0;
    for (const FileDaAggiungere& f : file) {
        ControllaFileDocumento(f.percorso);
        ControllaNota(f.nota);
        totale += QFileInfo(f.percorso).size();
    }
    Transazione t(c);
    for (const FileDaAggiungere& f : file)
        ControllaComunicazione(c, ocod, f.idreg);
    qint64 fatti = 0;
    const auto letti = [&](qint64 n) {
        fatti += n;
        if (avanzamento)
            avanzamento(fatti, qMax(totale, fatti));
    };
    QList<int> nuovi;
    for (const FileDaAggiungere& f : file)
        nuovi << Aggiungi(c, ocod, f, letti);
    PuntoDiConferma();
    t.Conferma();
    return nuovi;
}

int AggiungiDocumento(Connessione& c, const QString& ocod, const FileDaAggiungere& file) {
    return AggiungiDocumenti(c, ocod, {file}).constFirst();
}

QList<Documento> LeggiDocumenti(Connessione& c, const QString& ocod, std::optional<int> idreg) {
    QString sql = "SELECT " + Colonne + " FROM DDOC WHERE OCOD=?";
    QVariantList parametri{ocod};
    if (idreg) {
        sql += " AND IDREG=?";
        parametri << *idreg;
    }
    QList<Documento> documenti;
    for (RecordSet r = c.Apri(sql + " ORDER BY IDDOC DESC", parametri); !r.Fine(); r.Successivo())
        documenti << DaRiga(r);
    return documenti;
}

std::optional<Documento> LeggiDocumento(Connessione& c, int id) {
    RecordSet r = c.Apri("SELECT " + Colonne + " FROM DDOC WHERE IDDOC=?", {id});
    if (r.Fine())
        return std::nullopt;
    return DaRiga(r);
}

int ContaDocumenti(Connessione& c, const QString& ocod) {
    return c.Apri("SELECT COUNT(*) FROM DDOC WHERE OCOD=?", {ocod}).Campo(0).toInt();
}

void EstraiDocumento(Connessione& c, int id, const QString& percorso, bool sovrascrivi) {
    const Documento d = DocumentoEsistente(c, id);
    ControllaRiga(d);
    const QFileInfo info(percorso);
    if (info.isDir())
        throw ErroreVelta(percorso + " è una cartella, non un file.");
    if (info.exists() && !sovrascrivi)
        throw ErroreVelta("Il file " + percorso + " esiste già e non è stato toccato.");
    FileCompleto file(percorso);
    qint64 scritti = 0;
    const LetturaContenuto letto =
        LeggiContenuto(c, Contenuti::Documenti(), id, [&](QByteArrayView pezzo) {
            scritti += pezzo.size();
            if (scritti > d.dimensione)
                throw ErroreVelta(
                    QString("Il documento n. %1 è danneggiato: è più lungo di quanto dice il "
                            "suo elenco.")
                        .arg(id));
            file.Scrivi(QByteArray::fromRawData(pezzo.data(), pezzo.size()));
        });
    if (letto.byte != d.dimensione || letto.sha256 != d.sha256)
        throw ErroreVelta(QString("Il documento n. %1 è danneggiato: il contenuto letto non è "
                                  "quello aggiunto (dimensione o impronta diverse). Il file %2 "
                                  "non è stato scritto.")
                              .arg(id)
                              .arg(percorso));
    file.Completa();
}

void CambiaNotaDocumento(Connessione& c, int id, const QString& nota) {
    ControllaNota(nota);
    DocumentoEsistente(c, id);
    c.Esegui("UPDATE DDOC SET NOTA=? WHERE IDDOC=?", {nota, id});
}

void CollegaDocumento(Connessione& c, int id, int idreg) {
    const Documento d = DocumentoEsistente(c, id);
    ControllaComunicazione(c, d.ocod, idreg);
    c.Esegui("UPDATE DDOC SET IDREG=? WHERE IDDOC=?", {idreg, id});
}

void EliminaDocumento(Connessione& c, int id) {
    Transazione t(c);
    EliminaContenuto(c, Contenuti::Documenti(), id);
    c.Esegui("DELETE FROM DDOC WHERE IDDOC=?", {id});
    t.Conferma();
}

void EliminaDocumentiDelSoggetto(Connessione& c, const QString& ocod) {
    c.Esegui("DELETE FROM DDOCB WHERE IDDOC IN (SELECT IDDOC FROM DDOC WHERE OCOD=?)", {ocod});
    c.Esegui("DELETE FROM DDOC WHERE OCOD=?", {ocod});
}

QString NomeFileSicuro(const QString& nome) {
    QString finale = nome.mid(qMax(nome.lastIndexOf('/'), nome.lastIndexOf('\\')) + 1);
    finale.removeIf([](QChar ch) {
        return ch.category() == QChar::Other_Control || ch.category() == QChar::Other_Format;
    });
    finale = finale.trimmed().left(200);
    if (finale.isEmpty() || finale == "." || finale == "..")
        return QStringLiteral("documento");
    return finale;
}
