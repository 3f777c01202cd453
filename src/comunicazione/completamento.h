#pragma once

#include "comunicazione/registrocom.h"

#include <QDate>
#include <QStringList>

class Connessione;

// Porta al suo posto il file di una comunicazione registrata "in corso" e la segna
// "completata": il file è già al suo posto (con la sua impronta), o lo è il provvisorio,
// oppure si riscrive da quello conservato nel registro (o si rifà dallo storico per le
// comunicazioni di prima). Restituisce che cosa ha fatto, per dirlo all'utente.
// ErroreVelta se il file non si può completare: la voce diventa "interrotta".
QString CompletaComunicazione(Connessione& c, const VoceRegistro& voce);

// All'avvio: le comunicazioni di questa postazione rimaste "in corso" da un processo che
// non c'è più si completano. Una riga per comunicazione, da mostrare all'utente.
QStringList CompletaComunicazioniInterrotte(Connessione& c);

// ErroreVelta se la voce ha nel registro valori che la creazione non scrive mai.
void RifiutaVoceImpossibile(const VoceRegistro& voce);

// Il file della comunicazione rifatto dallo storico (ErroreVelta per una voce impossibile): la
// testa registrata (con la data di oggi, se data) e i record delle righe di DSTO con i suoi
// identificativi. ErroreVelta, con l'elenco, se qualche identificativo non è più nello storico.
QByteArray RicostruisciComunicazione(Connessione& c, const VoceRegistro& voce,
                                     const QDate& nuovaData = QDate());
