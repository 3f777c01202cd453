/*
 * Checks the file being written on a separate thread while it grows. The writer reports with
 * Scritti the bytes already on disk and with Fine the final length. The shared Stato, guarded by
 * its mutex and condition variable, carries that count and the finished and abandoned flags to
 * FileCheCresce. FileCheCresce is a forward-only QIODevice that gives ErroriDelContenuto only
 * reported bytes and blocks until more arrive. Fine collects the result and throws on errors; if
 * the result was never collected, the destructor sets the abandoned flag and waits for the thread.
 */
#include "comunicazione/controlloincorso.h"

#include "base/errore.h"
#include "comunicazione/verifica.h"

#include <QFile>
#include <QIODevice>
#include <algorithm>
#include <condition_variable>
#include <future>
#include <mutex>

// scritti is the absolute number of reported bytes, finito means no more will come, and
// abbandonato tells the reader to stop; the async task holds its own shared_ptr copy, so this
// state outlives the object while the thread runs.
struct ControlloInCorso::Stato {
    std::mutex m;
    std::condition_variable cresciuto;
    qint64 scritti = 0;
    bool finito = false;
    bool abbandonato = false;
    std::future<ErroriTrovati> controllo;
};

namespace {

// Il file letto in avanti fino ai byte già scritti: quando li ha letti tutti aspetta che ne
// arrivino altri, o la fine.
class FileCheCresce : public QIODevice {
public:
    FileCheCresce(const QString& percorso, ControlloInCorso::Stato& stato)
        : file(percorso), s(stato) {}

    bool Apri() {
        // Senza la memoria di QFile, che ricorderebbe la fine del file di quando era più corto.
        if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            return false;
        return open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }
    QString Errore() const { return file.errorString(); }
    bool Guasto() const { return guasto; }

protected:
    // Waits until more bytes are reported than read, or until the file is finished or abandoned;
    // abandoning returns -1 at once.
    qint64 readData(char* dati, qint64 massimo) override {
        if (massimo <= 0)
            return 0;
        qint64 pronti;
        {
            std::unique_lock<std::mutex> attesa(s.m);
            s.cresciuto.wait(attesa,
                             [this] { return s.abbandonato || s.finito || s.scritti > letti; });
            if (s.abbandonato)
                return -1;
            pronti = s.scritti - letti;
        }
        if (pronti <= 0)
            return -1; // la fine del file
        // Never reads past the reported count: with 8192 reported, 4096 read and room for 16384,
        // at most 4096 bytes are read.
        const qint64 quanti = file.read(dati, std::min(massimo, pronti));
        // A reported byte that cannot be read marks the device as failed.
        if (quanti <= 0) {
            guasto = true;
            return -1;
        }
        letti += quanti;
        return quanti;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QFile file;
    ControlloInCorso::Stato& s;
    qint64 letti = 0;
    bool guasto = false;
};

const QString NonRiletto = "Il file scritto non si è potuto rileggere per il controllo: ";

ErroriTrovati Controlla(const QString& percorso, const TabelleCodici& tabelle,
                        ControlloInCorso::Stato& s) {
    FileCheCresce file(percorso, s);
    if (!file.Apri())
        throw ErroreVelta(NonRiletto + file.Errore());
    // readData returns -1 both at the end and on a failed read, so Guasto afterwards tells a
    // failure apart from a complete file.
    ErroriTrovati errori = ErroriDelContenuto(file, tabelle);
    if (file.Guasto())
        throw ErroreVelta(NonRiletto + file.Errore());
    return errori;
}

} // namespace

ControlloInCorso::ControlloInCorso(const QString& percorso, const TabelleCodici& tabelle)
    : s(std::make_shared<Stato>()) {
    // std::launch::async starts the thread immediately; the lambda copies the path and tables, so
    // the caller's objects need not stay alive.
    s->controllo = std::async(std::launch::async, [percorso, tabelle, s = s] {
        return Controlla(percorso, tabelle, *s);
    });
}

ControlloInCorso::~ControlloInCorso() {
    // After Fine's get the future is no longer valid, so only a check that was never collected is
    // abandoned.
    if (!s->controllo.valid())
        return;
    {
        std::lock_guard<std::mutex> blocco(s->m);
        s->abbandonato = true;
    }
    s->cresciuto.notify_all();
    s->controllo.wait();
}

void ControlloInCorso::Scritti(qint64 byte) {
    {
        std::lock_guard<std::mutex> blocco(s->m);
        s->scritti = byte;
    }
    s->cresciuto.notify_all();
}

void ControlloInCorso::Fine(qint64 byte) {
    {
        std::lock_guard<std::mutex> blocco(s->m);
        s->scritti = byte;
        s->finito = true;
    }
    s->cresciuto.notify_all();
    // get waits for the thread and rethrows any exception it threw, such as the reread error.
    const ErroriTrovati errori = s->controllo.get();
    if (errori.quanti > 0)
        throw ErroreVelta(QString("La comunicazione non è stata creata: il controllo del file "
                                  "scritto ha trovato %1 errori; nulla è stato cambiato. È un "
                                  "errore del programma: segnalarlo con questo elenco.\n")
                              .arg(errori.quanti) +
                          errori.elenco);
}
