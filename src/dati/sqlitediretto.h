#pragma once

#include <QByteArrayView>
#include <QString>
#include <QVariant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// Un'istruzione SQLite preparata e usata con la libreria di SQLite direttamente.
// Il driver di Qt lega i parametri per nome anche quando sono posizionali e converte
// ogni testo in UTF-16: nelle scritture e letture di molte righe costa più di SQLite.
class IstruzioneSqlite {
public:
    IstruzioneSqlite(sqlite3* db, const QString& sql); // ErroreVelta se non si prepara
    ~IstruzioneSqlite();
    IstruzioneSqlite(const IstruzioneSqlite&) = delete;
    IstruzioneSqlite& operator=(const IstruzioneSqlite&) = delete;

    static sqlite3* Handle(const QVariant& handleDelDriver);

    int Colonne() const;
    QString NomeColonna(int i) const;
    QString TipoDichiarato(int i) const;
    // Il valore già pronto per il motore (Null, numero, testo; le date come testo ISO).
    void Lega(int posizione, const QVariant& valore); // da 1
    // Gli stessi legami senza QVariant, per chi scrive molte righe. Il testo UTF-8 non si
    // copia: deve restare dov'è fino al passo.
    void LegaNullo(int posizione);
    void LegaIntero(int posizione, qint64 numero);
    void LegaDoppio(int posizione, double numero);
    void LegaTestoUtf8(int posizione, const char* byte, qsizetype quanti);
    bool Passo(); // vero se c'è una riga
    QVariant Valore(int i) const;
    // Il valore come sta nel database, senza passare per QVariant: il tipo, poi il valore.
    enum class Tipo { Null, Intero, Doppio, Testo, Blob };
    Tipo TipoValore(int i) const;
    qint64 Intero(int i) const;
    double Doppio(int i) const;
    QByteArrayView Utf8(int i) const; // valido fino al prossimo Passo
    // Tutti i valori della riga corrente presi una volta sola, per chi li guarda più volte;
    // i testi valgono fino al prossimo Passo.
    struct ValoreGrezzo {
        Tipo tipo = Tipo::Null;
        QByteArrayView utf8; // per Testo
        qint64 intero = 0;
        double doppio = 0;
    };
    void Riga(std::vector<ValoreGrezzo>& valori) const;
    void Ricomincia(); // per rieseguirla con altri valori
    int Modificate() const;
    qint64 UltimaRigaInserita() const; // il rowid

private:
    [[noreturn]] void Errore() const;
    sqlite3* db;
    sqlite3_stmt* istruzione = nullptr;
};
