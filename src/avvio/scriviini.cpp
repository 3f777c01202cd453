#include "avvio/scriviini.h"

#include "avvio/configurazione.h"
#include "base/cp1252.h"
#include "base/filecompleto.h"

#include <QList>

namespace {

const QByteArray SegnoUtf8("\xEF\xBB\xBF");

QByteArray TogliSpazi(QByteArray testo) {
    while (!testo.isEmpty() && (testo.front() == ' ' || testo.front() == '\t'))
        testo.remove(0, 1);
    while (!testo.isEmpty() && (testo.back() == ' ' || testo.back() == '\t'))
        testo.chop(1);
    return testo;
}

bool Uguali(const QByteArray& nome, const QString& cercato) {
    return QString::fromLatin1(TogliSpazi(nome)).compare(cercato, Qt::CaseInsensitive) == 0;
}

// Le righe del file, ognuna con il suo a capo (l'ultima può non averlo).
QList<QByteArray> Righe(const QByteArray& contenuto) {
    QList<QByteArray> righe;
    qsizetype inizio = 0;
    while (inizio < contenuto.size()) {
        const qsizetype fine = contenuto.indexOf('\n', inizio);
        const qsizetype dopo = fine < 0 ? contenuto.size() : fine + 1;
        righe << contenuto.mid(inizio, dopo - inizio);
        inizio = dopo;
    }
    return righe;
}

// La riga senza il suo a capo, e l'a capo da solo.
QByteArray Testo(const QByteArray& riga) {
    QByteArray testo = riga;
    while (testo.endsWith('\n') || testo.endsWith('\r'))
        testo.chop(1);
    return testo;
}

QByteArray ACapo(const QByteArray& riga) {
    return riga.mid(Testo(riga).size());
}

} // namespace

void ScriviIni(const QString& fileIni, const QString& sezione, const QString& chiave,
               const QString& valore) {
    const QByteArray contenuto = LeggiFileIni(fileIni);
    const bool utf8 = contenuto.startsWith(SegnoUtf8);
    const QByteArray scritto = utf8 ? valore.toUtf8() : Cp1252::Codifica(valore);
    const QByteArray acapo =
        contenuto.contains('\n') && !contenuto.contains("\r\n") ? "\n" : "\r\n";
    QList<QByteArray> righe = Righe(contenuto);

    qsizetype intestazione = -1;
    bool nellaSezione = false;
    bool cambiata = false;
    for (qsizetype i = 0; i < righe.size() && !cambiata; ++i) {
        QByteArray testo = Testo(righe.at(i));
        if (i == 0 && utf8)
            testo.remove(0, SegnoUtf8.size());
        const QByteArray pulito = TogliSpazi(testo);
        if (pulito.startsWith('[')) {
            const qsizetype chiusa = pulito.indexOf(']');
            nellaSezione = Uguali(pulito.mid(1, chiusa < 0 ? -1 : chiusa - 1), sezione);
            if (nellaSezione && intestazione < 0)
                intestazione = i;
            continue;
        }
        const qsizetype uguale = testo.indexOf('=');
        if (!nellaSezione || uguale < 0 || !Uguali(testo.left(uguale), chiave))
            continue;
        // Restano il nome, l'uguale e gli spazi che lo seguono; cambia solo il valore.
        qsizetype inizioValore = uguale + 1;
        while (inizioValore < testo.size() &&
               (testo.at(inizioValore) == ' ' || testo.at(inizioValore) == '\t'))
            ++inizioValore;
        const qsizetype tolti = Testo(righe.at(i)).size() - testo.size();
        righe[i] = righe.at(i).left(tolti + inizioValore) + scritto + ACapo(righe.at(i));
        cambiata = true;
    }
    if (!cambiata) {
        // La riga dopo cui si scrive, se è l'ultima del file, riceve il suo a capo.
        const qsizetype dopo = intestazione >= 0 ? intestazione : righe.size() - 1;
        if (dopo >= 0 && ACapo(righe.at(dopo)).isEmpty())
            righe[dopo] += acapo;
        const QByteArray nuova = chiave.toLatin1() + "=" + scritto + acapo;
        if (intestazione >= 0)
            righe.insert(intestazione + 1, nuova);
        else
            righe << "[" + sezione.toLatin1() + "]" + acapo << nuova;
    }

    FileCompleto file(fileIni, "Impossibile scrivere la configurazione");
    file.Scrivi(righe.join());
    file.Completa();
}
