#include "cli/comunicazionecomando.h"

#include "cli/opzioni.h"
#include "communication/creazione.h"
#include "communication/registro.h"
#include "data/connessione.h"
#include "data/errore.h"
#include "shell/dichiarazioni.h"

#include <QFileInfo>
#include <memory>

void ComunicazioneComando(const QString& cartella, const QStringList& argomenti,
                          QTextStream& uscita) {
    const Opzioni opzioni(argomenti, {"--soggetto", "--anno", "--file"}, {"--sovrascrivi"});
    RichiestaComunicazione r;
    r.ocod = opzioni.Obbligatoria("--soggetto");
    r.anno = opzioni.Obbligatoria("--anno");
    r.percorso = QFileInfo(opzioni.Obbligatoria("--file")).absoluteFilePath();
    r.cartella = cartella;
    const Configurazione configurazione = Configurazione::Leggi(cartella);
    r.debug = configurazione.debug == "1";
    if (QFileInfo::exists(r.percorso) && !opzioni.Presente("--sovrascrivi"))
        throw ErroreVelta("Il file " + r.percorso +
                          " esiste già: per sovrascriverlo aggiungere --sovrascrivi");

    std::unique_ptr<Connessione> c(ApriConnessione(cartella, configurazione));
    const int esclusi = ContaEsclusePerErrori(*c, r.ocod);
    Registro::Prepara(cartella);
    const EsitoComunicazione esito = CreaComunicazione(*c, r);
    if (!esito.soggettoTrovato)
        throw ErroreVelta("Il soggetto obbligato " + r.ocod + " non esiste.");
    uscita << "Comunicazione creata: " << r.percorso << "\n";
    uscita << "Record di beneficiari scritti: " << esito.beneficiari << "\n";
    if (esclusi > 0)
        uscita << "Righe segnate ma escluse per errori formali: " << esclusi << "\n";
}
