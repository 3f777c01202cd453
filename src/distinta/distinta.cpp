/*
 * Builds the distinta of a completed communication. LeggiDistinta checks the registry entry and
 * fills in the subject from the stored header record. LeggiRecord then picks a source for the
 * records, and LeggiRecordEImpronta turns each beneficiary record into a RigaDistinta while
 * counting records and summing amounts per currency. Whatever the source, its content goes through
 * the file check, which throws on any error. ProspettoDistinta lays the result out for printing.
 */
#include "distinta/distinta.h"

#include "base/cp1252.h"
#include "base/errore.h"
#include "base/formati.h"
#include "base/impronta.h"
#include "comunicazione/completamento.h"
#include "comunicazione/fileconservato.h"
#include "comunicazione/tracciato.h"
#include "comunicazione/verifica.h"
#include "comunicazione/vocesicura.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace {

namespace CT = CampoTesta;
namespace CB = CampoBeneficiario;

QString Campo(const QString& r, CT::Campo c) {
    return Parte(r, CampiTesta().at(c)).trimmed();
}

// Un campo di un record come sta nel file: un byte per carattere in Windows-1252, quindi si
// decodifica solo il campo.
QString Campo(QByteArrayView r, CB::Campo c) {
    const CampoRecord& campo = CampiBeneficiario().at(c);
    // Positions are clamped to the record, so a short record gives a shorter or empty field. With
    // da 10, width 5 and a 12-byte record, inizio is 9 and lunghezza is 3.
    const qsizetype inizio = std::min<qsizetype>(campo.da - 1, r.size());
    const qsizetype lunghezza = std::min<qsizetype>(campo.Larghezza(), r.size() - inizio);
    return Cp1252::Decodifica(r.sliced(inizio, lunghezza).toByteArray()).trimmed();
}

QString Unisci(const QStringList& parti, const QString& separatore) {
    // Empty parts are dropped before joining, so no separator is doubled or left at an edge: {"",
    // "X", "Y"} joined with "/" gives "X/Y".
    QStringList piene;
    for (const QString& p : parti)
        if (!p.isEmpty())
            piene << p;
    return piene.join(separatore);
}

// "000000000001500,5" come 1.500,50; un campo che non è un importo resta com'è.
QString TestoImportoDelFile(const QString& campo) {
    const std::optional<Importo> importo = ImportoDaTesto(campo);
    // Only a field that parses and has no point is reformatted; a field with a point is kept as
    // read.
    return importo && !campo.contains('.') ? importo->Testo() : campo;
}

RigaDistinta RigaDalRecord(QByteArrayView r) {
    const QString giorno = Campo(r, CB::GiornoPagamento), mese = Campo(r, CB::MesePagamento),
                  anno = Campo(r, CB::AnnoPagamento);
    return {Campo(r, CB::Identificativo),
            Unisci({Campo(r, CB::Cognome), Campo(r, CB::Nome)}, " "),
            Campo(r, CB::CodiceFiscaleEstero),
            Campo(r, CB::StatoResidenza),
            Unisci({giorno, mese, anno}, "/"),
            Campo(r, CB::Valuta),
            TestoImportoDelFile(Campo(r, CB::Importo)),
            r.startsWith('2') ? QString("Correzione") : QString("Prima")};
}

void SoggettoDallaTesta(Distinta& d) {
    const QString& t = d.voce.testa;
    d.codiceFiscale = Campo(t, CT::CodiceFiscale);
    d.denominazione = Campo(t, CT::Denominazione);
    // An empty name falls back to surname and first name. The province is wrapped in parentheses
    // only when present.
    if (d.denominazione.isEmpty())
        d.denominazione = Unisci({Campo(t, CT::Cognome), Campo(t, CT::Nome)}, " ");
    const QString provincia = Campo(t, CT::ProvinciaSede);
    d.indirizzo = Unisci({Campo(t, CT::IndirizzoSede),
                          Unisci({Campo(t, CT::CapSede), Campo(t, CT::ComuneSede),
                                  provincia.isEmpty() ? QString() : "(" + provincia + ")"},
                                 " "),
                          Campo(t, CT::StatoSede)},
                         " - ");
}

// Legge i record del contenuto con la loro impronta: un rigo per beneficiario, i record per
// tipo e gli importi per valuta.
QString LeggiRecordEImpronta(QIODevice& contenuto, Distinta& d) {
    ImprontaSha256 impronta;
    d.righe.clear();
    d.esito = {};
    // readLine stores at most size minus one bytes, so the buffer holds a full record plus CR LF.
    QByteArray riga(LunghezzaRecord + 3, '\0');
    for (;;) {
        const qint64 letti = contenuto.readLine(riga.data(), riga.size());
        if (letti <= 0)
            break;
        // Every byte read goes into the hash before any check, so the hash covers the whole
        // content, lines skipped afterwards included.
        impronta.Aggiungi(QByteArrayView(riga.constData(), letti));
        if (riga.at(letti - 1) != '\n')
            continue; // un record troppo lungo: l'impronta non sarà quella registrata
        const QByteArrayView record(riga.constData(), letti);
        const QString tipo = Cp1252::Decodifica(record.first(1).toByteArray());
        ++d.esito.record;
        ++d.esito.recordPerTipo[tipo];
        // Records of every type are counted, but only types 1 and 2 become rows and add to the
        // totals.
        if (tipo != "1" && tipo != "2")
            continue;
        d.righe.append(RigaDalRecord(record));
        d.esito.totali[Campo(record, CB::Valuta)] +=
            Campo(record, CB::Importo).replace(',', '.').toDouble();
    }
    return impronta.Esadecimale();
}

