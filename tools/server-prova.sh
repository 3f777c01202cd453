#!/usr/bin/env bash
# Da includere con "source": avvia un server PostgreSQL privato su 127.0.0.1 e
# un'origine dati ODBC "VELTA" privata che lo raggiunge; ferma_server_prova lo ferma.
# Esporta ODBCSYSINI, ODBCINI e le variabili VELTA_PROVA_PG* lette dalle prove.

PG_BIN="$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)"
# Utente, database, accesso e origine dati si fanno con i comandi della guida del README.
PG_VELTA="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/postgresql-velta.sh"
PG_DIR="$(mktemp -d /tmp/velta-pg.XXXXXX)"
PG_PORTA="${VELTA_PROVA_PG_PORTA:-54329}"
PG_UTENTE="velta"
# Una password con i segni che la stringa di connessione deve saper portare.
PG_PASSWORD='v;e}l%t,a'

come_postgres() {
    if [ "$(id -u)" -eq 0 ]; then
        runuser -u postgres -- "$@"
    else
        "$@"
    fi
}

ferma_server_prova() {
    come_postgres "$PG_BIN/pg_ctl" -D "$PG_DIR/dati" -m fast -w stop >/dev/null 2>&1 || true
    rm -rf "$PG_DIR"
}

avvia_server_prova() {
    [ "$(id -u)" -eq 0 ] && chown postgres "$PG_DIR"
    come_postgres "$PG_BIN/initdb" -D "$PG_DIR/dati" --encoding=UTF8 --locale=C.UTF-8 \
        --auth-local=trust --auth-host=scram-sha-256 --no-sync -U postgres >/dev/null
    come_postgres "$PG_BIN/pg_ctl" -D "$PG_DIR/dati" -l "$PG_DIR/server.log" -w \
        -o "-k $PG_DIR -p $PG_PORTA -h 127.0.0.1 -c fsync=off -c lc_messages=C" start >/dev/null
    come_postgres env PGHOST="$PG_DIR" PGPORT="$PG_PORTA" PGUSER=postgres \
        VELTA_PG_PASSWORD="$PG_PASSWORD" "$PG_VELTA" database "$PG_UTENTE" velta >/dev/null
    come_postgres env PGHOST="$PG_DIR" PGPORT="$PG_PORTA" PGUSER=postgres \
        "$PG_VELTA" rete 127.0.0.1/32 "$PG_UTENTE" velta >/dev/null
    cat > "$PG_DIR/odbcinst.ini" <<INI
[PostgreSQL Unicode]
Description = PostgreSQL ODBC (Unicode)
Driver = /usr/lib/x86_64-linux-gnu/odbc/psqlodbcw.so
INI
    "$PG_VELTA" odbc 127.0.0.1 "$PG_PORTA" velta > "$PG_DIR/odbc.ini"
    # Le prove del collegamento perso fermano e riavviano il server con questo comando.
    cat > "$PG_DIR/comando-server.sh" <<SH
#!/usr/bin/env bash
# Uso: comando-server.sh ferma|avvia
set -e
azione=stop; opzioni=(-m fast)
[ "\$1" = avvia ] && azione=start && opzioni=(-l "$PG_DIR/server.log" -o "-k $PG_DIR -p $PG_PORTA -h 127.0.0.1 -c fsync=off -c lc_messages=C")
if [ "\$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$PG_BIN/pg_ctl" -D "$PG_DIR/dati" -w "\${opzioni[@]}" \$azione >/dev/null
else
    "$PG_BIN/pg_ctl" -D "$PG_DIR/dati" -w "\${opzioni[@]}" \$azione >/dev/null
fi
SH
    chmod +x "$PG_DIR/comando-server.sh"
    export VELTA_PROVA_PG_COMANDO="$PG_DIR/comando-server.sh"
    export ODBCSYSINI="$PG_DIR" ODBCINI="$PG_DIR/odbc.ini"
    export VELTA_PROVA_PG=1 VELTA_PROVA_PG_UTENTE="$PG_UTENTE" VELTA_PROVA_PG_PASSWORD="$PG_PASSWORD"
}
