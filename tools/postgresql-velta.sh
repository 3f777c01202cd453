#!/usr/bin/env bash
# Il server PostgreSQL di VELTA: gli stessi comandi per la guida del README e per il server
# privato delle prove (tools/server-prova.sh).
#
# Uso:
#   postgresql-velta.sh database [UTENTE [DATABASE]]
#       Come amministratore del server (sudo -u postgres): crea l'utente (ruolo con accesso)
#       con la sua password e il database in UTF8 di sua proprietà. La password si chiede
#       due volte senza mostrarla, oppure arriva nella variabile VELTA_PG_PASSWORD.
#   postgresql-velta.sh rete RETE [UTENTE [DATABASE]]
#       Come amministratore del server: le postazioni della RETE (per esempio 192.168.1.0/24)
#       entrano nel database con utente e password (pg_hba.conf), e il server ascolta sulla
#       rete (listen_addresses, vale dopo il riavvio del server).
#   postgresql-velta.sh odbc SERVER [PORTA [DATABASE]]
#       Scrive sullo standard output l'origine dati VELTA del modello docs/odbc.ini con il
#       nome o l'indirizzo del server, la porta e il database.
# UTENTE e DATABASE valgono velta se non indicati. Le connessioni al server usano le
# variabili di psql (PGHOST, PGPORT, PGUSER); senza, il server locale.
set -euo pipefail
radice="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# VELTA legge dalla configurazione al più 10 caratteri di utente e password.
controlla_lunghezza() {
    if [ "${#2}" -lt 1 ] || [ "${#2}" -gt 10 ]; then
        echo "postgresql-velta.sh: $1 deve avere da 1 a 10 caratteri (VELTA non ne legge di più)." >&2
        exit 1
    fi
}

chiedi_password() {
    if [ -n "${VELTA_PG_PASSWORD:-}" ]; then
        return
    fi
    local conferma
    read -rsp "Password dell'utente $1 (al più 10 caratteri): " VELTA_PG_PASSWORD
    echo
    read -rsp "La stessa password di nuovo: " conferma
    echo
    if [ "$VELTA_PG_PASSWORD" != "$conferma" ]; then
        echo "postgresql-velta.sh: le due password sono diverse." >&2
        exit 1
    fi
}

database() {
    local utente="${1:-velta}" database="${2:-velta}"
    controlla_lunghezza "L'utente" "$utente"
    chiedi_password "$utente"
    controlla_lunghezza "La password" "$VELTA_PG_PASSWORD"
    # La password passa a psql per l'ambiente, mai sulla riga di comando.
    VELTA_PG_PASSWORD="$VELTA_PG_PASSWORD" psql -X -q -v ON_ERROR_STOP=1 \
        -v utente="$utente" -v database="$database" -d postgres <<'SQL'
\getenv password VELTA_PG_PASSWORD
CREATE ROLE :"utente" LOGIN PASSWORD :'password';
CREATE DATABASE :"database" OWNER :"utente" ENCODING 'UTF8' TEMPLATE template0;
SQL
    echo "Creati l'utente $utente e il database $database."
}

rete() {
    local rete="$1" utente="${2:-velta}" database="${3:-velta}"
    local hba riga
    hba="$(psql -X -At -d postgres -c 'SHOW hba_file')"
    riga="host    $database    $utente    $rete    scram-sha-256"
    if ! grep -qxF "$riga" "$hba"; then
        printf '%s\n' "$riga" >> "$hba"
    fi
    psql -X -q -v ON_ERROR_STOP=1 -d postgres -c "ALTER SYSTEM SET listen_addresses = '*'" \
        -c 'SELECT pg_reload_conf()' >/dev/null
    echo "Accesso dalla rete $rete aggiunto a $hba."
    echo "Il server ascolta sulla rete dopo il riavvio: sudo systemctl restart postgresql"
}

odbc() {
    local server="$1" porta="${2:-5432}" database="${3:-velta}"
    sed -e "s|^Servername *=.*|Servername  = $server|" \
        -e "s|^Port *=.*|Port        = $porta|" \
        -e "s|^Database *=.*|Database    = $database|" "$radice/docs/odbc.ini"
}

comando="${1:-}"
case "$comando" in
database) shift; database "$@" ;;
rete) [ $# -ge 2 ] || { echo "Uso: postgresql-velta.sh rete RETE [UTENTE [DATABASE]]" >&2; exit 2; }
    shift; rete "$@" ;;
odbc) [ $# -ge 2 ] || { echo "Uso: postgresql-velta.sh odbc SERVER [PORTA [DATABASE]]" >&2; exit 2; }
    shift; odbc "$@" ;;
*) sed -n '4,18p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2 ;;
esac
