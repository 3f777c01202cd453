#pragma once

#include "avvio/cartellaprogramma.h"
#include "dati/connessione.h"
#include "dati/creadatabase.h"
#include "interfaccia/contestofinestre.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

// Prove sul database: ogni prova riceve un database nuovo sul motore indicato.
// "sqlite" c'è sempre; "postgresql" quando VELTA_PROVA_PG=1, con l'origine dati
// ODBC VELTA e le credenziali in VELTA_PROVA_PG_UTENTE e VELTA_PROVA_PG_PASSWORD.
namespace Prova {

QStringList Motori();
// Aggiunge la colonna "motore" e una riga per motore a una funzione _data.
void RighePerMotore();

QString UtentePg();
QString PasswordPg();

// Elimina le tabelle del programma dal server di prova.
void SvuotaServer();

} // namespace Prova

class BancaDatiProva {
public:
    // Crea una cartella del programma con la configurazione del motore e,
    // se opzioni è dato, il database.
    explicit BancaDatiProva(const QString& motore, const OpzioniCreazione* opzioni = nullptr);
    ~BancaDatiProva();

    QString cartella() const { return dir.path(); }
    CartellaProgramma programma() const { return CartellaProgramma(dir.path()); }
    bool server() const { return motore == "postgresql"; }
    Connessione& c();
    // Scrive il file di configurazione della cartella.
    void ScriviConfigurazione(const QString& testo);
    // Chiude la connessione (per l'avvio, che apre la sua).
    void Chiudi() { conn.reset(); }
    // Un contesto sulla connessione della prova, con la cartella del programma.
    std::unique_ptr<ContestoFinestre> NuovoContesto();

private:
    QString motore;
    QTemporaryDir dir;
    std::unique_ptr<Connessione> conn;
};
