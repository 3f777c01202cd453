#include "cli/selezionecomando.h"
#include "avvio/cartellaprogramma.h"

#include "beneficiari/selezione.h"
#include "cli/avviocomando.h"
#include "cli/opzioni.h"
#include "dati/connessione.h"
#include "dati/contesto.h"
#include "base/errore.h"
#include "dati/recordset.h"

#include <algorithm>
#include <functional>

namespace {

constexpr int UltimoProgressivo = 32767;

const QString Esempio = " (per esempio --prog 1,5,7-9)";

// Un numero della lista: solo cifre, da 1 a 32767.
int Numero(const QString& testo, const QString& voce) {
    const QString t = testo.trimmed();
    const bool cifre = !t.isEmpty() && std::all_of(t.begin(), t.end(), [](QChar ch) {
        return ch >= u'0' && ch <= u'9';
    });
    if (!cifre)
        throw ErroreVelta("Progressivo non valido: \"" + voce + "\"" + Esempio);
    const int n = t.size() <= 5 ? t.toInt() : UltimoProgressivo + 1;
    if (n < 1 || n > UltimoProgressivo)
        throw ErroreVelta(
            QString("Progressivo fuori dai limiti: %1 (da 1 a %2)").arg(t).arg(UltimoProgressivo));
    return n;
}

struct Scelta {
    QString ocod;
    Progressivi righe;
};

// Il soggetto e le righe, controllati prima di aprire il database.
Scelta LeggiScelta(const Opzioni& opzioni) {
    Scelta s;
    s.ocod = opzioni.Obbligatoria("--soggetto");
    const bool tutti = opzioni.Presente("--tutti");
    const bool prog = opzioni.Presente("--prog");
    if (tutti && prog)
        throw ErroreVelta("Indicare --tutti oppure --prog, non entrambe");
    if (!tutti && !prog)
        throw ErroreVelta("Indicare le righe: --tutti oppure --prog LISTA");
    if (prog)
        s.righe = LeggiProgressivi(opzioni.Valore("--prog"));
    return s;
}

// Apre il database con i passi d'avvio del programma e lavora sul soggetto, se c'è.
EsitoSelezione SulSoggetto(const CartellaProgramma& cartella, const QString& ocod,
                           QTextStream& uscita,
                           const std::function<EsitoSelezione(Connessione&)>& lavoro) {
    Contesto contesto;
    AvviaComando(contesto, cartella, uscita);
    Connessione& c = contesto.Db();
    if (c.Apri("SELECT OCOD FROM DOPE WHERE OCOD=?", {ocod}).Fine())
        throw ErroreVelta("Il soggetto obbligato " + ocod + " non esiste.");
    return lavoro(c);
}

void Stampa(const EsitoSelezione& e, QTextStream& uscita) {
    const QList<std::pair<const char*, int>> righe{
        {"Incluse nella prossima comunicazione:", e.incluse},
        {"Segnalate per errori formali:", e.segnalate},
        {"Già incluse, lasciate come sono:", e.giaIncluse},
        {"Già segnalate, lasciate come sono:", e.giaSegnalate},
        {"Tolte dalla prossima comunicazione:", e.escluse},
        {"Progressivi senza riga:", e.nonTrovate},
        // In fondo, dopo le righe di prima: chi legge l'uscita per posizione la trova uguale.
        {"Non incluse, lasciate come sono:", e.giaFuori},
    };
    for (const auto& [testo, numero] : righe)
        uscita << QString::fromUtf8(testo).leftJustified(38) << numero << "\n";
}

} // namespace

QList<int> LeggiProgressivi(const QString& lista) {
    if (lista.trimmed().isEmpty())
        throw ErroreVelta("Lista dei progressivi vuota" + Esempio);
    QList<int> numeri;
    for (const QString& voce : lista.split(u',')) {
        const QString v = voce.trimmed();
        if (v.isEmpty())
            throw ErroreVelta("Virgola senza progressivo in \"" + lista + "\"" + Esempio);
        const QStringList estremi = v.split(u'-');
        if (estremi.size() > 2)
            throw ErroreVelta("Progressivo non valido: \"" + v + "\"" + Esempio);
        const int da = Numero(estremi.first(), v);
        const int a = Numero(estremi.last(), v);
        if (da > a)
            throw ErroreVelta("Intervallo al contrario: \"" + v +
                              "\" (il primo numero non può superare il secondo)");
        for (int n = da; n <= a; ++n)
            numeri << n;
    }
    std::sort(numeri.begin(), numeri.end());
    numeri.erase(std::unique(numeri.begin(), numeri.end()), numeri.end());
    return numeri;
}

void SelezionaComando(const CartellaProgramma& cartella, const QStringList& argomenti,
                      QTextStream& uscita) {
    const Opzioni opzioni(argomenti, {"--soggetto", "--prog", "--tipo"}, {"--tutti", "--alterna"});
    const Scelta s = LeggiScelta(opzioni);
    // Senza opzioni come "Includi"; con --alterna come "Seleziona"; con --tipo come "Cambia
    // tipo comunicazione".
    const bool alterna = opzioni.Presente("--alterna");
    int voce = 0;
    if (opzioni.Presente("--tipo")) {
        if (alterna)
            throw ErroreVelta("Indicare --alterna oppure --tipo, non entrambe");
        const QString tipo = opzioni.Valore("--tipo");
        if (tipo == "prima")
            voce = 1;
        else if (tipo == "correzione")
            voce = 2;
        else
            throw ErroreVelta("Tipo di comunicazione sconosciuto: \"" + tipo +
                              "\" (prima oppure correzione)");
    }
    const ModoSelezione modo = alterna ? ModoSelezione::Alterna : ModoSelezione::SoloIncludi;
    Stampa(SulSoggetto(cartella, s.ocod, uscita,
                       [&](Connessione& c) {
                           return voce ? CambiaTipo(c, s.ocod, s.righe, voce)
                                       : Seleziona(c, s.ocod, s.righe, modo);
                       }),
           uscita);
}

// Come "Escludi".
void DeselezionaComando(const CartellaProgramma& cartella, const QStringList& argomenti,
                        QTextStream& uscita) {
    const Opzioni opzioni(argomenti, {"--soggetto", "--prog"}, {"--tutti"});
    const Scelta s = LeggiScelta(opzioni);
    Stampa(SulSoggetto(cartella, s.ocod, uscita,
                       [&](Connessione& c) {
                           return Seleziona(c, s.ocod, s.righe, ModoSelezione::SoloEscludi);
                       }),
           uscita);
}
