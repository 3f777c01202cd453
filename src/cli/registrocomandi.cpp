#include "cli/registrocomandi.h"
#include "avvio/cartellaprogramma.h"

#include "base/errore.h"
#include "base/filecompleto.h"
#include "cli/avviocomando.h"
#include "cli/opzioni.h"
#include "comunicazione/completamento.h"
#include "comunicazione/fileconservato.h"
#include "comunicazione/registrocom.h"
#include "comunicazione/verifica.h"
#include "dati/contesto.h"
#include "base/valori.h"
#include "comunicazione/invio.h"
#include "comunicazione/riselezione.h"
#include "dati/connessione.h"

#include <QBuffer>
#include <QDate>
#include <QFileInfo>

namespace {

namespace RC = RegistroComunicazioni;

const QStringList& Stati() {
    static const QStringList stati{RC::Completata, RC::Inviata,    RC::Accolta,       RC::Scartata,
                                   RC::InCorso,    RC::Interrotta, RC::InPreparazione};
    return stati;
}

int NumeroDelRegistro(const Opzioni& opzioni) {
    bool numero = false;
    const int id = opzioni.Obbligatoria("--registro").toInt(&numero);
    if (!numero)
        throw RigaDiComandoSbagliata("--registro vuole il numero di una comunicazione del "
                                     "registro.");
    return id;
}

// gg/mm/aaaa
QDate DataDellOpzione(const Opzioni& opzioni, const QString& nome) {
    const QDate data = DataDaTesto(opzioni.Valore(nome));
    if (EDataZero(data))
        throw RigaDiComandoSbagliata(nome + " vuole una data gg/mm/aaaa.");
    return data;
}

// Un'azione sola per volta, e le opzioni di ognuna solo con lei.
void ControllaAzioni(const Opzioni& o) {
    const int azioni = int(o.Presente("--inviata")) + int(o.Presente("--esito")) +
                       int(o.Presente("--riseleziona"));
    if (azioni > 1)
        throw RigaDiComandoSbagliata("--inviata, --esito e --riseleziona vanno usate una per "
                                     "volta.");
    for (const QString& sola : {QString("--protocollo"), QString("--canale")})
        if (o.Presente(sola) && !o.Presente("--inviata"))
            throw RigaDiComandoSbagliata(sola + " va con --inviata.");
    if (o.Presente("--data") && !o.Presente("--esito"))
        throw RigaDiComandoSbagliata("--data va con --esito.");
    if (o.Presente("--nota") && !o.Presente("--inviata") && !o.Presente("--esito"))
        throw RigaDiComandoSbagliata("--nota va con --inviata o con --esito.");
}

void ScriviInvio(Connessione& c, int id, const Opzioni& o, QTextStream& uscita) {
    DatiInvio invio;
    invio.data = DataDellOpzione(o, "--inviata");
    invio.protocollo = o.Obbligatoria("--protocollo");
    if (o.Presente("--canale"))
        invio.canale = o.Valore("--canale").toUpper();
    invio.nota = o.Valore("--nota");
    SegnaInviata(c, id, invio);
    uscita << "Comunicazione " << id << " segnata come inviata.\n";
}

void ScriviEsito(Connessione& c, int id, const Opzioni& o, QTextStream& uscita) {
    DatiEsito esito;
    esito.esito = o.Valore("--esito");
    esito.data = o.Presente("--data") ? DataDellOpzione(o, "--data") : QDate::currentDate();
    esito.nota = o.Valore("--nota");
    SegnaEsito(c, id, esito);
    uscita << "Comunicazione " << id << ": esito \"" << esito.esito << "\" registrato.\n";
}

void MostraVoce(Connessione& c, int id, QTextStream& uscita) {
    const std::optional<VoceRegistro> v = RC::Voce(c, id);
    if (!v)
        throw ErroreVelta("Il registro non ha la comunicazione " + QString::number(id) + ".");
    uscita << "Comunicazione " << v->id << " del soggetto " << v->ocod << " per l'anno " << v->anno
           << "\n";
    uscita << "Creata: " << v->creata.left(16).replace('T', ' ') << "\n";
    uscita << QString("Record: %1 (prima %2, correzione %3); importi %4\n")
                  .arg(v->Record())
                  .arg(v->record1)
                  .arg(v->record2)
                  .arg(v->totali.isEmpty() ? QString("nessuno") : v->totali);
    uscita << "File: " << v->file << "\n";
    uscita << "Stato: " << v->stato << "\n";
    const std::optional<InvioRegistrato> i = LeggiInvio(c, id);
    if (!i || !i->Inviata()) {
        uscita << "Invio: non registrato\n";
    } else {
        uscita << "Invio: " << i->invio.data.toString("dd/MM/yyyy") << ", protocollo "
               << i->invio.protocollo << ", canale " << i->invio.canale << "\n";
        if (!i->invio.nota.isEmpty())
            uscita << "Nota dell'invio: " << i->invio.nota << "\n";
        uscita << "Esito: "
               << (i->ConEsito() ? i->esito.esito + " il " + i->esito.data.toString("dd/MM/yyyy")
                                 : QString("non registrato"))
               << "\n";
        if (!i->esito.nota.isEmpty())
            uscita << "Nota dell'esito: " << i->esito.nota << "\n";
    }
    if (v->stato == RC::Scartata)
        uscita << IstruzioniScartata(*v) << "\n";
}

} // namespace

