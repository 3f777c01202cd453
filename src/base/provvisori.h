#pragma once

#include <QStringList>
#include <QTemporaryFile>
#include <memory>

// I file provvisori del programma stanno accanto al file che diventeranno, con un nome che
// nessuno può preparare prima: NOME.provvisorio-PROCESSO-XXXXXX (sei caratteri a caso). Si
// creano solo nuovi, mai su un nome che c'è già (nemmeno un collegamento), e solo per il
// proprietario.

// Il processo c'è ancora (anche di un altro utente).
bool ProcessoVivo(qint64 pid);
// Toglie il file solo se è un file normale (non un collegamento simbolico né altro).
bool TogliFileNormale(const QString& percorso);

// Il provvisorio aperto in scrittura; resta sul disco finché chi lo usa non lo toglie.
// ErroreVelta, spiegato, se non si può creare.
std::unique_ptr<QTemporaryFile> NuovoProvvisorio(const QString& percorso, const QString& azione);

// Nella cartella, i provvisori (e i giornali di SQLite che li accompagnano) lasciati da
// processi che non ci sono più: tolti, se sono file normali. Restituisce i nomi tolti.
QStringList TogliProvvisoriAbbandonati(const QString& cartella);
