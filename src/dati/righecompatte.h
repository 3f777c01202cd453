#pragma once

#include "dati/schema.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QStringView>
#include <QVariant>
#include <vector>

// Righe già controllate, tenute in poco spazio finché si scrivono: i valori uno dopo l'altro
// in un solo buffer, ognuno con un byte che ne dice il tipo; i testi in UTF-8 (il testo vuoto
// solo con il suo byte), i numeri nei loro otto byte. Chi legge un file intero prima di
// scriverlo lo converte così una volta sola, e la scrittura lega i valori senza altre
// conversioni.
// I valori sono nella forma che SQLite scrive per la colonna (come Dialetto::ValoreDaScrivere:
// le date come testo ISO, una data vuota Null); contenuti binari qui non ne vanno.
class RigheCompatte {
public:
    enum class Tipo : char { Nullo, TestoVuoto, Testo, Intero, Doppio };
    struct Valore {
        Tipo tipo = Tipo::Nullo;
        QByteArrayView testo; // UTF-8, per TestoVuoto e Testo
        qint64 intero = 0;
        double doppio = 0;
    };

    // Il valore di una colonna di quel tipo, convertito come lo scriverebbe SQLite;
    // ErroreVelta per una data che non si legge.
    void Aggiungi(const QVariant& valore, TipoColonna tipo);
    void Nullo();
    void Testo(QStringView testo);
    void TestoUtf8(QByteArrayView testo);
    void Intero(qint64 numero);
    void Doppio(double numero);
    // Chiude la riga in corso.
    void FineRiga();

    qsizetype Righe() const { return qsizetype(inizi.size()); }
    qsizetype Byte() const { return byte.size() + Righe() * qsizetype(sizeof(qsizetype)); }
    // Cambia un intero già messo nella riga: il valore numero colonna (da 0) deve esserlo.
    void CambiaIntero(qsizetype riga, int colonna, qint64 numero);

    // I valori di una riga, uno dopo l'altro.
    class Lettura {
    public:
        Lettura(const RigheCompatte& righe, qsizetype riga);
        Valore Prossimo();
        const char* Punto() const { return punto; }

    private:
        const char* punto;
    };
    Lettura Riga(qsizetype riga) const { return Lettura(*this, riga); }

private:
    char* Spazio(qsizetype quanti);
    bool DataIso(const QDate& data);
    QByteArray byte;
    std::vector<qsizetype> inizi;
    qsizetype inizioRiga = 0;
};
