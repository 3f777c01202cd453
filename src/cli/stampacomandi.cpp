#include "cli/stampacomandi.h"

#include "base/errore.h"
#include "cli/avviocomando.h"
#include "cli/opzioni.h"
#include "dati/connessione.h"
#include "dati/contesto.h"
#include "dati/recordset.h"
#include "distinta/distinta.h"
#include "elenchi/elenco.h"
#include "elenchi/modellolista.h"
#include "elenchi/prospettolista.h"
#include "stampa/prospetto.h"

#include <QFileInfo>
#include <map>

namespace {

Archivio ArchivioDaNome(const QString& nome) {
    static const std::map<QString, Archivio> archivi{{"beneficiari", Archivio::Beneficiari},
                                                     {"prossima", Archivio::Prossima},
                                                     {"storico", Archivio::Storico}};
    const auto a = archivi.find(nome);
    if (a == archivi.end())
        throw ErroreVelta("--archivio vuole beneficiari, prossima o storico, non \"" + nome + "\"");
    return a->second;
}

// "OCOD - denominazione" (o cognome e nome); ErroreVelta se il soggetto non c'è.
QString NomeDelSoggetto(Connessione& c, const QString& ocod) {
    RecordSet rs = c.Apri("SELECT ORAG, OCOG, ONOME FROM DOPE WHERE OCOD=?", {ocod});
    if (rs.Fine())
        throw ErroreVelta("Il soggetto obbligato " + ocod + " non esiste.");
    const QString ragione = rs.Campo(0).toString().trimmed();
    return ocod + " - " +
           (!ragione.isEmpty()
                ? ragione
                : rs.Campo(1).toString().trimmed() + " " + rs.Campo(2).toString().trimmed());
}

} // namespace

void DistintaComando(const CartellaProgramma& cartella, const QStringList& argomenti,
                     QTextStream& uscita) {
    const Opzioni opzioni(argomenti, {"--registro", "--file"}, {"--sovrascrivi"});
    bool numero = false;
    const int registro = opzioni.Obbligatoria("--registro").toInt(&numero);
    if (!numero)
        throw ErroreVelta("--registro vuole il numero di una comunicazione del registro");
    const QString percorso = opzioni.FileDaScrivere();
    Contesto contesto;
    AvviaComando(contesto, cartella, uscita);
    const Distinta distinta = LeggiDistinta(contesto.Db(), registro);
    ScriviProspettoPdf(ProspettoDistinta(distinta), percorso);
    uscita << "Distinta scritta: " << percorso << "\n";
    for (const QString& riga : Riepilogo(distinta.esito))
        uscita << riga << "\n";
}

void EsportaComando(const CartellaProgramma& cartella, const QStringList& argomenti,
                    QTextStream& uscita) {
    const Opzioni opzioni(argomenti, {"--soggetto", "--archivio", "--file"}, {"--sovrascrivi"});
    const QString ocod = opzioni.Obbligatoria("--soggetto");
    const Archivio archivio = ArchivioDaNome(opzioni.Obbligatoria("--archivio"));
    const QString estensione = QFileInfo(opzioni.Obbligatoria("--file")).suffix().toLower();
    if (estensione != "csv" && estensione != "pdf")
        throw ErroreVelta("--file deve finire con .csv (da reimportare) o .pdf");
    const QString percorso = opzioni.FileDaScrivere();
    Contesto contesto;
    AvviaComando(contesto, cartella, uscita);
    const QString nome = NomeDelSoggetto(contesto.Db(), ocod);
    ModelloLista elenco;
    CaricaElenco(contesto.Db(), archivio, ocod, &elenco);
    if (estensione == "csv") {
        const int righe = EsportaBeneficiariCsv(contesto.Db(), ocod, archivio,
                                                ChiaviDellElenco(elenco), percorso);
        uscita << "Esportate " << righe << " righe in " << percorso << "\n";
        return;
    }
    ScriviProspettoPdf(ProspettoLista(elenco, TitoloArchivio(archivio) + nome), percorso);
    uscita << "Elenco di " << elenco.rowCount() << " righe scritto in " << percorso << "\n";
}
