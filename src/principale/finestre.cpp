/*
 * Registers with the main window how each archive window and each named dialog is opened. The
 * archive windows are factories that return a new object. The dialogs are routines that build the
 * dialog on the stack with the given parent, run it with exec and destroy it on return. Every
 * lambda captures ctx and principale by reference, so both must outlive the registrations, as they
 * do in main. The subject and archive are read from principale each time a window opens, not when
 * it is registered.
 */
#include "principale/finestre.h"

#include "fanap/fanap.h"
#include "fanap/fimporta.h"
#include "fcrea/fcrea.h"
#include "fcrea/fdocumenti.h"
#include "fcrea/fregistro.h"
#include "fopc/fopc.h"
#include "fsalva/fsalva.h"
#include "fsalva/salvaarchivio.h"
#include "interfaccia/confine.h"
#include "interfaccia/contestofinestre.h"
#include "interfaccia/dialoghi.h"
#include "principale/fa.h"
#include "principale/ftrasferisci.h"

void RegistraFinestre(ContestoFinestre& ctx, FA& principale) {
    // The subject to reselect is asked for at every call, so each new window starts from the
    // current choice.
    principale.RegistraFinestra(FinestraDiArchivio::Soggetti, [&ctx, &principale] {
        return new FOPC(ctx, principale.SoggettoDaRiselezionare());
    });
    principale.RegistraFinestra(FinestraDiArchivio::Beneficiari, [&ctx, &principale] {
        return new FANAP(ctx, principale.ArchivioCorrente(), principale.Soggetto());
    });
    // Carica runs inside AzioneProtetta: when it fails, the error has already been shown and the
    // dialog never opens.
    principale.RegistraDialogo("FCrea", [&ctx, &principale](QWidget* padre) {
        FCrea crea(ctx, principale.Soggetto(), padre);
        if (!AzioneProtetta(ctx, padre, "Impossibile aprire la creazione della comunicazione.",
                            [&crea] { crea.Carica(); }))
            return;
        // Dopo la creazione si torna all'elenco dei soggetti, riletto dal database.
        if (crea.exec() == QDialog::Accepted)
            principale.ClicTB1(1);
    });
    principale.RegistraDialogo("FSalva", [&ctx, &principale](QWidget* padre) {
        FSalva salva(ctx, principale.Modo(), principale.Soggetto(), padre);
        if (salva.Prepara())
            salva.exec();
    });
    principale.RegistraDialogo("FSalvaArchivio",
                               [&ctx](QWidget* padre) { SalvaTuttoLArchivio(ctx, padre); });
    principale.RegistraDialogo("FImporta", [&ctx, &principale](QWidget* padre) {
        FImporta importa(ctx, principale.Soggetto(), padre);
        // Dopo l'importazione si vedono i beneficiari del soggetto, con le righe nuove.
        if (importa.exec() == QDialog::Accepted)
            principale.ClicTB1(2);
    });
    principale.RegistraDialogo("FRegistro", [&ctx, &principale](QWidget* padre) {
        FRegistro registro(ctx, principale.Soggetto(), padre);
        if (AzioneProtetta(ctx, padre, "Impossibile aprire il registro delle comunicazioni.",
                           [&registro] { registro.Carica(); }))
            registro.exec();
    });
    principale.RegistraDialogo("FDocumenti", [&ctx, &principale](QWidget* padre) {
        // Without a chosen subject there are no documents to read, so a message is shown and
        // nothing is built.
        if (principale.Soggetto().Vuoto()) {
            Messaggi(ctx).Informa(padre, "Documenti",
                                  "Scegliere prima un soggetto obbligato nell'elenco.",
                                  Icona::Informazione);
            return;
        }
        FDocumenti documenti(ctx, principale.Soggetto(), std::nullopt, padre);
        if (AzioneProtetta(ctx, padre, "Impossibile leggere i documenti del soggetto.",
                           [&documenti] { documenti.Carica(); }))
            documenti.exec();
    });
    // Il trasferimento dell'archivio al server, o dal server in un file.
    const auto trasferimento = [&ctx](Verso verso) {
        // verso is copied into the returned lambda because the parameter of trasferimento ends as
        // soon as it returns; ctx can stay a reference because it outlives the registration.
        return [&ctx, verso](QWidget* padre) {
            FTrasferisci trasferisci(ctx, verso, padre);
            if (trasferisci.Prepara())
                trasferisci.exec();
        };
    };
    // The two transfer dialogs share one builder and differ only in the Verso passed to
    // FTrasferisci.
    principale.RegistraDialogo("FTrasferisciServer", trasferimento(Verso::Server));
    principale.RegistraDialogo("FTrasferisciFile", trasferimento(Verso::File));
}
