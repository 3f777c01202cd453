#include "scelte/ricercarapida.h"

#include "elenchi/modellolista.h"

QString PerConfronto(const QString& testo) {
    // Scomposte le lettere accentate, i segni restano a parte e si tolgono.
    QString senza;
    for (QChar c : testo.normalized(QString::NormalizationForm_D))
        if (c.category() != QChar::Mark_NonSpacing)
            senza.append(c);
    return senza.toCaseFolded();
}

int RigaCheComincia(const ModelloLista& righe, const QString& cercato) {
    const QString inizio = PerConfronto(cercato);
    const QList<int> colonne{righe.IndiceColonna("Codice"), righe.IndiceColonna("Descrizione")};
    for (int r = 0; r < righe.rowCount(); ++r)
        for (int c : colonne)
            if (c >= 0 && PerConfronto(righe.Testo(r, c)).startsWith(inizio))
                return r;
    return -1;
}
