#!/usr/bin/env bash
# One share of a match (scripts/match.sh runs these in parallel, on this machine
# or on others through GNU parallel's --sshlogin): plays GAMES games of Vantrell's
# engine against an opponent in xboard's two-machine mode, on a virtual X display
# of its own, Vantrell White in the first game and the colours alternating, and
# writes the games as PGN on standard output.
#
#   scripts/match-job.sh ENGINE_COMMAND OPPONENT_COMMAND OPPONENT_NAME GAMES TC
#
# OPPONENT_NAME, when not empty, is the opponent's name in the games (otherwise
# the one it gives itself).
# TC is xboard's time control as match.sh gives it (SECONDS+INCREMENT or
# MOVES/SECONDS). VANTRELL_OPTIONS and OPPONENT_OPTIONS are passed to xboard's
# -firstOptions and -secondOptions. A run that lasts far beyond what its games
# can is stopped; the games it saved are still written.
set -euo pipefail
export PATH="$PATH:/usr/games"
[ $# -eq 5 ] || {
    echo "usage: match-job.sh ENGINE_COMMAND OPPONENT_COMMAND OPPONENT_NAME GAMES TC" >&2
    exit 2
}
engine=$1 command=$2 name=$3 games=$4 tc=$5

seconds_text() { printf '%d:%02d' $(($1 / 60)) $(($1 % 60)); }
if [[ "$tc" =~ ^([0-9]+)\+([0-9]+(\.[0-9]+)?)$ ]]; then
    tc_options=(-tc "$(seconds_text "${BASH_REMATCH[1]}")" -inc "${BASH_REMATCH[2]}")
elif [[ "$tc" =~ ^([0-9]+)/([0-9]+)$ ]]; then
    tc_options=(-mps "${BASH_REMATCH[1]}" -tc "$(seconds_text "${BASH_REMATCH[2]}")" -inc -1)
else
    echo "match-job.sh: bad time control '$tc'" >&2
    exit 2
fi
# Each side's clock over 200 moves, and half a minute for the start and end.
per_game=$(awk -v tc="$tc" 'BEGIN {
    if (split(tc, p, "+") == 2) t = p[1] + 200 * p[2]; else { split(tc, q, "/"); t = q[2] * int((200 + q[1] - 1) / q[1]) }
    printf "%d", 2 * t + 30 }')

work=$(mktemp -d)
xvfb_pid=""
finish() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    if [ -n "${MATCH_DEBUG:-}" ]; then
        echo "match-job.sh: xboard's logs are kept in $work" >&2
    else
        rm -rf "$work"
    fi
}
trap finish EXIT

Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || {
    echo "match-job.sh: Xvfb did not start:" >&2
    cat "$work/xvfb.log" >&2
    exit 1
}
display=":$(tr -dc 0-9 <"$work/display")"

mkdir -p "$work/home"
status=0
# Each xboard has a home of its own, so no settings file is read or written.
HOME="$work/home" DISPLAY="$display" timeout $((per_game * games)) \
    xboard -fcp "$engine" -fd "$(dirname "${engine%% *}")" -fn Vantrell \
    -scp "$command" -sd "$work" ${name:+-sn "$name"} \
    -firstOptions "${VANTRELL_OPTIONS:-}" -secondOptions "${OPPONENT_OPTIONS:-}" \
    -mg "$games" "${tc_options[@]}" \
    -sgf "$work/games.pgn" -xexit -saveSettingsOnExit false \
    -soundProgram true -pgnExtendedInfo true ${MATCH_DEBUG:+-debug -nameOfDebugFile "$work/xboard.debug"} \
    >"$work/xboard.log" 2>&1 || {
    status=$?
    echo "match-job.sh: xboard ended with status $status; its last lines:" >&2
    tail -n 5 "$work/xboard.log" >&2
}
cat "$work/games.pgn" 2>/dev/null || true
exit "$status"
