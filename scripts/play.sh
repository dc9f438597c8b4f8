#!/usr/bin/env bash
# Installs what the program needs when it is missing (not the tests' tool chain),
# builds the program and its opening book (not the tests and tools), and starts a
# local game in this terminal. Options are passed on to the program
# (scripts/play.sh /wild:1 /st:10).
#
# The game is played in a folder of its own, so that the game records and
# gamenum.txt never land in the source tree: $VANTRELL_GAMES when it is set,
# otherwise ~/.local/share/vantrell (under $XDG_DATA_HOME when that is set).
# A server.cfg is looked for there; a test suite named with a path
# (/test:data/epd/wac) is taken from the folder this script was started in, and
# a bare name (/test:wac) from the games folder first, then that folder.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
games="${VANTRELL_GAMES:-${XDG_DATA_HOME:-$HOME/.local/share}/vantrell}"
"$repo/scripts/setup.sh" play
# With link-time optimisation, which scripts/test.sh turns off in the same folder.
cmake -S "$repo" -B "$repo/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTRELL_LTO=ON >/dev/null
cmake --build "$repo/build" -j"$(nproc)" --target vantrell vantrell-book
mkdir -p "$games"
export VANTRELL_START_DIR="$PWD"
cd "$games"
exec "$repo/build/vantrell" "$@"
