#pragma once

#include <QString>
#include <initializer_list>
#include <utility>

class QEvent;
class QGridLayout;
class QLineEdit;
class QObject;
class QPushButton;
class QWidget;

// Mattoni dei dettagli delle finestre d'archivio.

// Una casella di testo con il suo nome e la sua lunghezza; le corte non si allargano.
QLineEdit* Casella(const char* nome, int lunghezza, QWidget* padre);
// Un pulsante che Invio non preme da solo (lo decide la finestra).
QPushButton* Pulsante(const char* nome, const QString& testo, QWidget* padre);
// Etichetta e campo su una riga della griglia.
void Riga(QGridLayout* griglia, int riga, const QString& etichetta, QWidget* campo, int colonna = 0,
          int ampiezza = 1);
// Invio in un dettaglio: su un pulsante lo preme, altrove preme conferma. Vero se l'evento
// era un Invio ed è stato gestito.
bool InvioNelDettaglio(QObject* oggetto, QEvent* evento, QPushButton* conferma);

// Dà a ogni controllo il nome che aveva nella finestra di prima ("Rs1", "Command3"): con
// quello lo trovano le prove e lo ricorda chi conosce il programma.
void Nomina(std::initializer_list<std::pair<QObject*, const char*>> controlli);
