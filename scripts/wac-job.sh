#!/usr/bin/env bash
# One problem of a test suite, for scripts/wac-bench.sh (which runs these in
# parallel, here or on other machines through GNU parallel's --sshlogin).
#
#   scripts/wac-job.sh NUMBER SECONDS SUITE
#
# Prints one line: NUMBER, right or wrong, the depth, the seconds used and the
# move. The program is build/vantrell in its test mode (VANTRELL=path overrides
# it), or, with WAC_ENGINE=Classic or Strong, the engine for GUIs in that style
# (build/vantrell-epd, VANTRELL_EPD=path overrides it).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
[ $# -eq 3 ] || { echo "usage: wac-job.sh NUMBER SECONDS SUITE" >&2; exit 2; }
number=$1 seconds=$2 suite=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sed -n "${number}p" "$suite" >"$work/bench.epd"
if [ -n "${WAC_ENGINE:-}" ]; then
    epd=${VANTRELL_EPD:-$here/build/vantrell-epd}
    # WAC.001 solved Qg6 depth 12 nodes 236660 ms 710
    "$epd" --style "$WAC_ENGINE" --ms $((seconds * 1000)) "$work/bench.epd" | awk -v n="$number" '
        $2 == "solved" || $2 == "missed" {
            printf "%d %s %d %d %s\n", n, ($2 == "solved" ? "right" : "wrong"), $5, int(($9 + 500) / 1000), $3 }'
else
    program=${VANTRELL:-$here/build/vantrell}
    (cd "$work" && "$program" /test:bench "/st:$seconds" >report.txt 2>progress.txt </dev/null)
    # Problem 1 (WAC.001): Qg6  bm Qg6  right  depth 3  0 s
    sed -n 's/^Problem [0-9]* ([^)]*): \([^ ]*\) .* \(right\|wrong\)  depth \([0-9]*\)  \([0-9]*\) s.*/\2 \3 \4 \1/p' \
        "$work/progress.txt" | head -n 1 | awk -v n="$number" '{ print n, $0 }'
fi
