#!/usr/bin/env bash
# Plays a match of Vantrell's engine against another chess engine in xboard's
# two-machine mode, on a virtual X display (Xvfb), and prints the wins, losses,
# draws, the score and the Elo difference with its 95% error margin.
#
#   scripts/match.sh ENGINE [GAMES] [TC]
#
# ENGINE  fairymax, phalanx, gnuchess, sjeng or hoichess (Debian's package is
#         installed when it is missing), or the command line of any engine that
#         speaks the xboard protocol.
# GAMES   how many games (default 100). Vantrell takes White and Black in turn.
# TC      the time control: SECONDS+INCREMENT (default 10+0.1: ten seconds for
#         the game and a tenth of a second more for each move) or MOVES/SECONDS
#         (40/20: forty moves in twenty seconds, repeated).
#
# Up to three games run at a time, one xboard each (MATCH_JOBS sets fewer).
# The games are saved as PGN in one file, build/match/ENGINE-DATE.pgn, or the
# file MATCH_PGN names; the score lines are printed at the end. The engine played
# is build/vantrell-engine (built here when missing; VANTRELL_BUILD names another
# build folder), or the command that VANTRELL_ENGINE names. VANTRELL_OPTIONS sets
# its options as xboard's -firstOptions does (Style=Strong), OPPONENT_OPTIONS the
# opponent's.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
export PATH="$PATH:/usr/games"  # where Debian puts xboard and the engines

usage() {
    sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'
    exit "$1"
}
[ $# -ge 1 ] && [ $# -le 3 ] || usage 2
case "$1" in -h | --help) usage 0 ;; esac
opponent="$1"
games="${2:-100}"
tc="${3:-10+0.1}"
[[ "$games" =~ ^[1-9][0-9]*$ ]] || {
    echo "match.sh: GAMES must be a whole number above 0, not '$games'" >&2
    exit 2
}

# The time control as xboard's options: -tc minutes:seconds, -mps, -inc.
seconds_text() {
    local s=$1
    printf '%d:%02d' $((s / 60)) $((s % 60))
}
if [[ "$tc" =~ ^([0-9]+)\+([0-9]+(\.[0-9]+)?)$ ]]; then
    tc_options=(-tc "$(seconds_text "${BASH_REMATCH[1]}")" -inc "${BASH_REMATCH[2]}")
elif [[ "$tc" =~ ^([0-9]+)/([0-9]+)$ ]]; then
    tc_options=(-mps "${BASH_REMATCH[1]}" -tc "$(seconds_text "${BASH_REMATCH[2]}")" -inc -1)
else
    echo "match.sh: TC is SECONDS+INCREMENT (10+0.1) or MOVES/SECONDS (40/20), not '$tc'" >&2
    exit 2
fi

install_missing() {
    local need=()
    for pkg in "$@"; do dpkg -s "$pkg" >/dev/null 2>&1 || need+=("$pkg"); done
    [ ${#need[@]} -eq 0 ] && return 0
    local sudo_cmd=""
    [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
    $sudo_cmd apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y "${need[@]}"
}

# The opponent's command line, and its Debian package.
case "$opponent" in
    fairymax) package=fairymax command=/usr/games/fairymax ;;
    phalanx) package=phalanx command="/usr/games/phalanx -l-" ;;  # no learning file
    gnuchess) package=gnuchess command="/usr/games/gnuchess --xboard" ;;
    sjeng) package=sjeng command=/usr/games/sjeng ;;
    hoichess) package=hoichess command="/usr/games/hoichess --xboard" ;;
    *) package="" command="$opponent" ;;
esac
install_missing xboard xvfb $package

build="${VANTRELL_BUILD:-$repo/build}"
engine="${VANTRELL_ENGINE:-$build/vantrell-engine}"
score_tool="$build/vantrell-matchscore"
if [ -z "${VANTRELL_ENGINE:-}" ] && [ ! -x "$engine" ] || [ ! -x "$score_tool" ]; then
    "$repo/scripts/setup.sh"
    cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$build" -j3 --target vantrell-engine vantrell-book vantrell-matchscore
fi

