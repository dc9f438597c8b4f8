#!/usr/bin/env bash
# Measures the engine's Strong style beside its Classic one, in one run: Win At
# Chess 1-100 at one second a move in both styles (with the nodes a second of
# each), then matches at 10 s + 0.1 s of Strong against TSCP, against Fairy-Max
# and against Classic. Prints every figure and keeps the games in build/match/.
#
#   scripts/strength.sh TSCP_PROGRAM [TSCP_GAMES] [OTHER_GAMES]
#
# TSCP_PROGRAM is the path of a TSCP build (its tscp program); TSCP_GAMES
# defaults to 200, OTHER_GAMES (Fairy-Max, Classic) to 40. MATCH_JOBS and
# WAC_JOBS (3 by default) and the remote settings of scripts/match.sh and
# scripts/wac-bench.sh apply.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
[ $# -ge 1 ] && [ $# -le 3 ] || { sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 2; }
tscp=$1
tscp_games=${2:-200}
other_games=${3:-40}
[ -x "$tscp" ] || { echo "strength.sh: $tscp is not a program" >&2; exit 2; }
build="${VANTRELL_BUILD:-$repo/build}"
for tool in vantrell-engine vantrell-epd vantrell-matchscore; do
    [ -x "$build/$tool" ] || cmake --build "$build" -j3 --target "$tool" >/dev/null
done
stamp=$(date -u +%Y%m%d-%H%M%S)
mkdir -p "$build/match"

nps_of() {
    # The median of the nodes a second over WAC 1-20, those that ran their whole second.
    "$build/vantrell-epd" --style "$1" --ms 1000 <(head -n 20 "$repo/data/epd/wac.epd") |
        awk '$2 == "solved" || $2 == "missed" { if ($9 >= 900) print $11 }' | sort -n |
        awk '{ v[NR] = $1 } END { print NR ? v[int((NR + 1) / 2)] : 0 }'
}

echo "== Win At Chess 1-100, 1 s a move"
for style in Strong Classic; do
    WAC_ENGINE=$style VANTRELL_EPD="$build/vantrell-epd" "$repo/scripts/wac-bench.sh" 100 1
done
echo "== Nodes a second (median over WAC 1-20 at 1 s, one problem at a time)"
for style in Strong Classic; do
    echo "$style: $(nps_of "$style")"
done
echo "== Strong against TSCP"
VANTRELL_OPTIONS="Style=Strong" MATCH_PGN="$build/match/strong-tscp-$stamp.pgn" \
    "$repo/scripts/match.sh" "$tscp" "$tscp_games" 10+0.1 || true
echo "== Strong against Fairy-Max"
VANTRELL_OPTIONS="Style=Strong" MATCH_PGN="$build/match/strong-fairymax-$stamp.pgn" \
    "$repo/scripts/match.sh" fairymax "$other_games" 10+0.1 || true
echo "== Strong against Classic"
VANTRELL_OPTIONS="Style=Strong" OPPONENT_OPTIONS="Style=Classic" \
    MATCH_PGN="$build/match/strong-classic-$stamp.pgn" \
    "$repo/scripts/match.sh" "$build/vantrell-engine" "$other_games" 10+0.1 || true
