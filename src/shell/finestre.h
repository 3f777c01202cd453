#pragma once

class FA;

// Le finestre e i dialoghi che la finestra principale apre.
void RegistraFinestre(FA& principale);
