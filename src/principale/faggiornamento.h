#pragma once

#include <QString>
#include <memory>

class QProgressDialog;

// La piccola finestra "Aggiornamento degli archivi in corso…" dell'aggiornamento una tantum,
// prima della finestra principale: compare al primo passo e sparisce con l'oggetto.
class FAggiornamento {
public:
    FAggiornamento();
    ~FAggiornamento();
    void Avanza(int fatti, int totale, const QString& archivio);

private:
    std::unique_ptr<QProgressDialog> finestra;
};
