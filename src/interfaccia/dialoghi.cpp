/*
 * Implements the dialog services with Qt. MessaggiQt builds a QMessageBox with Italian buttons for
 * each question or notice, FileQt wraps the static QFileDialog functions, and IconaQt maps the
 * program's Icona values to Qt icons. The factory functions return newly created owned instances.
 * Messaggi and File return whatever services the context currently holds, which may be test
 * replacements.
 */
#include "interfaccia/dialoghi.h"

#include "interfaccia/contestofinestre.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {

QMessageBox::Icon IconaQt(Icona icona) {
    switch (icona) {
    case Icona::Informazione:
        return QMessageBox::Information;
    case Icona::Avviso:
        return QMessageBox::Warning;
    case Icona::Errore:
        return QMessageBox::Critical;
    case Icona::Domanda:
        return QMessageBox::Question;
    case Icona::Nessuna:
        break;
    }
    // Nessuna, and any value outside the enum, gets no icon.
    return QMessageBox::NoIcon;
}

class MessaggiQt : public ServizioMessaggi {
public:
    Risposta Chiedi(QWidget* padre, const QString& titolo, const QString& testo, Icona icona,
                    Risposta predefinita) override {
        QMessageBox box(IconaQt(icona), titolo, testo, QMessageBox::NoButton, padre);
        QPushButton* si = box.addButton("Sì", QMessageBox::YesRole);
        QPushButton* no = box.addButton("No", QMessageBox::NoRole);
        box.setDefaultButton(predefinita == Risposta::Si ? si : no);
        // Escape is always No, so Esc or closing the box answers No even when the default button
        // is Sì.
        box.setEscapeButton(no);
        box.exec();
        // Any outcome other than a click on Sì counts as No.
        return box.clickedButton() == si ? Risposta::Si : Risposta::No;
    }
    Risposta ChiediSalvataggio(QWidget* padre, const QString& titolo,
                               const QString& testo) override {
        QMessageBox box(QMessageBox::Question, titolo, testo, QMessageBox::NoButton, padre);
        QPushButton* si = box.addButton("Sì", QMessageBox::YesRole);
        QPushButton* no = box.addButton("No", QMessageBox::NoRole);
        QPushButton* annulla = box.addButton("Annulla", QMessageBox::RejectRole);
        box.setDefaultButton(si);
        // Esc or closing the box chooses Annulla, so the user stays where they are.
        box.setEscapeButton(annulla);
        box.exec();
        if (box.clickedButton() == si)
            return Risposta::Si;
        // Any button other than Sì or No, including the escape path, gives Annulla.
        return box.clickedButton() == no ? Risposta::No : Risposta::Annulla;
    }
    void Informa(QWidget* padre, const QString& titolo, const QString& testo,
                 Icona icona) override {
        QMessageBox box(IconaQt(icona), titolo, testo, QMessageBox::NoButton, padre);
        // The only button is OK; nothing is returned, so the caller only waits for the user.
        box.addButton("OK", QMessageBox::AcceptRole);
        box.exec();
    }
};

class FileQt : public ServizioFile {
public:
    QString FileDaSalvare(QWidget* padre, const QString& titolo, const QString& proposto,
                          const QString& filtro) override {
        // La domanda di sovrascrittura la fa il programma, con le sue parole.
        return QFileDialog::getSaveFileName(padre, titolo, proposto, filtro, nullptr,
                                            QFileDialog::DontConfirmOverwrite);
    }
    QString FileDaAprire(QWidget* padre, const QString& titolo, const QString& cartella,
                         const QString& filtro) override {
        // Qt returns an empty string when the user cancels, as the interface requires.
        return QFileDialog::getOpenFileName(padre, titolo, cartella, filtro);
    }
    QStringList FileDaAprireMolti(QWidget* padre, const QString& titolo, const QString& cartella,
                                  const QString& filtro) override {
        // Replaces the one-file fallback of the base class with Qt's own multiple selection;
        // cancelling gives an empty list.
        return QFileDialog::getOpenFileNames(padre, titolo, cartella, filtro);
    }
};

} // namespace

std::unique_ptr<ServizioMessaggi> MessaggiDiQt() {
    return std::make_unique<MessaggiQt>();
}

std::unique_ptr<ServizioFile> FileDiQt() {
    return std::make_unique<FileQt>();
}

ServizioMessaggi& Messaggi(const ContestoFinestre& contesto) {
    return contesto.Messaggi();
}

ServizioFile& File(const ContestoFinestre& contesto) {
    return contesto.File();
}
