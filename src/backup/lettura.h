#pragma once

#include <QFile>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>

// Una riga di un file di backup, divisa al suo primo carattere.
struct RigaBackup {
    qint64 numero = 0; // numero della riga nel file, da 1
    QString tabella;
    QStringList valori; // i valori delle colonne, dalla prima
};

// Legge un file di backup una riga alla volta, saltando le righe vuote o di soli spazi.
class LettoreBackup {
public:
    // ErroreVelta se il file non si apre.
    explicit LettoreBackup(const QString& percorso);
    bool Avanti(RigaBackup& riga);
    qint64 Letti() const { return file.pos(); }
    qint64 Dimensione() const { return file.size(); }

private:
    QFile file;
    qint64 numero = 0;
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

// Legge tutto il file e ne controlla ogni riga: intestazione, tabelle, numero dei valori,
// appartenenza di ogni riga al soggetto della prima, numeri, date, caselle, larghezze dei
// testi, numeri progressivi ripetuti. Non tocca il database.
VerificaBackup VerificaFileBackup(const QString& percorso,
                                  const AvanzamentoBackup& avanzamento = {});
