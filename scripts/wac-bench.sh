#!/usr/bin/env bash
# Runs the Win At Chess suite (or its first N problems) at a fixed number of
# seconds per position and prints how many were solved and the average depth.
#
#   scripts/wac-bench.sh [problems] [seconds] [suite.epd]
#
# Defaults: all problems of data/epd/wac.epd, 1 second each. The program is
# build/vantrell (VANTRELL=path overrides it). The run happens in a temporary
# folder, so no game record or gamenum.txt is left behind.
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

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ "$problems" -gt 0 ]; then
    head -n "$problems" "$suite" > "$work/bench.epd"
else
    cp "$suite" "$work/bench.epd"
fi

start=$(date +%s)
(cd "$work" && "$program" /test:bench "/st:$seconds" > report.txt 2> progress.txt < /dev/null)
end=$(date +%s)

field() { sed -n "s/^$1 : \([0-9]*\).*/\1/p" "$work/report.txt" | head -n 1; }
run=$(field "Number of Problems")
correct=$(field "Number Correct")
depth=$(field "Average Depth")
if [ -z "$run" ]; then
    echo "wac-bench: the program printed no report" >&2
    cat "$work/progress.txt" >&2
    exit 1
fi
label=$(basename "$suite")
[ "$problems" -gt 0 ] && label="$label (first $problems problems)"
echo "suite:          $label"
echo "seconds/move:   $seconds"
echo "solved:         $correct of $run"
echo "average depth:  $depth plies"
echo "missed:         $(sed -n 's/^Problems Missed : //p' "$work/report.txt")"
echo "wall time:      $((end - start)) s"
