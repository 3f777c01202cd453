#include "principale/finestre.h"

#include "fsalva/fsalva.h"
#include "fanap/fanap.h"
#include "fanap/fimporta.h"
#include "fcrea/fcrea.h"
#include "fcrea/fregistro.h"
#include "dati/contesto.h"
#include "fopc/fopc.h"
#include "interfaccia/confine.h"
#include "principale/fa.h"
#include "principale/ftrasferisci.h"

void RegistraFinestre(Contesto& ctx, FA& principale) {
    principale.RegistraFinestra("FOPC", [&ctx] { return new FOPC(ctx); });
    principale.RegistraFinestra("FANA", [&ctx] { return new FANAP(ctx); });
    principale.RegistraDialogo("FCrea", [&ctx, &principale](QWidget* padre) {
        FCrea crea(ctx, padre);
        if (!AzioneProtetta(ctx, padre, "Impossibile aprire la creazione della comunicazione.",
                            [&crea] { crea.Carica(); }))
            return;
        // Dopo la creazione si torna all'elenco dei soggetti, riletto dal database.
        if (crea.exec() == QDialog::Accepted)
            principale.ClicTB1(1);
    });
    principale.RegistraDialogo("FSalva", [&ctx](QWidget* padre) {
        FSalva salva(ctx, padre);
        if (salva.Prepara())
            salva.exec();
    });
    principale.RegistraDialogo("FImporta", [&ctx, &principale](QWidget* padre) {
        FImporta importa(ctx, padre);
        // Dopo l'importazione si vedono i beneficiari del soggetto, con le righe nuove.
        if (importa.exec() == QDialog::Accepted)
            principale.ClicTB1(2);
    });
    principale.RegistraDialogo("FRegistro", [&ctx](QWidget* padre) {
        FRegistro registro(ctx, padre);
        if (AzioneProtetta(ctx, padre, "Impossibile aprire il registro delle comunicazioni.",
                           [&registro] { registro.Carica(); }))
            registro.exec();
    });
    // Il trasferimento dell'archivio al server, o dal server in un file.
    const auto trasferimento = [&ctx](Verso verso) {
        return [&ctx, verso](QWidget* padre) {
            FTrasferisci trasferisci(ctx, verso, padre);
            if (trasferisci.Prepara())
                trasferisci.exec();
        };
    };
    principale.RegistraDialogo("FTrasferisciServer", trasferimento(Verso::Server));
    principale.RegistraDialogo("FTrasferisciFile", trasferimento(Verso::File));
}
