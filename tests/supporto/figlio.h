#pragma once

#include <QByteArray>
#include <QObject>
#include <QtGlobal>
#include <memory>

// Il controllo di una finestra cercato per nome, il nome del controllo della finestra di
// prima ("Rs1", "LVAna"): se manca, o non è di quel tipo, la prova si ferma e dice quale.
template <typename T> T* Figlio(const QObject* finestra, const char* nome) {
    T* figlio = finestra ? finestra->findChild<T*>(QString::fromLatin1(nome)) : nullptr;
    if (!figlio)
        qFatal("Manca il controllo %s (%s) in %s", nome, T::staticMetaObject.className(),
               finestra ? qPrintable(finestra->objectName()) : "nessuna finestra");
    return figlio;
}

template <typename T> T* Figlio(const QObject* finestra, const QString& nome) {
    return Figlio<T>(finestra, nome.toLatin1().constData());
}

template <typename T, typename F> T* Figlio(const std::unique_ptr<F>& finestra, const char* nome) {
    return Figlio<T>(finestra.get(), nome);
}
