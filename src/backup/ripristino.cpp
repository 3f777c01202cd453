#include "backup/ripristino.h"

#include "avvio/cartellaprogramma.h"
#include "backup/formato.h"
#include "base/errore.h"
#include "base/puntoconferma.h"
#include "comunicazione/contatore.h"
#include "dati/connessione.h"
#include "dati/inserimento.h"
#include "regole/colonnebeneficiario.h"
#include "regole/regolefile.h"
#include "regole/soggetto.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <map>
#include <memory>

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

// Le righe del file lette dal controllo, già convertite e tenute compatte per tabella
// finché c'è posto; da dove riprendere a leggere le altre.
class RigheDelFile {
public:
    explicit RigheDelFile(const QString& ocod) : identificativi(ocod) {
        for (const char* tabella : {"DOPE", "DANA", "DSTO"})
            righe[tabella];
    }

    void Riga(const RigaBackup& riga, bool senzaProblemi) {
        if (!senzaProblemi || resto > 0)
            return; // un file difettoso non si scrive; il resto si rilegge
        if (pieno) {
            resto = riga.numero;
            inizioResto = riga.inizio;
            return;
        }
        identificativi.Riga(riga);
        if (riga.tabella == "DTAB") {
            contatori << riga;
            return;
        }
        RigheCompatte& compatte = righe.at(riga.tabella);
        const QList<Colonna>& colonne = Backup::Colonne(riga.tabella);
        for (qsizetype i = 0; i < colonne.size(); ++i) {
            const Colonna& colonna = colonne.at(i);
            // I testi il controllo li ha già accettati così come sono.
            if (colonna.tipo == TipoColonna::Testo || colonna.tipo == TipoColonna::Flag) {
                compatte.Testo(riga.valori.at(i));
            } else {
                QString problema;
                compatte.Aggiungi(Backup::ValoreDaTesto(riga.valori.at(i), colonna, &problema),
                                  colonna.tipo);
            }
        }
        compatte.FineRiga();
        qsizetype byte = 0;
        for (const auto& [tabella, tenute] : righe)
            byte += tenute.Byte();
        pieno = byte > ByteTenutiNelRipristino();
    }

    // Scrive le righe tenute, poi quelle del resto del file; restituisce il numero più alto
    // degli identificativi che portano.
    int Scrivi(Connessione& c, const QString& percorso, const AvanzamentoBackup& avanzamento) {
        // Le righe tenute valgono per l'avanzamento la parte del file da cui vengono.
        const double quota =
            resto > 0 ? double(inizioResto) / double(qMax<qint64>(1, QFileInfo(percorso).size()))
                      : 1.0;
        const auto avanza = [&](double fatto) {
            if (avanzamento)
                avanzamento(qint64(1000 * fatto), 1000);
        };
        qint64 totale = 0, fatte = 0;
        for (const auto& [tabella, compatte] : righe)
            totale += compatte.Righe();
        for (const char* tabella : {"DOPE", "DANA", "DSTO"}) {
            InserimentoRighe inserimento(c, tabella, Backup::Colonne(tabella));
            const RigheCompatte& compatte = righe.at(tabella);
            for (qsizetype i = 0; i < compatte.Righe(); ++i) {
                inserimento.Aggiungi(compatte, i);
                if (++fatte % 500 == 0)
                    avanza(quota * double(fatte) / double(totale));
            }
            inserimento.Completa();
        }
        for (const RigaBackup& riga : contatori)
            RipristinaContatore(c, riga);
        if (resto > 0)
            CaricaResto(c, percorso, [&](qint64 letti, qint64 dimensione) {
                avanza(double(letti) / double(qMax<qint64>(1, dimensione)));
            });
        return identificativi.Massimo();
    }

private:
    // Le righe che non stavano in memoria, dal file, come le ha viste il controllo.
    void CaricaResto(Connessione& c, const QString& percorso,
                     const AvanzamentoBackup& avanzamento) {
        std::map<QString, InserimentoRighe> inserimenti;
        for (const char* tabella : {"DOPE", "DANA", "DSTO"})
            inserimenti.try_emplace(tabella, c, tabella, Backup::Colonne(tabella));
        LettoreBackup lettore(percorso);
        lettore.Riprendi(inizioResto, resto);
        RigaBackup riga;
        while (lettore.Avanti(riga)) {
            if (riga.tabella == "DTAB")
                RipristinaContatore(c, riga);
            else
                inserimenti.at(riga.tabella).Aggiungi(Valori(riga));
            identificativi.Riga(riga);
            if (riga.numero % 500 == 0)
                avanzamento(lettore.Letti(), lettore.Dimensione());
        }
        for (auto& [tabella, inserimento] : inserimenti)
            inserimento.Completa();
    }

    std::map<QString, RigheCompatte> righe;
    QList<RigaBackup> contatori;
    IdentificativiDelFile identificativi;
    bool pieno = false;
    qint64 resto = 0;       // il numero della prima riga non tenuta; 0 se le ha tutte
    qint64 inizioResto = 0; // e il suo primo byte
};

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

qsizetype& ByteTenutiNelRipristino() {
    static qsizetype byte = 128 << 20;
    return byte;
}

EsitoRipristino RipristinaBackup(Connessione& c, const QString& percorso,
                                 const CartellaProgramma& cartella, const QDate& oggi,
                                 const AvanzamentoBackup& avanzamento) {
    // Il file si legge una volta: il controllo tiene da parte le righe già convertite.
    std::unique_ptr<RigheDelFile> righe;
    const VerificaBackup verifica = VerificaFileBackup(
        percorso, Fase(avanzamento, 0, 300), [&](const RigaBackup& riga, bool senzaProblemi) {
            if (!righe)
                righe = std::make_unique<RigheDelFile>(riga.valori.value(0));
            righe->Riga(riga, senzaProblemi);
        });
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
        CreaBackup(c, ocod, esito.copia, Fase(avanzamento, 300, 450));
        for (const char* tabella : {"DOPE", "DANA", "DSTO"})
            c.Esegui(QString("DELETE FROM ") + tabella + " WHERE OCOD=?", {ocod});
        const int storico = righe->Scrivi(c, percorso, Fase(avanzamento, 450, 1000));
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
