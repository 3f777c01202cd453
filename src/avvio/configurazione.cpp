#include "avvio/configurazione.h"

#include "avvio/cartellaprogramma.h"
#include "base/cp1252.h"
#include "base/errore.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace {

constexpr int LunghezzaMassima = 127;
// Il file più grande che si legge: una configurazione vera sta in poche centinaia di byte.
constexpr qint64 DimensioneMassima = 64 * 1024;

QString Spazi() {
    return QStringLiteral(" \t");
}

QString TogliSpazi(const QString& testo) {
    qsizetype inizio = 0, fine = testo.size();
    while (inizio < fine && Spazi().contains(testo.at(inizio)))
        ++inizio;
    while (fine > inizio && Spazi().contains(testo.at(fine - 1)))
        --fine;
    return testo.mid(inizio, fine - inizio);
}

// Perché il file non si può usare come configurazione; "" se si può leggere.
QString Inadatto(const QFileInfo& file) {
    if (file.isDir())
        return "è una cartella";
    if (!file.isFile())
        return "non è un file normale (è un dispositivo, una coda o un collegamento a uno di "
               "questi)";
    if (file.size() > DimensioneMassima)
        return "è troppo grande (" + QString::number(file.size()) + " byte)";
    return {};
}

[[noreturn]] void Rifiuta(const QString& fileIni, const QString& motivo) {
    throw ErroreVelta("Il file di configurazione " + fileIni + " non si può usare: " + motivo +
                      ". La configurazione deve essere un file di testo di al massimo 64 KiB.");
}

QString ValoreIni(const QByteArray& contenuto, const QString& sezione, const QString& chiave) {
    // File di testo ANSI (Windows-1252), o UTF-8 se un editor vi ha messo il segno iniziale.
    const QByteArray segnoUtf8("\xEF\xBB\xBF");
    const QString testo = contenuto.startsWith(segnoUtf8)
                              ? QString::fromUtf8(contenuto.mid(segnoUtf8.size()))
                              : Cp1252::Decodifica(contenuto);
    const QStringList righe = testo.split('\n');
    bool nellaSezione = false;
    for (QString riga : righe) {
        riga = TogliSpazi(riga.remove('\r'));
        if (riga.startsWith('[')) {
            const qsizetype chiusa = riga.indexOf(']');
            const QString nome = TogliSpazi(riga.mid(1, chiusa < 0 ? -1 : chiusa - 1));
            nellaSezione = nome.compare(sezione, Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype uguale = riga.indexOf('=');
        if (!nellaSezione || uguale < 0)
            continue;
        if (TogliSpazi(riga.left(uguale)).compare(chiave, Qt::CaseInsensitive) == 0)
            return TogliSpazi(riga.mid(uguale + 1)).left(LunghezzaMassima);
    }
    return {};
}

} // namespace

QByteArray LeggiFileIni(const QString& fileIni) {
    // Il file (o quello a cui porta il collegamento) si guarda prima di aprirlo: una coda o
    // un dispositivo non si aprono nemmeno.
    const QFileInfo info(fileIni);
    if (!info.exists())
        return {};
    if (const QString motivo = Inadatto(info); !motivo.isEmpty())
        Rifiuta(fileIni, motivo);
    QFile file(fileIni);
    if (!file.open(QIODevice::ReadOnly))
        throw ErroreVelta("Impossibile leggere il file di configurazione " + fileIni + " (" +
                          file.errorString() + ").");
    // Un byte oltre il massimo: un file cresciuto dopo il controllo si riconosce senza
    // leggerlo tutto.
    const QByteArray contenuto = file.read(DimensioneMassima + 1);
    if (contenuto.size() > DimensioneMassima)
        Rifiuta(fileIni, "è troppo grande");
    return contenuto;
}

QString LeggiIni(const QString& fileIni, const QString& sezione, const QString& chiave) {
    try {
        return ValoreIni(LeggiFileIni(fileIni), sezione, chiave);
    } catch (const ErroreVelta&) {
        // Dopo l'avvio (i contatti della finestra della versione) un file diventato
        // inadatto vale come mancante: il messaggio l'ha già dato l'avvio, se c'era allora.
        return {};
    }
}

Configurazione Configurazione::Leggi(const CartellaProgramma& cartella) {
    const QByteArray contenuto = LeggiFileIni(cartella.Configurazione());
    auto leggi = [&](const char* chiave, int larghezza) {
        return ValoreIni(contenuto, "opzioni", chiave).left(larghezza);
    };
    Configurazione c;
    c.pc = leggi("PC", 1);
    c.tipoDb = leggi("TipoDb", 1);
    c.debug = leggi("debug", 1);
    c.utente = leggi("Server_Utente", 10);
    c.password = leggi("Server_Password", 10);
    bool numero = false;
    const int attesa = ValoreIni(contenuto, "opzioni", "AttesaBlocco").toInt(&numero);
    if (numero && attesa >= 1 && attesa <= 3600)
        c.attesaBlocco = attesa;
    return c;
}
