#include "avvio/configurazione.h"

#include "avvio/cartellaprogramma.h"
#include "common/cp1252.h"

#include <QFile>
#include <QStringList>

namespace {

constexpr int LunghezzaMassima = 127;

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

} // namespace

QString LeggiIni(const QString& fileIni, const QString& sezione, const QString& chiave) {
    QFile file(fileIni);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // File di testo ANSI (Windows-1252), o UTF-8 se un editor vi ha messo il segno iniziale.
    const QByteArray contenuto = file.readAll();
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

Configurazione Configurazione::Leggi(const CartellaProgramma& cartella) {
    const QString file = cartella.Configurazione();
    auto leggi = [&](const char* chiave, int larghezza) {
        return LeggiIni(file, "opzioni", chiave).left(larghezza);
    };
    Configurazione c;
    c.pc = leggi("PC", 1);
    c.tipoDb = leggi("TipoDb", 1);
    c.debug = leggi("debug", 1);
    c.utente = leggi("Server_Utente", 10);
    c.password = leggi("Server_Password", 10);
    bool numero = false;
    const int attesa = LeggiIni(file, "opzioni", "AttesaBlocco").toInt(&numero);
    if (numero && attesa >= 1 && attesa <= 3600)
        c.attesaBlocco = attesa;
    return c;
}
