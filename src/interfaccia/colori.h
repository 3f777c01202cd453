#pragma once

#include <QColor>

// Sfondo di un campo mentre ha il fuoco, e fuori dal fuoco.
inline QColor ColoreFuoco() {
    return QColor(255, 255, 192);
}
inline QColor ColoreNormale() {
    return QColor(255, 255, 255);
}
