#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryFile>
#include <memory>

// Un file scritto sotto un nome provvisorio nella sua cartella (creato nuovo, con una parte
// a caso, solo per il proprietario), che prende il suo nome solo quando è completo e sul
// disco: chi lo legge trova il file di prima o quello nuovo intero, mai un pezzo. Un
// collegamento simbolico al suo nome si sostituisce, non si segue. Un errore (disco pieno, cartella
// in sola lettura) è un ErroreVelta spiegato in italiano, e allora il file provvisorio sparisce e
// quello di prima resta com'era. Dopo che un file ha preso il suo nome, anche la cartella va sul
// disco.
void SincronizzaCartella(const QString& percorsoDelFile);

class FileCompleto {
public:
    explicit FileCompleto(const QString& percorso,
                          const QString& azione = QStringLiteral("Impossibile scrivere il file"));
    ~FileCompleto();
    FileCompleto(const FileCompleto&) = delete;
    FileCompleto& operator=(const FileCompleto&) = delete;

    void Scrivi(const QByteArray& byte);
    // Per chi scrive da sé (QPdfWriter): gli errori si vedono in Completa.
    QIODevice& Dispositivo() { return *file; }
    // Per chi scrive il file con un proprio accesso (una copia di SQLite): il nome provvisorio.
    QString PercorsoProvvisorio() const { return file->fileName(); }
    // Quanto scritto fin qui va sul disco.
    void SulDisco();
    // Il file prende il suo nome; anche la cartella va sul disco.
    void Completa();

private:
    [[noreturn]] void Errore();

    QString percorso;
    QString azione;
    std::unique_ptr<QTemporaryFile> file;
    bool finito = false; // il provvisorio ha preso il suo nome, o è stato tolto
};
