#pragma once

class QWidget;

// Misure in twip (1/1440 di pollice) e pixel dello schermo del widget.
int PixelDaTwips(int twips, const QWidget* widget);
int TwipsDaPixel(int pixel, const QWidget* widget);

// Porta la finestra al centro dello schermo su cui si trova.
void CentraSulloSchermo(QWidget* finestra);
