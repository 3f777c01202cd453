#include "shell/fa.h"

#include <QGuiApplication>
#include <QMdiArea>
#include <QScreen>

FA::FA(QWidget* parent) : QMainWindow(parent), mdi(new QMdiArea(this)) {
    setObjectName("FA");
    setWindowTitle("VELTA 1.0 - Comunicazione Direttiva Risparmio");
    setCentralWidget(mdi);
    resize(1024, 720);
    if (const QScreen* schermo = QGuiApplication::primaryScreen())
        move(schermo->availableGeometry().center() - rect().center());
}
