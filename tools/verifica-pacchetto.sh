#!/usr/bin/env bash
# Costruisce il pacchetto Debian dalla cartella di compilazione (con cpack) e lo controlla:
# voce del menu, metadati AppStream, lintian senza errori, installazione in una radice usa
# e getta con dpkg -x, guida e CSV d'esempio al loro posto e prova dei programmi installati.
# Uso: verifica-pacchetto.sh [CARTELLA_DI_COMPILAZIONE]   (predefinita build/)
# Servono i pacchetti di tools/installa-pacchetti.sh --prove.
set -euo pipefail
radice="$(cd "$(dirname "$0")/.." && pwd)"
compilazione="$(realpath -m "${1:-$radice/build}")"
ID=it.velta.Velta

passo() { printf '== %s (%ds)\n' "$1" "$SECONDS"; }
errore() {
    echo "verifica-pacchetto: $*" >&2
    exit 1
}

passo "Compilazione in $compilazione"
[ -f "$compilazione/CPackConfig.cmake" ] ||
    cmake -S "$radice" -B "$compilazione" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$compilazione" -j2 >/dev/null
versione="$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$compilazione/CPackConfig.cmake")"
[ -n "$versione" ] || errore "versione del progetto non trovata in CPackConfig.cmake"

passo "Pacchetto velta $versione"
uscita="$compilazione/pacchetto-deb"
rm -rf "$uscita"
(cd "$compilazione" && cpack -G DEB -B "$uscita" >/dev/null)
deb="$(ls "$uscita"/velta_"$versione"*.deb)"
dpkg-deb --field "$deb" Package Version Depends Recommends Suggests

prova="$(mktemp -d)"
trap 'rm -rf "$prova"' EXIT
dpkg-deb -x "$deb" "$prova/radice"
installato="$prova/radice/usr"

passo "desktop-file-validate"
desktop-file-validate "$installato/share/applications/$ID.desktop"

passo "appstreamcli validate --no-net"
appstreamcli validate --no-net "$installato/share/metainfo/$ID.metainfo.xml"

passo "lintian"
lintian --fail-on error --display-info "$deb" || errore "lintian ha trovato errori"

passo "Programmi installati"
for file in "bin/velta" "share/velta/help/VELTA - Guida In Linea.html" \
    "share/icons/hicolor/scalable/apps/$ID.svg" "share/man/man1/velta.1.gz" \
    "share/man/man1/velta-cli.1.gz" "share/bash-completion/completions/velta-cli" \
    "share/doc/velta/copyright" "share/doc/velta/esempi/esempio-beneficiari.csv"; do
    [ -f "$installato/$file" ] || errore "manca /usr/$file"
done
for pagina in "$radice"/help/*.html; do
    [ -f "$installato/share/velta/help/$(basename "$pagina")" ] ||
        errore "manca la pagina della guida $(basename "$pagina")"
done
cli="$installato/bin/velta-cli"
[ "$("$cli" --version)" = "velta-cli $versione" ] ||
    errore "velta-cli --version non stampa \"velta-cli $versione\": $("$cli" --version 2>&1 || true)"
[ "$(QT_QPA_PLATFORM=offscreen "$installato/bin/velta" --version)" = "velta $versione" ] ||
    errore "velta --version non stampa \"velta $versione\""
env -u VELTA_HOME "$cli" --cartella "$prova/cartella" crea-database
[ -s "$prova/cartella/DataBase/VELTA.sqlite" ] || errore "crea-database non ha creato il database"

passo "Primo avvio: la cartella nella casa dell'utente è solo sua, anche con umask 022"
casa="$prova/casa"
mkdir "$casa"
(umask 022 && env -u VELTA_HOME -u XDG_DATA_HOME HOME="$casa" "$cli" crea-database >/dev/null)
cartella="$casa/.local/share/VELTA"
permessi="$(stat -c %a "$cartella" "$cartella/configurazione_VELTA.ini" \
    "$cartella/DataBase" "$cartella/DataBase/VELTA.sqlite" | xargs)"
[ "$permessi" = "700 600 700 600" ] ||
    errore "primo avvio: permessi $permessi invece di 700 600 700 600 in $cartella"

passo "Comandi e opzioni nel manuale e nel completamento"
comandi="$("$cli" --help | sed -n 's/^  \([a-z][a-z-]*\) .*/\1/p')"
[ -n "$comandi" ] || errore "nessun comando in velta-cli --help"
manuale="$(MANWIDTH=200 man -l "$installato/share/man/man1/velta-cli.1.gz" 2>/dev/null)"
source "$installato/share/bash-completion/completions/velta-cli"
ordinate() { grep -o -- '--[a-z][a-z-]*' | grep -vx -- '--cartella\|--help' | sort -u | xargs || true; }
for comando in $comandi; do
    grep -Eq "^ +$comando( |$)" <<<"$manuale" || errore "il manuale non descrive \"$comando\""
    [ -n "${_velta_cli_opzioni[$comando]+c}" ] ||
        errore "il completamento di bash non conosce \"$comando\""
    nellAiuto="$("$cli" "$comando" --help 2>/dev/null | ordinate)"
    [ "$nellAiuto" = "$(ordinate <<<"${_velta_cli_opzioni[$comando]}")" ] ||
        errore "le opzioni di \"$comando\" nel completamento non sono quelle di velta-cli $comando --help ($nellAiuto)"
done

passo "Pacchetto verificato: $deb"
