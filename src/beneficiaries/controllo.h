#pragma once

#include <QString>

struct SchedaBeneficiario;

// Come si dice all'utente che una regola non passa: sul campo (rosso, messaggio "Errore",
// poi il fuoco torna al campo) o in un riquadro senza campo.
struct EsitoBeneficiario {
    bool valido = true;
    QString campo;     // il nome del campo della finestra; vuoto per un riquadro
    QString messaggio; // vuoto quando non c'è nulla da dire
    QString titolo;    // titolo del riquadro ("" = quello del programma)
};

// Il controllo completo del dettaglio, prima di salvare: si ferma alla prima regola che non
// passa. Corregge la scheda come la finestra la mostrerà: spazi iniziali tolti, data di
// nascita riscritta, stati degli indirizzi riempiti con quello di residenza, giorno tolto
// se manca il mese, tipo "Prima Comunicazione" per chi non è mai stato comunicato (con
// un messaggio, ma il controllo passa).
EsitoBeneficiario Controlla(SchedaBeneficiario& scheda);
