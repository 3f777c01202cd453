#!/usr/bin/env bash
# Disegna fuori schermo le finestre del programma e ne scrive le immagini PNG.
# Uso: tools/immagini.sh [CARTELLA]   (predefinita: docs/immagini)
set -euo pipefail
radice="$(cd "$(dirname "$0")/.." && pwd)"
"$radice/tools/compila.sh" >/dev/null
# La disposizione delle finestre in una cartella a perdere, non in quella dell'utente.
configurazione="$(mktemp -d)"
trap 'rm -rf "$configurazione"' EXIT
XDG_CONFIG_HOME="$configurazione" QT_QPA_PLATFORM=offscreen \
    "$radice/build/tools/immagini/velta-immagini" "${1:-$radice/docs/immagini}"
