#!/usr/bin/env bash
# Installa ciò che manca, compila, prepara la cartella del programma (configurazione e
# database SQLite nuovo, se non esistono ancora) e avvia VELTA in modalità monoutente.
# La cartella del programma è $VELTA_HOME, altrimenti ~/VELTA.
set -euo pipefail
radice="$(cd "$(dirname "$0")/.." && pwd)"

"$radice/tools/installa-pacchetti.sh"
"$radice/tools/compila.sh"

export VELTA_HOME="${VELTA_HOME:-$HOME/VELTA}"
# La cartella e la configurazione (che può tenere la password del server) solo per l'utente.
mkdir -p -m 700 "$VELTA_HOME"
if [ ! -f "$VELTA_HOME/configurazione_VELTA.ini" ]; then
    (umask 077 && printf '[opzioni]\r\nTipoDb=M\r\nPC=\r\ndebug=0\r\nServer_Utente=\r\nServer_Password=\r\n' \
        > "$VELTA_HOME/configurazione_VELTA.ini")
fi
if [ -d "$radice/help" ]; then
    mkdir -p "$VELTA_HOME/help"
    cp -r "$radice/help/." "$VELTA_HOME/help/"
fi
if [ ! -f "$VELTA_HOME/DataBase/VELTA.sqlite" ]; then
    "$radice/build/src/cli/velta-cli" crea-database
fi

if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "Nessuno schermo grafico disponibile (DISPLAY non impostato): avviare VELTA da una sessione grafica." >&2
    exit 1
fi
echo "Cartella del programma: $VELTA_HOME"
exec "$radice/build/src/principale/velta"
