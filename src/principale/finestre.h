#pragma once

class ContestoFinestre;
class FA;

// Le finestre e i dialoghi che la finestra principale apre.
void RegistraFinestre(ContestoFinestre& contesto, FA& principale);
