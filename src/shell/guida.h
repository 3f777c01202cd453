#pragma once

#include <QDialog>

class QTextBrowser;

// La guida in linea: pagine HTML della cartella help, dall'indice.
class FinestraGuida : public QDialog {
    Q_OBJECT
public:
    FinestraGuida(const QString& indice, QWidget* padre);
    QTextBrowser* pagine;

    // Mostra la guida (una sola finestra aperta); se il file manca lo dice.
    static FinestraGuida* Mostra(const QString& indice, QWidget* padre);
};
