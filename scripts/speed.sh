#!/usr/bin/env bash
# Measures the engine's speed: vantrell-bench's nodes per second and perft's
# leaves per second from the start position, over a few rounds, and prints the
# medians. Given the folder of a TSCP build (its `tscp` program and a `harness`
# whose `perft DEPTH FEN` prints "leaves/s R"), it runs TSCP's bench and perft
# interleaved with ours, round by round, and prints the median ratios too, so
# that a machine whose speed drifts during the run still compares like with like.
#
#   scripts/speed.sh [TSCP_DIR]
#
# SPEED_ROUNDS sets the number of rounds (default 5), PERFT_DEPTH the perft
# depth (default 5). The programs are build/vantrell-bench and build/vantrell-perft
# (VANTRELL_BUILD=folder overrides build/).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${VANTRELL_BUILD:-$here/build}
tscp=${1:-}
rounds=${SPEED_ROUNDS:-5}
depth=${PERFT_DEPTH:-5}
start_fen="rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"

for program in "$build/vantrell-bench" "$build/vantrell-perft"; do
    if [ ! -x "$program" ]; then
        echo "speed: build the tools first ($program is missing)" >&2
        exit 2
    fi
done
if [ -n "$tscp" ] && { [ ! -x "$tscp/tscp" ] || [ ! -x "$tscp/harness" ]; }; then
    echo "speed: $tscp holds no tscp and harness programs" >&2
    exit 2
fi
# scripts/test.sh builds build/ without link-time optimisation; say so, as the
# figures then fall short of the program's.
if grep -q '^VANTRELL_LTO:BOOL=OFF' "$build/CMakeCache.txt" 2>/dev/null; then
    echo "speed: $build is built without link-time optimisation" \
        "(cmake -B $build -DVANTRELL_LTO=ON, then build the tools again)" >&2
fi
case "$rounds$depth" in
    *[!0-9]*) echo "usage: SPEED_ROUNDS=N PERFT_DEPTH=D scripts/speed.sh [TSCP_DIR]" >&2; exit 2 ;;
esac

# The figure after a label on the program's output; the run fails when it is missing.
figure() {
    local label=$1 text=$2 value
    value=$(grep -o "$label *[0-9.]*" <<<"$text" | tail -n 1 | grep -o '[0-9.]*$' || true)
    if [ -z "$value" ]; then
        echo "speed: no \"$label\" figure in:" >&2
        echo "$text" >&2
        exit 1
    fi
    echo "$value"
}

median() {
    sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

bench_nps=() perft_lps=() tscp_nps=() tscp_lps=() bench_ratio=() perft_ratio=()
signature=""
for ((round = 1; round <= rounds; round++)); do
    out=$("$build/vantrell-bench")
    nodes=$(figure "^bench" "$(grep '^bench' <<<"$out")")
    nps=$(grep '^bench' <<<"$out" | awk '{ print $4 }')
    signature=$nodes
    out=$("$build/vantrell-perft" "$depth" "$start_fen")
    lps=$(figure "nodes/second:" "$out")
    bench_nps+=("$nps") perft_lps+=("$lps")
    line="round $round: bench $nodes nodes $nps nps, perft $depth $lps leaves/s"
    if [ -n "$tscp" ]; then
        out=$(printf 'bench\nbye\n' | "$tscp/tscp")
        tnps=$(figure "Nodes per second:" "$out")
        out=$("$tscp/harness" perft "$depth" "$start_fen")
        tlps=$(figure "leaves/s" "$out")
        tscp_nps+=("$tnps") tscp_lps+=("$tlps")
        bench_ratio+=("$(awk -v a="$nps" -v b="$tnps" 'BEGIN { printf "%.3f", a / b }')")
        perft_ratio+=("$(awk -v a="$lps" -v b="$tlps" 'BEGIN { printf "%.3f", a / b }')")
        line+="; TSCP bench $tnps nps, perft $tlps leaves/s"
    fi
    echo "$line"
done

echo "bench signature: $signature"
echo "vantrell bench nodes/s, median: $(printf '%s\n' "${bench_nps[@]}" | median)"
echo "vantrell perft $depth leaves/s, median: $(printf '%s\n' "${perft_lps[@]}" | median)"
if [ -n "$tscp" ]; then
    echo "TSCP bench nodes/s, median: $(printf '%s\n' "${tscp_nps[@]}" | median)"
    echo "TSCP perft $depth leaves/s, median: $(printf '%s\n' "${tscp_lps[@]}" | median)"
    echo "bench ratio (vantrell / TSCP), median: $(printf '%s\n' "${bench_ratio[@]}" | median)"
    echo "perft ratio (vantrell / TSCP), median: $(printf '%s\n' "${perft_ratio[@]}" | median)"
fi
