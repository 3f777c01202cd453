// Le pagine della guida nella finestra della guida: ognuna si raggiunge dall'indice seguendo
// i collegamenti, ogni collegamento porta a un file che c'è, e ogni pagina si legge con i suoi
// accenti e riporta all'indice.
#include "principale/guida.h"
#include "supporto/figlio.h"

#include <QDir>
#include <QFileInfo>
#include <QQueue>
#include <QSet>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>

namespace {

const QString Indice = QStringLiteral("VELTA - Guida In Linea.html");

// I collegamenti della pagina mostrata, come li segue la finestra.
QStringList Collegamenti(const QTextDocument& pagina) {
    QStringList collegamenti;
    for (QTextBlock blocco = pagina.begin(); blocco.isValid(); blocco = blocco.next())
        for (auto pezzo = blocco.begin(); !pezzo.atEnd(); ++pezzo)
            if (const QTextCharFormat formato = pezzo.fragment().charFormat();
                formato.isAnchor() && !formato.anchorHref().isEmpty() &&
                !collegamenti.contains(formato.anchorHref()))
                collegamenti << formato.anchorHref();
    return collegamenti;
}

} // namespace

class TestGuida : public QObject {
    Q_OBJECT

private slots:
    void pagineCollegate() {
        const QDir cartella(VELTA_GUIDA);
        FinestraGuida guida(cartella.filePath(Indice), nullptr);
        auto* pagine = Figlio<QTextBrowser>(&guida, "pagine");
        QSet<QString> raggiunte{Indice};
        QQueue<QString> daLeggere{{Indice}};
        while (!daLeggere.isEmpty()) {
            const QString pagina = daLeggere.dequeue();
            pagine->setSource(QUrl::fromLocalFile(cartella.filePath(pagina)));
            QVERIFY2(pagine->documentTitle().startsWith("VELTA - "), qPrintable(pagina));
            const QString testo = pagine->toPlainText();
            // Senza la dichiarazione utf-8 gli accenti diventano "Ã" o "�".
            QVERIFY2(!testo.contains(QChar(0xC3)) && !testo.contains(QChar::ReplacementCharacter),
                     qPrintable(pagina));
            const QStringList collegamenti = Collegamenti(*pagine->document());
            QVERIFY2(pagina == Indice || collegamenti.contains(Indice), qPrintable(pagina));
            for (const QString& collegamento : collegamenti) {
                const QUrl destinazione = pagine->source().resolved(QUrl(collegamento));
                if (!destinazione.isLocalFile())
                    continue;
                const QFileInfo file(destinazione.toLocalFile());
                QVERIFY2(file.isFile(), qPrintable(pagina + " -> " + collegamento));
                if (!raggiunte.contains(file.fileName())) {
                    raggiunte << file.fileName();
                    daLeggere.enqueue(file.fileName());
                }
            }
        }
        QStringList ordinate = raggiunte.values();
        ordinate.sort();
        QCOMPARE(ordinate, cartella.entryList({"*.html"}, QDir::Files, QDir::Name));
    }
};

QTEST_MAIN(TestGuida)
#include "tst_guida.moc"
