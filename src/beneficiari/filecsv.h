#pragma once

#include <QChar>
#include <QFile>
#include <QString>
#include <QStringList>

// Un file CSV come lo salva un foglio di calcolo, letto un record alla volta: separatore
// ";" o "," scelto dalla riga dei titoli, campi fra virgolette (anche su più righe) con le
// virgolette raddoppiate, UTF-8 (con o senza segno iniziale) o Windows-1252 riconosciuti
// dal contenuto, righe chiuse da CR LF o LF.
class FileCsv {
public:
    // ErroreVelta se il file non si apre.
    explicit FileCsv(const QString& percorso);

    // Il prossimo record; riga: il numero della riga del file dove comincia. Falso alla fine.
    // Un campo fra virgolette mai chiuse è un errore del record (problema non vuoto).
    bool Avanti(QStringList& campi, int& riga, QString& problema);

    bool Utf8() const { return utf8; }
    QChar Separatore() const { return separatore; }
    qint64 Letti() const { return file.pos(); }
    qint64 Dimensione() const { return file.size(); }

private:
    bool LeggiRiga(QString& testo);
    QChar TrovaSeparatore();

    QFile file;
    bool utf8 = true;
    QChar separatore = ';';
    int righeLette = 0;
    bool primaRiga = true;
};
