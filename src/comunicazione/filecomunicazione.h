#pragma once

#include "base/impronta.h"
#include <QByteArray>

#include <QFile>
#include <QString>

// Il file di una comunicazione si scrive sotto un nome provvisorio accanto al suo, che la
// transazione registra; dopo la conferma prende il suo nome senza mai sostituire un file
// che non si è chiesto di sovrascrivere.

// Il nome provvisorio: nome del file + ".in-corso-" + postazione + "-" + processo + "-" e
// sedici cifre esadecimali a caso.
QString NomeProvvisorio(const QString& percorso, const QString& postazione, qint64 processo);
QString QuestaPostazione();

// ErroreVelta se il file non si può scrivere lì: nome vuoto o troppo lungo, cartella che non
// c'è o in sola lettura, file che esiste già (senza sovrascrivi).
void ControllaDestinazione(const QString& percorso, bool sovrascrivi);

// Il provvisorio prende il nome del file; senza sovrascrivi un file che c'è resta e si ha
// ErroreVelta. Anche la cartella va sul disco.
void SpostaAlSuoPosto(const QString& provvisorio, const QString& percorso, bool sovrascrivi);

// Il file provvisorio in scrittura, con la sua impronta: creato qui, solo per il proprietario
// (ErroreVelta se il nome c'è già, anche come collegamento). Se il lavoro si interrompe
// prima di Tieni(), il distruttore lo cancella.
class FileInAttesa {
public:
    explicit FileInAttesa(const QString& provvisorio);
    ~FileInAttesa();
    FileInAttesa(const FileInAttesa&) = delete;
    FileInAttesa& operator=(const FileInAttesa&) = delete;

    QString Nome() const { return file.fileName(); }
    void Scrivi(const QByteArray& byte);
    // Passa al sistema i byte scritti, che da qui si possono rileggere; quanti sono in tutto.
    qint64 Passa();
    // Tutto sul disco: file e cartella.
    void SulDisco();
    // Da chiedere una volta sola, a file finito.
    QString Impronta() { return impronta.Esadecimale(); }
    // Da qui il file resta anche se il processo si ferma: il registro lo conosce.
    void Tieni() { tenuto = true; }

private:
    [[noreturn]] void Errore();

    QFile file;
    ImprontaSha256 impronta;
    bool tenuto = false;
};
