#!/usr/bin/env bash
# Plays a match of Vantrell's engine against another chess engine in xboard's
# two-machine mode, on a virtual X display (Xvfb), and prints the wins, losses,
# draws, the score and the Elo difference with its 95% error margin.
#
#   scripts/match.sh ENGINE [GAMES] [TC]
#
# ENGINE  fairymax, phalanx, gnuchess, sjeng or hoichess (Debian's package is
#         installed when it is missing), the folder of a TSCP 1.82 build (its
#         tscp program, played through scripts/tscp-xboard.py), or the command
#         line of any engine that speaks the xboard protocol.
# GAMES   how many games (default 100). Vantrell takes White and Black in turn.
# TC      the time control: SECONDS+INCREMENT (default 10+0.1: ten seconds for
#         the game and a tenth of a second more for each move) or MOVES/SECONDS
#         (40/20: forty moves in twenty seconds, repeated).
#
# The games are played in pairs (Vantrell White, then Black), each pair by one
# xboard on a virtual display of its own (scripts/match-job.sh); GNU parallel
# runs three pairs at a time (MATCH_JOBS sets how many). MATCH_SSHLOGIN spreads
# them over several machines as GNU parallel's --sshlogin does ("8/host1,4/host2,:"
# for eight jobs on host1, four on host2 and MATCH_JOBS here), each holding the
# repository, its build and the opponent at the same paths as this one;
# MATCH_SSH is the ssh command to use ("ssh -p 2222 -i key"). The games are saved
# as PGN in one file, in the order one run after the other would give them,
# build/match/ENGINE-DATE.pgn or the file MATCH_PGN names; the score lines are
# printed at the end. The engine played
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
    *)
        package=""
        if [ -d "$opponent" ] && [ -x "$opponent/tscp" ]; then
            command="python3 $repo/scripts/tscp-xboard.py $(cd "$opponent" && pwd)"
        else
            command="$opponent"
        fi
        ;;
esac
install_missing xboard xvfb parallel $package

build="${VANTRELL_BUILD:-$repo/build}"
engine="${VANTRELL_ENGINE:-$build/vantrell-engine}"
score_tool="$build/vantrell-matchscore"
if [ -z "${VANTRELL_ENGINE:-}" ] && [ ! -x "$engine" ] || [ ! -x "$score_tool" ]; then
    "$repo/scripts/setup.sh"
    cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$build" -j3 --target vantrell-engine vantrell-book vantrell-matchscore
fi

name=$(basename "${opponent%% *}")
[ -d "$opponent" ] && [ -x "$opponent/tscp" ] && name=tscp
pgn="${MATCH_PGN:-$build/match/$name-$(date -u +%Y%m%d-%H%M%S).pgn}"
mkdir -p "$(dirname "$pgn")"
: >"$pgn"

jobs="${MATCH_JOBS:-3}"
[[ "$jobs" =~ ^[1-9][0-9]*$ ]] || jobs=3

# The games are played in pairs, Vantrell White in the first of each, one run
# of xboard (on a display of its own) per pair; GNU parallel runs the pairs,
# MATCH_JOBS at a time on each machine, and keeps their games in the pairs'
# order, so that the file holds what one run after the other would.
pairs=$(((games + 1) / 2))
# Vantrell's engine as the opponent needs a name of its own in the games.
opponent_name=""
case "$name" in vantrell*) opponent_name=$name ;; esac
echo "Vantrell against $name: $games games at $tc, $jobs at a time${MATCH_SSHLOGIN:+ on $MATCH_SSHLOGIN}; games in $pgn"
remote=()
if [ -n "${MATCH_SSHLOGIN:-}" ]; then
    # Each machine has the repository, its build and the opponent at the same
    # paths as this one (and xboard and Xvfb installed).
    remote=(--sshlogin "$MATCH_SSHLOGIN" --workdir "$repo" --env VANTRELL_OPTIONS --env OPPONENT_OPTIONS
        --env MATCH_DEBUG)
    [ -n "${MATCH_SSH:-}" ] && remote+=(--ssh "$MATCH_SSH")
fi
export VANTRELL_OPTIONS="${VANTRELL_OPTIONS:-}" OPPONENT_OPTIONS="${OPPONENT_OPTIONS:-}" MATCH_DEBUG="${MATCH_DEBUG:-}"
status=0
seq "$pairs" | parallel --will-cite -k -j "$jobs" "${remote[@]}" \
    "$repo/scripts/match-job.sh" "$(printf '%q' "$engine")" "$(printf '%q' "$command")" "$(printf '%q' "$opponent_name")" \
    '{= $_ = ($_ * 2 <= '"$games"') ? 2 : 1 =}' "$(printf '%q' "$tc")" >"$pgn.part" || status=1
# The rounds are numbered through the whole match.
awk '/^\[Round "/ { printf "[Round \"%d\"]\n", ++round; next } { print }' "$pgn.part" >>"$pgn"
rm -f "$pgn.part"

"$score_tool" Vantrell "$pgn"
python3 "$repo/scripts/match-report.py" Vantrell "$pgn"
exit "$status"
