#!/usr/bin/env bash
# Compila VELTA nella cartella build/ (due processi: le macchine hanno due core).
set -euo pipefail
radice="$(cd "$(dirname "$0")/.." && pwd)"
cmake -S "$radice" -B "$radice/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$radice/build" -j2