void RegistroComando(const CartellaProgramma& cartella, const QStringList& argomenti,
                     QTextStream& uscita) {
    const Opzioni opzioni(
        argomenti,
        {"--registro", "--inviata", "--protocollo", "--canale", "--nota", "--esito", "--data"},
        {"--riseleziona"});
    const int id = NumeroDelRegistro(opzioni);
    ControllaAzioni(opzioni);
    Contesto contesto;
    AvviaComando(contesto, cartella, uscita);
    Connessione& c = contesto.Db();
    if (opzioni.Presente("--inviata"))
        ScriviInvio(c, id, opzioni, uscita);
    else if (opzioni.Presente("--esito"))
        ScriviEsito(c, id, opzioni, uscita);
    else if (opzioni.Presente("--riseleziona"))
        uscita << "Comunicazione " << id << ": " << RiepilogoRiselezione(RiselezionaScartata(c, id))
               << "\n";
    MostraVoce(c, id, uscita);
}

void ComunicazioniComando(const CartellaProgramma& cartella, const QStringList& argomenti,
                          QTextStream& uscita) {
    const Opzioni opzioni(argomenti, {"--soggetto", "--stato"});
    const QString stato = opzioni.Valore("--stato");
    if (opzioni.Presente("--stato") && !Stati().contains(stato))
        throw RigaDiComandoSbagliata("--stato vuole uno fra: " + Stati().join(", ") + ".");
    Contesto contesto;
    AvviaComando(contesto, cartella, uscita);
    const QList<VoceRegistro> voci =
        RegistroComunicazioni::Leggi(contesto.Db(), opzioni.Valore("--soggetto"), stato);
    const QHash<int, InvioRegistrato> invii = LeggiInvii(contesto.Db());
    if (voci.isEmpty())
        uscita << "Nessuna comunicazione registrata.\n";
    for (const VoceRegistro& v : voci)
        uscita << QString("%1  %2  %3  anno %4  record %5 (prima %6, correzione %7)  importi %8  "
                          "%9  %10\n")
                          .arg(v.id)
                          .arg(v.creata.left(16).replace('T', ' '), v.ocod, v.anno)
                          .arg(v.Record())
                          .arg(v.record1)
                          .arg(v.record2)
                          .arg(v.totali.isEmpty() ? QString("nessuno") : v.totali, v.file, v.stato)
                          // L'invio in fondo: chi legge le colonne per posizione non cambia.
                          .chopped(1) +
                      (invii.contains(v.id) ? "  " + DescriviInvio(invii.value(v.id)) : QString()) +
                      "\n";
}

namespace {

// Le comunicazioni registrate prima che il file si conservasse: si rifanno dallo storico,
// con la data di oggi nella testa, e il file rifatto passa il controllo prima di essere scritto.
void RifaiDalloStorico(Connessione& c, const VoceRegistro& voce, const QString& percorso) {
    QByteArray byte = RicostruisciComunicazione(c, voce, QDate::currentDate());
    QBuffer contenuto(&byte);
    contenuto.open(QIODevice::ReadOnly);
    if (const ErroriTrovati errori = ErroriDelContenuto(contenuto, LeggiTabelleCodici(c));
        errori.quanti > 0)
        throw ErroreVelta(QString("La comunicazione %1 rifatta dallo storico non passa il "
                                  "controllo (%2 errori): il file non è stato scritto.\n")
                              .arg(voce.id)
                              .arg(errori.quanti) +
                          errori.elenco);
    FileCompleto file(percorso);
    file.Scrivi(byte);
    file.Completa();
}

} // namespace

void RicreaComando(const CartellaProgramma& cartella, const QStringList& argomenti,
                   QTextStream& uscita) {
    const Opzioni opzioni(argomenti, {"--registro", "--file"}, {"--sovrascrivi"});
    bool numero = false;
    const int id = opzioni.Obbligatoria("--registro").toInt(&numero);
    if (!numero)
        throw ErroreVelta("--registro vuole il numero di una comunicazione del registro.");
    const QString percorso = opzioni.FileDaScrivere();
    Contesto contesto;
    AvviaComando(contesto, cartella, uscita);
    const std::optional<VoceRegistro> voce = RegistroComunicazioni::Voce(contesto.Db(), id);
    if (!voce)
        throw ErroreVelta("Il registro non ha la comunicazione " + QString::number(id) + ".");
    if (voce->stato == RegistroComunicazioni::InPreparazione)
        throw ErroreVelta("La comunicazione " + QString::number(id) + " non è stata registrata.");
    if (HaFileConservato(contesto.Db(), *voce)) {
        ScriviFileConservato(contesto.Db(), *voce, percorso, opzioni.Presente("--sovrascrivi"));
        uscita << "Comunicazione " << id << " del soggetto " << voce->ocod << " per l'anno "
               << voce->anno
               << " riscritta byte per byte dal file conservato nel registro: " << percorso << "\n";
    } else {
        RifaiDalloStorico(contesto.Db(), *voce, percorso);
        uscita << "Comunicazione " << id << " del soggetto " << voce->ocod << " per l'anno "
               << voce->anno << " rifatta dallo storico: " << percorso << "\n";
    }
    uscita << "Record di beneficiari scritti: " << voce->Record() << "\n";
}
