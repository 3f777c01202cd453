#include "interfaccia/seguidisposizione.h"

#include "interfaccia/dialoghi.h"
#include "interfaccia/disposizione.h"
#include "interfaccia/lista.h"
#include "interfaccia/listavista.h"
#include "interfaccia/twips.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QHeaderView>
#include <QMainWindow>
#include <QScreen>
#include <QSplitter>

namespace {

// La principale si ricorda quando si chiude; i dialoghi riprendono la misura quando si
// aprono (restando centrati dove erano) e la ricordano quando si chiudono. I dialoghi a
// misura fissa e quelli senza nome (i messaggi) si lasciano stare.
class FinestreSeguite : public QObject {
public:
    explicit FinestreSeguite(QMainWindow* principale)
        : QObject(principale), principale(principale) {
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject* oggetto, QEvent* evento) override {
        const bool mostra = evento->type() == QEvent::Show;
        if ((!mostra && evento->type() != QEvent::Hide) || evento->spontaneous())
            return false;
        if (oggetto == principale) {
            if (!mostra)
                RicordaFinestra(principale);
            return false;
        }
        auto* dialogo = qobject_cast<QDialog*>(oggetto);
        if (!dialogo || !dialogo->isWindow() || dialogo->objectName().isEmpty() ||
            dialogo->minimumSize() == dialogo->maximumSize())
            return false;
        if (mostra) {
            const QPoint centro = dialogo->geometry().center();
            if (RipristinaMisura(dialogo))
                dialogo->move(centro - dialogo->rect().center());
        } else {
            RicordaMisura(dialogo);
        }
        return false;
    }

private:
    QMainWindow* principale;
};

// Il divisore riprende le parti alla prima apparizione, quando ha la sua misura vera.
class DivisoreSeguito : public QObject {
public:
    explicit DivisoreSeguito(QSplitter* divisore) : QObject(divisore) {
        divisore->installEventFilter(this);
        connect(divisore, &QSplitter::splitterMoved, this,
                [divisore] { RicordaDivisore(divisore); });
    }

    bool eventFilter(QObject* oggetto, QEvent* evento) override {
        if (evento->type() == QEvent::Show) {
            RipristinaDivisore(static_cast<QSplitter*>(oggetto));
            oggetto->removeEventFilter(this);
        }
        return false;
    }
};

// Le larghezze cambiate dall'utente (trascinando un bordo o con il doppio clic) si scrivono
// quando lascia il pulsante del mouse sull'intestazione: sono quelle diverse dalle larghezze
// che il programma ha dato alla lista.
class ColonneSeguite : public QObject {
public:
    explicit ColonneSeguite(ListaVista* lista) : QObject(lista), lista(lista) {
        setObjectName(Nome);
        lista->header()->viewport()->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* evento) override {
        if (evento->type() == QEvent::MouseButtonRelease)
            RicordaLarghezze(ChiaveLista(lista), Cambiate());
        return false;
    }

    static constexpr const char* Nome = "ColonneSeguite";

private:
    QMap<QString, int> Cambiate() const {
        QMap<QString, int> cambiate;
        for (int c = 1; c < lista->Colonne(); ++c) {
            const int pixel = lista->columnWidth(c);
            if (pixel != PixelDaTwips(lista->LarghezzaTwips(c), lista))
                cambiate.insert(lista->Titolo(c), TwipsDaPixel(pixel, lista));
        }
        return cambiate;
    }

    ListaVista* lista;
};

// La misura normale della prima volta: quella di sempre, se lo schermo la contiene, al centro.
void PrimaVolta(QMainWindow* principale) {
    if (const QScreen* schermo = principale->screen())
        principale->resize(principale->size().boundedTo(schermo->availableGeometry().size()));
    CentraSulloSchermo(principale);
    principale->setWindowState(principale->windowState() | Qt::WindowMaximized);
}

} // namespace

void SeguiFinestraPrincipale(QMainWindow* principale) {
    if (!RipristinaFinestra(principale))
        PrimaVolta(principale);
    new FinestreSeguite(principale);
}

void SeguiDivisore(QSplitter* divisore) {
    if (divisore->objectName().isEmpty())
        divisore->setObjectName("divisore");
    new DivisoreSeguito(divisore);
}

void SeguiColonne(ListaVista* lista) {
    if (!lista->findChild<QObject*>(ColonneSeguite::Nome, Qt::FindDirectChildrenOnly))
        new ColonneSeguite(lista);
    RipristinaLarghezze(lista);
}

void RipristinaDisposizione(ContestoFinestre& contesto, QMainWindow* principale) {
    if (Messaggi(contesto).Chiedi(principale, "Ripristina disposizione",
                                  "Misure delle finestre, larghezze e ordinamento delle "
                                  "colonne e ultime cartelle usate torneranno come alla "
                                  "prima apertura.\n\nRipristinare la disposizione?",
                                  Icona::Domanda, Risposta::No) != Risposta::Si)
        return;
    DimenticaDisposizione();
    principale->setWindowState((principale->windowState() & ~Qt::WindowMinimized) |
                               Qt::WindowMaximized);
    for (ListaVista* lista : principale->findChildren<ListaVista*>())
        LarghezzaColonne(lista);
}
