#!/usr/bin/env bash
# A long run of chess-server mode on 127.0.0.1: the scripted chess server of the
# tests plays game after game against the built program at a fast time control,
# mixing an abort at the first move, resignations, mate, adjournment, a stalled
# opponent, a draw offer, a withdrawn challenge, chat quoting the server, a 6 kB
# burst of whispers, a flood of board lines and the server going away and coming
# back. It prints games finished, hangs, records equal to the server's move
# lists, peak memory and processor time while idle, with a picture of the 80x25
# screen in the middle of a game and at a game's end.
#
#   scripts/soak.sh
#
# SOAK_GAMES sets the number of games (default 50); the run stops on its own
# once no game has finished for two minutes. VANTRELL_BUILD=folder overrides
# build/.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${VANTRELL_BUILD:-$here/build}
games=${SOAK_GAMES:-50}
case "$games" in
    '' | *[!0-9]*) echo "usage: SOAK_GAMES=N scripts/soak.sh" >&2; exit 2 ;;
esac
for program in "$build/vantrell" "$build/test_e2e"; do
    if [ ! -x "$program" ]; then
        echo "soak: build first ($program is missing)" >&2
        exit 2
    fi
done

report=$(mktemp -d /tmp/vantrell-soak-XXXXXX)
echo "== scripted server: $games games (report in $report)"
status=0
(cd "$build" && VANTRELL_SOAK_GAMES=$games VANTRELL_SOAK_REPORT=$report \
    timeout $((games * 30 + 300)) ./test_e2e --gtest_filter='SoakTest.*' >"$report/run.txt" 2>&1) ||
    status=$?
cat "$report/figures.txt" 2>/dev/null || tail -n 40 "$report/run.txt"
grep -E '^\[  (PASSED|FAILED)' "$report/run.txt" || true
echo "-- screen in the middle of a game"
cat "$report/screen-mid-game.txt" 2>/dev/null || true
echo "-- screen at a game's end"
cat "$report/screen-game-end.txt" 2>/dev/null || true
exit $status
