#!/usr/bin/env bash
# Installs what the build and its tests need on a Debian machine when it is missing.
set -euo pipefail
need=()
# pgn-extract reads our PGN back in the tests; xboard on Xvfb plays a game of
# the engine against phalanx; GNU parallel spreads matches and suites over the
# cores. clang and its runtime libraries (libFuzzer among
# them) build the fuzz targets.
for pkg in g++ cmake make libgtest-dev libgmock-dev libncurses-dev tmux clang-format \
    pgn-extract xboard xvfb phalanx clang libclang-rt-dev parallel; do
    dpkg -s "$pkg" >/dev/null 2>&1 || need+=("$pkg")
done
if [ ${#need[@]} -gt 0 ]; then
    sudo_cmd=""
    [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
    $sudo_cmd apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y "${need[@]}"
fi
# The default opening book is built from the ECO file of scid-data when it is
# there; without it the build falls back on data/book/openings.txt.
if ! dpkg -s scid-data >/dev/null 2>&1; then
    sudo_cmd=""
    [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
    { DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y scid-data ||
        { $sudo_cmd apt-get update && DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y scid-data; }; } ||
        echo "scid-data could not be installed; the book comes from data/book/openings.txt" >&2
fi
