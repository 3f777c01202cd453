#!/bin/bash
# Avvio fallito del programma vero: deve comparire il messaggio d'errore e,
# dopo Invio, l'uscita con stato 1 (niente crash in chiusura).
# Uso: avvio-binario.sh /percorso/velta
# Serve Xvfb e xdotool; VELTA_CLI indica velta-cli se non è accanto a velta;
# con VELTA_SCHERMATE=cartella salva una schermata per ogni caso.
set -euo pipefail

if [[ $# -ne 1 || ! -x $1 ]]; then
    echo "Uso: $0 /percorso/velta" >&2
    exit 2
fi
VELTA=$(realpath "$1")

VELTA_CLI=${VELTA_CLI:-}
if [[ -z $VELTA_CLI ]]; then
    for c in "$(dirname "$VELTA")/velta-cli" "$(dirname "$VELTA")/../cli/velta-cli"; do
        if [[ -x $c ]]; then VELTA_CLI=$(realpath "$c"); break; fi
    done
fi
if [[ -z $VELTA_CLI || ! -x $VELTA_CLI ]]; then
    echo "velta-cli non trovato: indicarlo con VELTA_CLI" >&2
    exit 2
fi
for p in Xvfb xdotool; do
    command -v "$p" >/dev/null || { echo "Manca $p" >&2; exit 2; }
done
if [[ -n ${VELTA_SCHERMATE:-} ]]; then
    command -v import >/dev/null || { echo "Manca import (imagemagick) per le schermate" >&2; exit 2; }
    mkdir -p "$VELTA_SCHERMATE"
fi

ATTESA_MESSAGGIO=20   # secondi per la comparsa del messaggio
ATTESA_USCITA=15      # secondi per l'uscita dopo Invio

LAVORO=$(mktemp -d /tmp/velta-avvio.XXXXXX)
chmod 755 "$LAVORO"
XVFB_PID=
VELTA_PID=

pulisci() {
    if [[ -n $VELTA_PID ]]; then kill -9 "$VELTA_PID" 2>/dev/null || true; fi
    if [[ -n $XVFB_PID ]]; then
        kill "$XVFB_PID" 2>/dev/null || true
        wait "$XVFB_PID" 2>/dev/null || true
    fi
    chmod -R u+w "$LAVORO" 2>/dev/null || true
    rm -rf "$LAVORO"
}
trap pulisci EXIT
trap 'exit 130' INT TERM

# Da root i permessi non contano: la cartella in sola lettura si prova come nobody
if [[ $(id -u) -eq 0 ]]; then
    ALTRO_UID=$(id -u nobody)
    ALTRO_GID=$(id -g nobody)
else
    ALTRO_UID=
fi

# Cartella privata usata come HOME e XDG_RUNTIME_DIR
cartella_utente() {
    local uid=$1 d="$LAVORO/utente-$1"
    if [[ ! -d $d ]]; then
        mkdir -m 700 "$d"
        [[ $uid -eq $(id -u) ]] || chown "$uid" "$d"
    fi
    echo "$d"
}

# nobody deve poter eseguire il programma: se no lo si copia
if [[ -n $ALTRO_UID ]] &&
   ! setpriv --reuid="$ALTRO_UID" --regid="$ALTRO_GID" --clear-groups -- test -r "$VELTA" -a -x "$VELTA"; then
    mkdir -m 755 "$LAVORO/bin"
    cp "$VELTA" "$LAVORO/bin/velta"
    chmod 755 "$LAVORO/bin/velta"
    VELTA="$LAVORO/bin/velta"
fi

# Xvfb sceglie da sé un display libero e lo scrive su -displayfd
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp \
    3>"$LAVORO/display" 2>"$LAVORO/xvfb.log" &
XVFB_PID=$!
for _ in $(seq 100); do
    [[ -s $LAVORO/display ]] && break
    kill -0 "$XVFB_PID" 2>/dev/null || break
    sleep 0.1
done
if [[ ! -s $LAVORO/display ]]; then
    echo "Xvfb non è partito:" >&2
    cat "$LAVORO/xvfb.log" >&2
    exit 2
fi
DISPLAY=":$(tr -dc 0-9 <"$LAVORO/display")"
export DISPLAY

# Database valido creato una volta, copiato nei casi che lo usano
mkdir -p "$LAVORO/modello/DataBase"
printf '[opzioni]\r\nTipoDb=M\r\n' >"$LAVORO/modello/configurazione_VELTA.ini"
if ! "$VELTA_CLI" --cartella "$LAVORO/modello" crea-database >"$LAVORO/crea.log" 2>&1; then
    echo "velta-cli crea-database non riuscito:" >&2
    cat "$LAVORO/crea.log" >&2
    exit 2
fi

vivo() {
    local s
    s=$(sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | cut -d' ' -f1) || return 1
    [[ -n $s && $s != Z ]]
}

finestra_messaggio() {
    xdotool search --onlyvisible --name '^VELTA$' 2>/dev/null | head -n1 || true
}

finestra_principale() {
    xdotool search --onlyvisible --name '^VELTA .' 2>/dev/null | head -n1 || true
}

schermata() {
    [[ -n ${VELTA_SCHERMATE:-} ]] || return 0
    import -window root "$VELTA_SCHERMATE/$1.png" 2>/dev/null || true
}

# Tipo di database: casuale, vuoto, valido. Sola lettura: no, tutta, cartella.
# nome|database|ckd.txt|sola lettura
CASI=(
    "garbage con ckd.txt|casuale|si|no"
    "garbage senza ckd.txt|casuale|no|no"
    "database vuoto con ckd.txt|vuoto|si|no"
    "database vuoto senza ckd.txt|vuoto|no|no"
    "cartella in sola lettura|valido|no|tutta"
    "cartella in sola lettura, database scrivibile|valido|no|cartella"
)

FALLITI=0
N=0
for caso in "${CASI[@]}"; do
    IFS='|' read -r nome database ckd sola <<<"$caso"
    N=$((N + 1))
    dir="$LAVORO/caso$N"
    mkdir -p "$dir/DataBase"
    printf '[opzioni]\r\nTipoDb=M\r\n' >"$dir/configurazione_VELTA.ini"
    case $database in
        casuale) head -c 4096 /dev/urandom >"$dir/DataBase/VELTA.sqlite" ;;
        vuoto) : >"$dir/DataBase/VELTA.sqlite" ;;
        valido) cp "$LAVORO/modello/DataBase/VELTA.sqlite" "$dir/DataBase/" ;;
    esac
    if [[ $ckd == si ]]; then printf 'fatto\r\n' >"$dir/ckd.txt"; fi

    uid=$(id -u)
    prefisso=()
    if [[ $sola != no ]]; then
        if [[ $sola == tutta ]]; then
            chmod 444 "$dir/DataBase/VELTA.sqlite"
            chmod 555 "$dir/DataBase"
        elif [[ -n $ALTRO_UID ]]; then
            chown -R "$ALTRO_UID:$ALTRO_GID" "$dir/DataBase"
        fi
        chmod 555 "$dir"
        if [[ -n $ALTRO_UID ]]; then
            uid=$ALTRO_UID
            prefisso=(setpriv --reuid="$ALTRO_UID" --regid="$ALTRO_GID" --clear-groups --)
        fi
    fi
    casa=$(cartella_utente "$uid")

    err="$LAVORO/caso$N.err"
    # Il sottoprocesso raccoglie lo stato di velta e tace l'avviso di bash sul crash;
    # setpriv e env fanno exec, quindi il pid è proprio quello di velta
    (
        cd "$LAVORO"
        ulimit -c 0
        "${prefisso[@]}" env -i PATH=/usr/bin:/bin LANG=C.UTF-8 HOME="$casa" \
            XDG_RUNTIME_DIR="$casa" DISPLAY="$DISPLAY" QT_QPA_PLATFORM=xcb \
            VELTA_HOME="$dir" "$VELTA" 2>"$err" &
        echo $! >"$LAVORO/caso$N.pid"
        s=0
        wait $! || s=$?
        echo $s >"$LAVORO/caso$N.stato"
    ) 2>/dev/null &
    INVOLUCRO=$!
    until [[ -s $LAVORO/caso$N.pid ]]; do sleep 0.05; done
    VELTA_PID=$(<"$LAVORO/caso$N.pid")

    # Si attende il messaggio; la finestra principale o l'uscita anticipata sono errori
    problema=
    box=
    principale_da=0
    for ((i = 0; i < ATTESA_MESSAGGIO * 4; i++)); do
        box=$(finestra_messaggio)
        [[ -n $box ]] && break
        vivo "$VELTA_PID" || { problema="uscito senza mostrare il messaggio"; break; }
        if [[ -n $(finestra_principale) ]]; then
            principale_da=$((principale_da + 1))
            # un attimo di tolleranza prima di darlo per errore
            if ((principale_da >= 8)); then
                problema="avvio riuscito: si è aperta la finestra principale invece del messaggio"
                break
            fi
        fi
        sleep 0.25
    done
    [[ -z $box && -z $problema ]] && problema="nessun messaggio entro ${ATTESA_MESSAGGIO} s"

    schermata "caso$N"
    if [[ -n $box ]]; then
        # Senza window manager il fuoco si dà con XSetInputFocus; il tasto va via XTEST
        for _ in 1 2 3; do
            timeout 5 xdotool windowfocus --sync "$box" 2>/dev/null || true
            xdotool key --clearmodifiers Return 2>/dev/null || true
            for ((i = 0; i < 12; i++)); do
                vivo "$VELTA_PID" || break
                sleep 0.25
            done
            vivo "$VELTA_PID" || break
            box=$(finestra_messaggio)
            [[ -n $box ]] || break
        done
        for ((i = 0; i < ATTESA_USCITA * 4; i++)); do
            vivo "$VELTA_PID" || break
            sleep 0.25
        done
        vivo "$VELTA_PID" && problema="non è terminato entro ${ATTESA_USCITA} s dopo Invio"
    fi
    if vivo "$VELTA_PID"; then kill -9 "$VELTA_PID" 2>/dev/null || true; fi
    wait "$INVOLUCRO" || true
    stato=$(<"$LAVORO/caso$N.stato")
    VELTA_PID=

    if ! grep -q '^VELTA: ' "$err"; then
        problema="${problema:+$problema; }nessun messaggio \"VELTA: ...\" su stderr"
    fi
    esito=OK
    if [[ -n $problema || $stato -ne 1 ]]; then
        esito=ERRORE
        FALLITI=$((FALLITI + 1))
    fi
    descr=""
    ((stato > 128)) && descr=" (segnale $((stato - 128)))"
    echo "$nome: stato $stato$descr, atteso 1 — $esito${problema:+ ($problema)}"
    if [[ -s $err ]]; then
        sed 's/^/    stderr: /' "$err"
    else
        echo "    stderr: (vuoto)"
    fi
done

echo
if ((FALLITI > 0)); then
    echo "Casi falliti: $FALLITI su $N"
    exit 1
fi
echo "Tutti i $N casi riusciti"
