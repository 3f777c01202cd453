#include "supporto/dialoghiprova.h"

#include "interfaccia/contestofinestre.h"
#include "interfaccia/dialogolavoro.h"
#include "interfaccia/disposizione.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>

DialoghiProva::DialoghiProva(ContestoFinestre& contesto) : ctx(contesto) {
    DimenticaDisposizione();
    ctx.ImpostaDialoghi(this, this);
}

DialoghiProva::~DialoghiProva() {
    ctx.ImpostaDialoghi(nullptr, nullptr);
}

Risposta DialoghiProva::Chiedi(QWidget*, const QString& titolo, const QString& testo, Icona icona,
                               Risposta predefinita) {
    mostrati.append({titolo, testo, icona, true, predefinita});
    if (durante)
        durante(mostrati.last());
    if (risposte.isEmpty()) {
        qWarning("Domanda senza risposta preparata: %s", qPrintable(testo));
        return Risposta::No;
    }
    return risposte.takeFirst();
}

Risposta DialoghiProva::ChiediSalvataggio(QWidget*, const QString& titolo, const QString& testo) {
    mostrati.append({titolo, testo, Icona::Domanda, true, Risposta::Si});
    if (durante)
        durante(mostrati.last());
    if (risposte.isEmpty()) {
        qWarning("Domanda senza risposta preparata: %s", qPrintable(testo));
        return Risposta::Annulla;
    }
    return risposte.takeFirst();
}

void DialoghiProva::Informa(QWidget*, const QString& titolo, const QString& testo, Icona icona) {
    mostrati.append({titolo, testo, icona, false, Risposta::Si});
    if (durante)
        durante(mostrati.last());
}

QString DialoghiProva::FileDaSalvare(QWidget*, const QString& titolo, const QString& proposto,
                                     const QString& filtro) {
    titoliFile << titolo;
    propostiFile << proposto;
    filtriFile << filtro;
    return file.isEmpty() ? QString() : file.takeFirst();
}

QString DialoghiProva::FileDaAprire(QWidget*, const QString& titolo, const QString& cartella,
                                    const QString& filtro) {
    titoliFile << titolo;
    cartelleFile << cartella;
    filtriFile << filtro;
    return file.isEmpty() ? QString() : file.takeFirst();
}

void QuandoSiApre(std::function<void(QWidget*)> azione) {
    auto* timer = new QTimer;
    auto tentativi = std::make_shared<int>(0);
    timer->setInterval(20);
    // Dentro una finestra modale si aspetta quella che si apre sopra.
    const QPointer<QWidget> prima = QApplication::activeModalWidget();
    QObject::connect(timer, &QTimer::timeout, [timer, tentativi, azione, prima] {
        QWidget* modale = QApplication::activeModalWidget();
        // La finestra dell'avanzamento di un lavoro va e viene da sola: si aspetta quella dopo.
        if (modale && modale != prima && !qobject_cast<DialogoLavoro*>(modale)) {
            timer->stop();
            timer->deleteLater();
            azione(modale);
        } else if (++*tentativi > 250) {
            timer->stop();
            timer->deleteLater();
            QFAIL("nessuna finestra modale si è aperta");
        }
    });
    timer->start();
}
