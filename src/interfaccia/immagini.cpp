/*
 * Paints the program's icons and pictures at run time with QPainter; only IconaProgramma reads a
 * resource. Icona builds every icon once from the Disegni table, which gives each key a colour and
 * a glyph. Each icon is drawn at 16, 24 and 32 pixels so Qt can choose the nearest size, and an
 * unknown key gives a null QIcon. The other functions paint a new pixmap of the requested size on
 * every call.
 */
#include "interfaccia/immagini.h"

#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

struct Disegno {
    // Fill of a full badge, or colour of the glyph for a plain sign.
    QColor colore;
    // Glyph or letter drawn centred on the icon.
    QString segno;
};

const QHash<QString, Disegno>& Disegni() {
    // A static local: built on the first call and then shared by every later call.
    static const QHash<QString, Disegno> disegni{
        {"OK", {QColor(0, 140, 60), QString::fromUtf8("✔")}},
        {"ER", {QColor(200, 30, 30), QString::fromUtf8("✖")}},
        {"AZ", {QColor(60, 60, 60), QString::fromUtf8("▲")}},
        {"ZA", {QColor(60, 60, 60), QString::fromUtf8("▼")}},
        {"K1", {QColor(30, 90, 170), "S"}},
        {"k2", {QColor(200, 110, 20), "R"}},
        {"k15", {QColor(40, 120, 160), "?"}},
        {"k13", {QColor(90, 70, 150), "@"}},
        {"k12", {QColor(70, 70, 70), "i"}},
        {"INT", {QColor(30, 90, 170), "O"}},
        {"ANA", {QColor(0, 120, 110), "B"}},
        {"PRC", {QColor(0, 140, 60), "P"}},
        {"STO", {QColor(120, 90, 40), "S"}},
        {"ADD", {QColor(0, 140, 60), "+"}},
        {"ELI", {QColor(200, 30, 30), QString::fromUtf8("−")}},
        {"SETS", {QColor(30, 90, 170), QString::fromUtf8("✔")}},
        {"INCL", {QColor(0, 140, 60), QString::fromUtf8("✔")}},
        {"ESCL", {QColor(200, 110, 20), QString::fromUtf8("✖")}},
        {"CREAC", {QColor(170, 60, 120), QString::fromUtf8("✉")}},
        {"HEL", {QColor(40, 120, 160), "?"}},
        {"ANN", {QColor(200, 110, 20), QString::fromUtf8("↶")}},
        {"ESC", {QColor(70, 70, 70), QString::fromUtf8("×")}},
    };
    return disegni;
}

QPixmap Distintivo(const Disegno& d, int lato, bool pieno) {
    // The pixmap starts transparent, so only the badge or the glyph shows.
    QPixmap pixmap(lato, lato);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QFont carattere = p.font();
    carattere.setBold(true);
    // Two thirds of the side: 16 gives 10 px, 24 gives 16, 32 gives 21.
    carattere.setPixelSize(lato * 2 / 3);
    p.setFont(carattere);
    if (pieno) {
        p.setBrush(d.colore);
        p.setPen(Qt::NoPen);
        // A 1-pixel inset keeps the antialiased edge inside the pixmap; corner radius is a fifth
        // of the side, 4.8 at 24.
        p.drawRoundedRect(QRectF(1, 1, lato - 2, lato - 2), lato / 5.0, lato / 5.0);
        p.setPen(Qt::white);
    } else {
        // A plain sign has no background: the glyph itself takes the colour.
        p.setPen(d.colore);
    }
    p.drawText(QRect(0, 0, lato, lato), Qt::AlignCenter, d.segno);
    return pixmap;
}

} // namespace

QIcon Icona(const QString& chiave) {
    // Disegnate tutte alla prima richiesta, poi solo lette.
    static const QHash<QString, QIcon> icone = [] {
        QHash<QString, QIcon> tutte;
        // Walks the table once and builds one multi-size icon for each key.
        for (auto it = Disegni().constBegin(); it != Disegni().constEnd(); ++it) {
            // Le icone di stato e di ordinamento sono segni semplici, le altre distintivi
            // pieni.
            const bool pieno = !QStringList{"OK", "ER", "AZ", "ZA"}.contains(it.key());
            QIcon icona;
            for (int lato : {16, 24, 32})
                icona.addPixmap(Distintivo(*it, lato, pieno));
            tutte.insert(it.key(), icona);
        }
        return tutte;
    }();
    // value returns a null QIcon for a key that is not in the table.
    return icone.value(chiave);
}

QPixmap ImmagineTitolo(int larghezza, int altezza) {
    QPixmap pixmap(larghezza, altezza);
    QPainter p(&pixmap);
    // A horizontal gradient from the left edge to the right edge; it covers the whole pixmap, so
    // the pixmap is not filled first.
    QLinearGradient sfumatura(0, 0, larghezza, 0);
    sfumatura.setColorAt(0, QColor(20, 60, 120));
    sfumatura.setColorAt(1, QColor(60, 140, 200));
    p.fillRect(pixmap.rect(), sfumatura);
    p.setRenderHint(QPainter::Antialiasing);
    QFont carattere = p.font();
    carattere.setBold(true);
    // Three fifths of the height, e.g. 24 px at 40; the text starts a third of the height from the
    // left.
    carattere.setPixelSize(altezza * 3 / 5);
    p.setFont(carattere);
    p.setPen(Qt::white);
    p.drawText(pixmap.rect().adjusted(altezza / 3, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
               "VELTA");
    return pixmap;
}

QPixmap ImmagineCentrale(int larghezza, int altezza) {
    QPixmap pixmap(larghezza, altezza);
    pixmap.fill(Qt::white);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Un foglio di record a larghezza fissa che va verso una busta.
    const QRectF foglio(larghezza * 0.15, altezza * 0.1, larghezza * 0.4, altezza * 0.8);
    p.setPen(QPen(QColor(20, 60, 120), 2));
    p.setBrush(QColor(235, 242, 250));
    p.drawRect(foglio);
    for (int riga = 1; riga < 8; ++riga) {
        // Seven lines split the sheet into eight equal bands.
        const qreal y = foglio.top() + foglio.height() * riga / 8;
        p.drawLine(QPointF(foglio.left() + 8, y), QPointF(foglio.right() - 8, y));
    }
    const QRectF busta(larghezza * 0.6, altezza * 0.35, larghezza * 0.3, altezza * 0.4);
    p.setBrush(QColor(60, 140, 200));
    p.drawRect(busta);
    QPainterPath lembo;
    lembo.moveTo(busta.topLeft());
    lembo.lineTo(busta.center());
    // The flap runs from the top corners to the centre, drawn in white over the envelope.
    lembo.lineTo(busta.topRight());
    p.setPen(QPen(Qt::white, 2));
    p.drawPath(lembo);
    return pixmap;
}

QPixmap LogoDistributore(int larghezza, int altezza) {
    QPixmap pixmap(larghezza, altezza);
    pixmap.fill(QColor(245, 245, 245));
    QPainter p(&pixmap);
    p.setPen(QColor(90, 90, 90));
    // The 1-pixel reduction keeps the right and bottom border lines inside the pixmap.
    p.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    p.drawText(pixmap.rect(), Qt::AlignCenter, "Distributore");
    return pixmap;
}

QIcon IconaProgramma() {
    // Loaded from the Qt resource system on every call.
    return QIcon(":/velta/velta.svg");
}
