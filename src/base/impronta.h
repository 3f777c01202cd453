#pragma once

#include <QByteArrayView>
#include <QString>
#include <memory>

// L'impronta SHA-256 di un contenuto, calcolata a pezzi. Con la libreria crittografica di
// OpenSSL, che usa le istruzioni SHA del processore: quella di Qt è otto volte più lenta e
// pesava più di tutta la scrittura del file della comunicazione.
class ImprontaSha256 {
public:
    ImprontaSha256();
    ~ImprontaSha256();
    ImprontaSha256(const ImprontaSha256&) = delete;
    ImprontaSha256& operator=(const ImprontaSha256&) = delete;

    void Aggiungi(QByteArrayView byte);
    // In esadecimale minuscolo; l'impronta non si aggiunge più dopo.
    QString Esadecimale();

private:
    struct Stato;
    std::unique_ptr<Stato> stato;
};

// L'impronta del contenuto di un file; vuota se non si legge.
QString ImprontaDelFile(const QString& percorso);
