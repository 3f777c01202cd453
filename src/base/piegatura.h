#pragma once

#include <QString>
#include <QStringView>

// Il testo come lo confrontano il filtro e le ricerche: maiuscolo e senza accenti
// ("García" → "GARCIA", "Müller" → "MULLER", "Ørsted" → "ORSTED"). Un carattere per
// carattere, la lunghezza non cambia. Si piegano le lettere di Windows-1252; Æ, Œ, Ð, Þ e ß
// restano lettere a sé (solo in maiuscolo), gli altri caratteri restano come sono.
QChar Piegato(QChar carattere);
QString Piegato(QStringView testo);

// I caratteri di Windows-1252 che si piegano come c, c compreso: "UuÙÚÛÜùúûü" per 'u'.
QString Varianti(QChar carattere);
