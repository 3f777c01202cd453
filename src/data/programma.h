#pragma once

class Connessione;

// La connessione del programma: aperta una volta all'avvio, usata da tutte le finestre.
Connessione& Db();                        // ErroreVelta se non c'è
void ImpostaDb(Connessione* connessione); // nullptr alla chiusura
