#!/bin/sh
# Gli strati del programma restano separati:
# - le librerie senza finestre non includono intestazioni delle finestre né di Qt Widgets;
# - velta-cli non si lega a Qt Widgets né a Qt PrintSupport;
# - ogni cartella di src/ è descritta in docs/ARCHITETTURA.md e ogni cartella che la mappa
#   nomina esiste.
# Uso: strati.sh SORGENTI VELTA_CLI
set -u
sorgenti=$1
cli=$2
errori=0
sbaglio() { echo "$*" >&2; errori=$((errori + 1)); }

finestre='interfaccia|principale|fopc|fanap|fcrea|fsalva|scelte'
senza_finestre='base dati regole avvio stampa comunicazione distinta backup beneficiari soggetti elenchi lavoro cli'
for cartella in $senza_finestre; do
    [ -d "$sorgenti/src/$cartella" ] || continue
    trovati=$(grep -rnE "#include [<\"](($finestre)/|QtWidgets|QWidget|QApplication|QDialog|QMessageBox|QPrinter|QtPrintSupport)" \
        "$sorgenti/src/$cartella")
    [ -z "$trovati" ] || sbaglio "src/$cartella include parti delle finestre:
$trovati"
done

legate=$(readelf -d "$cli" | grep NEEDED | grep -E 'Qt6(Widgets|PrintSupport)')
[ -z "$legate" ] || sbaglio "velta-cli si lega a: $legate"

mappa="$sorgenti/docs/ARCHITETTURA.md"
for cartella in "$sorgenti"/src/*/; do
    nome=$(basename "$cartella")
    grep -q "src/$nome/" "$mappa" || sbaglio "docs/ARCHITETTURA.md non descrive src/$nome/"
done
for nome in $(grep -oE '(src|tests|bench|tools|help|docs|pacchetto)/[a-z_]+/' "$mappa" | sort -u); do
    [ -d "$sorgenti/$nome" ] || sbaglio "docs/ARCHITETTURA.md nomina $nome, che non esiste"
done

[ "$errori" -eq 0 ] && echo "strati in ordine"
exit $((errori > 0))
