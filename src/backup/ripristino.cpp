#include "backup/ripristino.h"

#include "avvio/cartellaprogramma.h"
#include "backup/formato.h"
#include "base/errore.h"
#include "comunicazione/contatore.h"
#include "dati/connessione.h"
#include "dati/inserimento.h"
#include "base/puntoconferma.h"
#include "regole/colonnebeneficiario.h"
#include "regole/regolefile.h"
#include "regole/soggetto.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <map>

namespace {

QVariantList Valori(const RigaBackup& riga) {
    const QList<Colonna>& colonne = Backup::Colonne(riga.tabella);
    if (riga.valori.size() != colonne.size())
        throw ErroreVelta(
            QString("Il file è cambiato dopo il controllo (riga %1).").arg(riga.numero));
    QVariantList valori(colonne.size());
    for (qsizetype i = 0; i < colonne.size(); ++i) {
        QString problema;
        valori[i] = Backup::ValoreDaTesto(riga.valori.at(i), colonne.at(i), &problema);
        if (!valori.at(i).isValid())
            throw ErroreVelta(
                QString("Il file è cambiato dopo il controllo (riga %1, colonna %2: %3).")
                    .arg(riga.numero)
                    .arg(colonne.at(i).nome, problema));
    }
    return valori;
}

// Il contatore degli identificativi del soggetto prende il valore del file.
void RipristinaContatore(Connessione& c, const RigaBackup& riga) {
    const QString cod = riga.valori.value(1), des = riga.valori.value(2);
    if (c.Esegui("UPDATE DTAB SET DES=? WHERE TIPO='IDFUNI' AND COD=?", {des, cod}) == 0)
        c.Esegui("INSERT INTO DTAB (TIPO, COD, DES) VALUES ('IDFUNI', ?, ?)", {cod, des});
}

// Il numero più alto fra gli identificativi del soggetto che le righe del file portano.
class IdentificativiDelFile {
public:
    explicit IdentificativiDelFile(const QString& ocod)
        : ocod(ocod), idrec(ColonneBeneficiario::Posizione("IDREC")) {}
    void Riga(const RigaBackup& riga) {
        if (riga.tabella != "DANA" && riga.tabella != "DSTO")
            return;
        const QRegularExpressionMatch m =
            FormaIdentificativo().match(riga.valori.at(idrec).trimmed());
        if (m.hasMatch() && m.captured(1) == ocod)
            massimo = qMax(massimo, m.captured(3).toInt());
    }
    int Massimo() const { return massimo; }

private:
    QString ocod;
    qsizetype idrec;
    int massimo = 0;
};

// Carica le righe del file; restituisce il numero più alto degli identificativi che portano.
int CaricaRighe(Connessione& c, const QString& percorso, const QString& ocod,
                const AvanzamentoBackup& avanzamento) {
    std::map<QString, InserimentoRighe> inserimenti;
    for (const char* tabella : {"DOPE", "DANA", "DSTO"})
        inserimenti.try_emplace(tabella, c, tabella, Backup::Colonne(tabella));
    IdentificativiDelFile identificativi(ocod);
    LettoreBackup lettore(percorso);
    RigaBackup riga;
    while (lettore.Avanti(riga)) {
        if (riga.tabella == "DTAB")
            RipristinaContatore(c, riga);
        else
            inserimenti.at(riga.tabella).Aggiungi(Valori(riga));
        identificativi.Riga(riga);
        if (avanzamento && riga.numero % 500 == 0)
            avanzamento(lettore.Letti(), lettore.Dimensione());
    }
    for (auto& [tabella, inserimento] : inserimenti)
        inserimento.Completa();
    return identificativi.Massimo();
}

// L'avanzamento di una fase del lavoro, riportato alla sua parte del totale.
AvanzamentoBackup Fase(const AvanzamentoBackup& avanzamento, int inizio, int fine) {
    if (!avanzamento)
        return {};
    return [=](qint64 fatti, qint64 totale) {
        avanzamento(inizio + (fine - inizio) * fatti / qMax<qint64>(totale, 1), 1000);
    };
}

// Una copia di sicurezza dello stesso giorno resta, con un numero: è la sola via per
// tornare ai dati di prima del primo ripristino. Restituisce il suo nuovo nome.
QString TieniCopiaPrecedente(const QString& copia) {
    if (!QFileInfo::exists(copia))
        return {};
    const QString base = copia.chopped(4); // senza ".COR"
    for (int n = 1;; ++n) {
        const QString altro = QString("%1-%2.COR").arg(base).arg(n);
        if (QFileInfo::exists(altro))
            continue;
        if (!QFile::rename(copia, altro))
            throw ErroreVelta("Impossibile conservare la copia di sicurezza precedente " + copia);
        return altro;
    }
}

// Un ripristino annullato da chi l'ha chiesto lascia anche la cartella com'era: via la sua
// copia di sicurezza, e quella dello stesso giorno torna al suo nome. (Dopo un errore la copia
// resta.)
void TogliCopiaDiSicurezza(const QString& copia, const QString& precedente) {
    QFile::remove(copia);
    if (!precedente.isEmpty())
        QFile::rename(precedente, copia);
}

} // namespace

EsitoRipristino RipristinaBackup(Connessione& c, const QString& percorso,
                                 const CartellaProgramma& cartella, const QDate& oggi,
                                 const AvanzamentoBackup& avanzamento) {
    const VerificaBackup verifica = VerificaFileBackup(percorso, Fase(avanzamento, 0, 200));
    if (verifica.esito != VerificaBackup::Esito::Valido)
        throw ErroreVelta(verifica.messaggio);
    EsitoRipristino esito;
    esito.contenuto = verifica.contenuto;
    const QString ocod = esito.contenuto.ocod;
    ControllaIntegrita(c);
    QString precedente; // la copia dello stesso giorno, spostata con un numero
    try {
        Transazione transazione(c);
        // Chi lavora sul soggetto finisce prima: la copia di sicurezza ha anche le sue righe.
        BloccaSoggetto(c, ocod);
        esito.prima = ContaRighe(c, ocod);
        esito.copia = cartella.CopiaDiSicurezza(ocod, oggi);
        precedente = TieniCopiaPrecedente(esito.copia);
        CreaBackup(c, ocod, esito.copia, Fase(avanzamento, 200, 400));
        for (const char* tabella : {"DOPE", "DANA", "DSTO"})
            c.Esegui(QString("DELETE FROM ") + tabella + " WHERE OCOD=?", {ocod});
        const int storico = CaricaRighe(c, percorso, ocod, Fase(avanzamento, 400, 1000));
        // Il contatore del file non riporta indietro quello degli identificativi già dati.
        esito.avvisoContatore = ContatoreMaiIndietro(c, ocod, storico);
        esito.dopo = ContaRighe(c, ocod);
        PuntoDiConferma();
        transazione.Conferma();
    } catch (const ErroreVelta& e) {
        throw ErroreVelta("Ripristino non eseguito: " + e.messaggio() +
                          "\nIl database è com'era prima del ripristino.");
    } catch (const LavoroAnnullato&) {
        TogliCopiaDiSicurezza(esito.copia, precedente);
        throw;
    }
    if (avanzamento)
        avanzamento(1000, 1000);
    return esito;
}
