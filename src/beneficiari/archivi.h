#pragma once

#include "dati/querylista.h"

#include <QString>

class Dialetto;

// I tre archivi della finestra dei beneficiari.
enum class Archivio { Beneficiari, Prossima, Storico };

// Le condizioni della barra del filtro, come le ha scritte l'utente.
struct Filtro {
    bool errore = false;
    QString nome; // parte di CONOME
    QString cf;   // parte di ACF
    QString anno; // UCANNO, solo nello storico
};

// "BENEFICIARI  - ", "PROSSIMA COMUNICAZIONE  - " o "STORICO COMUNICAZIONI  - ".
QString TitoloArchivio(Archivio archivio);
// La lista senza filtro del soggetto.
QueryLista QueryArchivio(Archivio archivio, const QString& ocod);
// La lista con il filtro: le colonne del filtro e le condizioni scritte; nomi e codici
// si cercano ovunque nel testo, senza riguardo a maiuscole (lettere accentate comprese).
QueryLista QueryFiltro(Archivio archivio, const Dialetto& dialetto, const QString& ocod,
                       const Filtro& filtro);
