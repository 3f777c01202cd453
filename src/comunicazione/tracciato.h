#pragma once

#include "regole/beneficiario.h"
#include "regole/regolefile.h"
#include "regole/soggetto.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Il tracciato del file della comunicazione: record di 2900 caratteri. I campi di testa,
// record del beneficiario e coda sono descritti qui una volta sola: li usano chi scrive il
// file, il controllo del file e la distinta. Le posizioni non scritte qui restano vuote.
constexpr int LunghezzaRecord = 2900;

// Che cosa porta un campo e come si controlla.
enum class Genere {
    Testo,    // allineato a sinistra, spazi in coda, tagliato alla larghezza
    Costante, // il testo fisso del campo
    Scelta,   // uno dei valori ammessi
    Data,     // otto cifre, "00000000" se manca quando è ammesso
    Codice,   // un codice di una tabella di DTAB, o spazi
    Cifre,    // un numero allineato a destra con zeri (anno, mese, giorno, importo)
};

struct CampoRecord {
    int da, a; // posizioni da 1, estremi compresi
    const char* nome;
    Genere genere;
    QStringList ammessi = {}; // la costante, o i valori ammessi di una scelta
    std::optional<TabellaCodice> tabella = {};
    bool obbligatorio = false; // un codice o una data che non può mancare
    bool annoPrima = false;    // data AAAAMMGG invece di GGMMAAAA
    int Larghezza() const { return a - da + 1; }
};

// I campi del record di testa (e della coda, che è uguale salvo il primo carattere).
namespace CampoTesta {
enum Campo {
    Tracciato,
    CodiceFiscale,
    Cognome,
    Nome,
    DataNascita,
    ComuneNascita,
    ProvinciaNascita,
    StatoNascita,
    Denominazione,
    ComuneSede,
    ProvinciaSede,
    IndirizzoSede,
    CapSede,
    StatoSede,
    Anno,
    DataCreazione,
    Opzione,
    CognomeReferente,
    NomeReferente,
    EmailReferente,
    Fine,
    Numero
};
}

// I campi del record di un beneficiario.
namespace CampoBeneficiario {
enum Campo {
    Tipo,
    StatoResidenza,
    CodiceFiscaleEstero,
    DataNascita,
    Fisso1,
    Cognome,
    Nome,
    CittaNascita,
    StatoNascita,
    TipoIndirizzo1,
    Fisso2,
    Via1,
    Citta1,
    Cap1,
    Stato1,
    TipoIndirizzo2,
    IndirizzoLibero,
    Via2,
    Citta2,
    Provincia2,
    Cap2,
    Stato2,
    Fisso3,
    PagatoreCognome,
    PagatoreNome,
    Fisso4,
    PagatoreIndirizzo,
    PagatoreComune,
    PagatoreCap,
    PagatoreStato,
    AnnoPagamento,
    MesePagamento,
    GiornoPagamento,
    TipoInteresse,
    Valuta,
    Importo,
    Identificativo,
    IdentificativoCorretto,
    Credito,
    Cointestazione,
    TipoBeneficiario,
    CodiceFiscale,
    Contratto2004,
    Fine,
    Numero
};
}

const QList<CampoRecord>& CampiTesta();
const QList<CampoRecord>& CampiBeneficiario();
// Gli intervalli che nessun campo occupa: devono restare spazi.
QList<std::pair<int, int>> PosizioniVuote(const QList<CampoRecord>& campi);

// Il testo di un campo in un record (di 2900 caratteri o di byte Windows-1252).
QString Parte(const QString& record, const CampoRecord& campo);

// Date di 8 cifre; una data mancante o la data zero danno "00000000".
QString DataGGMMAAAA(const QVariant& valore);
QString DataAAAAMMGG(const QVariant& valore);

// L'identificativo di un record: OCOD-anno-nnnnn, allineato a sinistra in 32 caratteri.
QString Identificativo(const QString& ocod, const QString& anno, int numero);
// L'importo in 18 caratteri, allineato a destra e completato con zeri, arrotondato ai
// centesimi; ErroreVelta se non si può scrivere.
QString CampoImporto(double importo, const Beneficiario& beneficiario);

// ErroreVelta se l'anno di riferimento non è di quattro cifre.
QString CreaRecordTesta(const Soggetto& soggetto, const QString& anno, const QDate& oggi);
QString CreaRecordBeneficiario(const Beneficiario& riga, const QString& testa,
                               const QString& identificativo);
QString CreaRecordCoda(const QString& testa);
// Il blocco dell'agente pagatore che ogni record di beneficiario copia dalla testa, in un
// record altrimenti vuoto.
QString BloccoPagatore(const QString& testa);

// Il record in Windows-1252 seguito da CR LF.
QByteArray RigaDelFile(const QString& record);
