/*
 * Packs checked rows into one growing byte buffer: each value is a type byte followed by its
 * payload, and FineRiga records where each row began so that Lettura can walk a row from that
 * offset. Aggiungi turns a QVariant into the form SQLite would store for the column and passes it
 * to Nullo, Testo, Intero or Doppio. Every writer reserves its bytes through Spazio. CambiaIntero
 * patches an integer in place, relying on the same layout that Prossimo decodes.
 */
#include "dati/righecompatte.h"

#include "dati/dialetto.h"

#include <QDate>
#include <QStringEncoder>
#include <cstring>

namespace {

// Values sit at any byte offset, so the number is copied with memcpy rather than read through a
// cast, and the pointer moves past it.
template <typename Numero> Numero Leggi(const char*& punto) {
    Numero numero;
    std::memcpy(&numero, punto, sizeof numero);
    punto += sizeof numero;
    return numero;
}

} // namespace

// Returns where the new bytes start; the pointer holds only until the next call that grows the
// buffer. Example: capacity 100000, size 99990 and quanti 20 reserve max(200000, 165546) = 200000.
char* RigheCompatte::Spazio(qsizetype quanti) {
    const qsizetype prima = byte.size();
    // Il buffer cresce a passi grandi: le righe sono decine di migliaia.
    if (byte.capacity() < prima + quanti)
        byte.reserve(qMax(2 * byte.capacity(), prima + quanti + (1 << 16)));
    byte.resize(prima + quanti);
    return byte.data() + prima;
}

void RigheCompatte::Nullo() {
    *Spazio(1) = char(Tipo::Nullo);
}

void RigheCompatte::Testo(QStringView testo) {
    if (testo.isEmpty()) {
        *Spazio(1) = char(Tipo::TestoVuoto);
        return;
    }
    // Prima il posto per il testo più lungo possibile, poi solo quello che occupa.
    const qsizetype massimo = 1 + qsizetype(sizeof(qint32)) + testo.size() * 3;
    char* inizio = Spazio(massimo);
    const qsizetype base = inizio - byte.data();
    QStringEncoder utf8(QStringEncoder::Utf8);
    char* fine = utf8.appendToBuffer(inizio + 1 + sizeof(qint32), testo);
    const qint32 lunghezza = qint32(fine - (inizio + 1 + sizeof(qint32)));
    inizio[0] = char(Tipo::Testo);
    std::memcpy(inizio + 1, &lunghezza, sizeof lunghezza);
    byte.resize(base + 1 + qsizetype(sizeof(qint32)) + lunghezza);
}

void RigheCompatte::TestoUtf8(QByteArrayView testo) {
    if (testo.isEmpty()) {
        *Spazio(1) = char(Tipo::TestoVuoto);
        return;
    }
    const auto lunghezza = qint32(testo.size());
    char* punto = Spazio(1 + qsizetype(sizeof lunghezza) + lunghezza);
    punto[0] = char(Tipo::Testo);
    std::memcpy(punto + 1, &lunghezza, sizeof lunghezza);
    std::memcpy(punto + 1 + sizeof lunghezza, testo.data(), size_t(lunghezza));
}

void RigheCompatte::Intero(qint64 numero) {
    char* punto = Spazio(1 + qsizetype(sizeof numero));
    punto[0] = char(Tipo::Intero);
    std::memcpy(punto + 1, &numero, sizeof numero);
}

void RigheCompatte::Doppio(double numero) {
    char* punto = Spazio(1 + qsizetype(sizeof numero));
    punto[0] = char(Tipo::Doppio);
    std::memcpy(punto + 1, &numero, sizeof numero);
}

