#pragma once

#include <QProcess>
#include <QString>
#include <QTest>

// Il testo di un PDF come lo legge pdftotext (poppler-utils), una riga della pagina per riga;
// le pagine separate da un salto pagina. Vuoto se il file non si legge.
inline QString TestoDelPdf(const QString& percorso) {
    QProcess pdftotext;
    pdftotext.start("pdftotext", {"-layout", "-enc", "UTF-8", percorso, "-"});
    if (!pdftotext.waitForFinished(60000) || pdftotext.exitCode() != 0)
        return {};
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}
