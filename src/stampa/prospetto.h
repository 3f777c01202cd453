#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QPagedPaintDevice;

// Un prospetto da stampare: il titolo in cima a ogni pagina, le righe d'intestazione sulla
// prima, una tabella che continua di pagina in pagina con i suoi titoli ripetuti, le righe di
// chiusura e, se chiesto, lo spazio per la firma; in fondo a ogni pagina il piede e
// "Pagina N di M". Le righe della tabella si chiedono una alla volta, quando si disegnano.
struct ColonnaProspetto {
    QString titolo;
    Qt::Alignment allineamento = Qt::AlignLeft;
};

struct Prospetto {
    QString titolo;
    QStringList intestazione;
    QList<ColonnaProspetto> colonne;
    qint64 righe = 0;
    std::function<QStringList(qint64 riga)> riga; // una cella per colonna
    QStringList chiusura;
    bool firma = false;
    QString piede;
};

using AvanzamentoStampa = std::function<void(qint64 fatte, qint64 totale)>;

// Disegna il prospetto sul dispositivo (stampante o PDF), in orizzontale su A4.
void DisegnaProspetto(const Prospetto& prospetto, QPagedPaintDevice& dispositivo,
                      const AvanzamentoStampa& avanzamento = {});

// Scrive il prospetto in un file PDF, tutto o niente: ErroreVelta spiegato se non si può.
void ScriviProspettoPdf(const Prospetto& prospetto, const QString& percorso,
                        const AvanzamentoStampa& avanzamento = {});