name=$(basename "${opponent%% *}")
pgn="${MATCH_PGN:-$build/match/$name-$(date -u +%Y%m%d-%H%M%S).pgn}"
mkdir -p "$(dirname "$pgn")"
: >"$pgn"

jobs="${MATCH_JOBS:-3}"
[[ "$jobs" =~ ^[1-3]$ ]] || jobs=3
[ "$jobs" -gt "$games" ] && jobs=$games

work=$(mktemp -d)
xvfb_pid=""
xboard_pids=()
run_games=()
finish() {
    for pid in "${xboard_pids[@]}"; do [ "$pid" = done ] || kill "$pid" 2>/dev/null || true; done
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    if [ -n "${MATCH_DEBUG:-}" ]; then
        echo "match.sh: xboard's logs are kept in $work" >&2
    else
        rm -rf "$work"
    fi
}
trap finish EXIT

# One virtual display for all the xboards; Xvfb picks a free display number.
Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || {
    echo "match.sh: Xvfb did not start:" >&2
    cat "$work/xvfb.log" >&2
    exit 1
}
display=":$(tr -dc 0-9 <"$work/display")"

# The games split into at most three runs of xboard, each an even number of
# games where that can be, so that each run gives Vantrell both colours equally.
echo "Vantrell against $name: $games games at $tc, $jobs at a time; games in $pgn"
base=$((2 * ((games + 2 * jobs - 1) / (2 * jobs))))
left=$games
for ((j = 1; j <= jobs; j++)); do
    count=$base
    [ "$count" -gt "$left" ] && count=$left
    [ "$count" -eq 0 ] && break
    left=$((left - count))
    folder="$work/run$j"
    mkdir -p "$folder/home"
    # Each xboard has a home of its own, so no settings file is read or written.
    HOME="$folder/home" DISPLAY="$display" \
        xboard -fcp "$engine" -fd "$build" -fn Vantrell \
        -scp "$command" -sd "$folder" -sn "$name" \
        -firstOptions "${VANTRELL_OPTIONS:-}" -secondOptions "${OPPONENT_OPTIONS:-}" \
        -mg "$count" "${tc_options[@]}" \
        -sgf "$folder/games.pgn" -xexit -saveSettingsOnExit false \
        -soundProgram true -pgnExtendedInfo true ${MATCH_DEBUG:+-debug -nameOfDebugFile "$folder/xboard.debug"} \
        >"$folder/xboard.log" 2>&1 &
    xboard_pids+=($!)
    run_games+=("$count")
done

# A run of xboard that goes on far beyond what its games can last (an engine
# that hangs, or xboard itself) is stopped; the games it saved still count.
# Each side's clock over 200 moves, and half a minute for the start and end.
per_game=$(awk -v tc="$tc" 'BEGIN {
    if (split(tc, p, "+") == 2) t = p[1] + 200 * p[2]; else { split(tc, q, "/"); t = q[2] * int((200 + q[1] - 1) / q[1]) }
    printf "%d", 2 * t + 30 }')
started=$SECONDS
status=0
running=${#xboard_pids[@]}
while [ "$running" -gt 0 ]; do
    sleep 1
    running=0
    for ((j = 0; j < ${#xboard_pids[@]}; j++)); do
        pid=${xboard_pids[$j]}
        [ "$pid" = done ] && continue
        if kill -0 "$pid" 2>/dev/null; then
            if [ $((SECONDS - started)) -gt $((per_game * ${run_games[$j]})) ]; then
                echo "match.sh: xboard run $((j + 1)) took too long and was stopped" >&2
                kill "$pid" 2>/dev/null || true
            fi
            running=$((running + 1))
            continue
        fi
        wait "$pid" || {
            status=1
            echo "match.sh: xboard run $((j + 1)) failed; its last lines:" >&2
            tail -n 5 "$work/run$((j + 1))/xboard.log" >&2
        }
        xboard_pids[$j]=done
        cat "$work/run$((j + 1))/games.pgn" >>"$pgn" 2>/dev/null || true
    done
done
xboard_pids=()

"$score_tool" Vantrell "$pgn"
exit "$status"
