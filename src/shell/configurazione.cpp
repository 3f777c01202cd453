#include "shell/configurazione.h"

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
    // File di testo ANSI: Windows-1252.
    const QStringList righe = Cp1252::Decodifica(file.readAll()).split('\n');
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

QString FileConfigurazione(const QString& cartella) {
    return cartella + "/configurazione_VELTA.ini";
}

Configurazione Configurazione::Leggi(const QString& cartella) {
    const QString file = FileConfigurazione(cartella);
    auto leggi = [&](const char* chiave, int larghezza) {
        return LeggiIni(file, "opzioni", chiave).left(larghezza);
    };
    Configurazione c;
    c.pc = leggi("PC", 1);
    c.tipoDb = leggi("TipoDb", 1);
    c.debug = leggi("debug", 1);
    c.utente = leggi("Server_Utente", 10);
    c.password = leggi("Server_Password", 10);
    return c;
}
