#pragma once

#include <QDialog>

class QTextBrowser;

// La guida in linea: pagine HTML della cartella help, dall'indice.
class FinestraGuida : public QDialog {
    Q_OBJECT
public:
    FinestraGuida(const QString& indice, QWidget* padre);

    // Torna all'indice e porta la finestra davanti.
    void Mostra(const QString& indice);

private:
    QTextBrowser* pagine;
};
