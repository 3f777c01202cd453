#pragma once

#include "data/connessione.h"
#include "data/programma.h"
#include "shell/configurazione.h"

#include <QColor>
#include <QString>
#include <memory>

// I valori che l'avvio prepara per tutta l'esecuzione.
struct Dichiarazioni {
    QString cartella;
    Configurazione configurazione;
    QString StringaConnessione;
    QString VersionePgm;
    QString TestoRelease;
    QString FileGuida;
    QColor ColoreFuoco;
    QColor ColoreNormale;
    std::unique_ptr<Connessione> connessione;
};

Dichiarazioni& Globali();

// L'avvio senza finestre: configurazione, connessione, aggiornamento una tantum.
// Un errore arriva come ErroreVelta con il messaggio da mostrare.
void Avvia(const QString& cartella);
// Chiude la connessione e azzera i valori (fine del programma, prove).
void Termina();

QString FileDatabase(const QString& cartella);
QString FileControllo(const QString& cartella);
// Apre la connessione che la configurazione della cartella indica.
Connessione* ApriConnessione(const QString& cartella, const Configurazione& configurazione);
