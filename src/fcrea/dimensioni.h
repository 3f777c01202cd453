#pragma once

class QSize;
class QTreeView;
class QWidget;

// Le misure delle finestre del registro e dei documenti e dei loro dialoghi.

// La larghezza di una colonna con il testo e il titolo interi.
int LarghezzaIntera(const QTreeView* elenco, int colonna);
// La larghezza dell'elenco con ogni colonna intera, cornice e barra di scorrimento comprese:
// le colonne elastiche alla misura del loro testo, le altre come sono.
int LarghezzaColonneIntere(const QTreeView* elenco);
// Quanto serve alla finestra per un elenco largo larghezzaElenco, alta altezza; entro lo
// schermo, con il posto per la cornice del gestore delle finestre.
QSize DimensioneConElenco(const QWidget* finestra, int larghezzaElenco, int altezza);
// Abbastanza larga da mostrare intero il titolo, accanto all'icona e ai pulsanti della cornice.
void LargaQuantoIlTitolo(QWidget* finestra);
// Al centro della finestra da cui è aperta (senza, dello schermo), dentro lo schermo.
void CentraSullaMadre(QWidget* finestra);
