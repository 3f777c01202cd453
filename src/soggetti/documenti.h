#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <optional>

class Connessione;

// I documenti di un soggetto (la ricevuta di un invio, la distinta firmata...), conservati
// nel database: la riga di DDOC e i byte in DDOCB, a pezzi.

// Il file più grande che si può aggiungere: 50 MB.
constexpr qint64 DimensioneMassimaDocumento = 50LL * 1024 * 1024;

struct Documento {
    int id = 0;
    QString ocod;
    QString nome; // il nome del file aggiunto, senza cartella
    QString tipo; // il tipo MIME
    qint64 dimensione = 0;
    QString aggiunto; // aaaa-mm-ggThh:mm:ss
    QString postazione;
    QString nota;
    int idreg = 0; // la comunicazione del registro a cui appartiene; 0: nessuna
    QString sha256;
};

// Un file da aggiungere ai documenti del soggetto.
struct FileDaAggiungere {
    QString percorso;
    QString nota;
    int idreg = 0;
};

// Quanto è letto dei file da aggiungere, e quanto è in tutto.
using AvanzamentoDocumenti = std::function<void(qint64 fatti, qint64 totale)>;

// ErroreVelta, spiegato, se il file non si può aggiungere: non c'è, è una cartella, non si
// legge o supera i 50 MB.
void ControllaFileDocumento(const QString& percorso);

// Aggiunge i file ai documenti del soggetto, tutti o nessuno, in una transazione sua: prima
// li controlla tutti, poi li legge a pezzi. avanzamento (che può uscire con un errore per
// annullare) è chiamato dopo ogni pezzo. Restituisce i numeri dei documenti nuovi.
QList<int> AggiungiDocumenti(Connessione& c, const QString& ocod,
                             const QList<FileDaAggiungere>& file,
                             const AvanzamentoDocumenti& avanzamento = {});
int AggiungiDocumento(Connessione& c, const QString& ocod, const FileDaAggiungere& file);

// I documenti del soggetto, dal più recente; con idreg solo quelli di quella comunicazione.
QList<Documento> LeggiDocumenti(Connessione& c, const QString& ocod,
                                std::optional<int> idreg = std::nullopt);
std::optional<Documento> LeggiDocumento(Connessione& c, int id);
int ContaDocumenti(Connessione& c, const QString& ocod);

// Scrive il documento nel file, intero: il file prende il suo nome solo se byte e impronta
// letti sono quelli di DDOC. Un file che c'è già si sostituisce solo con sovrascrivi.
void EstraiDocumento(Connessione& c, int id, const QString& percorso, bool sovrascrivi);

void CambiaNotaDocumento(Connessione& c, int id, const QString& nota);
// Lega il documento a una comunicazione del suo soggetto (0: a nessuna).
void CollegaDocumento(Connessione& c, int id, int idreg);
// La riga e i byte insieme.
void EliminaDocumento(Connessione& c, int id);
// Dentro la transazione di chi elimina il soggetto: tutti i suoi documenti.
void EliminaDocumentiDelSoggetto(Connessione& c, const QString& ocod);

// Il nome conservato, reso adatto a un file in una cartella scelta dal programma: solo il nome
// finale, senza separatori né caratteri di controllo; "documento" se non resta nulla.
QString NomeFileSicuro(const QString& nome);
