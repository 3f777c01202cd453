#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QtGlobal>
#include <functional>

using AvanzamentoArchivio = std::function<void(qint64 fatte, qint64 totali)>;

// La copia di tutto l'archivio monoutente (il file SQLite), non di un soggetto solo: anche il
// registro delle comunicazioni e i contatori di tutti. Si fa mentre altri leggono; la copia è
// controllata e prende il suo nome solo intera e sul disco (0600), e il file di prima, se
// c'era, resta com'era fino ad allora. ErroreVelta spiegato se non riesce: nessun file nuovo.
void SalvaArchivioSqlite(const QString& database, const QString& percorso,
                         const AvanzamentoArchivio& avanzamento = {});

struct RipristinoArchivio {
    QString database;          // il file dell'archivio monoutente
    QString copia;             // la copia da ripristinare
    QString cartellaSicurezza; // dove va la copia di sicurezza dell'archivio sostituito
    bool sostituisci = false;  // falso: la copia si controlla soltanto
};

struct EsitoRipristinoArchivio {
    QList<QPair<QString, qint64>> righe; // righe per tabella della copia
    QString copiaDiSicurezza;            // vuota se non si è sostituito nulla
};

// L'archivio monoutente sostituito da una sua copia. Prima la copia si controlla tutta
// (integrity_check, tabelle del programma; le tabelle venute dopo si aggiungono), sotto un
// nome provvisorio accanto al database; poi, solo se nessun altro processo ha il database
// aperto, una copia di sicurezza controllata dell'archivio di adesso; infine il file nuovo
// prende il posto del vecchio in un colpo solo. Un errore o un'interruzione in qualsiasi
// momento lasciano l'archivio di prima intero (o, dopo lo scambio, quello nuovo intero).
EsitoRipristinoArchivio RipristinaArchivioSqlite(const RipristinoArchivio& richiesta,
                                                 const AvanzamentoArchivio& avanzamento = {});
