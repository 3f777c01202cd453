#include "common/finestraarchivio.h"

namespace {
FinestraPrincipale* principale = nullptr;
}

FinestraPrincipale* Principale() {
    return principale;
}
void ImpostaPrincipale(FinestraPrincipale* finestra) {
    principale = finestra;
}
