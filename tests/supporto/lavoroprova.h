#pragma once

#include "interfaccia/dialogolavoro.h"

#include <QApplication>
#include <QSemaphore>
#include <QTimer>
#include <functional>
#include <memory>

// Al primo avanzamento del prossimo lavoro che una finestra avvia, azione riceve la finestra
// dell'avanzamento, sul filo della finestra, mentre il lavoro aspetta che abbia finito: un
// "Annulla" o un Esc arriva così sempre prima della conferma. Da chiamare subito prima del
// comando che avvia il lavoro.
inline void AlPrimoAvanzamento(const std::function<void(DialogoLavoro&)>& azione) {
    auto cerca = std::make_shared<std::function<void()>>();
    *cerca = [azione, cerca] {
        auto* dialogo = qobject_cast<DialogoLavoro*>(QApplication::activeModalWidget());
        if (!dialogo) {
            QTimer::singleShot(0, *cerca);
            return;
        }
        auto fatto = std::make_shared<bool>(false);
        QObject::connect(
            &dialogo->lavoro(), &Lavoro::avanzamento, dialogo,
            [dialogo, azione, fatto] {
                if (*fatto)
                    return;
                *fatto = true;
                QSemaphore finita;
                QMetaObject::invokeMethod(
                    dialogo,
                    [&] {
                        azione(*dialogo);
                        finita.release();
                    },
                    Qt::QueuedConnection);
                finita.acquire();
            },
            Qt::DirectConnection);
        *cerca = nullptr; // niente ciclo di shared_ptr
    };
    QTimer::singleShot(0, *cerca);
}
