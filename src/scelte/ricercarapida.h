#pragma once

#include <QString>

class ModelloLista;

// Il testo come lo confronta la ricerca rapida: minuscolo e senza accenti.
QString PerConfronto(const QString& testo);
// La prima riga (da 0, nell'ordine mostrato) il cui codice o la cui descrizione comincia con
// cercato, senza riguardo a maiuscole e accenti; -1 se nessuna.
int RigaCheComincia(const ModelloLista& righe, const QString& cercato);
