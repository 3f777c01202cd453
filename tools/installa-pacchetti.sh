#!/usr/bin/env bash
# Installa con apt i pacchetti che mancano per compilare VELTA, provarlo e usarlo.
# Uso: installa-pacchetti.sh [--prove]
set -euo pipefail

PACCHETTI=(g++ cmake make qt6-base-dev libqt6sql6-sqlite libqt6sql6-odbc libqt6svg6
    qt6-translations-l10n libsqlite3-dev sqlite3 libssl-dev zlib1g-dev fonts-dejavu-core
    unixodbc unixodbc-dev odbc-postgresql postgresql)
# Con --prove anche quello che serve alle prove del programma vero sotto X e al controllo
# del pacchetto Debian (tools/verifica-pacchetto.sh), e python3-stdnum con cui la prova dei
# codici fiscali esteri confronta le loro forme.
[ "${1:-}" = "--prove" ] && PACCHETTI+=(xvfb xdotool poppler-utils
    desktop-file-utils appstream lintian file dpkg-dev python3-stdnum)

mancanti=()
for p in "${PACCHETTI[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || mancanti+=("$p")
done
if [ ${#mancanti[@]} -gt 0 ]; then
    echo "Installazione di: ${mancanti[*]}"
    SUDO=""
    [ "$(id -u)" -eq 0 ] || SUDO="sudo"
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${mancanti[@]}" >/dev/null
fi
