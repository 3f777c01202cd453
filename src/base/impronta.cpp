/*
 * Computes SHA-256 in pieces through OpenSSL's EVP interface. The constructor initialises the
 * context, Aggiungi feeds any number of byte ranges, and Esadecimale finalises it once.
 * ImprontaDelFile streams a file through it in 1 MiB blocks.
 */
#include "base/impronta.h"

#include "base/errore.h"

#include <QFile>
#include <openssl/evp.h>

// Keeps the OpenSSL context out of the header; it is freed together with the state.
struct ImprontaSha256::Stato {
    EVP_MD_CTX* contesto = EVP_MD_CTX_new();
    ~Stato() { EVP_MD_CTX_free(contesto); }
};

ImprontaSha256::ImprontaSha256() : stato(std::make_unique<Stato>()) {
    if (!stato->contesto || EVP_DigestInit_ex(stato->contesto, EVP_sha256(), nullptr) != 1)
        throw ErroreVelta("Impossibile calcolare l'impronta SHA-256.");
}

ImprontaSha256::~ImprontaSha256() = default;

void ImprontaSha256::Aggiungi(QByteArrayView byte) {
    EVP_DigestUpdate(stato->contesto, byte.data(), size_t(byte.size()));
}

QString ImprontaSha256::Esadecimale() {
    // The buffer fits any digest; for SHA-256 lunghezza becomes 32, giving 64 hexadecimal
    // characters.
    unsigned char risultato[EVP_MAX_MD_SIZE];
    unsigned int lunghezza = 0;
    EVP_DigestFinal_ex(stato->contesto, risultato, &lunghezza);
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(risultato), int(lunghezza)).toHex());
}

QString ImprontaDelFile(const QString& percorso) {
    QFile file(percorso);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    ImprontaSha256 impronta;
    QByteArray blocco(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 letti = file.read(blocco.data(), blocco.size());
        // A read error gives an empty string, the same as a file that cannot be opened, rather
        // than the hash of a partial read.
        if (letti < 0)
            return {};
        if (letti == 0)
            break;
        impronta.Aggiungi(QByteArrayView(blocco.constData(), letti));
    }
    return impronta.Esadecimale();
}
