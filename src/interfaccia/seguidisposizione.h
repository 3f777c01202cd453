#pragma once

class ContestoFinestre;
class ListaVista;
class QMainWindow;
class QSplitter;

// Le finestre che riprendono da sole la disposizione lasciata dall'utente (vedi
// disposizione.h) e la ricordano quando cambia.

// La finestra principale: la prima volta massimizzata, poi com'era stata lasciata; si
// ricorda quando si chiude. Da allora anche ogni dialogo con un nome e ridimensionabile
// riprende la misura che aveva alla chiusura.
void SeguiFinestraPrincipale(QMainWindow* principale);

// Il divisore riprende le sue parti quando si mostra e le ricorda quando l'utente lo sposta.
// Senza un nome il divisore si chiama "divisore"; la sua finestra deve avere un nome.
void SeguiDivisore(QSplitter* divisore);

// Dopo il riempimento: la lista riprende le larghezze ricordate e ricorda quelle che
// l'utente cambia trascinando le intestazioni.
void SeguiColonne(ListaVista* lista);

// La voce "Ripristina disposizione": dopo la domanda dimentica tutto, massimizza la
// finestra principale e rimette le liste aperte alle larghezze di partenza.
void RipristinaDisposizione(ContestoFinestre& contesto, QMainWindow* principale);
