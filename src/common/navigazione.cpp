#include "common/navigazione.h"

Navigazione& Nav() {
    static Navigazione navigazione;
    return navigazione;
}