// Quello che la distinta stampa passa il controllo del file.
void ControllaContenuto(Connessione& c, QIODevice& contenuto, const VoceRegistro& v) {
    // Reading left the device at its end, so it must be rewound before the check reads it again.
    contenuto.seek(0);
    const ErroriTrovati errori = ErroriDelContenuto(contenuto, LeggiTabelleCodici(c));
    if (errori.quanti > 0)
        throw ErroreVelta(QString("La distinta della comunicazione %1 non si prepara: i suoi "
                                  "record non passano il controllo (%2 errori).\n")
                              .arg(v.id)
                              .arg(errori.quanti) +
                          errori.elenco);
}

// Il file, se ha ancora la dimensione e l'impronta registrate; altrimenti quello conservato
// nel database; per le comunicazioni registrate prima che si conservasse, lo storico.
void LeggiRecord(Connessione& c, Distinta& d) {
    const VoceRegistro& v = d.voce;
    RifiutaVoceImpossibile(v);
    QFile file(v.file);
    const QFileInfo info(v.file);
    // The size is checked first, so a file whose length changed is never hashed. A hash mismatch
    // falls through to the next source.
    if (info.isFile() && info.size() == DimensioneDelFile(v) && file.open(QIODevice::ReadOnly) &&
        LeggiRecordEImpronta(file, d) == v.sha256) {
        d.fonte = "il file della comunicazione, con l'impronta registrata";
        ControllaContenuto(c, file, v);
        return;
    }
    if (HaFileConservato(c, v)) {
        QByteArray conservato = LeggiFileConservato(c, v);
        QBuffer buffer(&conservato);
        buffer.open(QIODevice::ReadOnly);
        LeggiRecordEImpronta(buffer, d);
        d.fonte = "il file conservato nel registro (il file su disco non è più quello "
                  "registrato), con l'impronta registrata";
        ControllaContenuto(c, buffer, v);
        return;
    }
    // Last source: the content is rebuilt from the history. Its hash only decides which note goes
    // into fonte, and the distinta is produced either way.
    QByteArray rifatto = RicostruisciComunicazione(c, v);
    QBuffer buffer(&rifatto);
    buffer.open(QIODevice::ReadOnly);
    d.fonte = LeggiRecordEImpronta(buffer, d) == v.sha256
                  ? "lo storico (il file non è più quello registrato); stessa impronta"
                  : "lo storico (il file non è più quello registrato); ATTENZIONE: impronta "
                    "diversa da quella registrata";
    ControllaContenuto(c, buffer, v);
}

QString DataOra(const QString& creata) {
    const QDateTime quando = QDateTime::fromString(creata, Qt::ISODate);
    // An ISO timestamp is shown as day/month/year with the time; any other text is shown as
    // stored.
    return quando.isValid() ? quando.toString("dd/MM/yyyy hh:mm:ss") : creata;
}

} // namespace

Distinta LeggiDistinta(Connessione& c, int registro) {
    const std::optional<VoceRegistro> voce = RegistroComunicazioni::Voce(c, registro);
    if (!voce)
        throw ErroreVelta(QString("La comunicazione %1 non è nel registro.").arg(registro));
    // Only a status that Creata accepts can have a distinta, and this check comes before any file
    // is read.
    if (!RegistroComunicazioni::Creata(voce->stato))
        throw ErroreVelta(QString("La comunicazione %1 è \"%2\": la distinta si prepara solo "
                                  "per una comunicazione completata.")
                              .arg(registro)
                              .arg(voce->stato));
    Distinta d;
    d.voce = *voce;
    SoggettoDallaTesta(d);
    LeggiRecord(c, d);
    return d;
}

Prospetto ProspettoDistinta(const Distinta& d) {
    const VoceRegistro& v = d.voce;
    Prospetto p;
    p.titolo = QString("Distinta della comunicazione n. %1 - anno %2").arg(v.id).arg(v.anno);
    p.intestazione = {
        "Soggetto obbligato: " + v.ocod + " - " + d.denominazione,
        "Codice fiscale: " + d.codiceFiscale,
        "Sede: " + d.indirizzo,
        "Anno di riferimento: " + v.anno,
        "Creata il: " + DataOra(v.creata) + " sulla postazione " + v.postazione,
        "File: " + v.file,
        "Impronta SHA-256: " + v.sha256,
        "Record letti da: " + d.fonte,
    };
    p.intestazione << Riepilogo(d.esito);
    p.colonne = {{"Identificativo"},
                 {"Cognome e nome"},
                 {"Codice fiscale estero"},
                 {"Stato", Qt::AlignHCenter},
                 {"Data pagamento", Qt::AlignHCenter},
                 {"Valuta", Qt::AlignHCenter},
                 {"Importo", Qt::AlignRight},
                 {"Tipo"}};
    p.righe = d.righe.size();
    // The lambda holds a reference to d, so the Distinta must outlive the Prospetto.
    p.riga = [&d](qint64 r) {
        const RigaDistinta& x = d.righe.at(r);
        return QStringList{x.identificativo, x.nome,   x.codiceFiscale, x.stato,
                           x.data,           x.valuta, x.importo,       x.tipo};
    };
    // The same summary lines appear after the header and again at the close.
    p.chiusura = Riepilogo(d.esito);
    p.firma = true;
    p.piede = QString("VELTA - distinta della comunicazione n. %1 - %2").arg(v.id).arg(v.ocod);
    return p;
}
