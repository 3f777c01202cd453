#pragma once

class Contesto;
class FA;

// Le finestre e i dialoghi che la finestra principale apre.
void RegistraFinestre(Contesto& contesto, FA& principale);
