/*
 * Building blocks for detail forms: named line edits and buttons, label-and-field grid rows,
 * Enter-key handling for an event filter, and bulk naming of controls.
 */
#include "interfaccia/moduli.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

QLineEdit* Casella(const char* nome, int lunghezza, QWidget* padre) {
    auto* c = new QLineEdit(padre);
    c->setObjectName(nome);
    c->setMaxLength(lunghezza);
    // Le caselle corte (sigle, CAP) non si allargano quanto le altre.
    if (lunghezza <= 9)
        c->setMaximumWidth(c->fontMetrics().horizontalAdvance(QString(lunghezza + 2, 'W')));
    return c;
}

QPushButton* Pulsante(const char* nome, const QString& testo, QWidget* padre) {
    auto* b = new QPushButton(testo, padre);
    b->setObjectName(nome);
    // With autoDefault off, Enter does not press the focused button on its own, and
    // InvioNelDettaglio decides instead.
    b->setAutoDefault(false);
    return b;
}

void Riga(QGridLayout* g, int riga, const QString& etichetta, QWidget* campo, int colonna,
          int ampiezza) {
    g->addWidget(new QLabel(etichetta), riga, colonna);
    g->addWidget(campo, riga, colonna + 1, 1, ampiezza);
}

// Meant to be called from an eventFilter: returning true consumes the Enter key, and any other
// event passes through with false.
bool InvioNelDettaglio(QObject* oggetto, QEvent* evento, QPushButton* conferma) {
    if (evento->type() != QEvent::KeyPress)
        return false;
    const int tasto = static_cast<QKeyEvent*>(evento)->key();
    if (tasto != Qt::Key_Return && tasto != Qt::Key_Enter)
        return false;
    if (auto* pulsante = qobject_cast<QPushButton*>(oggetto))
        pulsante->click();
    else
        conferma->click();
    return true;
}

void Nomina(std::initializer_list<std::pair<QObject*, const char*>> controlli) {
    for (const auto& [controllo, nome] : controlli)
        controllo->setObjectName(QString::fromLatin1(nome));
}
