#!/usr/bin/env bash
# Runs the Win At Chess suite (or its first N problems) at a fixed number of
# seconds per position and prints how many were solved and the average depth.
#
#   scripts/wac-bench.sh [problems] [seconds] [suite.epd]
#
# Defaults: all problems of data/epd/wac.epd, 1 second each. The program is
# build/vantrell (VANTRELL=path overrides it) in its test mode; with
# WAC_ENGINE=Classic or WAC_ENGINE=Strong it is the engine for GUIs in that
# style (build/vantrell-epd). Each problem runs in a temporary folder of its own,
# so no game record or gamenum.txt is left behind.
#
# The problems run in parallel through GNU parallel, three at a time (WAC_JOBS
# sets how many); WAC_SSHLOGIN spreads them over several machines as GNU
# parallel's --sshlogin does ("8/host1,:"), each holding the repository and its
# build at the same path as this one, and WAC_SSH names the ssh command. The
# results are merged in the suite's order into the report one run would print:
# each problem starts from a fresh program, so a problem's depth does not
# depend on the problems before it.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
problems=${1:-0}
seconds=${2:-1}
suite=${3:-$here/data/epd/wac.epd}
program=${VANTRELL:-$here/build/vantrell}

if [ ! -f "$suite" ]; then
    echo "wac-bench: the suite $suite is not there" >&2
    exit 2
fi
if [ ! -x "$program" ]; then
    echo "wac-bench: build the program first ($program is missing)" >&2
    exit 2
fi
case "$problems$seconds" in
    *[!0-9]*) echo "usage: wac-bench.sh [problems] [seconds] [suite.epd]" >&2; exit 2 ;;
esac

jobs=${WAC_JOBS:-3}
case "$jobs" in '' | *[!0-9]* | 0) echo "wac-bench: WAC_JOBS must be a whole number above 0" >&2; exit 2 ;; esac
if [ -n "${WAC_ENGINE:-}" ]; then
    case "$WAC_ENGINE" in Classic | Strong) ;; *) echo "wac-bench: WAC_ENGINE is Classic or Strong" >&2; exit 2 ;; esac
    [ -x "${VANTRELL_EPD:-$here/build/vantrell-epd}" ] || {
        echo "wac-bench: build vantrell-epd first" >&2
        exit 2
    }
fi
if ! command -v parallel >/dev/null; then
    echo "wac-bench: GNU parallel is missing (scripts/setup.sh installs it)" >&2
    exit 2
fi

count=$(grep -c . "$suite")
[ "$problems" -gt 0 ] && [ "$problems" -lt "$count" ] && count=$problems
remote=()
if [ -n "${WAC_SSHLOGIN:-}" ]; then
    remote=(--sshlogin "$WAC_SSHLOGIN" --workdir "$here" --env WAC_ENGINE --env VANTRELL --env VANTRELL_EPD)
    [ -n "${WAC_SSH:-}" ] && remote+=(--ssh "$WAC_SSH")
fi
export WAC_ENGINE="${WAC_ENGINE:-}" VANTRELL="$program" VANTRELL_EPD="${VANTRELL_EPD:-$here/build/vantrell-epd}"

start=$(date +%s)
results=$(seq "$count" | parallel --will-cite -k -j "$jobs" "${remote[@]}" \
    "$here/scripts/wac-job.sh" {} "$seconds" "$(printf '%q' "$suite")")
end=$(date +%s)

run=$(printf '%s\n' "$results" | grep -c ' \(right\|wrong\) ' || true)
if [ "$run" -ne "$count" ]; then
    echo "wac-bench: $((count - run)) of $count problems gave no answer" >&2
    [ "$run" -gt 0 ] || exit 1
fi
correct=$(printf '%s\n' "$results" | awk '$2 == "right"' | wc -l)
depth=$(printf '%s\n' "$results" | awk '{ sum += $3; n++ } END { print n ? int(sum / n) : 0 }')
used=$(printf '%s\n' "$results" | awk '{ sum += $4 } END { print sum + 0 }')
missed=$(printf '%s\n' "$results" | awk '$2 == "wrong" { printf "%s ", $1 }')
label=$(basename "$suite")
[ "$problems" -gt 0 ] && label="$label (first $problems problems)"
echo "suite:          $label"
if [ -n "$WAC_ENGINE" ]; then
    echo "player:         the engine for GUIs, style $WAC_ENGINE"
else
    echo "player:         the test mode of $(basename "$program")"
fi
echo "seconds/move:   $seconds"
echo "solved:         $correct of $run"
echo "average depth:  $depth plies"
echo "missed:         $missed"
echo "time used:      $used s over the problems"
echo "wall time:      $((end - start)) s ($jobs at a time)"
