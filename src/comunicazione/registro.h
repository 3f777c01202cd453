#pragma once

#include <QFile>
#include <QString>

// Il file VELTALOG.txt della cartella del programma: la traccia della creazione
// della comunicazione, scritta solo con l'opzione "debug" a "1".
class Registro {
public:
    // Svuota il file e vi scrive la sola riga "log VELTA".
    static void Prepara(const QString& percorso);

    Registro(const QString& percorso, bool attivo);
    void Scrivi(const QString& riga);
    bool Attivo() const { return attivo; }

private:
    bool attivo;
    QFile file;
};
