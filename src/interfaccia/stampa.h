#pragma once

#include <QList>
#include <QString>

class ContestoFinestre;
class ModelloLista;
class QPrinter;
class QWidget;
struct Prospetto;

// A4 orizzontale con i margini dei prospetti; il titolo è il nome del lavoro di stampa.
void PreparaStampante(QPrinter& stampante, const QString& titolo);

// L'anteprima di stampa del prospetto, da cui l'utente stampa. Gli errori del disegno si
// mostrano dopo, con le parole del programma.
void AnteprimaDiStampa(ContestoFinestre& contesto, QWidget* padre, const Prospetto& prospetto);

// Scrive il prospetto in PDF in un lavoro, con la finestra dell'avanzamento e "Annulla";
// falso se l'utente ha annullato (non resta nessun file), ErroreVelta se non si può.
bool ScriviPdfConAvanzamento(QWidget* padre, const Prospetto& prospetto, const QString& percorso);

// Il file da scrivere scelto dall'utente, con la domanda se esiste già; "" se rinuncia.
QString FileDaScrivere(ContestoFinestre& contesto, QWidget* padre, const QString& titolo,
                       const QString& proposto, const QString& filtro);
