// In ogni programma di prova: la cartella di configurazione dell'utente (dove si ricorda la
// disposizione delle finestre) è una cartella provvisoria nuova, tolta alla fine. Nessuna
// prova tocca quella vera né trova quello che ha lasciato un'altra.
#include <QTemporaryDir>
#include <QtGlobal>

namespace {

struct ConfigurazioneProvvisoria {
    QTemporaryDir cartella;
    ConfigurazioneProvvisoria() { qputenv("XDG_CONFIG_HOME", cartella.path().toLocal8Bit()); }
};

// Prima di main(): prima di qualunque finestra.
const ConfigurazioneProvvisoria configurazione;

} // namespace
