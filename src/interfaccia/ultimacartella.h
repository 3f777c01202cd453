#pragma once

#include "interfaccia/dialoghi.h"

// La scelta dei file che ripropone, per ogni dialogo (il suo titolo), la cartella dell'ultimo
// file scelto lì, anche dopo la chiusura del programma. Il nome proposto resta quello del
// chiamante. Davanti al servizio vero: quello di Qt o quello delle prove.
class FileNellUltimaCartella : public ServizioFile {
public:
    void Usa(ServizioFile* servizio) { vero = servizio; }

    QString FileDaSalvare(QWidget* padre, const QString& titolo, const QString& proposto,
                          const QString& filtro) override;
    QString FileDaAprire(QWidget* padre, const QString& titolo, const QString& cartella,
                         const QString& filtro) override;
    QStringList FileDaAprireMolti(QWidget* padre, const QString& titolo, const QString& cartella,
                                  const QString& filtro) override;

private:
    ServizioFile* vero = nullptr;
};
