#pragma once

#include "base/formati.h"

#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringView>
#include <QVariant>
#include <optional>

class Connessione;

// Le regole di quello che il file della comunicazione può portare, scritte una volta sola:
// le usano il controllo completo della finestra, quello silenzioso dei comandi su molte
// righe e dell'importazione, il controllo prima di scrivere e il controllo del file.
// Ogni regola restituisce il testo vuoto quando il valore va bene, altrimenti una frase che
// nomina il campo, per esempio "mese del pagamento «13» non valido: da 01 a 12".

// Le tabelle dei codici (DTAB); una tabella vuota non si controlla.
struct TabelleCodici {
    QSet<QString> stati, statiUe, valute;
};
TabelleCodici LeggiTabelleCodici(Connessione& c);

enum class TabellaCodice { Stati, StatiUe, Valute };

namespace Regola {

// Un codice di stato (due lettere) o di valuta (tre lettere) maiuscolo e, se la tabella è
// data e non è vuota, presente nella tabella. Il codice vuoto va bene: l'obbligo è un'altra
// regola. campo: come si chiama nella frase ("stato di residenza", "valuta").
QString Codice(const QString& campo, const QString& valore, TabellaCodice tabella,
               const TabelleCodici* tabelle);

// Quattro cifre, dal 1000.
QString AnnoPagamento(QStringView anno);
// Conservato: vuoto, oppure una o due cifre da 1 a 12 (una cifra si scrive con lo zero).
// Nel file: due spazi o due cifre da 01 a 12.
QString MesePagamento(QStringView mese, bool nelFile = false);
// Come il mese, da 1 a 31; un giorno senza mese non va; quando anno e mese sono buoni il
// giorno deve esistere in quel mese (niente 31/09, 29/02 solo negli anni bisestili).
QString GiornoPagamento(QStringView anno, QStringView mese, QStringView giorno,
                        bool nelFile = false);

// Il codice fiscale estero non deve essere un codice fiscale italiano: lo è un codice di 16
// caratteri con il carattere di controllo giusto, e una partita IVA italiana ben formata che
// non ha la forma del codice fiscale dello stato di residenza (i codici tedeschi, polacchi,
// belgi… di 11 cifre possono passare il controllo della partita IVA).
QString CodiceFiscaleEstero(const QString& tin, const QString& statoResidenza);

// Una correzione porta l'identificativo del record corretto, di questo soggetto.
QString Correzione(const QString& idrec, const QString& ocod);

// L'importo entra nel suo campo di 18 caratteri e non è negativo.
QString ImportoNelCampo(const std::optional<Importo>& importo);

} // namespace Regola

// Il mese o il giorno conservato con due cifre ("6" → "06"); il resto com'è.
QString DueCifre(const QString& valore);

// L'identificativo di un record: codice-anno-numero di almeno cinque cifre.
const QRegularExpression& FormaIdentificativo();

constexpr int LarghezzaImporto = 18;
// Contatori, identificativi e numeri progressivi sono interi di 16 bit.
constexpr int NumeroMassimo = 32767;
