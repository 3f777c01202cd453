// I file che il programma scrive passano da un provvisorio creato nuovo accanto al loro nome:
// un collegamento preparato al nome non si segue, un lavoro interrotto non lascia nulla, e i
// provvisori dei processi che non ci sono più si tolgono all'avvio.

#include "base/filecompleto.h"
#include "base/provvisori.h"
#include "base/errore.h"
#include "supporto/processofinito.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QByteArray Vittima = "dati di un altro utente\n";

QByteArray Contenuto(const QString& percorso) {
    QFile f(percorso);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<non si legge>");
}

void Scrivi(const QString& percorso, const QByteArray& contenuto) {
    QFile f(percorso);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(contenuto), contenuto.size());
}

} // namespace

class TestProvvisori : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString Percorso(const QString& nome) const { return dir.path() + "/" + nome; }

private slots:
    void init() {
        for (const QString& nome : QDir(dir.path()).entryList(QDir::Files | QDir::System))
            QFile::remove(Percorso(nome));
        Scrivi(Percorso("vittima"), Vittima);
    }

    // Un collegamento al nome del file si sostituisce con il file, solo per il proprietario;
    // il file a cui puntava non cambia.
    void collegamentoAlNomeNonSeguito() {
        QVERIFY(QFile::link(Percorso("vittima"), Percorso("esportato.csv")));
        FileCompleto file(Percorso("esportato.csv"));
        file.Scrivi("righe\n");
        file.Completa();
        QCOMPARE(Contenuto(Percorso("vittima")), Vittima);
        const QFileInfo scritto(Percorso("esportato.csv"));
        QVERIFY(!scritto.isSymLink());
        QCOMPARE(Contenuto(scritto.filePath()), QByteArray("righe\n"));
        QVERIFY(!(scritto.permissions() &
                  (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther)));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::System).size(), 2);
    }

    // Un lavoro che non arriva in fondo non lascia nulla, e il file di prima resta.
    void lavoroInterrotto() {
        Scrivi(Percorso("copia.DRS"), "prima\n");
        {
            FileCompleto file(Percorso("copia.DRS"));
            file.Scrivi("a metà");
        }
        QCOMPARE(Contenuto(Percorso("copia.DRS")), QByteArray("prima\n"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2);
    }

    // All'avvio: via i provvisori (e i loro giornali) dei processi finiti; restano quelli di
    // un processo vivo, i collegamenti e i nomi che non sono provvisori.
    void abbandonatiTolti() {
        const QString morto = QString::number(ProcessoFinito());
        const QString vivo = QString::number(QCoreApplication::applicationPid());
        const QStringList daTogliere{"VELTA.sqlite.provvisorio-" + morto + "-aB3dE9",
                                     "VELTA.sqlite.provvisorio-" + morto + "-aB3dE9-journal",
                                     "BFRR_X_20261213.COR.provvisorio-" + morto + "-Zz0000"};
        const QStringList daTenere{"VELTA.sqlite.provvisorio-" + vivo + "-qwerty",
                                   "c.TXT.provvisorio-" + morto + "-12345",
                                   "c.TXT.in-corso-pc-" + morto + "-0123456789abcdef"};
        for (const QString& nome : daTogliere + daTenere)
            Scrivi(Percorso(nome), "x");
        const QString collegamento = "a.provvisorio-" + morto + "-ABCDEF";
        QVERIFY(QFile::link(Percorso("vittima"), Percorso(collegamento)));

        QStringList tolti = TogliProvvisoriAbbandonati(dir.path());
        tolti.sort();
        QStringList attesi;
        for (const QString& nome : daTogliere)
            attesi << Percorso(nome);
        attesi.sort();
        QCOMPARE(tolti, attesi);
        for (const QString& nome : daTenere + QStringList{collegamento, "vittima"})
            QVERIFY2(QFileInfo(Percorso(nome)).isFile(), qPrintable(nome));
        QCOMPARE(Contenuto(Percorso("vittima")), Vittima);
    }
};

QTEST_GUILESS_MAIN(TestProvvisori)
#include "tst_provvisori.moc"
