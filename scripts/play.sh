#!/usr/bin/env bash
# Installs what is missing, builds, and starts a local game in this terminal.
# Options are passed on to the program (scripts/play.sh /wild:1 /st:10). The
# program keeps its files (game records, gamenum.txt) in the current directory.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
"$repo/scripts/setup.sh"
cmake -S "$repo" -B "$repo/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$repo/build" -j"$(nproc)"
exec "$repo/build/vantrell" "$@"
