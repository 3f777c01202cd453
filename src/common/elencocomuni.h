#pragma once

class RecordSet;

// Il record set dei comuni per il completamento dei nomi: aperto una volta alla prima
// apertura della finestra dei soggetti obbligati, resta aperto fino alla fine.
RecordSet& RsComuni();
bool ComuniCaricati();
void CaricaComuni();
void ChiudiComuni();
