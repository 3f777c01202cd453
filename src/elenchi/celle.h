#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVarLengthArray>
#include <limits>
#include <optional>

// Le celle di una lista, riga per riga, in un solo vettore di byte: i testi in UTF-8 (come
// li dà SQLite, senza convertirli), i numeri come numeri, messi in testo solo quando si
// mostrano. Per ogni riga l'inizio e per ogni cella un byte di lunghezza: poche allocazioni
// e pochi byte per riga anche con milioni di righe.
class CelleLista {
public:
    explicit CelleLista(int colonne = 0) : colonne(colonne) {}

    // Le righe mentre si leggono: NuovaRiga, poi una cella per colonna.
    void NuovaRiga();
    void Cella(const QString& testo);
    // Un testo UTF-8 come lo dà SQLite; si mostra come lo mostra QString::fromUtf8.
    void CellaUtf8(QByteArrayView utf8);
    void CellaIntero(int numero);
    void CellaDoppio(double numero); // mostrato con due decimali, come FormattaValore
    void Icona(char chiave) { icone.back() = chiave; } // 'O' OK, 'E' ER
    int Righe() const { return int(icone.size()); }
    char IconaRiga(int riga) const { return icone.at(riga); }
    const QByteArray& Icone() const { return icone; }
    // Quante celle ha ogni riga: lo dice chi mostra le righe.
    void ImpostaColonne(int quante) { colonne = quante; }

    // Che cosa c'è in una cella.
    enum class Genere { Utf8, Utf16, Intero, Doppio };
    struct Vista {
        Genere genere;
        const char* dati;
        qsizetype byte;
        bool Vuota() const { return byte == 0; }
        int Intero() const;
        double Doppio() const;
        QByteArrayView Utf8() const { return {dati, byte}; }
    };
    Vista Cella(int riga, int colonna) const;
    QString Testo(int riga, int colonna) const;
    // Il testo mostrato in codici UTF-16 (nell'appoggio se la cella non li ha già così); se
    // è più lungo, può fermarsi dopo i primi fino codici.
    using Appoggio = QVarLengthArray<char16_t, 64>;
    QStringView Utf16(int riga, int colonna, Appoggio& appoggio,
                      qsizetype fino = std::numeric_limits<qsizetype>::max()) const;
    // Le posizioni in ordine (righe lette; vuoto: come sono state lette) delle righe con
    // proprio quel testo mostrato nella colonna.
    QList<int> RigheCon(int colonna, const QString& testo, const QList<int>& ordine) const;

    // Il valore del numero come si legge con due decimali (-0,00 compreso), senza scriverlo;
    // nullopt fuori dai numeri che si calcolano così (infiniti, troppo grandi).
    static std::optional<double> DoppioMostrato(double numero);

private:
    void Aggiungi(char genere, const void* dati, qsizetype byte);
    void CellaUtf8Valida(QStringView testo); // UTF-16 valido, senza BOM iniziale

    int colonne;
    QByteArray dati;
    QList<quint32> inizi; // di ogni riga in dati
    QByteArray lunghezze; // di ogni cella; 255: lunga, i primi quattro byte dicono quanto
    QByteArray icone;     // una per riga
};
