#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <deque>
#include <functional>
#include <future>

class Connessione;

// Dove stanno i pezzi dei contenuti di un genere: la tabella (IDREG o IDDOC, PARTE,
// COMPRESSO, DATI) e la colonna che dice di chi sono. Solo i nomi fissi qui sotto.
struct DoveContenuti {
    QString tabella;
    QString chiave;
    int strategia; // la strategia di zlib adatta al genere di contenuto
};

namespace Contenuti {
// I file delle comunicazioni, per numero del registro.
const DoveContenuti& FileComunicazioni();
// I documenti dei soggetti, per numero del documento.
const DoveContenuti& Documenti();
} // namespace Contenuti

// Un contenuto (il file di una comunicazione, un documento) scritto nel database a pezzi di
// un mega, ognuno compresso quando la compressione lo riduce davvero: la memoria resta la
// stessa qualunque sia il file. Va usato dentro la transazione di chi registra il contenuto.
// I pezzi si comprimono su altri fili, qualcuno alla volta, mentre chi scrive prepara i
// seguenti o fa altro; nel database li scrive sempre il filo della connessione, in ordine.
class ScritturaContenuto {
public:
    ScritturaContenuto(Connessione& c, const DoveContenuti& dove, int id);
    void Aggiungi(QByteArrayView byte);
    // Scrive l'ultimo pezzo.
    void Completa();
    qint64 Byte() const { return byte; }
    qint64 Conservati() const { return conservati; }

    struct PezzoPronto {
        QByteArray dati;
        int compresso = 0;
    };

private:
    void ScriviPezzo();
    void ScriviIlPrimo();

    Connessione& c;
    const DoveContenuti& dove;
    int id;
    QByteArray pezzo;
    std::deque<std::future<PezzoPronto>> inPreparazione; // i più vecchi davanti
    int parte = 0;
    qint64 byte = 0, conservati = 0;
};

// Quanto ne sa chi ha letto un contenuto: i byte e la loro impronta SHA-256.
struct LetturaContenuto {
    qint64 byte = 0;
    QString sha256;
};

// Il contenuto passa a ricevi un pezzo alla volta, nell'ordine. Un pezzo mancante o che non
// si decomprime è un ErroreVelta; con nessun pezzo, byte 0 e ricevi non è chiamato.
LetturaContenuto LeggiContenuto(Connessione& c, const DoveContenuti& dove, int id,
                                const std::function<void(QByteArrayView)>& ricevi);
bool HaContenuto(Connessione& c, const DoveContenuti& dove, int id);
// Quanto occupa nel database.
qint64 ByteConservati(Connessione& c, const DoveContenuti& dove, int id);
void EliminaContenuto(Connessione& c, const DoveContenuti& dove, int id);
