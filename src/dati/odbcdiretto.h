#pragma once

#include <QDate>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <memory>

class Connessione;

// Una query letta in avanti con la libreria ODBC direttamente, sulla connessione che il
// driver di Qt tiene aperta. Il driver di Qt chiede ogni valore con SQLGetData una riga alla
// volta: qui le righe arrivano a blocchi in buffer legati una volta sola.
// I valori e i campi sono quelli che darebbe QSqlQuery sulla stessa query.
// Finché la lettura è in corso la connessione non va chiusa.
class LetturaOdbc {
public:
    // Vero se la connessione e i parametri (già passati da Dialetto::Parametro) si prestano.
    static bool Possibile(Connessione& connessione, const QVariantList& parametri);

    // Prepara ed esegue il testo già adattato al motore; ErroreVelta se la query non va.
    // Con testiUtf8 il driver dà i testi nei byte che manda il server, senza convertirli.
    LetturaOdbc(Connessione& connessione, const QString& sql, const QVariantList& parametri,
                bool testiUtf8 = false);
    // Vero se il driver dà i testi in UTF-8 così come sono (dipende dalla sua configurazione
    // e dalla lingua del sistema): solo allora servono testiUtf8.
    static bool Utf8Esatto(Connessione& connessione);
    ~LetturaOdbc();
    LetturaOdbc(const LetturaOdbc&) = delete;
    LetturaOdbc& operator=(const LetturaOdbc&) = delete;

    // Falso se una colonna è di un tipo che qui non si legge: allora serve il driver di Qt.
    bool Leggibile() const;
    const QSqlRecord& record() const;
    bool Avanti();
    QVariant Valore(int colonna) const;

    // La lettura a blocchi senza QVariant, per chi copia molte righe (da non mescolare con
    // Avanti): il blocco successivo resta nei buffer del driver e si legge cella per cella,
    // ognuna nella forma che dice il tipo del suo campo in record(). Falso alla fine.
    bool BloccoGrezzo();
    qsizetype RigheDelBlocco() const;
    bool Nullo(qsizetype riga, int colonna) const;
    // Con testiUtf8, valido fino alla prossima chiamata; una cella che non stava nel buffer si
    // rilegge intera.
    QByteArrayView Utf8(qsizetype riga, int colonna);
    qint64 Intero(qsizetype riga, int colonna) const;
    double Doppio(qsizetype riga, int colonna) const;
    QDate Data(qsizetype riga, int colonna) const;
    // La cella come la darebbe Valore.
    QVariant Cella(qsizetype riga, int colonna);

    struct Stato;

private:
    std::unique_ptr<Stato> s;
};

// L'handle della connessione ODBC (SQLHDBC) che il driver di Qt tiene aperta; nullo se la
// connessione non passa per ODBC.
void* HandleOdbc(Connessione& connessione);
// I messaggi del driver per un handle ODBC (tipoHandle come SQL_HANDLE_STMT), nella forma che
// Connessione::Errore spiega; vuoto se il driver non dice nulla.
QString DiagnosticaOdbc(short tipoHandle, void* handle);
