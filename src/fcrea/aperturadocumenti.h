#pragma once

#include <QString>

class Connessione;

// L'apertura di un documento con il programma predefinito del desktop. Le prove mettono il
// loro servizio, che ricorda il percorso invece di avviare un programma.
class ServizioApertura {
public:
    virtual ~ServizioApertura() = default;
    // Falso se il desktop non sa aprirlo.
    virtual bool Apri(const QString& percorso) = 0;
};

ServizioApertura& Apertura();
// nullptr: torna quello del desktop.
void ImpostaApertura(ServizioApertura* servizio);

// Scrive una copia provvisoria del documento, solo per l'utente, in una cartella privata
// del programma, e ne restituisce il percorso. Le copie restano finché il programma non
// finisce (il programma che le mostra può leggerle dopo la chiusura della finestra).
QString CopiaProvvisoria(Connessione& c, int id);
// Toglie le copie provvisorie e la loro cartella: all'uscita del programma.
void TogliCopieProvvisorie();
