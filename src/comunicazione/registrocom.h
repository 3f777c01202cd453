#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <optional>

class Connessione;

// Una comunicazione creata, come la ricorda il registro (tabella DCOM).
struct VoceRegistro {
    int id = 0;
    QString ocod, anno;
    QString creata; // aaaa-mm-ggThh:mm:ss
    QString file;   // il percorso del file della comunicazione
    QString provvisorio;
    int primo = 0, ultimo = 0;    // numeri del primo e dell'ultimo identificativo
    int record1 = 0, record2 = 0; // record di prima comunicazione e di correzione
    QString totali;               // importi per valuta: "EUR 1.500,00; USD 20,00"
    QString sha256;
    QString stato;
    QString postazione;
    qint64 processo = 0;
    bool sovrascrivi = false;
    QString testa; // il record di testa come è stato scritto

    int Record() const { return record1 + record2; }
};

namespace RegistroComunicazioni {

inline const QString InPreparazione = QStringLiteral("in preparazione");
inline const QString InCorso = QStringLiteral("in corso");
inline const QString Completata = QStringLiteral("completata");
inline const QString Interrotta = QStringLiteral("interrotta");
// Dopo la creazione: l'invio e il suo esito.
inline const QString Inviata = QStringLiteral("inviata");
inline const QString Accolta = QStringLiteral("accolta");
inline const QString Scartata = QStringLiteral("scartata");

// Il file della comunicazione è stato fatto: completata, inviata, accolta o scartata.
inline bool Creata(const QString& stato) {
    return stato == Completata || stato == Inviata || stato == Accolta || stato == Scartata;
}

// Prima della creazione, in una transazione sua: la voce "in preparazione" con il file e il
// suo nome provvisorio, perché un processo fermato prima della conferma lasci traccia del
// provvisorio da togliere. Dà alla voce il suo numero.
void Prenota(Connessione& c, VoceRegistro& voce);
// Dentro la transazione della creazione: la voce completa, "in corso"; correzioni: per
// numero di identificativo, quello che il record corregge.
void Registra(Connessione& c, const VoceRegistro& voce, const QHash<int, QString>& correzioni);
void Elimina(Connessione& c, int id);
void ImpostaStato(Connessione& c, int id, const QString& stato);
// Le voci, dalla più recente; con ocod solo quelle del soggetto, con stato solo quelle.
QList<VoceRegistro> Leggi(Connessione& c, const QString& ocod = QString(),
                          const QString& stato = QString());
std::optional<VoceRegistro> Voce(Connessione& c, int id);
QHash<int, QString> Correzioni(Connessione& c, int id);

} // namespace RegistroComunicazioni
