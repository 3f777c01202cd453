#!/usr/bin/env bash
# Installa ciò che manca, compila, avvia un server PostgreSQL privato con l'origine
# dati ODBC VELTA, esegue tutte le prove con ctest su SQLite e su PostgreSQL, costruisce e
# controlla il pacchetto Debian e ferma il server.
set -euo pipefail
radice="$(cd "$(dirname "$0")/.." && pwd)"

"$radice/tools/installa-pacchetti.sh" --prove
"$radice/tools/compila.sh"

source "$radice/tools/server-prova.sh"
trap ferma_server_prova EXIT
avvia_server_prova

cd "$radice/build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2 "$@"

# Il pacchetto Debian dalla stessa compilazione, con i suoi controlli.
"$radice/tools/verifica-pacchetto.sh" "$radice/build"
