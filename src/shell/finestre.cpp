#include "shell/finestre.h"

#include "communication/fcrea.h"
#include "entities/fopc.h"
#include "shell/dichiarazioni.h"
#include "shell/fa.h"

void RegistraFinestre(FA& principale) {
    principale.RegistraFinestra("FOPC", [] { return new FOPC; });
    principale.RegistraDialogo("FCrea", [&principale](QWidget* padre) {
        FCrea crea(Globali().cartella, Globali().configurazione.debug == "1", padre);
        // Dopo la creazione si torna all'elenco dei soggetti, riletto dal database.
        if (crea.exec() == QDialog::Accepted)
            principale.ClicTB1(1);
    });
}
