/*
 * Converts between twips (1440 per inch) and pixels using the widget's logical horizontal DPI,
 * rounding to the nearest value. At 96 dpi, 1440 twips is 96 px and 1 px is 15 twips.
 */
#include "interfaccia/twips.h"

#include <QScreen>
#include <QWidget>
#include <cmath>

int PixelDaTwips(int twips, const QWidget* widget) {
    return int(std::lround(twips * widget->logicalDpiX() / 1440.0));
}

int TwipsDaPixel(int pixel, const QWidget* widget) {
    return int(std::lround(pixel * 1440.0 / widget->logicalDpiX()));
}

void CentraSulloSchermo(QWidget* finestra) {
    if (const QScreen* schermo = finestra->screen())
        finestra->move(schermo->availableGeometry().center() - finestra->rect().center());
}
