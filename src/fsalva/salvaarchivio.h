#pragma once

class ContestoFinestre;
class QWidget;

// "Salva tutto l'archivio…": dell'archivio monoutente una copia controllata nel file che
// l'utente sceglie, con l'avanzamento e "Annulla"; sul server spiega come si salva con gli
// strumenti del server.
void SalvaTuttoLArchivio(ContestoFinestre& ctx, QWidget* padre);
