#pragma once

#include <QString>
#include <memory>

// Il file del database monoutente dichiarato in uso da ogni processo che lo apre, con un
// blocco condiviso (flock) sul file stesso: SQLite usa i blocchi di fcntl, che non lo
// toccano. Chi deve sostituire il file intero (il ripristino dell'archivio) lo vuole
// esclusivo, e lo ha solo se nessun altro processo di VELTA ha il database aperto.
class UsoDelFile {
public:
    // Il blocco condiviso sul file che il percorso nomina adesso; nullptr se il file non
    // c'è. Se il file è in sostituzione aspetta fino ad attesaMs, poi ErroreVelta.
    static std::unique_ptr<UsoDelFile> Condiviso(const QString& percorso, int attesaMs);
    // Il blocco esclusivo, subito: ErroreVelta se un altro processo ha il database aperto.
    static std::unique_ptr<UsoDelFile> Esclusivo(const QString& percorso);
    ~UsoDelFile();
    UsoDelFile(const UsoDelFile&) = delete;
    UsoDelFile& operator=(const UsoDelFile&) = delete;

private:
    explicit UsoDelFile(int descrittore) : fd(descrittore) {}
    int fd;
};
