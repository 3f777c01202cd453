#include "scelte/ricercarapida.h"

#include "base/piegatura.h"
#include "elenchi/modellolista.h"

int RigaCheComincia(const ModelloLista& righe, const QString& cercato) {
    const QString inizio = Piegato(cercato);
    const QList<int> colonne{righe.IndiceColonna("Codice"), righe.IndiceColonna("Descrizione")};
    for (int r = 0; r < righe.rowCount(); ++r)
        for (int c : colonne)
            if (c >= 0 && Piegato(righe.Testo(r, c)).startsWith(inizio))
                return r;
    return -1;
}
