#pragma once

#include <QString>

class ModelloLista;

// La prima riga (da 0, nell'ordine mostrato) il cui codice o la cui descrizione comincia con
// cercato, senza riguardo a maiuscole e accenti; -1 se nessuna.
int RigaCheComincia(const ModelloLista& righe, const QString& cercato);