void RigheCompatte::Aggiungi(const QVariant& valore, TipoColonna tipo) {
    if (valore.isNull()) {
        Nullo();
        return;
    }
    switch (tipo) {
    case TipoColonna::Testo:
    case TipoColonna::Flag:
        if (valore.typeId() == QMetaType::QString)
            Testo(*static_cast<const QString*>(valore.constData()));
        else
            Testo(valore.toString());
        return;
    case TipoColonna::Doppio:
        Doppio(valore.toDouble());
        return;
    case TipoColonna::Intero:
    case TipoColonna::Check:
        Intero(valore.toInt());
        return;
    case TipoColonna::Data:
        if (valore.typeId() == QMetaType::QDate && DataIso(valore.toDate()))
            return;
        break;
    case TipoColonna::Binario:
        break;
    }
    // Dates that are not a QDate or fall outside years 1000-9999 go through the SQLite dialect
    // conversion, and so do binary values. A Null result becomes Nullo and anything else becomes
    // text.
    static const Dialetto sqlite(Motore::SQLite);
    const QVariant scritto = sqlite.ValoreDaScrivere(valore, tipo);
    if (scritto.isNull())
        Nullo();
    else
        Testo(scritto.toString());
}

bool RigheCompatte::DataIso(const QDate& data) {
    // aaaa-mm-gg come QDate::toString(Qt::ISODate), senza passare da un testo di Qt.
    if (!data.isValid() || data.year() < 1000 || data.year() > 9999)
        return false;
    char testo[10];
    // Fills the positions right to left with the lowest digits, padding with zeros: month 7 at
    // positions 5 and 6 gives '0' then '7'.
    const auto cifre = [&testo](int da, int quante, int numero) {
        for (int i = da + quante - 1; i >= da; --i, numero /= 10)
            testo[i] = char('0' + numero % 10);
    };
    cifre(0, 4, data.year());
    testo[4] = '-';
    cifre(5, 2, data.month());
    testo[7] = '-';
    cifre(8, 2, data.day());
    char* punto = Spazio(1 + qsizetype(sizeof(qint32)) + 10);
    const qint32 lunghezza = 10;
    punto[0] = char(Tipo::Testo);
    std::memcpy(punto + 1, &lunghezza, sizeof lunghezza);
    std::memcpy(punto + 1 + sizeof lunghezza, testo, 10);
    return true;
}

// The offset saved is where the row just closed began. inizioRiga then moves past the last value,
// so all of a row's values must be appended before FineRiga.
void RigheCompatte::FineRiga() {
    inizi.push_back(inizioRiga);
    inizioRiga = byte.size();
}

// Prossimo skips the earlier values and leaves Punto on the target's type byte. Only the eight
// bytes after it are overwritten, so the row keeps its length.
void RigheCompatte::CambiaIntero(qsizetype riga, int colonna, qint64 numero) {
    Lettura lettura(*this, riga);
    for (int i = 0; i < colonna; ++i)
        lettura.Prossimo();
    const qsizetype dove = qsizetype(lettura.Punto() - byte.constData());
    Q_ASSERT(byte.at(dove) == char(Tipo::Intero));
    std::memcpy(byte.data() + dove + 1, &numero, sizeof numero);
}

RigheCompatte::Lettura::Lettura(const RigheCompatte& righe, qsizetype riga)
    : punto(righe.byte.constData() + righe.inizi.at(size_t(riga))) {}

RigheCompatte::Valore RigheCompatte::Lettura::Prossimo() {
    Valore valore;
    // The type byte comes first. Each case moves the pointer past its payload, so the next call
    // lands on the next type byte.
    valore.tipo = Tipo(*punto++);
    switch (valore.tipo) {
    case Tipo::Nullo:
        break;
    case Tipo::TestoVuoto:
        // A non-null empty view, so an empty text stays distinct from Nullo.
        valore.testo = QByteArrayView("", 0);
        break;
    case Tipo::Testo: {
        const qint32 lunghezza = Leggi<qint32>(punto);
        valore.testo = QByteArrayView(punto, lunghezza);
        punto += lunghezza;
        break;
    }
    case Tipo::Intero:
        valore.intero = Leggi<qint64>(punto);
        break;
    case Tipo::Doppio:
        valore.doppio = Leggi<double>(punto);
        break;
    }
    return valore;
}
