#pragma once

#include <QString>
#include <stdexcept>

// Un errore da mostrare all'utente: il testo è già in italiano o è il messaggio del database.
class ErroreVelta : public std::runtime_error {
public:
    explicit ErroreVelta(const QString& messaggio)
        : std::runtime_error(messaggio.toStdString()), testo(messaggio) {}
    const QString& messaggio() const { return testo; }

private:
    QString testo;
};
