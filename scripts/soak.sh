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
# Given the folder of a real FICS server's reference build (its build.sh makes
# the server under /tmp with the accounts Vantrell and Opponent), it then plays
# the same mix there: scripts/soak_fics.py logs in as Opponent, challenges the
# program game after game and moves with vantrell-engine, and prints the same
# figures, the records compared with the board lines the opponent saw.
#
#   scripts/soak.sh [FICS_DIR]
#
# SOAK_GAMES sets the number of games against the scripted server (default 50,
# 0 skips that run); the run stops on its own once no game has finished for two
# minutes. SOAK_FICS_GAMES sets the number of games on FICS (default 10).
# VANTRELL_BUILD=folder overrides build/. The FICS build mails its new accounts:
# without /usr/sbin/sendmail it stops half-way, so a machine without a mailer
# needs a stand-in first (a script that reads its input and exits 0).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${VANTRELL_BUILD:-$here/build}
games=${SOAK_GAMES:-50}
fics=${1:-}
fics_games=${SOAK_FICS_GAMES:-10}
for n in "$games" "$fics_games"; do
    case "$n" in
        '' | *[!0-9]*)
            echo "usage: SOAK_GAMES=N SOAK_FICS_GAMES=N scripts/soak.sh [FICS_DIR]" >&2
            exit 2
            ;;
    esac
done
if [ -n "$fics" ]; then
    if [ ! -x "$fics/build.sh" ]; then
        echo "soak: $fics holds no build.sh of a FICS server" >&2
        exit 2
    fi
    if [ ! -x /usr/sbin/sendmail ]; then
        echo "soak: the FICS build needs /usr/sbin/sendmail to make its accounts;" \
            "put a stand-in there first (a script that reads its input and exits 0)" >&2
        exit 2
    fi
    for tool in python3 tmux; do
        if ! command -v "$tool" >/dev/null; then
            echo "soak: $tool is missing" >&2
            exit 2
        fi
    done
fi
needed=("$build/vantrell")
[ "$games" -gt 0 ] && needed+=("$build/test_e2e")
[ -n "$fics" ] && needed+=("$build/vantrell-engine")
for program in "${needed[@]}"; do
    if [ ! -x "$program" ]; then
        echo "soak: build first ($program is missing)" >&2
        exit 2
    fi
done

status=0
if [ "$games" -gt 0 ]; then
    report=$(mktemp -d /tmp/vantrell-soak-XXXXXX)
    echo "== scripted server: $games games (report in $report)"
    (cd "$build" && VANTRELL_SOAK_GAMES=$games VANTRELL_SOAK_REPORT=$report \
        timeout $((games * 30 + 300)) ./test_e2e --gtest_filter='SoakTest.*' >"$report/run.txt" 2>&1) ||
        status=$?
    cat "$report/figures.txt" 2>/dev/null || tail -n 40 "$report/run.txt"
    grep -E '^\[  (PASSED|FAILED)' "$report/run.txt" || true
    echo "-- screen in the middle of a game"
    cat "$report/screen-mid-game.txt" 2>/dev/null || true
    echo "-- screen at a game's end"
    cat "$report/screen-game-end.txt" 2>/dev/null || true
fi
if [ -n "$fics" ] && [ "$fics_games" -gt 0 ]; then
    echo "== FICS server: $fics_games games"
    timeout $((fics_games * 150 + 300)) python3 "$here/scripts/soak_fics.py" "$fics" "$build" \
        "$fics_games" || status=$?
fi
exit $status
