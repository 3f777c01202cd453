#pragma once

#include "dati/schema.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// Il file di backup di un soggetto obbligato (.DRS): testo Windows-1252, una riga per record
// terminata da CR LF, "¦" + tabella, poi "¦" + valore per ogni colonna nell'ordine della
// tabella. Scrittura e lettura passano di qui.
namespace Backup {

constexpr char16_t Separatore = u'\u00A6'; // ¦
// Il separatore dei file della forma precedente.
constexpr char16_t SeparatoreVecchio = u'#';

// Le tabelle salvate, nell'ordine del file.
const QStringList& Tabelle();
// Le colonne di una tabella del file, nell'ordine in cui stanno nella riga.
const QList<Colonna>& Colonne(const QString& tabella);

// Il testo di un valore nel file: Null vuoto, i numeri in doppia precisione con la maschera
// "#########.##" e la virgola (1234,5 · 1234, · ,25 · ,), le date gg/mm/aaaa (la data zero
// "00:00:00"), il resto com'è. Il valore può essere quello letto dal motore.
QString TestoValore(const QVariant& valore, TipoColonna tipo);
QString TestoNumero(double numero);

// Il valore da scrivere nella colonna per il testo letto dal file: un testo vuoto (o di soli
// spazi) resta com'è nelle colonne di testo, vale 0 nei numeri e la data zero nelle date.
// Quando il testo non va bene per la colonna (troppo lungo, un carattere di controllo, un
// numero o una data illeggibile) il valore non è valido e problema lo spiega.
QVariant ValoreDaTesto(const QString& testo, const Colonna& colonna, QString* problema);
// Lo stesso controllo senza costruire il valore: lo usano il controllo del file e il
// salvataggio, per ogni valore che scrive (nel file va solo quello che il ripristino accetta).
bool TestoAccettato(const QString& testo, const Colonna& colonna, QString* problema);
// Il primo valore di una riga, dalla posizione da in poi, che TestoAccettato rifiuta; -1 se
// vanno tutti bene. Un solo giro per riga, per chi le controlla tutte.
qsizetype ValoreRifiutato(const QStringList& valori, const QList<Colonna>& colonne, qsizetype da,
                          QString* problema);

// "SAVE_" + codice + "_" + AAAAMMGG + ".DRS"
QString NomeProposto(const QString& ocod, const QDate& oggi);
// Falso per un codice che, messo in un nome di file, ne cambierebbe la cartella.
bool CodiceUsabileNelNome(const QString& ocod);

} // namespace Backup
