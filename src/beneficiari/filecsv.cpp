#include "beneficiari/filecsv.h"

#include "base/cp1252.h"
#include "base/errore.h"
#include "base/spiegaerrore.h"

#include <QStringDecoder>

namespace {

const QByteArray SegnoUtf8("\xEF\xBB\xBF");

// Vero se tutto il file è UTF-8 valido: allora lo è, altrimenti è Windows-1252.
bool TuttoUtf8(QFile& file) {
    QStringDecoder decodifica(QStringDecoder::Utf8);
    while (!file.atEnd()) {
        const QString testo = decodifica.decode(file.read(1 << 20));
        if (decodifica.hasError())
            return false;
    }
    return !decodifica.hasError();
}

// Divide il testo di un record nei suoi campi; falso se finisce dentro le virgolette.
bool Dividi(const QString& testo, QChar separatore, QStringList& campi) {
    // Senza virgolette basta dividere al separatore.
    if (!testo.contains('"')) {
        campi = testo.split(separatore);
        return true;
    }
    // Fra un carattere speciale e l'altro (separatore, virgolette) i caratteri passano a tratti.
    campi.clear();
    QString campo;
    bool fraVirgolette = false, appenaChiuse = false;
    const QChar* c = testo.constData();
    const qsizetype n = testo.size();
    for (qsizetype i = 0; i < n;) {
        qsizetype j = i;
        if (fraVirgolette) {
            while (j < n && c[j] != u'"')
                ++j;
            campo.append(c + i, j - i);
            if (j == n)
                break;
            if (j + 1 < n && c[j + 1] == u'"') {
                campo += u'"';
                ++j;
            } else {
                fraVirgolette = false;
                appenaChiuse = true;
            }
        } else {
            while (j < n && c[j] != separatore && c[j] != u'"')
                ++j;
            campo.append(c + i, j - i);
            if (j == n)
                break;
            if (c[j] == separatore) {
                campi << campo;
                campo.clear();
                appenaChiuse = false;
            } else if (campo.isEmpty() && !appenaChiuse) {
                fraVirgolette = true;
            } else {
                campo += u'"';
            }
        }
        i = j + 1;
    }
    campi << campo;
    return !fraVirgolette;
}

} // namespace

FileCsv::FileCsv(const QString& percorso) : file(percorso) {
    if (!file.open(QIODevice::ReadOnly))
        throw ErroreVelta(
            SpiegaErroreFile("Impossibile leggere il file", percorso, file.errorString()));
    utf8 = TuttoUtf8(file);
    file.seek(0);
    if (utf8 && file.peek(3) == SegnoUtf8)
        file.seek(3);
}

// Una riga del file senza il suo a capo; quello che la chiudeva resta in fondo al testo
// solo per chi la unisce alla successiva (un campo fra virgolette su più righe).
bool FileCsv::LeggiRiga(QString& testo) {
    if (file.atEnd())
        return false;
    QByteArray byte = file.readLine();
    ++righeLette;
    testo = utf8 ? QString::fromUtf8(byte) : Cp1252::Decodifica(byte);
    return true;
}

QChar FileCsv::TrovaSeparatore() {
    const qint64 inizio = file.pos();
    const QByteArray titoli = file.readLine();
    file.seek(inizio);
    qsizetype puntiEVirgola = 0, virgole = 0;
    bool fraVirgolette = false;
    for (char c : titoli) {
        if (c == '"')
            fraVirgolette = !fraVirgolette;
        else if (!fraVirgolette && c == ';')
            ++puntiEVirgola;
        else if (!fraVirgolette && c == ',')
            ++virgole;
    }
    return virgole > puntiEVirgola ? QChar(',') : QChar(';');
}

bool FileCsv::Avanti(QStringList& campi, int& riga, QString& problema) {
    problema.clear();
    if (primaRiga) {
        separatore = TrovaSeparatore();
        primaRiga = false;
    }
    QString testo;
    if (!LeggiRiga(testo))
        return false;
    riga = righeLette;
    for (;;) {
        QString senzaACapo = testo;
        if (senzaACapo.endsWith('\n'))
            senzaACapo.chop(1);
        if (senzaACapo.endsWith('\r'))
            senzaACapo.chop(1);
        if (Dividi(senzaACapo, separatore, campi))
            return true;
        QString seguito;
        if (!LeggiRiga(seguito)) {
            problema = "virgolette aperte e mai chiuse";
            return true;
        }
        testo += seguito;
    }
}
