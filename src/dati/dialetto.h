#pragma once

#include "dati/querylista.h"
#include "dati/schema.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

enum class Motore { SQLite, PostgreSQL };

// Le differenze di SQL fra il database monoutente (SQLite) e il server (PostgreSQL via ODBC).
class Dialetto {
public:
    explicit Dialetto(Motore motore) : m(motore) {}
    Motore motore() const { return m; }

    // Alias di colonna con spazi o punti: [x] su SQLite, "x" su PostgreSQL.
    QString Alias(const QString& nome) const;
    // Il testo SQL scritto con gli alias fra parentesi quadre, pronto per il motore.
    QString AdattaSql(const QString& sql) const;
    // MID(testo, inizio, lunghezza) su SQLite, SUBSTRING(testo, inizio, lunghezza) sul server.
    QString Mid(const QString& espressione, int inizio, int lunghezza) const;
    // Maiuscolo di un'espressione che tratta anche le lettere accentate.
    QString Maiuscolo(const QString& espressione) const;
    // Aggiunge " AND colonna contiene testo" senza riguardo a maiuscole e accenti (come
    // Piegato), con % e _ del LIKE; il testo va come parametro. SQLite piega la colonna con
    // PIEGA(); il server cerca un'espressione regolare con le varianti di ogni lettera
    // ([UuÙÚÛÜùúûü]), veloce quanto UPPER() e indipendente dalla lingua del database.
    void AggiungiContiene(QueryLista& query, const QString& colonna, const QString& testo) const;
    // Anno, mese e giorno (testo di 4, 2, 2 cifre) di una colonna data.
    QString AnnoDi(const QString& colonna) const;
    QString MeseDi(const QString& colonna) const;
    QString GiornoDi(const QString& colonna) const;

    // L'identificativo di un record in SQL: prefisso (testo) + numero di cinque cifre,
    // allineato a sinistra in 32 caratteri.
    QString IdentificativoSql(const QString& prefisso, const QString& numero) const;
    // Una data scritta nel testo SQL (per valori fissi del programma, mai per dati dell'utente).
    QString DataSql(const QDate& data) const;

    // Vera quando il testo dell'espressione ha la forma del modello, scritto come un GLOB di
    // SQLite (costante del programma, mai un dato): caratteri, classi [0-9] [^a-z], * per
    // qualunque seguito. Sul server un'espressione regolare ancorata.
    QString Forma(const QString& espressione, const QString& modello) const;
    // Vera per una data conservata che si legge come una data vera dal 1000 al 9999 (su
    // SQLite il testo AAAA-MM-GG, senza ora); falsa per Null.
    QString DataLeggibile(const QString& colonna) const;
    // Vera quando ogni testo (Null va bene) ha solo caratteri che i file possono portare,
    // come li giudica ProblemaCaratteri; falsa anche per un valore binario su SQLite, che
    // va giudicato riga per riga.
    QString TestiScrivibili(const QStringList& espressioni) const;
    // Un elenco di valori legato come un solo parametro: "x IN " + ElencoInteri() e il
    // parametro da ParametroElenco. Tiene anche 100.000 numeri senza allungare il testo SQL.
    QString ElencoInteri() const;
    QString ElencoTesti() const;
    QVariant ParametroElenco(const QList<int>& valori) const;
    QVariant ParametroElenco(const QStringList& valori) const;

    // Da aggiungere a una SELECT per bloccare le righe lette fino alla fine della transazione.
    QString BloccoRighe() const { return m == Motore::PostgreSQL ? " FOR UPDATE" : ""; }

    QString TipoSql(const Colonna& colonna) const;
    QString CreaTabella(const Tabella& tabella, bool strutturaPrecedente) const;
    QString CreaIndice(const Tabella& tabella) const;
    QString AggiungiColonna(const QString& tabella, const Colonna& colonna) const;

    // Codice di tipo dei campi come lo conoscono i chiamanti: 202 testo, 5 doppio,
    // 7 data (monoutente) o 135 data e ora (server), 3 intero.
    int CodiceTipo(TipoColonna tipo) const;

    // Il valore da legare a un parametro per una colonna del tipo dato, e il valore letto
    // riportato alla forma comune ai due motori (Null = QVariant non valido, QString,
    // int, double, QDate).
    QVariant ValoreDaScrivere(const QVariant& valore, TipoColonna tipo) const;
    QVariant ValoreLetto(const QVariant& valore, TipoColonna tipo) const;
    // Un parametro di cui non si conosce la colonna.
    QVariant Parametro(const QVariant& valore) const;

private:
    Motore m;
};
