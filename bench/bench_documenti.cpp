// Documenti di un soggetto aggiunti all'archivio monoutente ed estratti, accanto a cp degli
// stessi file, con la memoria di picco: prima 20 documenti, poi N (predefinito 100), per
// vedere che la memoria non cresce con il numero dei documenti.
// I file sono come dei PDF con immagini: metà testo di pagina (si comprime), metà byte a
// caso (immagini e caratteri già compressi), a blocchi di 4 KB alternati.
// Con --compressi i file sono tutti byte a caso, come un PDF con i flussi già compressi: il
// programma li conserva senza comprimerli.
// Uso: bench_documenti [N] [MB per documento] [--compressi]
#include "misure.h"

#include "dati/connessione.h"
#include "dati/creadatabase.h"
#include "dati/recordset.h"
#include "soggetti/documenti.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>
#include <memory>

namespace {

const QString Ocod = "01234567890";

bool compressi = false;

QByteArray ComeUnPdf(qint64 byte, quint32 seme) {
    QRandomGenerator caso(seme);
    QByteArray dati = "%PDF-1.7\n";
    dati.reserve(byte + 8192);
    for (int pagina = 0; dati.size() < byte; ++pagina) {
        QByteArray testo;
        while (testo.size() < 4096)
            testo += "BT /F1 10 Tf 72 " + QByteArray::number(700 - testo.size() % 600) +
                     " Td (Beneficiario " + QByteArray::number(caso.bounded(100000)) +
                     " - interessi EUR " + QByteArray::number(caso.bounded(1000000) / 100.0) +
                     ") Tj ET\n";
        if (!compressi)
            dati += testo.left(4096);
        QByteArray immagine(4096, Qt::Uninitialized);
        caso.fillRange(reinterpret_cast<quint32*>(immagine.data()), immagine.size() / 4);
        dati += immagine;
    }
    dati.truncate(byte);
    return dati;
}

QStringList PreparaFile(const QString& cartella, int quanti, qint64 byte) {
    QDir().mkpath(cartella);
    QStringList percorsi;
    for (int i = 0; i < quanti; ++i) {
        QFile f(QDir(cartella).filePath(QString("ricevuta-%1.pdf").arg(i, 3, 10, QChar('0'))));
        f.open(QIODevice::WriteOnly);
        f.write(ComeUnPdf(byte, quint32(i + 1)));
        percorsi << f.fileName();
    }
    return percorsi;
}

struct Risultato {
    double aggiunta = 0, estrazione = 0, cp = 0, cpSync = 0;
    qint64 conservati = 0;
};

Risultato Misura(Connessione& c, const QString& cartella, const QStringList& file) {
    Risultato r;
    QList<FileDaAggiungere> nuovi;
    for (const QString& f : file)
        nuovi << FileDaAggiungere{f, QString(), 0};
    // Il migliore di tre, ognuno su un archivio senza documenti.
    r.aggiunta = 1e12;
    QList<int> id;
    for (int prova = 0; prova < 3; ++prova) {
        c.Esegui("DELETE FROM DDOCB");
        c.Esegui("DELETE FROM DDOC");
        QElapsedTimer t;
        t.start();
        id = AggiungiDocumenti(c, Ocod, nuovi);
        r.aggiunta = qMin(r.aggiunta, t.nsecsElapsed() / 1e6);
    }
    r.conservati = c.Apri("SELECT SUM(LENGTH(DATI)) FROM DDOCB").Campo(0).toLongLong();
    const QString estratti = cartella + "/estratti";
    QDir().mkpath(estratti);
    r.estrazione = Misure::Migliore(3, [&] {
        for (int i = 0; i < id.size(); ++i)
            EstraiDocumento(c, id.at(i), QString("%1/%2.pdf").arg(estratti).arg(i), true);
    });
    const QString copie = cartella + "/copie";
    QDir().mkpath(copie);
    r.cp = Misure::ComandoMigliore(3, "cp", QStringList(file) << copie);
    // Il programma porta sul disco ogni file che scrive (e il database alla conferma): cp
    // seguito da sync degli stessi file è il confronto alla pari.
    r.cpSync = Misure::ComandoMigliore(
        3, "sh",
        QStringList{"-c", "d=$1; shift; cp -- \"$@\" \"$d\" && sync -- \"$d\"/*", "sh", copie} +
            file);
    return r;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QStringList argomenti = app.arguments().mid(1);
    compressi = argomenti.removeAll("--compressi") > 0;
    const int n = argomenti.size() > 0 ? argomenti.at(0).toInt() : 100;
    const qint64 mega = argomenti.size() > 1 ? argomenti.at(1).toInt() : 1;
    QTextStream out(stdout);
    QTemporaryDir dir;
    std::unique_ptr<Connessione> c(Connessione::ApriSqlite(dir.path() + "/VELTA.sqlite", true));
    CreaDatabase(*c, {false, false});
    c->Esegui("INSERT INTO DOPE (OCOD, ODES) VALUES (?, 'BANCA')", {Ocod});
    const QStringList tutti = PreparaFile(dir.path() + "/file", n, mega * 1024 * 1024);

    out << QString(compressi ? "Documenti di %1 MB come PDF già compressi (byte a caso), archivio "
                               "SQLite\n"
                             : "Documenti di %1 MB come PDF con immagini (metà testo, metà byte a "
                               "caso), archivio SQLite\n")
               .arg(mega);
    for (int quanti : {qMin(20, n), n}) {
        const Risultato r =
            Misura(*c, dir.path() + QString("/prova%1").arg(quanti), tutti.mid(0, quanti));
        out << QString("%1 documenti (%2 MB, conservati %3 MB)\n")
                   .arg(quanti)
                   .arg(quanti * mega)
                   .arg(r.conservati / 1048576.0, 0, 'f', 1);
        // "shell": cp degli stessi file in una cartella.
        out << Misure::Confronto("aggiunta (shell: cp)", r.aggiunta, r.cp);
        out << Misure::Confronto("estrazione (shell: cp)", r.estrazione, r.cp);
        out << Misure::Confronto("aggiunta (shell: cp e sync)", r.aggiunta, r.cpSync);
        out << Misure::Confronto("estrazione (shell: cp e sync)", r.estrazione, r.cpSync);
        out << QString("  memoria di picco del processo: %1 MB\n")
                   .arg(Misure::PiccoMemoriaMB(), 0, 'f', 1);
        out.flush();
    }
    return 0;
}
