#pragma once

#include <QTextStream>

class CartellaProgramma;
class Contesto;

// I passi d'avvio del programma per un comando, e quello che l'avvio ha da dire (una
// comunicazione interrotta completata) stampato prima dell'esito del comando.
void AvviaComando(Contesto& contesto, const CartellaProgramma& cartella, QTextStream& uscita);
