#!/usr/bin/env bash
# Disegna fuori schermo le finestre del programma e ne scrive le immagini PNG.
# Uso: tools/immagini.sh [CARTELLA]   (predefinita: docs/immagini)
set -euo pipefail
radice="$(cd "$(dirname "$0")/.." && pwd)"
"$radice/tools/compila.sh" >/dev/null
"$radice/build/tools/immagini/velta-immagini" "${1:-$radice/docs/immagini}"
