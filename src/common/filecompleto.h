#pragma once

#include <QByteArray>
#include <QSaveFile>
#include <QString>

// Un file scritto sotto un nome provvisorio nella sua cartella, che prende il suo nome solo
// quando è completo e sul disco: chi lo legge trova il file di prima o quello nuovo intero,
// mai un pezzo. Un errore (disco pieno, cartella in sola lettura) è un ErroreVelta spiegato
// in italiano, e allora il file provvisorio sparisce e quello di prima resta com'era.
// Dopo che un file ha preso il suo nome, anche la cartella va sul disco.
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
    QIODevice& Dispositivo() { return file; }
    // Quanto scritto fin qui va sul disco.
    void SulDisco();
    // Il file prende il suo nome; anche la cartella va sul disco.
    void Completa();

private:
    [[noreturn]] void Errore();

    QSaveFile file;
    QString azione;
};
