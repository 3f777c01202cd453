#pragma once

#include "dati/schema.h"

#include <QFile>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>

// Una riga di un file di backup, divisa al suo primo carattere.
struct RigaBackup {
    qint64 numero = 0; // numero della riga nel file, da 1
    qint64 inizio = 0; // il suo primo byte nel file
    QString tabella;
    QStringList valori; // i valori delle colonne, dalla prima
};

// Legge un file di backup una riga alla volta, saltando le righe vuote o di soli spazi.
class LettoreBackup {
public:
    // ErroreVelta se il file non si apre.
    explicit LettoreBackup(const QString& percorso);
    bool Avanti(RigaBackup& riga);
    // Riprende dalla riga che comincia a quel byte, con quel numero.
    void Riprendi(qint64 inizio, qint64 numero);
    qint64 Letti() const { return file.pos(); }
    qint64 Dimensione() const { return file.size(); }

private:
    static void Dividi(const QString& testo, RigaBackup& riga);
    QFile file;
    qint64 numero = 0;
};

// Un difetto di una riga del file: la colonna, se è di un valore (da 0; -1 per la riga), e
// che cosa non va.
struct DifettoRiga {
    qsizetype colonna = -1;
    QString testo;
};

// I controlli di ogni riga del file, gli stessi per chi lo legge e per chi lo scrive, così
// il salvataggio non scrive nulla che il ripristino rifiuterebbe: tabella, numero dei
// valori, appartenenza al soggetto della prima riga (e il suo codice, che va nel nome dei
// file), valori leggibili nelle loro colonne, righe ripetute (il numero progressivo in DANA,
// progressivo e anno in DSTO, il contatore in DTAB).
class ControlloRighe {
public:
    // I difetti della riga; la prima riga data è quella del soggetto.
    QList<DifettoRiga> Riga(const RigaBackup& riga);
    // Per chi ha già controllato uno per uno i valori di una riga di DANA o DSTO (tutti
    // accettati, il numero progressivo già intero): il soggetto e le ripetizioni. Vero se la
    // riga va bene, e allora conta come data a Riga; falso se va controllata da Riga, che
    // dirà che cosa non va.
    bool BeneficiarioAccettato(const QString& tabella, qint64 numero, QStringView soggetto,
                               int aprog, QStringView anno);

private:
    // La chiave di una riga dello storico: numero progressivo e anno. L'anno arriva qui solo
    // quando la sua colonna l'ha accettato (quattro caratteri al più, nessuno sotto U+0020) e
    // sta in 64 bit, il primo carattere nei bit alti: l'ordine è quello dei testi.
    struct ChiaveStorico {
        int aprog;
        quint64 anno;
        auto operator<=>(const ChiaveStorico&) const = default;
        friend size_t qHash(const ChiaveStorico& chiave, size_t seme = 0) {
            return qHashMulti(seme, chiave.aprog, chiave.anno);
        }
    };

    // Le chiavi già viste, ciascuna con la riga che l'ha data. Il salvataggio le dà in ordine
    // crescente, e allora basta metterle in fondo a un elenco ordinato; le altre (un file
    // scritto altrove) vanno in un hash.
    template <typename Chiave> class ChiaviViste {
    public:
        // La riga che ha già dato la chiave; 0 se è nuova, e allora la prende questa.
        qint64 Vista(const Chiave& chiave, qint64 riga);

    private:
        QList<std::pair<Chiave, qint64>> ordinate;
        QHash<Chiave, qint64> sparse;
    };

    void Ripetizioni(const RigaBackup& riga, const QList<Colonna>& colonne,
                     QList<DifettoRiga>& difetti);

    QString ocod;
    bool prima = true;
    ChiaviViste<int> progressivi;
    ChiaviViste<ChiaveStorico> storico;
    qint64 contatore = 0; // la riga del contatore
};

// Che cosa contiene un file di backup che ha superato il controllo.
struct ContenutoBackup {
    QString ocod;
    QString secondo;          // il valore della seconda colonna di DOPE
    QString nome;             // ragione sociale, o cognome e nome
    QMap<QString, int> righe; // righe per tabella
    qint64 totaleRighe = 0;
};

struct VerificaBackup {
    enum class Esito { Valido, Illeggibile, NonBackup, Difettoso };
    Esito esito = Esito::Illeggibile;
    QString messaggio; // per Illeggibile, NonBackup e Difettoso
    ContenutoBackup contenuto;
};

inline const QString TestoNonBackup =
    QStringLiteral("Il file indicato non è un file di backUp di VELTA. Operazione annullata");

// Letti e fatti (byte), per la barra di avanzamento.
using AvanzamentoBackup = std::function<void(qint64 fatti, qint64 totale)>;

// Chiamata per ogni riga controllata; senzaProblemi dice se il file non ne ha avuti fin qui,
// questa riga compresa.
using RigaControllata = std::function<void(const RigaBackup& riga, bool senzaProblemi)>;

// Legge tutto il file e ne controlla ogni riga: intestazione, tabelle, numero dei valori,
// appartenenza di ogni riga al soggetto della prima, numeri, date, caselle, larghezze dei
// testi, caratteri di controllo, numeri progressivi ripetuti, righe di storico ripetute, un
// secondo contatore. Non tocca il database. Ogni riga passa anche a ogniRiga, se c'è.
VerificaBackup VerificaFileBackup(const QString& percorso,
                                  const AvanzamentoBackup& avanzamento = {},
                                  const RigaControllata& ogniRiga = {});
