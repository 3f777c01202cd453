# Completamento di bash per velta-cli: comandi, opzioni e loro valori.
# Si installa in share/bash-completion/completions/velta-cli; funziona anche letto
# con "source", senza il pacchetto bash-completion.

# Le opzioni di ogni comando (tools/verifica-pacchetto.sh controlla che ci siano tutti
# i comandi di velta-cli --help).
declare -gA _velta_cli_opzioni=(
    [crea-database]=""
    [comunicazione]="--soggetto --anno --file --sovrascrivi"
    [comunicazioni]="--soggetto --stato"
    [distinta]="--registro --file --sovrascrivi"
    [documenti]="--soggetto --aggiungi --registro --nota --estrai --file --sovrascrivi --elimina"
    [esporta]="--soggetto --archivio --file --sovrascrivi"
    [importa]="--soggetto --file --includi --anche-doppi"
    [registro]="--registro --inviata --protocollo --canale --nota --esito --data --riseleziona"
    [ricrea]="--registro --file --sovrascrivi"
    [seleziona]="--soggetto --tutti --prog --alterna --tipo"
    [deseleziona]="--soggetto --tutti --prog"
    [salva]="--soggetto --file --sovrascrivi"
    [ripristina]="--file"
    [salva-archivio]="--file --sovrascrivi"
    [ripristina-archivio]="--file --sostituisci"
    [trasferisci]="--verso --sostituisci --attiva"
    [verifica]="--file --soggetto"
)

# I valori di un'opzione; vuoto per quelle che non ne hanno.
_velta_cli_valori() {
    local opzione=$1 parola=$2
    case $opzione in
        --cartella)
            compopt -o filenames 2>/dev/null
            mapfile -t COMPREPLY < <(compgen -d -- "$parola") ;;
        --file | --aggiungi)
            compopt -o filenames 2>/dev/null
            mapfile -t COMPREPLY < <(compgen -f -- "$parola") ;;
        --archivio) mapfile -t COMPREPLY < <(compgen -W "beneficiari prossima storico" -- "$parola") ;;
        --tipo) mapfile -t COMPREPLY < <(compgen -W "prima correzione" -- "$parola") ;;
        --canale) mapfile -t COMPREPLY < <(compgen -W "ENTRATEL FILEINTERNET" -- "$parola") ;;
        --esito) mapfile -t COMPREPLY < <(compgen -W "accolta scartata" -- "$parola") ;;
        --stato)
            mapfile -t COMPREPLY < <(compgen -W "completata inviata accolta scartata interrotta" -- "$parola") ;;
        --verso) mapfile -t COMPREPLY < <(compgen -W "server file" -- "$parola") ;;
        --soggetto | --anno | --registro | --prog | --inviata | --protocollo | --nota | --data | --estrai | --elimina) COMPREPLY=() ;;
        *) return 1 ;;
    esac
    return 0
}

_velta_cli() {
    local parola=${COMP_WORDS[COMP_CWORD]}
    local prima=${COMP_WORDS[COMP_CWORD - 1]}
    COMPREPLY=()

    # bash divide "--opzione=valore" in tre parole: "--opzione", "=", "valore".
    if [[ $parola == "=" ]]; then
        _velta_cli_valori "$prima" "" && return
    elif [[ $prima == "=" && $COMP_CWORD -ge 2 ]]; then
        _velta_cli_valori "${COMP_WORDS[COMP_CWORD - 2]}" "$parola" && return
    elif [[ $prima == --* ]]; then
        _velta_cli_valori "$prima" "$parola" && return
    fi

    # Il comando e le opzioni già scritte.
    local comando="" i usate=" "
    for ((i = 1; i < COMP_CWORD; i++)); do
        local w=${COMP_WORDS[i]}
        if [[ -z $comando && $w != -* && $w != "=" && ${COMP_WORDS[i - 1]} != --cartella &&
            ${COMP_WORDS[i - 1]} != "=" ]]; then
            comando=$w
        elif [[ $w == --* ]]; then
            usate+="$w "
        fi
    done

    if [[ -z $comando ]]; then
        if [[ $parola == -* ]]; then
            mapfile -t COMPREPLY < <(compgen -W "--cartella --help --version" -- "$parola")
        else
            mapfile -t COMPREPLY < <(compgen -W "${!_velta_cli_opzioni[*]}" -- "$parola")
        fi
        return
    fi

    # Ogni opzione una volta sola.
    local restanti="--help " o
    for o in ${_velta_cli_opzioni[$comando]}; do
        [[ $usate == *" $o "* ]] || restanti+="$o "
    done
    mapfile -t COMPREPLY < <(compgen -W "$restanti" -- "$parola")
}

complete -F _velta_cli velta-cli
