#pragma once

#include <QString>
#include <QWidget>

// Una finestra d'archivio dentro la finestra principale: i soggetti obbligati ("FOPC")
// o i beneficiari ("FANA"). La barra delle azioni chiama le sue operazioni.
class FinestraArchivio : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    virtual QString Nome() const = 0;
    virtual void Aggiungi() {}
    virtual void Elimina() {}
    virtual void SetSelezione() {}
};

// Ciò che le finestre figlie chiedono alla finestra principale.
class FinestraPrincipale {
public:
    virtual ~FinestraPrincipale() = default;
    // Abilita i pulsanti della barra delle azioni secondo lo stato ("ADD", "FOPC", "STO", ...).
    virtual void ImpostaTB2(const QString& stato) = 0;
    // Come un clic sulla barra degli archivi (posizione da 1 a 4).
    virtual void ClicTB1(int posizione) = 0;
};

FinestraPrincipale* Principale();
void ImpostaPrincipale(FinestraPrincipale* finestra);
