#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

// Le immagini del programma, disegnate dal programma stesso, per chiave:
// icone delle righe ("OK", "ER"), delle intestazioni ("AZ", "ZA"), dei menu
// ("K1", "k2", "k15", "k13", "k12") e dei pulsanti delle barre (per chiave del pulsante).
QIcon Icona(const QString& chiave);

// L'icona del programma (finestre, menu, barra delle applicazioni).
QIcon IconaProgramma();

// Immagini della schermata iniziale.
QPixmap ImmagineTitolo(int larghezza, int altezza);
QPixmap ImmagineCentrale(int larghezza, int altezza);
QPixmap LogoDistributore(int larghezza, int altezza);
